#pragma once
// Rewritten files whose new content is written wait here while that content is
// flushed to the disk on worker threads, several at once (a journaling file
// system commits concurrent flushes together, so many files cost little more
// than one). Each one then becomes the file's own, on the caller's thread and in
// the order the files came: never before its content is durable, and never after
// a file before it failed.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "util/SystemError.h"

namespace vantor {

class RewriteQueue {
public:
    // One file's rewrite, its new content written.
    class Job {
    public:
        virtual ~Job() = default;
        // On a worker thread: makes the new content durable. No error, or the failure.
        virtual SystemError makeDurable() = 0;
        // On the caller's thread, in order, with makeDurable's result: makes the new
        // content the file's, or throws (the file then stays as it was). A job
        // destroyed without a commit leaves its file as it was.
        virtual void commit(const SystemError& durableError) = 0;
        // The name the caller gave the file, handed back when it is done.
        virtual const std::string& name() const = 0;
    };

    struct Limits {
        unsigned threads = 4;       // flushes going on at once
        std::size_t window = 32;    // new contents on disk at most: waiting, and the next one being written
    };

    // 'committed' is called, on the caller's thread, with each job's name once its
    // new content is the file's.
    explicit RewriteQueue(std::function<void(const std::string&)> committed, Limits limits);
    explicit RewriteQueue(std::function<void(const std::string&)> committed)
        : RewriteQueue(std::move(committed), Limits{})
    {
    }
    // Jobs not committed are given up: their files stay as they were.
    ~RewriteQueue();
    RewriteQueue(const RewriteQueue&) = delete;
    RewriteQueue& operator=(const RewriteQueue&) = delete;

    // Queues the job and commits the jobs before it whose flush is over (waiting for
    // the oldest while the window is full). Throws the first failure of a job; the
    // jobs after it, this one included, are given up then, and so is every later one.
    void add(std::unique_ptr<Job> job);
    // Commits every job before this one, then this one, at once on this thread
    // (for a rewrite that cannot wait, such as one that changes the file in place).
    void commitNow(std::unique_ptr<Job> job);
    // Commits every job still waiting; throws the first failure as add() does.
    void finish();
    // A job failed: the queue takes nothing more.
    bool failed() const { return failed_; }

private:
    struct Entry {
        std::unique_ptr<Job> job;
        bool taken = false;     // a worker flushes it, or has
        bool flushed = false;
        SystemError error{};
    };

    void work();
    // Commits the oldest entries: all of them with 'all', else those flushed and,
    // while more than 'keep' wait, the oldest whatever it takes.
    void commitOldest(bool all, std::size_t keep);
    void giveUpAll();

    std::function<void(const std::string&)> committed_;
    Limits limits_;
    std::mutex mutex_;
    std::condition_variable flushed_;   // a flush is over
    std::condition_variable queued_;    // a job to flush, or stop
    std::deque<std::shared_ptr<Entry>> waiting_;   // in order, not yet committed
    std::deque<std::shared_ptr<Entry>> toFlush_;
    bool stop_ = false;
    bool failed_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace vantor
