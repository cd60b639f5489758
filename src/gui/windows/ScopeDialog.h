#pragma once
// The "Scope" dialog of the main window: what a walk of the folder tree leaves
// out besides hidden entries, special files and folder links, namely folders
// whose names match the exclusion masks and what ignore files exclude.
#include <QDialog>

#include "platform/TreeWalk.h"

class QCheckBox;
class QLineEdit;

class ScopeDialog : public QDialog {
    Q_OBJECT
public:
    explicit ScopeDialog(QWidget* parent = nullptr);

    void setScope(const vantor::TreeScope& scope);
    vantor::TreeScope scope() const;

    QLineEdit* excludedField = nullptr;
    QCheckBox* ignoreFilesBox = nullptr;
};
