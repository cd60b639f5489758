#include "operations/SearchAhead.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "operations/RunContext.h"
#include "operations/WalkedItems.h"

namespace vantor {

namespace {

// A search's calls go to the run in chunks of about this size (or at its end),
// so that the threads meet once per chunk, not once per line.
constexpr std::size_t kChunkBytes = 64 * 1024;

// The tags of recorded calls. A result line's tag is followed by the line's
// length (4 bytes) and the line, a line number's by the number; the others take
// the chunk's next message.
constexpr char kLine = 'L';
constexpr char kSummary = 'S';
constexpr char kNotice = 'N';
constexpr char kFailure = 'F';
constexpr char kLineNumber = 'n';

// Takes the lock, trying a while before sleeping on it: it is held for a short
// store per file, and a thread put to sleep on it costs two switches of threads,
// more than the wait.
void LockSoon(std::unique_lock<std::mutex>& lock)
{
    for (int tries = 0; tries < 64; ++tries) {
        if (lock.try_lock())
            return;
        std::this_thread::yield();
    }
    lock.lock();
}

}  // namespace

void SearchAhead::Replay(const Chunk& chunk, RunObserver& observer)
{
    const std::string& calls = chunk.calls;
    std::size_t at = 0;
    auto message = chunk.messages.begin();
    while (at < calls.size()) {
        const char tag = calls[at++];
        if (tag == kLine) {
            std::uint32_t length = 0;
            std::memcpy(&length, calls.data() + at, sizeof length);
            at += sizeof length;
            observer.resultLine(std::string_view(calls.data() + at, length));
            at += length;
            continue;
        }
        if (tag == kLineNumber) {
            std::int64_t number = 0;
            std::memcpy(&number, calls.data() + at, sizeof number);
            at += sizeof number;
            observer.resultLineNumber(number);
            continue;
        }
        if (message == chunk.messages.end())
            throw std::logic_error("a recorded message is missing");
        switch (tag) {
        case kSummary: observer.summaryLine(*message); break;
        case kNotice: observer.notice(*message); break;
        case kFailure: observer.itemFailed(*message); break;
        default: throw std::logic_error("a recorded call of unknown kind");
        }
        ++message;
    }
}

// What one search tells, kept in order until the run takes it.
class SearchAhead::Recorder : public RunObserver {
public:
    Recorder(SearchAhead& owner, std::size_t position) : owner_(owner), position_(position) {}

    void resultLine(std::string_view line) override
    {
        const auto length = static_cast<std::uint32_t>(line.size());
        pending_.calls.push_back(kLine);
        pending_.calls.append(reinterpret_cast<const char*>(&length), sizeof length);
        pending_.calls.append(line);
        added(1 + sizeof length + line.size());
    }
    void resultLineNumber(std::int64_t number) override
    {
        pending_.calls.push_back(kLineNumber);
        pending_.calls.append(reinterpret_cast<const char*>(&number), sizeof number);
        added(1 + sizeof number);
    }
    void summaryLine(const Message& message) override { add(kSummary, message); }
    void notice(const Message& message) override { add(kNotice, message); }
    void itemFailed(const Message& message) override { add(kFailure, message); }
    bool confirm(const Message&, const RunPreview&) override
    {
        throw std::logic_error("a search ahead asks no question");
    }

    void flush()
    {
        if (pending_.calls.empty())
            return;
        owner_.deliver(position_, std::move(pending_));
        pending_ = Chunk{};
    }
    // What is recorded and not yet delivered, for the search's end.
    Chunk takeRest() { return std::exchange(pending_, Chunk{}); }

private:
    void add(char tag, const Message& message)
    {
        pending_.calls.push_back(tag);
        pending_.messages.push_back(message);
        std::size_t bytes = 1 + sizeof message;
        for (const std::string& arg : message.args)
            bytes += arg.size();
        added(bytes);
    }
    void added(std::size_t bytes)
    {
        pending_.bytes += bytes;
        if (pending_.bytes >= kChunkBytes)
            flush();
    }

    SearchAhead& owner_;
    const std::size_t position_;
    Chunk pending_;
};

unsigned SearchAhead::DefaultThreads()
{
    return std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
}

SearchAhead::SearchAhead(const RunContext& run, const WalkedItems& walked, ItemSearch search)
    : run_(run), walked_(&walked), search_(search), heldBytes_(Limits{}.heldBytes)
{
    start(Limits{}, Limits{}.threads);
}

SearchAhead::SearchAhead(const RunContext& run, std::vector<std::size_t> items, ItemSearch search, Limits limits)
    : run_(run), items_(std::move(items)), search_(search), heldBytes_(std::max<std::size_t>(1, limits.heldBytes))
{
    start(limits, static_cast<unsigned>(
        std::min<std::size_t>(std::max(1u, limits.threads), std::max<std::size_t>(1, items_.size()))));
}

std::size_t SearchAhead::count() const
{
    return walked_ != nullptr ? walked_->available() : items_.size();
}

bool SearchAhead::allTakenUp() const
{
    return walked_ != nullptr ? walked_->finished() && next_ >= walked_->available() : next_ >= items_.size();
}

void SearchAhead::moreItems()
{
    bool waiting = false;
    {
        const std::lock_guard lock(mutex_);
        waiting = waitingForWindow_ > 0;
    }
    if (waiting)
        forWindow_.notify_all();
}

void SearchAhead::start(const Limits& limits, unsigned threads)
{
    slots_.resize(limits.window > 0 ? limits.window : kWindowPerThread * static_cast<std::size_t>(threads));
    // A worker that finds the window full waits until half of it is free again,
    // so that threads meet once per several files, not once per file.
    refill_ = std::max<std::size_t>(1, slots_.size() / 2);
    for (unsigned k = 0; k < threads; ++k) {
        try {
            threads_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            // Fewer threads, or none: handOver then searches on the run's thread.
            break;
        }
    }
}

SearchAhead::~SearchAhead()
{
    abandon();
    for (std::thread& thread : threads_)
        thread.join();
}

void SearchAhead::abandon()
{
    {
        const std::lock_guard lock(mutex_);
        abandoned_ = true;
    }
    forWindow_.notify_all();
    forRoom_.notify_all();
    forRun_.notify_all();
}

void SearchAhead::work()
{
    SearchBuffers buffers;
    buffers.abandonWhen(&abandoned_);
    // One hold of the lock per item: the item just searched is stored and the
    // next one taken up together. The run is woken, after the lock is let go,
    // only for the item whose turn it is.
    bool wakeRun = false;
    std::unique_lock lock(mutex_);
    const auto letGo = [&] {
        lock.unlock();
        if (wakeRun)
            forRun_.notify_all();
        wakeRun = false;
    };
    for (;;) {
        if (next_ >= turn_ + slots_.size() || (next_ >= count() && !allTakenUp())) {
            // Waiting for the run (it must not wait for us), or for the walk.
            wakeRun = wakeRun || slotOf(turn_).finished;
            if (wakeRun) {
                letGo();
                lock.lock();
            }
            ++waitingForWindow_;
            forWindow_.wait(lock, [this] { return abandoned_ || allTakenUp() || mayTakeUp(); });
            --waitingForWindow_;
        }
        if (abandoned_ || allTakenUp()) {
            wakeRun = wakeRun || slotOf(turn_).finished;
            letGo();
            return;
        }
        if (next_ >= turn_ + slots_.size() || next_ >= count())
            continue;
        const std::size_t position = next_++;
        Slot& slot = slotOf(position);
        slot = Slot{};
        slot.position = position;
        letGo();

        Recorder recorder(*this, position);
        std::int64_t count = 0;
        std::exception_ptr error;
        try {
            count = search_(run_, itemAt(position), recorder, buffers);
        } catch (const SearchAbandoned&) {
            return;
        } catch (...) {
            error = std::current_exception();
        }
        // The rest of what the search told goes in with its end, in the same hold
        // of the lock, unless the item has no room for it now.
        Chunk rest = recorder.takeRest();
        LockSoon(lock);
        if (!rest.calls.empty() && !hasRoom(slotOf(position), position)) {
            lock.unlock();
            try {
                deliver(position, std::move(rest));
            } catch (const SearchAbandoned&) {
                return;
            } catch (...) {
                if (!error)
                    error = std::current_exception();
            }
            rest = Chunk{};
            lock.lock();
        }
        Slot& done = slotOf(position);
        if (!rest.calls.empty()) {
            done.heldBytes += rest.bytes;
            heldTotal_ += rest.bytes;
            done.chunks.push_back(std::move(rest));
        }
        done.count = count;
        done.error = error;
        done.finished = true;
        while (readyEnd_ < next_ && slotOf(readyEnd_).finished)
            ++readyEnd_;
        wakeRun = worthWaking();
    }
}

bool SearchAhead::mayTakeUp() const
{
    return next_ + refill_ <= turn_ + slots_.size() && next_ < count();
}

bool SearchAhead::hasRoom(const Slot& slot, std::size_t position) const
{
    return slot.heldBytes < heldBytes_ && (position == turn_ || heldTotal_ < kHeldTotal);
}

bool SearchAhead::worthWaking()
{
    // Waking the run costs a switch of threads; for small files that is as much as
    // their search. So the run is woken once several items in a row are ready, or
    // once nothing is being searched after the ready ones (the window is full or
    // the items are all taken up: it would wait for nothing else).
    if (!slotOf(turn_).finished)
        return false;
    const std::size_t batch = std::max<std::size_t>(1, std::min(kWakeBatch, slots_.size() / 2));
    return readyEnd_ - turn_ >= batch || next_ >= count() || next_ >= turn_ + slots_.size();
}

void SearchAhead::deliver(std::size_t position, Chunk&& chunk)
{
    std::unique_lock lock(mutex_);
    Slot& slot = slotOf(position);
    // The item whose turn it is is being emptied by the run: only its own room
    // counts for it. Any other item also waits while all items together hold
    // too much.
    const auto room = [&] { return abandoned_ || hasRoom(slot, position); };
    if (!room()) {
        // About to wait for the run, which may itself wait to be woken for items
        // that are ready.
        lock.unlock();
        forRun_.notify_all();
        lock.lock();
        ++waitingForRoom_;
        forRoom_.wait(lock, room);
        --waitingForRoom_;
    }
    if (abandoned_)
        throw SearchAbandoned{};
    slot.heldBytes += chunk.bytes;
    heldTotal_ += chunk.bytes;
    slot.chunks.push_back(std::move(chunk));
    if (position == turn_) {
        lock.unlock();
        forRun_.notify_all();
    }
}

std::int64_t SearchAhead::handOver(std::size_t position, RunObserver& observer)
{
    if (position != handed_ || position >= count())
        throw std::logic_error("search results handed over out of order");
    ++handed_;
    if (!ready_.empty()) {
        // Taken with an earlier item: no lock, no wait.
        Ready item = std::move(ready_.front());
        ready_.pop_front();
        for (const Chunk& chunk : item.chunks)
            Replay(chunk, observer);
        if (item.error)
            std::rethrow_exception(item.error);
        return item.count;
    }
    if (threads_.empty()) {
        // No thread could be started: the search runs now, on this thread.
        ++turn_;
        if (!ownBuffers_)
            ownBuffers_ = std::make_unique<SearchBuffers>();
        return search_(run_, itemAt(position), observer, *ownBuffers_);
    }
    std::unique_lock lock(mutex_);
    if (abandoned_)
        throw std::logic_error("search results handed over after the searches were given up");
    Slot& slot = slotOf(position);
    for (;;) {
        // Workers wake the run only for several ready items; it looks for itself
        // now and then, so that what is ready shows soon even while the items
        // after it take long.
        while (!forRun_.wait_for(lock, kLookAgain, [&] { return !slot.chunks.empty() || slot.finished; })) {
        }
        std::vector<Chunk> chunks;
        chunks.swap(slot.chunks);
        heldTotal_ -= slot.heldBytes;
        slot.heldBytes = 0;
        if (slot.finished) {
            // Everything is here: the turn passes on at once (the slot emptied for
            // the position that uses it next, which may not be taken up yet when
            // its turn comes), and the calls are made after.
            const std::int64_t count = slot.count;
            const std::exception_ptr error = slot.error;
            slot = Slot{};
            turn_ = position + 1;
            // The finished items right after it are taken in the same hold of the
            // lock, so that the run meets the workers once per several small
            // files, not once per file.
            std::size_t taken = 0;
            std::size_t takenBytes = 0;
            while (turn_ < readyEnd_ && taken < kTakeBatch && takenBytes < kTakeBytes) {
                Slot& next = slotOf(turn_);
                if (!next.finished || next.position != turn_)
                    break;
                takenBytes += next.heldBytes;
                heldTotal_ -= next.heldBytes;
                ready_.push_back(Ready{std::move(next.chunks), next.count, next.error});
                next = Slot{};
                ++turn_;
                ++taken;
            }
            readyEnd_ = std::max(readyEnd_, turn_);
            // Waiting workers are woken only when they can take up a position:
            // while they wait for the walk, waking them at every turn would cost
            // a switch of threads per file for nothing.
            const bool refilled = waitingForWindow_ > 0 && mayTakeUp();
            // A search waiting for room may now have it, or its turn.
            const bool roomMade = waitingForRoom_ > 0;
            lock.unlock();
            if (refilled)
                forWindow_.notify_all();
            if (roomMade)
                forRoom_.notify_all();
            for (const Chunk& chunk : chunks)
                Replay(chunk, observer);
            if (error)
                std::rethrow_exception(error);
            return count;
        }
        lock.unlock();
        forRoom_.notify_all();
        for (const Chunk& chunk : chunks)
            Replay(chunk, observer);
        lock.lock();
    }
}

}  // namespace vantor
