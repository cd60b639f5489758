#include "app/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

#include "app/TextConversion.h"

namespace {
QtDialogs qtDialogs;
GuiDialogs* currentDialogs = nullptr;

QWidget* dialogParent()
{
    return QApplication::activeWindow();
}
}  // namespace

void QtDialogs::showMessage(const std::string& text)
{
    QMessageBox::information(dialogParent(), QString::fromLatin1(kApplicationTitle), ToQt(text),
                             QMessageBox::Ok);
}

bool QtDialogs::askYesNo(const std::string& question)
{
    return QMessageBox::question(dialogParent(), QCoreApplication::translate("Dialogs", "Confirm"), ToQt(question),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

bool QtDialogs::askYesNoWithList(const std::string& question, const std::string& heading,
                                 const std::vector<std::string>& lines)
{
    QDialog dialog(dialogParent());
    dialog.setWindowTitle(QCoreApplication::translate("Dialogs", "Confirm"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* questionLabel = new QLabel(ToQt(question), &dialog);
    auto* headingLabel = new QLabel(ToQt(heading), &dialog);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("previewList"));
    list->setAccessibleName(ToQt(heading));
    for (const std::string& line : lines)
        list->addItem(ToQt(line));
    list->setSelectionMode(QAbstractItemView::NoSelection);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, &dialog);
    // No is the default, as in the plain confirmation.
    buttons->button(QDialogButtonBox::No)->setDefault(true);
    buttons->button(QDialogButtonBox::No)->setFocus();
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(questionLabel);
    layout->addWidget(headingLabel);
    layout->addWidget(list);
    layout->addWidget(buttons);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<std::string> QtDialogs::askText(const std::string& title, const std::string& label,
                                              const std::string& initial)
{
    bool accepted = false;
    const QString text = QInputDialog::getText(dialogParent(), ToQt(title), ToQt(label), QLineEdit::Normal,
                                               ToQt(initial), &accepted);
    if (!accepted)
        return std::nullopt;
    return FromQt(text);
}

void QtDialogs::showError(const std::string& text)
{
    QMessageBox::critical(dialogParent(), QString::fromLatin1(kApplicationTitle), ToQt(text),
                          QMessageBox::Ok);
}

bool QtDialogs::runPrintDialog(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

GuiDialogs& Dialogs()
{
    return currentDialogs ? *currentDialogs : qtDialogs;
}

void SetDialogs(GuiDialogs* dialogs)
{
    currentDialogs = dialogs;
}
