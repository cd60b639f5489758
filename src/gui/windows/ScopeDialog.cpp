/*
 * Lets the user edit a TreeScope through one text field and one check box. The caller fills the
 * widgets with setScope, runs the dialog, and reads scope() if it was accepted. The dialog keeps
 * no copy of its own, so the widgets are the only state.
 */
#include "windows/ScopeDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/TextConversion.h"

ScopeDialog::ScopeDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ScopeDialog"));
    setWindowTitle(tr("Scope"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    excludedField = new QLineEdit(this);
    excludedField->setObjectName(QStringLiteral("edExcludedFolders"));
    excludedField->setPlaceholderText(QStringLiteral(".git;node_modules;build"));
    auto* excludedCaption = new QLabel(tr("Leave out &folders"), this);
    // The buddy makes the caption's shortcut letter move the focus to the field.
    excludedCaption->setBuddy(excludedField);
    excludedField->setToolTip(tr("Names of folders not entered, separated by \";\" (wildcards * and ?)"));
    form->addRow(excludedCaption, excludedField);
    layout->addLayout(form);
    ignoreFilesBox = new QCheckBox(tr("Use &ignore files (.gitignore, .ignore, .git/info/exclude)"), this);
    ignoreFilesBox->setObjectName(QStringLiteral("cbUseIgnoreFiles"));
    layout->addWidget(ignoreFilesBox);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Both buttons only close the dialog with a result; the edited values stay in the widgets,
    // even after Cancel.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void ScopeDialog::setScope(const vantor::TreeScope& scope)
{
    excludedField->setText(ToQt(scope.excludedFolders));
    ignoreFilesBox->setChecked(scope.useIgnoreFiles);
}

// The mask text is handed over as typed, without splitting or checking it here.
vantor::TreeScope ScopeDialog::scope() const
{
    vantor::TreeScope scope;
    scope.excludedFolders = FromQt(excludedField->text());
    scope.useIgnoreFiles = ignoreFilesBox->isChecked();
    return scope;
}
