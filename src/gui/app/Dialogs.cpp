#include "app/Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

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
    return QMessageBox::question(dialogParent(), QStringLiteral("Confirm"), ToQt(question),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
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

QString ToQt(const std::string& text)
{
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQt(const QString& text)
{
    return text.toLocal8Bit().toStdString();
}
