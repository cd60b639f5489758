// Choosing an option: the window is prepared for it (input field or date
// picker, caption, secondary windows) as the option table says, and the chosen
// button is painted.
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QToolButton>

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

}  // namespace

void MainWindow::optionChosen(vantor::Option chosen)
{
    using vantor::Visibility;
    const vantor::OptionDescription& option = vantor::Describe(chosen);
    const vantor::OptionNeeds& needs = option.needs;
    if (option.window.emptiesTextField)
        searchField->clear();

    if (!option.window.keepsTextField) {
        searchField->setVisible(needs.text != vantor::TextInput::None);
        searchCaption->setVisible(needs.text != vantor::TextInput::None);
    }
    if (const char* caption = vantor::TextInputCaption(needs.text)) {
        searchCaption->setText(OptionText(caption));
        searchField->setAccessibleName(searchCaption->text());   // a screen reader hears the new caption
    }
    wholeWordButton->setVisible(needs.searchPattern);
    regularExpressionButton->setVisible(needs.searchPattern);
    layoutControls();
    datePicker->setVisible(needs.date);
    dateCaption->setVisible(needs.date);

    if (windows_.replaceDialog) {
        if (needs.replaceTexts)
            windows_.replaceDialog->showDialog(needs.caseBox);
        else
            windows_.replaceDialog->hide();
    }
    if (windows_.copyWindow) {
        if (needs.copyTarget)
            windows_.copyWindow->showWindow();
        else
            windows_.copyWindow->hide();
    }
    if (windows_.viewer) {
        if (option.window.resultViewer == Visibility::Shown)
            windows_.viewer->showViewer();
        else if (option.window.resultViewer == Visibility::Hidden)
            windows_.viewer->hideViewer();
        if (option.window.clearsResultViewer)
            windows_.viewer->clearLines();
    }
    paintOptionButtons(optionButton(chosen));

    if (option.window.printsListing)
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
