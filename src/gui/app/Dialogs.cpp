#include "app/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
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

namespace {

// The confirmation with its list; with 'ticked', each line has a check box.
bool AskWithList(QWidget* parent, const std::string& question, const std::string& heading,
                 const std::vector<std::string>& lines, std::vector<bool>* ticked)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QCoreApplication::translate("Dialogs", "Confirm"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* questionLabel = new QLabel(ToQt(question), &dialog);
    auto* headingLabel = new QLabel(ToQt(heading), &dialog);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("previewList"));
    list->setAccessibleName(ToQt(heading));
    for (const std::string& line : lines) {
        auto* item = new QListWidgetItem(ToQt(line), list);
        if (ticked != nullptr) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
    }
    // Without check boxes nothing is chosen in the list; with them, the arrow
    // keys move and Space ticks or clears.
    list->setSelectionMode(ticked != nullptr ? QAbstractItemView::SingleSelection : QAbstractItemView::NoSelection);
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
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (ticked != nullptr) {
        ticked->assign(lines.size(), true);
        for (int row = 0; row < list->count() && row < static_cast<int>(lines.size()); ++row)
            (*ticked)[static_cast<std::size_t>(row)] = list->item(row)->checkState() == Qt::Checked;
    }
    return true;
}

}  // namespace

bool QtDialogs::askYesNoWithList(const std::string& question, const std::string& heading,
                                 const std::vector<std::string>& lines)
{
    return AskWithList(dialogParent(), question, heading, lines, nullptr);
}

bool QtDialogs::askYesNoWithChecks(const std::string& question, const std::string& heading,
                                   const std::vector<std::string>& lines, std::vector<bool>& ticked)
{
    return AskWithList(dialogParent(), question, heading, lines, &ticked);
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
