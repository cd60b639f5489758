#include "windows/ReplaceDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

#include "app/TextConversion.h"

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

    oldTextCaption = new QLabel(tr("Replace"), this);
    oldTextCaption->move(6, 7);
    oldTextField = new QLineEdit(this);
    oldTextField->setGeometry(4, 23, 197, 21);
    oldTextField->setAccessibleName(tr("Replace"));
    newTextCaption = new QLabel(tr("With"), this);
    newTextCaption->move(6, 47);
    newTextField = new QLineEdit(this);
    newTextField->setGeometry(3, 61, 198, 21);
    newTextField->setAccessibleName(tr("With"));
    caseBox = new QCheckBox(tr("Case insignificant"), this);
    // 121 pixels fit the caption in an 8-point font; a larger font must not cut it.
    caseBox->setGeometry(5, 93, std::max(121, caseBox->sizeHint().width()), 17);

    oldTextCaption->setBuddy(oldTextField);
    newTextCaption->setBuddy(newTextField);
    setTabOrder(oldTextField, newTextField);
    setTabOrder(newTextField, caseBox);
}

void ReplaceDialog::showDialog(bool withCaseBox)
{
    caseBox->setVisible(withCaseBox);
    if (!placed_) {
        move(kDesignLeft, kDesignTop);
        placed_ = true;
    }
    show();
    raise();
}

std::string ReplaceDialog::oldText() const
{
    return FromQt(oldTextField->text());
}

std::string ReplaceDialog::newText() const
{
    return FromQt(newTextField->text());
}

bool ReplaceDialog::caseInsignificant() const
{
    return caseBox->isChecked();
}
