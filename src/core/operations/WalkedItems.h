#pragma once
// The items of a tree run that walks its tree itself: the walk adds the files as
// it finds them, folder by folder, while the searches already read the first
// ones on other threads.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/TreeWalk.h"

namespace vantor {

// Names added by one thread and read by any: a name once added stays where it is,
// so a reader may hold a reference to it while more are added.
class WalkedItems {
public:
    WalkedItems();
    ~WalkedItems();
    WalkedItems(const WalkedItems&) = delete;
    WalkedItems& operator=(const WalkedItems&) = delete;

    // The walk's side. Each name is moved out of 'names'.
    void add(std::vector<std::string>& names);
    // The walk has ended: what it left out, and the error it ended in, if any.
    void finish(std::vector<LeftOutEntry> leftOut, bool opened, std::exception_ptr error);

    // Any thread: the names added so far, and whether no more will come.
    std::size_t available() const noexcept { return size_.load(std::memory_order_acquire); }
    bool finished() const noexcept { return finished_.load(std::memory_order_acquire); }
    // index < available().
    const std::string& name(std::size_t index) const noexcept
    {
        return chunks_[index >> kChunkBits][index & (kChunkSize - 1)];
    }
    // Waits until more than 'count' names are there or the walk has ended, at most
    // 'timeout'.
    void waitBeyond(std::size_t count, std::chrono::milliseconds timeout);
    // Called (on the walk's thread) after each addition and at the end; set before
    // the walk starts.
    void whenAdded(std::function<void()> call) { whenAdded_ = std::move(call); }

    // Once finished(): what the walk left out, whether it could open the tree, and
    // its error.
    const std::vector<LeftOutEntry>& leftOut() const noexcept { return leftOut_; }
    bool opened() const noexcept { return opened_; }
    std::exception_ptr error() const noexcept { return error_; }

private:
    // Files the walk gathers before it tells the readers, unless this long has
    // passed since it last told them.
    static constexpr std::size_t kTellBatch = 256;
    static constexpr std::chrono::milliseconds kTellAfter{2};
    void tell(std::size_t size, std::chrono::steady_clock::time_point now);

    static constexpr std::size_t kChunkBits = 12;
    static constexpr std::size_t kChunkSize = std::size_t{1} << kChunkBits;
    static constexpr std::size_t kChunks = std::size_t{1} << 16;

    std::unique_ptr<std::unique_ptr<std::string[]>[]> chunks_;
    std::atomic<std::size_t> size_{0};     // told to the readers
    std::size_t pending_ = 0;               // the walk's side: added
    std::size_t told_ = 0;
    std::chrono::steady_clock::time_point toldAt_;
    std::atomic<bool> finished_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> whenAdded_;
    std::vector<LeftOutEntry> leftOut_;
    bool opened_ = false;
    std::exception_ptr error_;
};

// The walk of a tree run on a thread of its own, from its start to its end or
// until it is stopped; the destructor stops it and waits for it.
class TreeRunWalk {
public:
    TreeRunWalk(std::string folder, std::string label, TreeScope scope, WalkedItems& items,
                std::function<bool(const std::string& name)> takesPart);
    ~TreeRunWalk() { stop(); }
    TreeRunWalk(const TreeRunWalk&) = delete;
    TreeRunWalk& operator=(const TreeRunWalk&) = delete;

    // Ends the walk at its next folder and waits for its thread.
    void stop();

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace vantor
