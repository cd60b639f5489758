/*
 * Hands file names from one walking thread to the searches that read them while the walk goes on.
 * add() stores the names first and tell() publishes their count afterwards with a release store,
 * so a reader that stays below available() needs no lock. finish() publishes the remaining names
 * and then the end. TreeRunWalk feeds both from its own thread, which holds a reference to the
 * WalkedItems, so they must outlive it.
 */
#include "operations/WalkedItems.h"

#include <new>
#include <utility>

namespace vantor {

namespace {

// The threads a run's walk reads the subfolders of its tree with.
constexpr unsigned kWalkThreads = 4;

}  // namespace

WalkedItems::WalkedItems() : chunks_(std::make_unique<std::unique_ptr<std::string[]>[]>(kChunks)) {}

WalkedItems::~WalkedItems() = default;

void WalkedItems::add(std::vector<std::string>& names)
{
    std::size_t size = pending_;
    for (std::string& name : names) {
        // Name 5000 goes to chunk 1, slot 904 (5000 - 4096). A full chunk is never moved, which
        // keeps references to its names valid.
        const std::size_t chunk = size >> kChunkBits;
        if (chunk >= kChunks)
            throw std::bad_alloc();
        if (!chunks_[chunk])
            chunks_[chunk] = std::make_unique<std::string[]>(kChunkSize);
        chunks_[chunk][size & (kChunkSize - 1)] = std::move(name);
        ++size;
    }
    pending_ = size;
    // The readers are told in batches: waking every waiting search for the few
    // files of one folder would cost more than searching them. The first files,
    // and files found after a pause of the walk, are told at once.
    const auto now = std::chrono::steady_clock::now();
    // Names held back here stay invisible to readers until a later add() or finish() publishes
    // them; no timer does.
    if (size - told_ < kTellBatch && told_ != 0 && now - toldAt_ < kTellAfter) {
        pending_ = size;
        return;
    }
    tell(size, now);
}

void WalkedItems::tell(std::size_t size, std::chrono::steady_clock::time_point now)
{
    told_ = size;
    toldAt_ = now;
    size_.store(size, std::memory_order_release);
    {
        // The empty lock waits out a reader between its check and its sleep in waitBeyond();
        // without it the notification could fall in that gap and the reader would sleep until its
        // timeout.
        const std::lock_guard lock(mutex_);
    }
    changed_.notify_all();
    if (whenAdded_)
        whenAdded_();
}

void WalkedItems::finish(std::vector<LeftOutEntry> leftOut, bool opened, std::exception_ptr error)
{
    leftOut_ = std::move(leftOut);
    opened_ = opened;
    error_ = std::move(error);
    // Stored before finished_, so a reader that sees the end also sees the final count and the
    // results above.
    size_.store(pending_, std::memory_order_release);
    {
        const std::lock_guard lock(mutex_);
        finished_.store(true, std::memory_order_release);
    }
    changed_.notify_all();
    if (whenAdded_)
        whenAdded_();
}

void WalkedItems::waitBeyond(std::size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [&] { return available() > count || finished(); });
}

TreeRunWalk::TreeRunWalk(std::string folder, std::string label, TreeScope scope, WalkedItems& items,
                         std::function<bool(const std::string& name)> takesPart)
    : thread_([this, folder = std::move(folder), label = std::move(label), scope = std::move(scope), &items,
               takesPart = std::move(takesPart)] {
          TreeWalkCalls calls;
          calls.stop = &stop_;
          calls.countBytes = false;
          calls.threads = kWalkThreads;
          calls.filesRead = [&](std::vector<std::string>& files) {
              std::erase_if(files, [&](const std::string& name) { return !takesPart(name); });
              if (!files.empty())
                  items.add(files);
          };
          try {
              TreeListing listing = ListTree(folder, label, scope, calls);
              items.finish(std::move(listing.leftOut), listing.opened, nullptr);
          } catch (...) {
              items.finish({}, true, std::current_exception());
          }
      })
{
}

void TreeRunWalk::stop()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

}  // namespace vantor
