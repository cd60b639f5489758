// The queue of written rewrites: each one is committed only after its flush,
// in the order they came, and nothing after a failed one is ever committed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "operations/RewriteQueue.h"
#include "platform/SystemErrors.h"

using vantor::RewriteQueue;

namespace {

// What happened to the jobs, in the order it happened.
struct Log {
    std::mutex mutex;
    std::vector<std::string> committed;   // by the jobs themselves
    std::vector<std::string> toldDone;    // through the queue's callback
    std::vector<std::string> givenUp;
    std::vector<std::string> problems;    // anything that must never happen

    void add(std::vector<std::string>& to, const std::string& what)
    {
        std::lock_guard lock(mutex);
        to.push_back(what);
    }
};

class FakeJob final : public RewriteQueue::Job {
public:
    FakeJob(Log& log, std::string name, int flushError, bool commitThrows)
        : log_(log), name_(std::move(name)), flushError_(flushError), commitThrows_(commitThrows)
    {
    }
    ~FakeJob() override
    {
        if (!committed_)
            log_.add(log_.givenUp, name_);
        if (flushing_)
            log_.add(log_.problems, name_ + " given up while being flushed");
    }

    vantor::SystemError makeDurable() override
    {
        flushing_ = true;
        // Later jobs often finish their flush first.
        std::this_thread::sleep_for(std::chrono::microseconds(name_.size() % 3 == 0 ? 300 : 10));
        flushed_ = true;
        flushing_ = false;
        return vantor::SystemErrorFromCode(flushError_);
    }

    void commit(const vantor::SystemError& durableError) override
    {
        if (!flushed_)
            log_.add(log_.problems, name_ + " committed before its flush");
        if (durableError)
            throw std::runtime_error("flush failed: " + name_);
        if (commitThrows_)
            throw std::runtime_error("rename failed: " + name_);
        committed_ = true;
        log_.add(log_.committed, name_);
    }

    const std::string& name() const override { return name_; }

private:
    Log& log_;
    std::string name_;
    int flushError_;
    bool commitThrows_;
    std::atomic<bool> flushing_ = false;
    std::atomic<bool> flushed_ = false;
    bool committed_ = false;
};

std::vector<std::string> Names(int from, int to)
{
    std::vector<std::string> names;
    for (int i = from; i < to; ++i)
        names.push_back("f" + std::to_string(i));
    return names;
}

const RewriteQueue::Limits kLimits[] = {
    {0, 4},    // no worker thread: each flush when its turn comes
    {1, 1},    // one waiting at most
    {2, 3},
    {4, 32},
};

}  // namespace

// Every job is committed after its flush, in the order added, and told done in
// that order; finish() leaves nothing waiting.
TEST(RewriteQueueTest, CommitsEveryJobInOrderAfterItsFlush)
{
    for (const RewriteQueue::Limits& limits : kLimits) {
        SCOPED_TRACE("threads " + std::to_string(limits.threads) + ", window " + std::to_string(limits.window));
        Log log;
        {
            RewriteQueue queue([&log](const std::string& name) { log.add(log.toldDone, name); }, limits);
            for (const std::string& name : Names(0, 50))
                queue.add(std::make_unique<FakeJob>(log, name, 0, false));
            // The window bounds what waits.
            EXPECT_GE(log.committed.size(), 50 - limits.window);
            queue.finish();
            EXPECT_EQ(log.committed, Names(0, 50));
        }
        EXPECT_EQ(log.toldDone, Names(0, 50));
        EXPECT_EQ(log.givenUp, std::vector<std::string>{});
        EXPECT_EQ(log.problems, std::vector<std::string>{});
    }
}

// A failure, in the flush or in the commit, is thrown by add() or finish(); the
// jobs before it are committed, the failed one and all after it (also those
// added later) are given up, never committed.
TEST(RewriteQueueTest, NothingAfterAFailedJobIsCommitted)
{
    struct Case {
        const char* what;
        bool inFlush;
    };
    for (const Case& c : {Case{"flush fails", true}, Case{"commit fails", false}}) {
        for (const RewriteQueue::Limits& limits : kLimits) {
            SCOPED_TRACE(std::string(c.what) + ", threads " + std::to_string(limits.threads) + ", window "
                         + std::to_string(limits.window));
            Log log;
            std::string error;
            {
                RewriteQueue queue([&log](const std::string& name) { log.add(log.toldDone, name); }, limits);
                try {
                    for (int i = 0; i < 40; ++i) {
                        const bool fails = i == 7;
                        queue.add(std::make_unique<FakeJob>(log, "f" + std::to_string(i),
                                                            fails && c.inFlush ? EIO : 0, fails && !c.inFlush));
                    }
                    queue.finish();
                } catch (const std::runtime_error& failure) {
                    error = failure.what();
                }
                EXPECT_TRUE(queue.failed());
                // Added after the failure: given up at once.
                queue.add(std::make_unique<FakeJob>(log, "late", 0, false));
                queue.finish();
            }
            EXPECT_EQ(error, std::string(c.inFlush ? "flush failed: f7" : "rename failed: f7"));
            EXPECT_EQ(log.committed, Names(0, 7));
            EXPECT_EQ(log.toldDone, Names(0, 7));
            // Every job after the failed one that was added is given up.
            ASSERT_FALSE(log.givenUp.empty());
            EXPECT_EQ(log.givenUp.front(), "f7");
            EXPECT_EQ(log.givenUp.back(), "late");
            EXPECT_EQ(log.problems, std::vector<std::string>{});
        }
    }
}

// commitNow() commits what waits first, then its own job, before it returns.
TEST(RewriteQueueTest, CommitNowKeepsTheOrder)
{
    for (const RewriteQueue::Limits& limits : kLimits) {
        Log log;
        RewriteQueue queue([&log](const std::string& name) { log.add(log.toldDone, name); }, limits);
        for (const std::string& name : Names(0, 5))
            queue.add(std::make_unique<FakeJob>(log, name, 0, false));
        queue.commitNow(std::make_unique<FakeJob>(log, "f5", 0, false));
        EXPECT_EQ(log.committed, Names(0, 6));
        EXPECT_EQ(log.toldDone, Names(0, 6));
    }
}

// A queue ended without finish() (the run ended another way) commits nothing
// more: the jobs still waiting leave their files as they were.
TEST(RewriteQueueTest, AQueueEndedUnfinishedGivesUpWhatWaits)
{
    for (const RewriteQueue::Limits& limits : kLimits) {
        Log log;
        {
            RewriteQueue queue([&log](const std::string& name) { log.add(log.toldDone, name); }, limits);
            for (const std::string& name : Names(0, 10))
                queue.add(std::make_unique<FakeJob>(log, name, 0, false));
        }
        EXPECT_EQ(log.committed.size() + log.givenUp.size(), 10u);
        EXPECT_EQ(log.toldDone, log.committed);
        // What was committed is a leading run of the jobs.
        EXPECT_EQ(log.committed, Names(0, static_cast<int>(log.committed.size())));
        EXPECT_LE(log.givenUp.size(), limits.window);
        EXPECT_EQ(log.problems, std::vector<std::string>{});
    }
}

// What a crash can leave behind: the new contents written and waiting, and the
// next one being written before it is added, are never more than the window.
// Without worker threads the queue fills the window exactly.
TEST(RewriteQueueTest, NoMoreThanTheWindowOfNewContentsIsEverOnDisk)
{
    for (const RewriteQueue::Limits& limits : kLimits) {
        SCOPED_TRACE("threads " + std::to_string(limits.threads) + ", window " + std::to_string(limits.window));
        Log log;
        RewriteQueue queue([&log](const std::string& name) { log.add(log.toldDone, name); }, limits);
        std::size_t most = 0;
        std::size_t added = 0;
        for (const std::string& name : Names(0, 50)) {
            std::size_t onDisk = 0;
            {
                std::lock_guard lock(log.mutex);
                onDisk = added - log.committed.size() + 1;   // the waiting ones and this one
            }
            most = std::max(most, onDisk);
            queue.add(std::make_unique<FakeJob>(log, name, 0, false));
            ++added;
        }
        queue.finish();
        EXPECT_LE(most, limits.window);
        if (limits.threads == 0)
            EXPECT_EQ(most, limits.window);
        EXPECT_EQ(log.committed, Names(0, 50));
    }
}
