// The Undo button: the newest run of the undo history taken back on a worker
// thread, its outcome in the message window and the refusals in one box.
#include <QPushButton>
#include <QStringList>

#include "app/Dialogs.h"
#include "app/TextConversion.h"
#include "app/VantorApplication.h"
#include "run/BackgroundRun.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/UndoTexts.h"
#include "run/WindowRunObserver.h"
#include "windows/CopyTargetWindow.h"
#include "undo/Undo.h"
#include "undo/UndoJournal.h"
#include "widgets/FileListBox.h"
#include "windows/ResultViewer.h"

void MainWindow::refreshUndo()
{
    const std::vector<vantor::UndoableRun> newest = vantor::ListUndoableRuns(undoHistory_, 1);
    const bool any = !newest.empty();
    undoButton->setEnabled(any && run_ == nullptr);
    undoButton->setToolTip(any ? UndoHint(newest.front().optionId, newest.front().changes)
                           : NothingToUndo());
}

void MainWindow::undoClicked()
{
    if (run_ != nullptr || runInProgress_)
        return;
    // The history as it is now: another window of the program may have added to it.
    const std::vector<vantor::UndoableRun> newest = vantor::ListUndoableRuns(undoHistory_, 1);
    if (newest.empty()) {
        refreshUndo();
        return;
    }
    const vantor::UndoableRun undone = newest.front();
    auto work = [history = undoHistory_, undone](vantor::RunObserver& observer) {
        const vantor::UndoOutcome outcome = vantor::UndoRun(history, undone.id);
        if (!outcome.notUndone.empty())
            observer.itemFailed(vantor::PlainMessage(FromQt(NotUndoneReport(outcome.notUndone))));
        if (outcome.undone > 0)
            observer.notice(vantor::PlainMessage(FromQt(UndoneNotice(undone.optionId, outcome.undone))));
        // Kept contents go only when the user says so.
        if (outcome.runKept && observer.confirm(vantor::PlainMessage(FromQt(DropKeptRunQuestion())), {}))
            vantor::DropRun(history, undone.id);
        vantor::RunResult result;
        result.wentAhead = true;
        result.folderOpened = true;
        return result;
    };
    undoing_ = true;
    run_ = new BackgroundRun(std::move(work),
                             std::make_unique<WindowRunObserver>(*windows_.viewer, windows_.messageWindow, Dialogs()),
                             [this](const vantor::RunResult&) { undoFinished(); }, this);
    undoButton->setEnabled(false);
    okButton->setEnabled(false);
    run_->start();
}

void MainWindow::undoFinished()
{
    run_->deleteLater();   // its delivery is still on the stack
    run_ = nullptr;
    undoing_ = false;
    okButton->setEnabled(true);
    RunGuarded([this] {
        fileList->reread();
        folderChanged();
        windows_.copyWindow->fileList->reread();
    });
    refreshUndo();
    if (closeAfterRun_) {
        closeAfterRun_ = false;
        close();
    }
}
