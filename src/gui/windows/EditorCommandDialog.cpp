/*
 * Pairs a box of ready entries with an editable command line, and only the line counts as the
 * result. Choosing an entry copies its template into the line, while typing there leaves the box
 * as it is. Nothing is checked or stored here: the caller reads command() after the dialog is
 * accepted.
 */
#include "windows/EditorCommandDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

EditorCommandDialog::EditorCommandDialog(const QString& command, std::vector<EditorChoice> choices, QWidget* parent)
    : QDialog(parent), choices_(std::move(choices))
{
    setObjectName(QStringLiteral("EditorCommandDialog"));
    setWindowTitle(tr("Editor for Open at Line"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    choiceBox = new QComboBox(this);
    choiceBox->setObjectName(QStringLiteral("EditorChoices"));
    choiceBox->setAccessibleName(tr("Ready entries"));
    // Added in the order of choices_, so an index in the box is also an index there. The parameter
    // has been moved from and must not be read any more.
    for (const EditorChoice& choice : choices_)
        choiceBox->addItem(choice.name);
    auto* choiceLabel = new QLabel(tr("&Ready entries:"), this);
    choiceLabel->setBuddy(choiceBox);
    form->addRow(choiceLabel, choiceBox);
    commandField = new QLineEdit(command, this);
    commandField->setObjectName(QStringLiteral("EditorCommand"));
    commandField->setAccessibleName(tr("Editor command"));
    commandField->setMinimumWidth(commandField->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 32);
    auto* commandLabel = new QLabel(tr("&Command:"), this);
    commandLabel->setBuddy(commandField);
    form->addRow(commandLabel, commandField);
    layout->addLayout(form);
    // No arg() follows, so the percent signs appear just as written.
    auto* help = new QLabel(tr("%f is the file, %l the line, %c the column, %% a percent sign. "
                               "An empty command opens the file with the desktop's default application."),
                            this);
    help->setWordWrap(true);
    layout->addWidget(help);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The entry that is the command, if any, is shown chosen.
    for (std::size_t i = 0; i < choices_.size(); ++i) {
        // Needs an exact match, and the first of equal entries wins. Without a match the box stays
        // on its first entry while the line shows the given command.
        if (choices_[i].command == command) {
            choiceBox->setCurrentIndex(static_cast<int>(i));
            break;
        }
    }
    // activated comes from the user's choice only, not from setCurrentIndex. It also comes when
    // the current entry is chosen again, which brings its template back after edits.
    connect(choiceBox, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && static_cast<std::size_t>(index) < choices_.size())
            commandField->setText(choices_[static_cast<std::size_t>(index)].command);
    });
    commandField->setFocus();
}

QString EditorCommandDialog::command() const
{
    // A command of blanks only becomes empty and so means the desktop's default.
    return commandField->text().trimmed();
}
