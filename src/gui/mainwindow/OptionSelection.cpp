// The thirteen option handlers: each prepares the window for its option (input
// field or date picker, caption, secondary windows) and paints the chosen button.
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>

#include <algorithm>

#include "app/Dialogs.h"
#include "app/Forms.h"
#include "mainwindow/TMainForm.h"
#include "operations/ListingPrint.h"
#include "operations/TCopyForm.h"
#include "operations/TForm2.h"
#include "windows/QtPrintCanvas.h"
#include "windows/TForm3.h"

namespace {

constexpr int kCoarsestListingResolution = 300;
constexpr int kFinestListingResolution = 600;

enum class Show { Shown, Hidden, Unchanged };

struct OptionLayout {
    Show textField;             // edString and lbSearchStr
    const char* caption;        // lbSearchStr's caption, or nullptr to keep it
    Show datePicker;            // DTPicker1 and lbDate
    Show replaceDialog;
    bool caseBox;               // cbCase visible when the Replace dialog is shown
    Show copyWindow;
    Show resultViewer;
};

void setShown(QWidget* widget, Show show)
{
    if (show == Show::Shown)
        widget->show();
    else if (show == Show::Hidden)
        widget->hide();
}

}  // namespace

static void applyLayout(TMainForm& form, const OptionLayout& layout)
{
    setShown(form.edString, layout.textField);
    setShown(form.lbSearchStr, layout.textField);
    if (layout.caption) {
        form.lbSearchStr->setText(QString::fromLatin1(layout.caption));
        form.edString->setAccessibleName(form.lbSearchStr->text());   // a screen reader hears the new caption
    }
    setShown(form.DTPicker1, layout.datePicker);
    setShown(form.lbDate, layout.datePicker);

    if (Form2) {
        if (layout.replaceDialog == Show::Shown)
            Form2->showDialog(layout.caseBox);
        else if (layout.replaceDialog == Show::Hidden)
            Form2->hide();
    }
    if (CopyForm) {
        if (layout.copyWindow == Show::Shown)
            CopyForm->showWindow();
        else if (layout.copyWindow == Show::Hidden)
            CopyForm->hide();
    }
    if (Form3) {
        if (layout.resultViewer == Show::Shown)
            Form3->showViewer();
        else if (layout.resultViewer == Show::Hidden)
            Form3->hideViewer();
    }
}

using S = Show;

void TMainForm::rbFindClick()
{
    applyLayout(*this, {S::Shown, "Search String", S::Hidden, S::Hidden, false, S::Hidden, S::Unchanged});
    paintOptionButtons(rbFind);
}

void TMainForm::rbFindFnamsClick()
{
    applyLayout(*this, {S::Shown, "Search String", S::Hidden, S::Hidden, false, S::Hidden, S::Unchanged});
    paintOptionButtons(rbFindFnams);
}

void TMainForm::rbGroupClick()
{
    applyLayout(*this, {S::Shown, "Group", S::Hidden, S::Hidden, false, S::Hidden, S::Unchanged});
    paintOptionButtons(rbGroup);
}

void TMainForm::rbReplaceClick()
{
    applyLayout(*this, {S::Hidden, nullptr, S::Hidden, S::Shown, true, S::Hidden, S::Hidden});
    paintOptionButtons(rbReplace);
}

void TMainForm::rbRepFilStrClick()
{
    applyLayout(*this, {S::Hidden, nullptr, S::Hidden, S::Shown, false, S::Hidden, S::Hidden});
    paintOptionButtons(rbRepFilStr);
}

void TMainForm::rbLowerClick()
{
    applyLayout(*this, {S::Hidden, nullptr, S::Hidden, S::Hidden, false, S::Hidden, S::Hidden});
    paintOptionButtons(rbLower);
}

void TMainForm::rbFirstUpClick()
{
    applyLayout(*this, {S::Hidden, nullptr, S::Hidden, S::Hidden, false, S::Hidden, S::Hidden});
    paintOptionButtons(rbFirstUp);
}

void TMainForm::rbModDteClick()
{
    applyLayout(*this, {S::Hidden, nullptr, S::Shown, S::Hidden, false, S::Hidden, S::Shown});
    if (Form3)
        Form3->clearLines();
    paintOptionButtons(rbModDte);
}

void TMainForm::rbCopyClick()
{
    applyLayout(*this, {S::Hidden, nullptr, S::Hidden, S::Hidden, false, S::Shown, S::Hidden});
    paintOptionButtons(rbCopy);
}

void TMainForm::rbDeleteClick()
{
    applyLayout(*this, {S::Hidden, nullptr, S::Hidden, S::Hidden, false, S::Hidden, S::Hidden});
    paintOptionButtons(rbDelete);
}

void TMainForm::rbPrintClick()
{
    edString->clear();
    applyLayout(*this, {S::Unchanged, nullptr, S::Hidden, S::Hidden, false, S::Hidden, S::Hidden});
    paintOptionButtons(rbPrint);

    // This option prints as soon as it is chosen: the listing of the file list.
    QPrinter printer(QPrinter::HighResolution);
    if (!Dialogs().runPrintDialog(printer, this))
        return;
    // The size and date columns end at fixed device pixels, laid out for 300 to
    // 600 dots per inch: finer, they run into each other; coarser, off the page.
    printer.setResolution(std::clamp(printer.resolution(), kCoarsestListingResolution,
                                     kFinestListingResolution));
    QtPrintCanvas canvas(printer);
    vantor::PrintFileListing(canvas, folder(), FileList->names());
}

void TMainForm::rbLinesClick()
{
    applyLayout(*this, {S::Shown, "Line Number", S::Hidden, S::Hidden, false, S::Hidden, S::Unchanged});
    paintOptionButtons(rbLines);
}

void TMainForm::rbNumbersClick()
{
    applyLayout(*this, {S::Shown, "Search String", S::Hidden, S::Hidden, false, S::Hidden, S::Unchanged});
    paintOptionButtons(rbNumbers);
}
