/*
 * Builds the replace dialog from widgets at fixed pixel places and gives its contents to callers
 * as program strings and switches. The constructor neither reads settings nor shows the window:
 * restoreSettings and showDialog are separate calls. Hiding a box does not change its tick, so the
 * getters answer the same whether a box is visible or not. Three of the boxes are kept in the
 * settings file, where restoreSettings and saveSettings must agree on section, keys and the form
 * of the values.
 */
#include "windows/ReplaceDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

#include "app/SettingsFolder.h"
#include "app/TextConversion.h"
#include "platform/ProfileFile.h"

namespace {
constexpr int kDesignLeft = 352;
constexpr int kDesignTop = 438;
const char* const kSection = "Replace";
}  // namespace

ReplaceDialog::ReplaceDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint
                          | Qt::WindowTitleHint)
{
    setWindowTitle(tr("Replace"));
    setModal(false);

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
    wholeWordBox = new QCheckBox(tr("Whole word"), this);
    wholeWordBox->setObjectName(QStringLiteral("cbWholeWord"));
    wholeWordBox->setToolTip(tr("A match may not touch a letter, digit or underscore on either side"));
    wholeWordBox->setGeometry(5, 112, std::max(121, wholeWordBox->sizeHint().width()), 17);
    regularExpressionBox = new QCheckBox(tr("Regular expression"), this);
    regularExpressionBox->setObjectName(QStringLiteral("cbRegularExpression"));
    regularExpressionBox->setToolTip(
        tr("The old text is a regular expression; the new text takes its groups as $1, ${name}, and $$ for $"));
    regularExpressionBox->setGeometry(5, 131, std::max(121, regularExpressionBox->sizeHint().width()), 17);
    reviewBox = new QCheckBox(tr("Review changes before writing"), this);
    reviewBox->setObjectName(QStringLiteral("cbReview"));
    reviewBox->setToolTip(tr("Lists every change first; only the ticked ones are written"));
    reviewBox->setGeometry(5, 150, std::max(121, reviewBox->sizeHint().width()), 17);
    // The dialog is as wide as its longest caption needs (in German, Finnish or a
    // large font), and never narrower than its design.
    int width = 207;
    // A box at x 5 that is 230 wide needs 5 + 230 + 4 = 239 pixels, so the dialog becomes 239
    // wide. With all boxes at 121 the need is only 130 and the width stays 207. The boxes must
    // have their final geometry before this loop.
    for (const QCheckBox* box : {caseBox, wholeWordBox, regularExpressionBox, reviewBox})
        width = std::max(width, box->x() + box->width() + 4);
    setFixedSize(width, 170);

    oldTextCaption->setBuddy(oldTextField);
    newTextCaption->setBuddy(newTextField);
    // Each call places its second widget right after its first, so the pairs form a chain and must
    // be set from the first field to the last box. A new widget has to be linked in between its
    // neighbours.
    setTabOrder(oldTextField, newTextField);
    setTabOrder(newTextField, caseBox);
    setTabOrder(caseBox, wholeWordBox);
    setTabOrder(wholeWordBox, regularExpressionBox);
    setTabOrder(regularExpressionBox, reviewBox);
}

void ReplaceDialog::showDialog(bool withCaseBox)
{
    // A box hidden here keeps its tick, so caseInsignificant() and reviewsFirst() can still return
    // true. The caller has to know which replace option the dialog was opened for.
    caseBox->setVisible(withCaseBox);
    reviewBox->setVisible(withCaseBox);   // the review is Replace String's, as the case box is
    if (!placed_) {
        move(kDesignLeft, kDesignTop);
        placed_ = true;
    }
    show();
    // show() does nothing for a window that is already visible; raise() is what brings it to the
    // front then.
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

bool ReplaceDialog::reviewsFirst() const
{
    return reviewBox->isChecked();
}

vantor::PatternSwitches ReplaceDialog::patternSwitches() const
{
    // The two switches are independent: both can be on at once, and nothing here turns one off for
    // the other.
    return {.wholeWord = wholeWordBox->isChecked(), .regularExpression = regularExpressionBox->isChecked()};
}

void ReplaceDialog::setPatternSwitches(vantor::PatternSwitches switches)
{
    wholeWordBox->setChecked(switches.wholeWord);
    regularExpressionBox->setChecked(switches.regularExpression);
}

void ReplaceDialog::restoreSettings()
{
    // Without a settings path the boxes keep the state they have; they are not switched off.
    const std::string path = SettingsFilePath();
    if (path.empty())
        return;
    const vantor::ProfileFile settings(path);
    // A missing key reads as the empty default and so turns its box off. The comparison is exact:
    // "true" or "01" also counts as off.
    setPatternSwitches({.wholeWord = settings.ReadString(kSection, "WholeWord", "") == "1",
                        .regularExpression = settings.ReadString(kSection, "RegularExpression", "") == "1"});
    reviewBox->setChecked(settings.ReadString(kSection, "Review", "") == "1");
}

void ReplaceDialog::saveSettings() const
{
    if (SettingsFilePath().empty())
        return;   // no settings folder: nothing is written
    SettingsWrites settings(kSection);
    const vantor::PatternSwitches switches = patternSwitches();
    // These are the key names restoreSettings reads. A name changed on one side only would bring
    // that box back off at the next restore.
    settings.writeSwitch("WholeWord", switches.wholeWord);
    settings.writeSwitch("RegularExpression", switches.regularExpression);
    settings.writeSwitch("Review", reviewBox->isChecked());
    settings.finish();
}
