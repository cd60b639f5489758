// The batch run behind OK: take the inputs, prepare the chosen option, confirm,
// set the working folder, walk the file list handing each taking item to its
// operation, summarise, refresh. An error from an operation ends the run at that
// item; it reaches the caller, which shows it in the error box.
#include <QButtonGroup>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QRadioButton>

#include <vector>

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
    // The option is the one on when OK was pressed: choosing another while events
    // are let through must not turn the rest of a search into a deletion.
    const QAbstractButton* const chosen = options_->checkedButton();
    const auto on = [chosen](const QRadioButton* option) { return chosen == option; };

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
    if (on(rbReplace) || on(rbRepFilStr)) {
        state.OldText = Form2->oldText();
        state.NewText = Form2->newText();
        state.CaseInsignificant = Form2->caseInsignificant();
        go = on(rbReplace);
    } else if (on(rbFind) || on(rbFindFnams) || on(rbGroup)) {
        Form3->showViewer();
        Form3->clearLines();
        go = true;
    } else if (on(rbLines)) {
        Form3->showViewer();
        Form3->clearLines();
        go = vantor::TryParseInt32(FromQt(edString->text()), state.LineNumber);
    } else if (on(rbNumbers)) {
        Form3->showViewer();
        Form3->clearLines();
        go = true;
    } else if (on(rbModDte)) {
        state.Threshold = ToDateTime(DTPicker1->dateTime());
        FileList->update();
        go = true;
    } else if (on(rbCopy)) {
        CopiedCount = 0;
        go = true;
    }

    // 3. Confirm before renaming or deleting, even when no item will take part.
    if (on(rbLower) || on(rbFirstUp) || on(rbRepFilStr))
        go = boxes.askYesNo("Change Names of Selected Files?");
    else if (on(rbDelete))
        go = boxes.askYesNo("Delete all Selected Files?");

    if (go) {
        // 5. The working folder.
        FileList->setDirectory(DirectoryListBox->directory());
        if (!vantor::SetCurrentFolder(FileList->directory()))
            messages.showTimedMessage("Directory Error");

        // 6. The walk; the count is read again after each item.
        const std::string listedFolder = FileList->directory();
        // The list is not re-read during the walk, but the user may browse to
        // another folder while a timed message lets events through: the walk
        // keeps to the items and the folder as they were when it began.
        struct Item {
            std::string name;
            bool selected;
        };
        std::vector<Item> items;
        items.reserve(static_cast<std::size_t>(FileList->count()));
        for (int index = 0; index < FileList->count(); ++index)
            items.push_back({FileList->name(index), FileList->isSelected(index)});
        for (const Item& item : items) {
            const std::string& name = item.name;
            if (on(rbFindFnams)) {
                vantor::FindInFileName(name, state, results);
                continue;
            }
            if (!vantor::TakesPart(name, item.selected, state.LabelText))
                continue;
            if (on(rbLower))
                vantor::RenameToLowerCase(name, boxes);
            else if (on(rbFirstUp))
                vantor::RenameFirstUpper(name, boxes);
            else if (on(rbRepFilStr))
                vantor::RenameReplacing(name, state, boxes);
            else if (on(rbDelete))
                vantor::DeleteItem(name, boxes);
            else if (on(rbGroup))
                vantor::GroupRename(name, state, results, boxes);
            else if (on(rbModDte))
                vantor::ListIfModifiedAfter(name, state, results);
            else if (on(rbFind))
                vantor::FindInFile(name, state.SearchText, state, results);
            else if (on(rbLines)) {
                vantor::LineByNumber(name, state, results, boxes);
                break;
            } else if (on(rbNumbers))
                vantor::NumberOfLine(vantor::JoinPath(listedFolder, name), state, results, messages);
            else if (on(rbReplace))
                vantor::ReplaceInFile(name, state.OldText, state.NewText, state.CaseInsignificant);
            else if (on(rbCopy))
                CopyForm->CopyToTarget(name, listedFolder);
        }

        // 7. Summarise.
        if (on(rbFind))
            results.addLine(std::to_string(state.RunCounter) + " lines found");
        else if (on(rbFindFnams))
            results.addLine(std::to_string(state.RunCounter) + " files found");
        else if (on(rbCopy)) {
            CopyForm->FileListBox2->update();
            messages.showTimedMessage("* " + std::to_string(CopiedCount) + " files copied *");
        } else
            messages.showTimedMessage("Task performed");
    }

    // 8. Refresh, whether or not the run went ahead.
    FileList->update();
    DirectoryListBoxChange();
}
