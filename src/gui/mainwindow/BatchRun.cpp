// The batch run behind OK: the window is prepared as the option table says, the
// inputs are taken into a RunRequest, and the core's RunBatch does the run on a
// worker thread while the window goes on answering. OK becomes "&Cancel"; the
// summary line shows the progress of a run that takes longer than a moment.
// When the run has ended the window is refreshed; an error that ended the run is
// shown in the error box, and the refresh is then skipped.
#include <QButtonGroup>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QApplication>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>

#include <climits>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <memory>
#include <utility>

#include "app/Dialogs.h"
#include "app/TextConversion.h"
#include "app/FlagGuard.h"
#include "app/MessageText.h"
#include "app/VantorApplication.h"
#include "run/BackgroundRun.h"
#include "mainwindow/MainWindow.h"
#include "run/WindowRunObserver.h"
#include "operations/RunBatch.h"
#include "windows/CopyTargetWindow.h"
#include "windows/ReplaceDialog.h"
#include "windows/ReviewWindow.h"
#include "widgets/DirectoryListBox.h"
#include "widgets/FileListBox.h"
#include "windows/ResultViewer.h"

namespace {

std::function<void(const std::string&)>& BeforeEachFile()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}

// Passes everything a run says on, and calls 'before' on the worker thread as
// each file is taken up (between the stop check and the file's action).
class FileHookObserver : public vantor::ForwardingRunObserver {
public:
    FileHookObserver(vantor::RunObserver& inner, std::function<void(const std::string&)> before)
        : ForwardingRunObserver(inner), before_(std::move(before))
    {
    }
    void progress(std::size_t done, std::size_t total, const std::string& name) override
    {
        ForwardingRunObserver::progress(done, total, name);
        if (!name.empty())
            before_(name);
    }

private:
    std::function<void(const std::string&)> before_;
};

vantor::DateTime ToDateTime(const QDateTime& value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    return {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(), time.msec()};
}

}  // namespace

void SetBeforeEachFileForTesting(std::function<void(const std::string& name)> hook)
{
    BeforeEachFile() = std::move(hook);
}

vantor::Option MainWindow::chosenOption() const
{
    return static_cast<vantor::Option>(options_->checkedId());
}

void MainWindow::okClicked()
{
    // While a run goes on, the button is Cancel.
    if (run_) {
        cancelRun();
        return;
    }
    if (runInProgress_)
        return;
    FlagGuard preparing(runInProgress_);

    const vantor::Option option = chosenOption();
    const vantor::OptionDescription& description = vantor::Describe(option);

    // The window before the run.
    if (description.run.showsAndClearsViewer) {
        windows_.viewer->showViewer();
        windows_.viewer->clearLines();
    }
    if (description.run.rereadsListFirst)
        fileList->reread();   // which drops the selection: only the label decides
    if (fileList->directory() != folderList->directory())
        fileList->setDirectory(folderList->directory());
    // A run starts on the complete list only: one still being read is waited for.
    // A search (which only reads, and where no selection can yet have been made
    // in the empty list) walks the tree itself instead and starts at once.
    const bool walksTree = fileList->reading() && fileList->subfolders() && description.run.searchAhead != nullptr;
    if (fileList->reading() && !walksTree) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        fileList->waitForListing();
    }
    if (!walksTree)
        fileList->takeListingError();

    // The inputs, fixed now: nothing of the window is read again during the run.
    vantor::RunRequest request;
    request.option = option;
    request.folder = fileList->directory();
    request.items.reserve(static_cast<std::size_t>(fileList->count()));
    for (int index = 0; index < fileList->count(); ++index)
        request.items.push_back({fileList->name(index), fileList->isSelected(index)});
    request.label = FromQt(labelBox->currentText());
    const vantor::OptionNeeds& needs = description.needs;
    if (needs.text != vantor::TextInput::None)
        request.searchText = FromQt(searchField->text());
    if (needs.replaceTexts) {
        request.oldText = windows_.replaceDialog->oldText();
        request.newText = windows_.replaceDialog->newText();
    }
    if (needs.caseBox)
        request.caseInsignificant = windows_.replaceDialog->caseInsignificant();
    if (needs.searchPattern)
        request.searchPattern = {.wholeWord = wholeWordButton->isChecked(),
                                 .regularExpression = regularExpressionButton->isChecked()};
    if (needs.replacePattern)
        request.replacePattern = windows_.replaceDialog->patternSwitches();
    if (needs.date)
        request.threshold = ToDateTime(datePicker->dateTime());
    if (needs.copyTarget)
        request.copyTarget = windows_.copyWindow->targetFolder();
    request.undoHistory = undoHistory_;
    request.subfolders = fileList->subfolders();
    if (walksTree)
        request.walk = vantor::RunRequest::TreeToWalk{fileList->label(), scope_};
    else if (request.subfolders)
        request.leftOut = fileList->leftOut();

    // Replace String with a review: every change is listed first, on the
    // worker thread as a run is, and only the ticked ones are written; Cancel
    // writes nothing.
    if (needs.caseBox && windows_.replaceDialog->reviewsFirst()) {
        startReview(std::move(request));
        return;
    }

    startRun(std::move(request));
}

void MainWindow::startReview(vantor::RunRequest request)
{
    auto review = std::make_shared<vantor::ReplaceReview>();
    auto work = [request, review, before = BeforeEachFile()](vantor::RunObserver& observer) {
        if (before) {
            FileHookObserver hooked(observer, before);
            *review = vantor::ReviewReplacements(request, &hooked);
        } else {
            *review = vantor::ReviewReplacements(request, &observer);
        }
        vantor::RunResult result;
        result.stopped = review->stopped;
        result.wentAhead = !review->stopped;
        return result;
    };
    startBackground(request.option, std::move(work),
                    [this, review, request = std::move(request)](const vantor::RunResult& result) mutable {
                        reviewGathered(result, std::move(review), std::move(request));
                    });
}

void MainWindow::reviewGathered(const vantor::RunResult& result, std::shared_ptr<vantor::ReplaceReview> review,
                                vantor::RunRequest request)
{
    progressTimer_->stop();
    progressPace_.reset();
    run_->deleteLater();   // its delivery is still on the stack
    run_ = nullptr;
    showRunning(false);
    summaryLabel->setText(summaryBeforeRun_);
    const bool goOn = !result.error && !result.stopped && !closeAfterRun_;
    if (!goOn) {
        refreshUndo();
        if (result.error)
            RunGuarded([&result] { std::rethrow_exception(result.error); });
        if (closeAfterRun_) {
            closeAfterRun_ = false;
            close();
        }
        return;
    }
    // The review window opens once this delivery has returned; until it closes
    // the run counts as going on.
    reviewOpen_ = true;
    QTimer::singleShot(0, this, [this, review = std::move(review), request = std::move(request)]() mutable {
        ReviewWindow reviewWindow(std::move(*review), this);
        const bool apply = reviewWindow.exec() == QDialog::Accepted;
        reviewOpen_ = false;
        if (!apply) {
            refreshUndo();
            return;
        }
        request.reviewed = reviewWindow.model->choice();
        startRun(std::move(request));
    });
}

void MainWindow::cancelRun()
{
    if (run_)
        run_->requestStop();
}

void MainWindow::startRun(vantor::RunRequest request)
{
    // Each found line knows its file, and its line number: in the text for
    // Number of Line and Line by Number; for Find in Files its place among its
    // file's found lines, the number counted only when it is needed (the count
    // during the run would double its processor time).
    const vantor::Option option = request.option;
    const bool subfolders = request.subfolders;
    const std::string folder = request.folder;
    if (option == vantor::Option::FindInFiles) {
        vantor::RunRequest search;
        search.searchText = request.searchText;
        search.searchPattern = request.searchPattern;
        windows_.viewer->setFoundLineSearch(std::move(search));
    }
    auto work = [request = std::move(request), before = BeforeEachFile()](vantor::RunObserver& observer) {
        if (!before)
            return vantor::RunBatch(request, observer);
        FileHookObserver hooked(observer, before);
        return vantor::RunBatch(request, hooked);
    };
    startBackground(
        option, std::move(work), [this](const vantor::RunResult& result) { runFinished(result); }, subfolders, folder);
}

void MainWindow::startBackground(vantor::Option option, std::function<vantor::RunResult(vantor::RunObserver&)> work,
                                 std::function<void(const vantor::RunResult&)> finished, bool subfolders,
                                 const std::string& folder)
{
    runOption_ = option;
    run_ = new BackgroundRun(std::move(work),
                             std::make_unique<WindowRunObserver>(*windows_.viewer, windows_.messageWindow, Dialogs()),
                             std::move(finished), this);
    run_->trackSources(option, subfolders, folder);
    showRunning(true);
    summaryBeforeRun_ = summaryLabel->text();
    progressPace_.emplace(vantor::ProgressPace::Clock::now());
    if (!progressTimer_) {
        progressTimer_ = new QTimer(this);
        progressTimer_->setInterval(static_cast<int>(vantor::kProgressInterval.count()));
        connect(progressTimer_, &QTimer::timeout, this, [this] { showProgress(); });
    }
    progressTimer_->start();
    run_->start();
}

void MainWindow::showProgress()
{
    if (!run_ || !progressPace_ || !progressPace_->due(vantor::ProgressPace::Clock::now()))
        return;
    const BackgroundRun::Progress progress = run_->progress();
    if (!progress.reported)
        return;
    summaryLabel->setText(FittedProgressLine(summaryLabel->fontMetrics(), summaryLabel->width(), progress.done,
                                             progress.total, progress.name));
}

QString FittedProgressLine(const QFontMetrics& metrics, int width, std::size_t done, std::size_t total,
                           const std::string& name)
{
    const QString whole = ProgressLine(done, total, name);
    if (name.empty() || metrics.horizontalAdvance(whole) <= width)
        return whole;
    // The counts stay whole; the name gives way in its middle, and goes when even
    // a few of its characters would not fit.
    const QString marker = QStringLiteral("\u0001");
    const QString frame = ProgressLine(done, total, FromQt(marker));
    const int room = width - (metrics.horizontalAdvance(frame) - metrics.horizontalAdvance(marker));
    const QString shortName = metrics.elidedText(ToQt(name), Qt::ElideMiddle, room);
    if (room < metrics.horizontalAdvance(QStringLiteral("MMM\u2026")) || shortName.isEmpty())
        return ProgressLine(done, total, {});
    QString text = frame;
    return text.replace(marker, shortName);
}

void MainWindow::showRunning(bool running)
{
    undoButton->setEnabled(false);
    if (running) {
        okAccessibleName_ = okButton->accessibleName();
        okButton->setText(tr("&Cancel"));
        okButton->setAccessibleName(tr("Cancel"));
        okButton->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    } else {
        okButton->setText(tr("&OK"));
        okButton->setAccessibleName(okAccessibleName_);
        okButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    }
}

void MainWindow::runFinished(const vantor::RunResult& result)
{
    progressTimer_->stop();
    progressPace_.reset();
    run_->deleteLater();   // its delivery is still on the stack
    run_ = nullptr;
    showRunning(false);

    const bool copied = vantor::Describe(runOption_).alters == vantor::Alters::Copies;
    RunGuarded([this, &result, copied] {
        if (result.error) {
            summaryLabel->setText(summaryBeforeRun_);
            std::rethrow_exception(result.error);
        }
        // The copy window lists the folder the run copied into; after a stop its
        // summary line counts what is there now, as its list shows it.
        if (copied && result.folderOpened) {
            windows_.copyWindow->fileList->reread();
            if (result.stopped)
                windows_.copyWindow->renewSummary();
        }

        // Refresh, whether or not the run went ahead.
        fileList->reread();
        folderChanged();
    });
    refreshUndo();

    if (closeAfterRun_) {
        closeAfterRun_ = false;
        // The timed message would go with the window: a copy cut short by the
        // close says so in a box the user acknowledges.
        if (copied && result.stopped && !result.error) {
            const int count = result.count > INT_MAX ? INT_MAX : static_cast<int>(result.count);
            Dialogs().showMessage(FromQt(count == 1 ? tr("The copy stopped as the window closed: %n file was copied.", nullptr, 1)
                                                    : tr("The copy stopped as the window closed: %n files were copied.", nullptr, count)));
        }
        close();
    }
}
