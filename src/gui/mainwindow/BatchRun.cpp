// The batch run behind OK: take the inputs, prepare the chosen option, confirm,
// set the working folder, walk the file list handing each taking item to its
// operation, summarise, refresh. An error from an operation ends the run at that
// item; it reaches the caller, which shows it in the error box.
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QRadioButton>

#include "app/Dialogs.h"
#include "app/Forms.h"
#include "mainwindow/TMainForm.h"
#include "operations/NameOperations.h"
#include "operations/Participation.h"
#include "operations/RunState.h"
#include "operations/TCopyForm.h"
#include "operations/TForm2.h"
#include "operations/TextReplace.h"
#include "operations/TextSearch.h"
#include "platform/Paths.h"
#include "util/TextRoutines.h"
#include "widgets/DirectoryListBox.h"
#include "widgets/FileListBox.h"
#include "windows/TForm3.h"
#include "windows/TMsgForm.h"

namespace {

vantor::DateTime ToDateTime(const QDateTime& value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    return {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(), time.msec()};
}

// Clears a flag when the run ends, also by an exception.
class RunningFlag {
public:
    explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~RunningFlag() { flag_ = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;
private:
    bool& flag_;
};

}  // namespace

void TMainForm::btOkClick()
{
    // The timed message lets events through in the middle of a run; a second
    // press of OK then must not start a run inside the running one.
    if (runInProgress_)
        return;
    RunningFlag running(runInProgress_);

    // 1. The inputs.
    vantor::RunState state;
    state.LabelText = FromQt(cbxLbls->currentText());
    state.SearchText = FromQt(edString->text());
    state.RunCounter = 0;
    bool go = false;

    vantor::ResultLines& results = Form3->resultLines();
    GuiDialogs& boxes = Dialogs();
    vantor::TimedMessages& messages = TimedMessageSink();

    // 2. Prepare the chosen option.
    if (rbReplace->isChecked() || rbRepFilStr->isChecked()) {
        state.OldText = Form2->oldText();
        state.NewText = Form2->newText();
        state.CaseInsignificant = Form2->caseInsignificant();
        go = rbReplace->isChecked();
    } else if (rbFind->isChecked() || rbFindFnams->isChecked() || rbGroup->isChecked()) {
        Form3->showViewer();
        Form3->clearLines();
        go = true;
    } else if (rbLines->isChecked()) {
        Form3->showViewer();
        Form3->clearLines();
        go = vantor::TryParseInt32(FromQt(edString->text()), state.LineNumber);
    } else if (rbNumbers->isChecked()) {
        Form3->showViewer();
        Form3->clearLines();
        go = true;
    } else if (rbModDte->isChecked()) {
        state.Threshold = ToDateTime(DTPicker1->dateTime());
        FileList->update();
        go = true;
    } else if (rbCopy->isChecked()) {
        CopiedCount = 0;
        go = true;
    }

    // 3. Confirm before renaming or deleting, even when no item will take part.
    if (rbLower->isChecked() || rbFirstUp->isChecked() || rbRepFilStr->isChecked())
        go = boxes.askYesNo("Change Names of Selected Files?");
    else if (rbDelete->isChecked())
        go = boxes.askYesNo("Delete all Selected Files?");

    if (go) {
        // 5. The working folder.
        FileList->setDirectory(DirectoryListBox->directory());
        if (!vantor::SetCurrentFolder(FileList->directory()))
            messages.showTimedMessage("Directory Error");

        // 6. The walk; the count is read again after each item.
        const std::string listedFolder = FileList->directory();
        for (int index = 0; index < FileList->count(); ++index) {
            const std::string name = FileList->name(index);
            if (rbFindFnams->isChecked()) {
                vantor::FindInFileName(name, state, results);
                continue;
            }
            if (!vantor::TakesPart(name, FileList->isSelected(index), state.LabelText))
                continue;
            if (rbLower->isChecked())
                vantor::RenameToLowerCase(name, boxes);
            else if (rbFirstUp->isChecked())
                vantor::RenameFirstUpper(name, boxes);
            else if (rbRepFilStr->isChecked())
                vantor::RenameReplacing(name, state, boxes);
            else if (rbDelete->isChecked())
                vantor::DeleteItem(name, boxes);
            else if (rbGroup->isChecked())
                vantor::GroupRename(name, state, results, boxes);
            else if (rbModDte->isChecked())
                vantor::ListIfModifiedAfter(name, state, results);
            else if (rbFind->isChecked())
                vantor::FindInFile(name, state.SearchText, state, results);
            else if (rbLines->isChecked()) {
                vantor::LineByNumber(name, state, results, boxes);
                break;
            } else if (rbNumbers->isChecked())
                vantor::NumberOfLine(vantor::JoinPath(listedFolder, name), state, results, messages);
            else if (rbReplace->isChecked())
                vantor::ReplaceInFile(name, state.OldText, state.NewText, state.CaseInsignificant);
            else if (rbCopy->isChecked())
                CopyForm->CopyToTarget(name);
        }

        // 7. Summarise.
        if (rbFind->isChecked())
            results.addLine(std::to_string(state.RunCounter) + " lines found");
        else if (rbFindFnams->isChecked())
            results.addLine(std::to_string(state.RunCounter) + " files found");
        else if (rbCopy->isChecked()) {
            CopyForm->FileListBox2->update();
            messages.showTimedMessage("* " + std::to_string(CopiedCount) + " files copied *");
        } else
            messages.showTimedMessage("Task performed");
    }

    // 8. Refresh, whether or not the run went ahead.
    FileList->update();
    DirectoryListBoxChange();
}
