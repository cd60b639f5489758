/*
 * Carries a run's output from a worker thread to the windows' observer on the GUI thread. Result
 * lines are packed into filling_ and move to queue_ as full batches; notices, failures and
 * questions are queued as calls the worker waits on, and a last entry marks the end. deliver()
 * empties the queue first and then takes filling_, which keeps the order in which things were
 * said. deliveryPosted_ keeps the two threads from posting a second delivery while one is due.
 * Where both locks are held, fillingMutex_ is taken before mutex_.
 */
#include "run/BackgroundRun.h"

#include <QMetaObject>
#include <QTimer>

#include <utility>

#include "app/FlagGuard.h"
#include "app/MessageText.h"
#include "app/VantorApplication.h"

// A call the worker waits for: done once the GUI thread has run it.
struct BackgroundRun::Waiter {
    // Both fields are written and read under mutex_, and changed_ tells the worker to look again.
    bool done = false;
    std::exception_ptr error;
};

// The observer the core sees on the worker thread.
class BackgroundRun::Relay : public vantor::RunObserver {
public:
    explicit Relay(BackgroundRun& run) : run_(run) {}

    void resultLine(std::string_view line) override
    {
        if (!run_.sources_) {
            run_.addLine(line);
            return;
        }
        // newFile_ is left filled only on the line that first names a file. addLine moves it out,
        // and the next resultLine clears it before use.
        const FoundLineSources::Origin origin = run_.sources_->resultLine(line, newFile_);
        run_.addLine(line, origin, newFile_.empty() ? nullptr : &newFile_);
    }
    void resultLineNumber(std::int64_t number) override
    {
        if (run_.sources_)
            run_.sources_->lineNumber(number);
    }
    // A summary line joins the result lines in their order; its words come from
    // the translator, which may be used from any thread.
    void summaryLine(const vantor::Message& message) override { run_.addLine(MessageString(message)); }
    void notice(const vantor::Message& message) override
    {
        vantor::RunObserver& windows = *run_.windows_;
        // Capturing by reference works because callAndWait keeps the worker here, with message
        // alive, until the GUI thread has made the call.
        run_.callAndWait([&windows, &message] { windows.notice(message); });
    }
    void itemFailed(const vantor::Message& message) override
    {
        vantor::RunObserver& windows = *run_.windows_;
        run_.callAndWait([&windows, &message] { windows.itemFailed(message); });
    }
    bool confirm(const vantor::Message& question, const vantor::RunPreview& preview) override
    {
        vantor::RunObserver& windows = *run_.windows_;
        bool answer = false;
        // An abandoned run never gets an answer, so the question counts as No.
        if (!run_.callAndWait([&windows, &question, &preview, &answer] { answer = windows.confirm(question, preview); }))
            return false;
        return answer;
    }
    void progress(std::size_t done, std::size_t total, const std::string& name) override
    {
        // sources_ belongs to the worker and needs no lock; progress_ is also read by the GUI
        // thread and does.
        if (run_.sources_)
            run_.sources_->progress(name);
        const std::lock_guard lock(run_.mutex_);
        run_.progress_ = {true, done, total, name};
    }
    bool stopRequested() override { return run_.stopRequested(); }

private:
    BackgroundRun& run_;
    std::string newFile_;
};

BackgroundRun::BackgroundRun(Work work, std::unique_ptr<vantor::RunObserver> windows, Finished finished,
                             QObject* parent)
    : QObject(parent),
      work_(std::move(work)),
      windows_(std::move(windows)),
      finished_(std::move(finished)),
      relay_(std::make_unique<Relay>(*this))
{
    // Null when the observer takes no batches; showLines then hands over single lines and
    // trackSources tracks nothing.
    batches_ = dynamic_cast<ResultLineBatches*>(windows_.get());
}

void BackgroundRun::LineBatch::reserve(bool withOrigins)
{
    ends.reserve(kLinesPerBatch);
    text.reserve(100 * 1024);   // below the size the heap maps on its own
    if (withOrigins)
        origins.reserve(kLinesPerBatch);
}

BackgroundRun::~BackgroundRun()
{
    {
        // The flags change under the mutex so that a worker about to wait cannot miss them. The
        // notification then frees it from queueLines or callAndWait, and the join must come before
        // the members it uses are destroyed.
        const std::lock_guard lock(mutex_);
        abandoned_ = true;
        stop_ = true;
        queue_.clear();
        pendingLines_ = 0;
    }
    changed_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

void BackgroundRun::trackSources(vantor::Option option, bool subfolders, const std::string& folder)
{
    // The worker reads sources_ without a lock, so it has to be set before the thread starts.
    if (FoundLineSources::Tracks(option) && batches_ != nullptr)
        sources_ = std::make_unique<FoundLineSources>(option, subfolders, folder);
}

void BackgroundRun::start()
{
    running_ = true;
    worker_ = std::thread([this] { runOnWorker(); });
}

void BackgroundRun::requestStop()
{
    const std::lock_guard lock(mutex_);
    stop_ = true;
}

bool BackgroundRun::stopRequested() const
{
    const std::lock_guard lock(mutex_);
    return stop_;
}

BackgroundRun::Progress BackgroundRun::progress() const
{
    const std::lock_guard lock(mutex_);
    return progress_;
}

void BackgroundRun::runOnWorker()
{
    vantor::RunResult result;
    // An exception leaving the thread function would end the program, so it travels to Finished in
    // the result instead.
    try {
        result = work_(*relay_);
    } catch (...) {
        result.error = std::current_exception();
    }
    // Before the lock, because queueLines takes mutex_ itself, and before the end entry, so that
    // the last lines are shown ahead of it.
    queueFilling();
    const std::lock_guard lock(mutex_);
    result_ = std::move(result);
    Entry end;
    end.done = true;
    push(std::move(end));
}

void BackgroundRun::push(Entry entry)
{
    if (abandoned_)
        return;
    queue_.push_back(std::move(entry));
    // One posted delivery is enough for many entries, since deliver() loops until the queue is
    // empty.
    if (!deliveryPosted_) {
        deliveryPosted_ = true;
        QMetaObject::invokeMethod(this, "deliver", Qt::QueuedConnection);
    }
}

void BackgroundRun::addLine(std::string_view line, FoundLineSources::Origin origin, std::string* newFile)
{
    LineBatch full;
    bool first = false;
    {
        const std::lock_guard lock(fillingMutex_);
        // Taking a batch leaves an empty one without capacity, so the room is reserved again at
        // the first line of the next.
        if (filling_.empty() && filling_.ends.capacity() == 0)
            filling_.reserve(sources_ != nullptr);
        filling_.add(line);
        if (sources_) {
            filling_.origins.push_back(origin);
            if (newFile)
                filling_.files.push_back(std::move(*newFile));
        }
        first = filling_.size() == 1;
        if (filling_.size() >= kLinesPerBatch)
            full = std::exchange(filling_, LineBatch{});
    }
    // Queued after fillingMutex_ is released, because queueLines may wait for the GUI thread,
    // which takes that lock in deliver().
    if (!full.empty()) {
        queueLines(std::move(full));
    } else if (first) {
        // A GUI that has shown everything comes for this line.
        const std::lock_guard lock(mutex_);
        if (!deliveryPosted_ && !abandoned_) {
            deliveryPosted_ = true;
            QMetaObject::invokeMethod(this, "deliver", Qt::QueuedConnection);
        }
    }
}

void BackgroundRun::queueFilling()
{
    LineBatch lines;
    {
        const std::lock_guard lock(fillingMutex_);
        lines = std::exchange(filling_, LineBatch{});
    }
    if (!lines.empty())
        queueLines(std::move(lines));
}

void BackgroundRun::queueLines(LineBatch lines)
{
    std::unique_lock lock(mutex_);
    // A run that finds lines faster than the viewer takes them waits for it, so
    // a million found lines never pile up in memory.
    changed_.wait(lock, [this] { return abandoned_ || pendingLines_ < kMostPendingLines; });
    // The limit is checked before adding, so the count can pass it by less than one batch: 99,999
    // pending lines still let 2000 more in. deliver() subtracts the same size when it takes the
    // entry.
    pendingLines_ += lines.size();
    Entry entry;
    entry.lines = std::move(lines);
    push(std::move(entry));
}

bool BackgroundRun::callAndWait(std::function<void()> call)
{
    // Lines said before this call must be on show before its box opens.
    queueFilling();
    std::unique_lock lock(mutex_);
    if (abandoned_)
        return false;
    // Shared by the queue entry and this function, so it outlives whichever lets go first.
    auto waiter = std::make_shared<Waiter>();
    Entry entry;
    entry.call = std::move(call);
    entry.waiter = waiter;
    push(std::move(entry));
    changed_.wait(lock, [this, &waiter] { return abandoned_ || waiter->done; });
    if (!waiter->done)
        return false;
    // Rethrown on the worker, so the core sees a failure in the windows as if it had called them
    // directly.
    if (waiter->error)
        std::rethrow_exception(waiter->error);
    return true;
}

void BackgroundRun::showLines(const LineBatch& lines)
{
    const std::string_view text(lines.text);
    if (batches_) {
        // The files go first because the origins refer to them by their position in the order
        // handed over.
        for (const std::string& file : lines.files)
            batches_->sourceFile(file);
        batches_->resultLines(text, lines.ends, lines.origins);
        return;
    }
    // Each line starts where the one before ended: text "abcde" with ends 2 and 5 gives "ab" and
    // "cde".
    std::size_t start = 0;
    for (const std::size_t end : lines.ends) {
        windows_->resultLine(text.substr(start, end - start));
        start = end;
    }
}

void BackgroundRun::deliver()
{
    // A box or message shown below lets events through; the delivery going on
    // already shows what comes next, in order.
    if (delivering_)
        return;
    FlagGuard delivering(delivering_);
    std::size_t linesShown = 0;
    for (;;) {
        Entry entry;
        {
            const std::lock_guard lock(mutex_);
            if (!queue_.empty()) {
                entry = std::move(queue_.front());
                queue_.pop_front();
                pendingLines_ -= entry.lines.size();
            }
        }
        // Queued entries hold lines, a call or the end, so a blank one means the queue was empty.
        if (entry.lines.empty() && !entry.call && !entry.done) {
            // Everything queued is shown: the lines the worker is filling in
            // come next, unless it queued more meanwhile.
            const std::lock_guard filling(fillingMutex_);
            // With both locks held, no line can slip in between finding filling_ empty and
            // clearing deliveryPosted_. A line added later is then the first of its batch and
            // posts a new delivery.
            const std::lock_guard lock(mutex_);
            if (!queue_.empty())
                continue;
            if (filling_.empty()) {
                deliveryPosted_ = false;
                return;
            }
            // If 2 ms have passed since the last take, the next look comes in 3 ms.
            if (sinceFillingTaken_.isValid() && sinceFillingTaken_.elapsed() < kFillingLookMs) {
                // Back soon for what has been filled in by then (still posted:
                // the worker does not post again meanwhile).
                QTimer::singleShot(kFillingLookMs - static_cast<int>(sinceFillingTaken_.elapsed()), this,
                                   &BackgroundRun::deliver);
                return;
            }
            sinceFillingTaken_.start();
            // These lines were never queued, so they are not counted in pendingLines_ and nothing
            // is subtracted for them.
            entry.lines = std::exchange(filling_, LineBatch{});
        } else {
            // pendingLines_ may have dropped below the limit, which frees a worker waiting in
            // queueLines.
            changed_.notify_all();
        }

        if (!entry.lines.empty()) {
            try {
                showLines(entry.lines);
            } catch (...) {
                // The viewer could not take a line: the run ends at its next item
                // with this error.
                const std::lock_guard lock(mutex_);
                if (!lineError_)
                    lineError_ = std::current_exception();
                stop_ = true;
            }
            linesShown += entry.lines.size();
            // deliveryPosted_ stays true here, as the delivery posted now takes over.
            if (linesShown >= kLinesPerBatch) {
                // Let painting and input have their turn; the rest follows.
                QMetaObject::invokeMethod(this, "deliver", Qt::QueuedConnection);
                return;
            }
        } else if (entry.call) {
            std::exception_ptr error;
            try {
                entry.call();
            } catch (...) {
                error = std::current_exception();
            }
            {
                // Set under the lock so that the worker cannot check the waiter and fall asleep
                // just before the notification.
                const std::lock_guard lock(mutex_);
                entry.waiter->done = true;
                entry.waiter->error = error;
            }
            changed_.notify_all();
        } else if (entry.done) {
            vantor::RunResult result;
            {
                const std::lock_guard lock(mutex_);
                result = std::move(result_);
                deliveryPosted_ = false;
                // The run's own error wins; a line the viewer failed to take is reported only when
                // there is none.
                if (!result.error)
                    result.error = lineError_;
            }
            // The run no longer counts as running, and its thread is joined, by the time finished_
            // is called.
            running_ = false;
            if (worker_.joinable())
                worker_.join();   // it has nothing left to do
            if (finished_)
                finished_(result);
            return;
        }
    }
}
