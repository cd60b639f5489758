#pragma once
// The Replace dialog: the old and the new text for the two replace options, and
// the case choice for Replace String. Modeless; closing only hides it, so its
// texts last for the whole run of the program.
#include <QDialog>
#include <string>

#include "operations/PatternMatching.h"

class QCheckBox;
class QLabel;
class QLineEdit;

class ReplaceDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReplaceDialog(QWidget* parent = nullptr);

    QLabel* oldTextCaption = nullptr;
    QLineEdit* oldTextField = nullptr;
    QLabel* newTextCaption = nullptr;
    QLineEdit* newTextField = nullptr;
    QCheckBox* caseBox = nullptr;
    // The pattern switches of both replace options; off at first.
    QCheckBox* wholeWordBox = nullptr;
    QCheckBox* regularExpressionBox = nullptr;
    // Replace String only: list every change for the user to tick before writing.
    QCheckBox* reviewBox = nullptr;

    // Shows without modality, or brings to the front; the first showing puts the
    // window at its standard place, later ones keep where the user left it.
    void showDialog(bool withCaseBox);

    std::string oldText() const;
    std::string newText() const;
    bool caseInsignificant() const;
    vantor::PatternSwitches patternSwitches() const;
    bool reviewsFirst() const;
    void setPatternSwitches(vantor::PatternSwitches switches);
    // The switches in the settings file's section "Replace" ("1" on, anything
    // else off); the texts and the case box are never stored.
    void restoreSettings();
    void saveSettings() const;

private:
    bool placed_ = false;
};
