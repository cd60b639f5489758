#include "operations/RewriteQueue.h"

#include <algorithm>

namespace vantor {

RewriteQueue::RewriteQueue(std::function<void(const std::string&)> committed, Limits limits)
    : committed_(std::move(committed)), limits_(limits)
{
    limits_.window = std::max<std::size_t>(1, limits_.window);
    for (unsigned k = 0; k < limits_.threads; ++k) {
        try {
            threads_.emplace_back([this] { work(); });
        } catch (...) {
            break;   // fewer threads; with none, each job is flushed when its turn comes
        }
    }
}

RewriteQueue::~RewriteQueue()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        toFlush_.clear();
    }
    queued_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
    waiting_.clear();   // no thread works on them now; each leaves its file as it was
}

void RewriteQueue::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [this] { return stop_ || !toFlush_.empty(); });
        if (stop_)
            return;
        const std::shared_ptr<Entry> entry = toFlush_.front();
        toFlush_.pop_front();
        entry->taken = true;
        lock.unlock();
        const SystemError error = entry->job->makeDurable();
        lock.lock();
        entry->error = error;
        entry->flushed = true;
        flushed_.notify_all();
    }
}

void RewriteQueue::add(std::unique_ptr<Job> job)
{
    if (failed_)
        return;   // job goes out of scope: its file stays as it was
    auto entry = std::make_shared<Entry>();
    entry->job = std::move(job);
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back(entry);
        if (!threads_.empty())
            toFlush_.push_back(entry);
    }
    queued_.notify_one();
    // The next file's new content is written beside it before it is added: one
    // place of the window stays free for it, so that no more than 'window' new
    // contents are ever on disk waiting (what a crash can leave behind).
    commitOldest(false, limits_.window - 1);
}

void RewriteQueue::commitNow(std::unique_ptr<Job> job)
{
    finish();
    if (failed_)
        return;
    const SystemError error = job->makeDurable();
    try {
        job->commit(error);
    } catch (...) {
        failed_ = true;
        throw;
    }
    committed_(job->name());
}

void RewriteQueue::finish()
{
    commitOldest(true, 0);
}

void RewriteQueue::commitOldest(bool all, std::size_t keep)
{
    for (;;) {
        std::shared_ptr<Entry> entry;
        {
            std::unique_lock lock(mutex_);
            if (waiting_.empty())
                return;
            entry = waiting_.front();
            const bool mustWait = all || waiting_.size() > keep;
            if (!entry->flushed && !mustWait)
                return;
            if (threads_.empty()) {
                lock.unlock();
                entry->error = entry->job->makeDurable();
                entry->flushed = true;
                lock.lock();
            }
            flushed_.wait(lock, [&entry] { return entry->flushed; });
            waiting_.pop_front();
        }
        try {
            entry->job->commit(entry->error);
        } catch (...) {
            failed_ = true;
            entry.reset();
            giveUpAll();
            throw;
        }
        committed_(entry->job->name());
    }
}

void RewriteQueue::giveUpAll()
{
    std::unique_lock lock(mutex_);
    toFlush_.clear();   // nobody takes these up any more
    // A job is given up only when no thread works on it.
    flushed_.wait(lock, [this] {
        return std::none_of(waiting_.begin(), waiting_.end(),
                            [](const std::shared_ptr<Entry>& entry) { return entry->taken && !entry->flushed; });
    });
    std::deque<std::shared_ptr<Entry>> dropped;
    dropped.swap(waiting_);
    lock.unlock();
    dropped.clear();   // each job leaves its file as it was
}

}  // namespace vantor
