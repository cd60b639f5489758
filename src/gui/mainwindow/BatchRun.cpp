// The batch run behind OK: the window is prepared as the option table says, the
// inputs are taken into a RunRequest, the core's RunBatch does the run, and the
// window is refreshed. An error that ended the run reaches the caller, which
// shows it in the error box; the refresh is then skipped.
#include <QButtonGroup>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QRadioButton>

#include <exception>

#include "app/Dialogs.h"
#include "app/FlagGuard.h"
#include "app/Forms.h"
#include "mainwindow/TMainForm.h"
#include "mainwindow/WindowRunObserver.h"
#include "operations/RunBatch.h"
#include "operations/TCopyForm.h"
#include "operations/TForm2.h"
#include "widgets/DirectoryListBox.h"
#include "widgets/FileListBox.h"
#include "windows/TForm3.h"

namespace {

vantor::DateTime ToDateTime(const QDateTime& value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    return {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(), time.msec()};
}

}  // namespace

vantor::Option TMainForm::chosenOption() const
{
    return static_cast<vantor::Option>(options_->checkedId());
}

void TMainForm::btOkClick()
{
    // A message shown during a run lets events through; a second press of OK then
    // must not start a run inside the running one.
    if (runInProgress_)
        return;
    FlagGuard running(runInProgress_);

    const vantor::Option option = chosenOption();
    const vantor::OptionDescription& description = vantor::Describe(option);

    // The window before the run.
    if (description.showsAndClearsViewer) {
        Form3->showViewer();
        Form3->clearLines();
    }
    if (description.rereadsListFirst)
        FileList->reread();   // which drops the selection: only the label decides
    if (FileList->directory() != DirectoryListBox->directory())
        FileList->setDirectory(DirectoryListBox->directory());

    // The inputs, fixed now: nothing of the window is read again during the run.
    vantor::RunRequest request;
    request.option = option;
    request.folder = FileList->directory();
    request.items.reserve(static_cast<std::size_t>(FileList->count()));
    for (int index = 0; index < FileList->count(); ++index)
        request.items.push_back({FileList->name(index), FileList->isSelected(index)});
    request.labelText = FromQt(cbxLbls->currentText());
    request.searchText = FromQt(edString->text());
    if (description.needsReplaceTexts) {
        request.oldText = Form2->oldText();
        request.newText = Form2->newText();
        request.caseInsignificant = Form2->caseInsignificant();
    }
    if (option == vantor::Option::ModifiedAfterDate)
        request.threshold = ToDateTime(DTPicker1->dateTime());
    if (option == vantor::Option::CopyFiles)
        request.copyTarget = CopyForm->targetFolder();

    WindowRunObserver observer(*Form3, Dialogs());
    const vantor::RunResult result = vantor::RunBatch(request, observer);
    if (result.error)
        std::rethrow_exception(result.error);

    if (option == vantor::Option::CopyFiles && result.folderOpened)
        CopyForm->FileListBox2->reread();

    // Refresh, whether or not the run went ahead.
    FileList->reread();
    DirectoryListBoxChange();
}
