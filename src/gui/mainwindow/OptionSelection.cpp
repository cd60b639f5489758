// The thirteen option handlers: each prepares the window for its option (input
// field or date picker, caption, secondary windows) as the option table says, and
// paints the chosen button.
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>

#include <algorithm>

#include "app/Dialogs.h"
#include "app/OptionTexts.h"
#include "mainwindow/MainWindow.h"
#include "operations/ListingPrint.h"
#include "operations/Options.h"
#include "windows/CopyTargetWindow.h"
#include "windows/ReplaceDialog.h"
#include "windows/QtPrintCanvas.h"
#include "windows/ResultViewer.h"

namespace {

constexpr int kCoarsestListingResolution = 300;
constexpr int kFinestListingResolution = 600;

void SetShown(QWidget* widget, vantor::Visibility visibility)
{
    if (visibility == vantor::Visibility::Shown)
        widget->show();
    else if (visibility == vantor::Visibility::Hidden)
        widget->hide();
}

}  // namespace

void MainWindow::optionChosen(vantor::Option option)
{
    using vantor::Visibility;
    const vantor::OptionDescription& layout = vantor::Describe(option);
    if (layout.emptiesTextField)
        searchField->clear();

    SetShown(searchField, layout.textField);
    SetShown(searchCaption, layout.textField);
    if (layout.textCaption) {
        searchCaption->setText(OptionText(layout.textCaption));
        searchField->setAccessibleName(searchCaption->text());   // a screen reader hears the new caption
    }
    SetShown(datePicker, layout.datePicker);
    SetShown(dateCaption, layout.datePicker);

    if (windows_.replaceDialog) {
        if (layout.replaceDialog == Visibility::Shown)
            windows_.replaceDialog->showDialog(layout.caseBox);
        else if (layout.replaceDialog == Visibility::Hidden)
            windows_.replaceDialog->hide();
    }
    if (windows_.copyWindow) {
        if (layout.copyWindow == Visibility::Shown)
            windows_.copyWindow->showWindow();
        else if (layout.copyWindow == Visibility::Hidden)
            windows_.copyWindow->hide();
    }
    if (windows_.viewer) {
        if (layout.resultViewer == Visibility::Shown)
            windows_.viewer->showViewer();
        else if (layout.resultViewer == Visibility::Hidden)
            windows_.viewer->hideViewer();
        if (layout.clearsViewerWhenChosen)
            windows_.viewer->clearLines();
    }
    paintOptionButtons(optionButtons()[static_cast<std::size_t>(option)]);

    if (layout.printsWhenChosen)
        printFileListing();
}

// The listing of the file list, printed as soon as its option is chosen.
void MainWindow::printFileListing()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!Dialogs().runPrintDialog(printer, this))
        return;
    // The size and date columns end at fixed device pixels, laid out for 300 to
    // 600 dots per inch: finer, they run into each other; coarser, off the page.
    printer.setResolution(std::clamp(printer.resolution(), kCoarsestListingResolution,
                                     kFinestListingResolution));
    QtPrintCanvas canvas(printer);
    vantor::PrintFileListing(canvas, folder(), fileList->names());
}

void MainWindow::rbFindClick() { optionChosen(vantor::Option::FindInFiles); }
void MainWindow::rbFindFnamsClick() { optionChosen(vantor::Option::FindInFileNames); }
void MainWindow::rbGroupClick() { optionChosen(vantor::Option::FileNameGroup); }
void MainWindow::rbReplaceClick() { optionChosen(vantor::Option::ReplaceString); }
void MainWindow::rbRepFilStrClick() { optionChosen(vantor::Option::ReplaceInFileNames); }
void MainWindow::rbLowerClick() { optionChosen(vantor::Option::LowerCaseNames); }
void MainWindow::rbFirstUpClick() { optionChosen(vantor::Option::FirstLetterUpper); }
void MainWindow::rbModDteClick() { optionChosen(vantor::Option::ModifiedAfterDate); }
void MainWindow::rbCopyClick() { optionChosen(vantor::Option::CopyFiles); }
void MainWindow::rbDeleteClick() { optionChosen(vantor::Option::DeleteFiles); }
void MainWindow::rbPrintClick() { optionChosen(vantor::Option::PrintNames); }
void MainWindow::rbLinesClick() { optionChosen(vantor::Option::LineByNumber); }
void MainWindow::rbNumbersClick() { optionChosen(vantor::Option::NumberOfLine); }
