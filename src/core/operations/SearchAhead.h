#pragma once
// The text searches of a run, done ahead of the walk on several threads while
// their results still reach the observer in the list's order.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "operations/TextSearch.h"
#include "operations/UserInterface.h"

namespace vantor {

class RunContext;
class WalkedItems;

// One item's search as a search-ahead step runs it: reads only, tells its results
// to 'observer' (on whatever thread it runs), returns the lines it adds to the
// run's count.
using ItemSearch = std::int64_t (*)(const RunContext& run, std::size_t item, RunObserver& observer,
                                    SearchBuffers& buffers);

// Searches the run's items on worker threads, at most 'window' items past the one
// whose turn it is. What a search tells is recorded (each item's record holds at
// most about 'heldBytes'; a search that has more waits for its turn) and handed
// over to the run's own observer, on the run's thread, item by item in the
// list's order: the observer sees exactly what a walk of one item after the other
// would show. Memory stays bounded by the window, whatever the number of items.
class SearchAhead {
public:
    struct Limits {
        unsigned threads = DefaultThreads();
        std::size_t window = 0;                  // 0: kWindowPerThread items per thread
        std::size_t heldBytes = 64 * 1024;       // per item in flight
    };
    // One thread per processor, at most kMostThreads. Each thread keeps its own
    // search buffers (a few hundred KiB in use) and kWindowPerThread items in
    // flight; what the items hold together stays within kHeldTotal whatever the
    // count.
    static unsigned DefaultThreads();
    static constexpr unsigned kMostThreads = 32;

    // Starts the searches of items (indexes into the run's request) at once.
    SearchAhead(const RunContext& run, std::vector<std::size_t> items, ItemSearch search, Limits limits);
    SearchAhead(const RunContext& run, std::vector<std::size_t> items, ItemSearch search)
        : SearchAhead(run, std::move(items), search, Limits{})
    {
    }
    // The items of a run that walks its tree itself, while the walk still adds
    // them: position i is item i. The walk calls moreItems() after each addition
    // and at its end.
    SearchAhead(const RunContext& run, const WalkedItems& walked, ItemSearch search);
    void moreItems();
    // Gives up what is still being searched and waits for the threads.
    ~SearchAhead();
    SearchAhead(const SearchAhead&) = delete;
    SearchAhead& operator=(const SearchAhead&) = delete;

    // Hands what the search of items[position] told to 'observer', waiting for it
    // as needed, and returns its count; its error, if it ended in one, is thrown
    // after the calls it made before. Positions are handed over in order, each
    // once.
    std::int64_t handOver(std::size_t position, RunObserver& observer);

    // The searches still going are given up; no later position can be handed over.
    void abandon();

private:
    class Recorder;
    // A part of what one search told, in order: each call a tag, and a result
    // line's text after its tag; the messages said are kept beside, in order.
    struct Chunk {
        std::string calls;
        std::vector<Message> messages;
        std::size_t bytes = 0;   // about what the chunk holds in memory
    };
    struct Slot {
        std::size_t position = 0;
        std::vector<Chunk> chunks;         // recorded calls not yet handed over
        std::size_t heldBytes = 0;
        bool finished = false;
        std::int64_t count = 0;
        std::exception_ptr error;
    };

    void start(const Limits& limits, unsigned threads);
    void work();
    // The positions there are so far (all of them unless a walk still adds), and
    // the item at a position.
    std::size_t count() const;
    std::size_t itemAt(std::size_t position) const { return walked_ != nullptr ? position : items_[position]; }
    // With the lock held: no position is left to take up, now or later.
    bool allTakenUp() const;
    // With the lock held: whether a waiting worker may take up the next position
    // (the window has room for a refill, and the position is there).
    bool mayTakeUp() const;
    // With the lock held: whether the run, waiting for its turn, is worth waking.
    bool worthWaking();
    // With the lock held: whether an item may add to what it holds now.
    bool hasRoom(const Slot& slot, std::size_t position) const;
    // Items in flight per thread: many small files pass between two wakings of a
    // thread, since a waking costs as much as the search of a small file.
    static constexpr std::size_t kWindowPerThread = 128;
    // What all items in flight may hold together, besides the one whose turn it is.
    static constexpr std::size_t kHeldTotal = 16 * 1024 * 1024;
    // Items ready in a row that wake the run.
    static constexpr std::size_t kWakeBatch = 32;
    // How long the run waits at most before it looks at its item again.
    static constexpr std::chrono::milliseconds kLookAgain{10};
    // What the run takes with the item whose turn it is: at most this many
    // finished items after it, and no more once they hold this much.
    static constexpr std::size_t kTakeBatch = 64;
    static constexpr std::size_t kTakeBytes = 1024 * 1024;
    // A finished item taken by the run and not yet handed over.
    struct Ready {
        std::vector<Chunk> chunks;
        std::int64_t count = 0;
        std::exception_ptr error;
    };
    Slot& slotOf(std::size_t position) { return slots_[position % slots_.size()]; }
    // Called by a search's recorder: queues calls, waiting while the item holds
    // too much. Throws SearchAbandoned once the run gives up.
    void deliver(std::size_t position, Chunk&& chunk);
    // Makes a chunk's recorded calls on 'observer', in the order they were made.
    static void Replay(const Chunk& chunk, RunObserver& observer);

    const RunContext& run_;
    const std::vector<std::size_t> items_;
    const WalkedItems* const walked_ = nullptr;
    const ItemSearch search_;
    const std::size_t heldBytes_;
    std::vector<Slot> slots_;           // the window, by position modulo its size
    std::mutex mutex_;
    std::condition_variable forWindow_;   // workers, for a position to take up
    std::condition_variable forRoom_;     // workers, for their item to be emptied
    std::condition_variable forRun_;      // the run, for the item whose turn it is
    std::size_t refill_ = 1;              // free positions that wake a waiting worker
    std::size_t next_ = 0;              // the first position not yet taken up
    std::size_t turn_ = 0;              // the first position the run has not taken
    // The run's own: the next position to hand over, and the items taken ahead
    // of their turn (positions handed_ on), in order.
    std::size_t handed_ = 0;
    std::deque<Ready> ready_;
    std::size_t heldTotal_ = 0;         // bytes held by all slots
    std::size_t readyEnd_ = 0;          // the first position from turn_ on not finished
    std::size_t waitingForRoom_ = 0;    // searches waiting in deliver()
    std::size_t waitingForWindow_ = 0;  // workers waiting for a position to take up
    std::atomic<bool> abandoned_{false};
    std::vector<std::thread> threads_;
    std::unique_ptr<SearchBuffers> ownBuffers_;   // when no thread could be started
};

}  // namespace vantor
