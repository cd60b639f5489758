#include "windows/ReplaceDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

#include "app/Dialogs.h"

namespace {
constexpr int kDesignLeft = 352;
constexpr int kDesignTop = 438;
}  // namespace

ReplaceDialog::ReplaceDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint
                          | Qt::WindowTitleHint)
{
    setWindowTitle(tr("Replace"));
    setModal(false);
    setFixedSize(207, 113);

    Label1 = new QLabel(tr("Replace"), this);
    Label1->move(6, 7);
    edOldStr = new QLineEdit(this);
    edOldStr->setGeometry(4, 23, 197, 21);
    edOldStr->setAccessibleName(tr("Replace"));
    Label2 = new QLabel(tr("With"), this);
    Label2->move(6, 47);
    edNewStr = new QLineEdit(this);
    edNewStr->setGeometry(3, 61, 198, 21);
    edNewStr->setAccessibleName(tr("With"));
    cbCase = new QCheckBox(tr("Case insignificant"), this);
    // The designed width fits the caption in the original font; never cut it.
    cbCase->setGeometry(5, 93, std::max(121, cbCase->sizeHint().width()), 17);

    Label1->setBuddy(edOldStr);
    Label2->setBuddy(edNewStr);
    setTabOrder(edOldStr, edNewStr);
    setTabOrder(edNewStr, cbCase);
}

void ReplaceDialog::showDialog(bool withCaseBox)
{
    cbCase->setVisible(withCaseBox);
    if (!placed_) {
        move(kDesignLeft, kDesignTop);
        placed_ = true;
    }
    show();
    raise();
}

std::string ReplaceDialog::oldText() const
{
    return FromQt(edOldStr->text());
}

std::string ReplaceDialog::newText() const
{
    return FromQt(edNewStr->text());
}

bool ReplaceDialog::caseInsignificant() const
{
    return cbCase->isChecked();
}
