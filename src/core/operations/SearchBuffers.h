#pragma once
// The room the text searches read, decode and fold into, kept from file to file.
#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "operations/KeyMatching.h"
#include "platform/Folder.h"

namespace vantor {

// Room that only grows: what it held is not kept when it grows, and it is never
// cleared (its user writes before reading).
class Scratch {
public:
    char* room(std::size_t n)
    {
        if (size_ < n) {
            data_.reset();
            size_ = 0;
            data_ = std::make_unique_for_overwrite<char[]>(n);
            size_ = n;
        }
        return data_.get();
    }

    // Gives the room back when it has grown beyond 'keep' (for one long line).
    void shrinkTo(std::size_t keep)
    {
        if (size_ > keep) {
            data_.reset();
            size_ = 0;
        }
    }

private:
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
};

// Room beyond this, taken for one file's long line, is given back after the file.
constexpr std::size_t kKeptRoom = 4 * 1024 * 1024;

// The room a text search reads, decodes and folds into, kept from one file to the
// next (one per thread): a run over many files then allocates nothing per file,
// and above all nothing that goes back to the kernel after each file and must be
// fetched and zeroed again for the next. Also keeps what the search derives from
// its key. Taken when first needed; not for two threads at once.
class SearchBuffers {
public:
    SearchBuffers();
    ~SearchBuffers();
    SearchBuffers(const SearchBuffers&) = delete;
    SearchBuffers& operator=(const SearchBuffers&) = delete;

    // Once *flag is true, a search with these buffers gives up at its next read
    // block (or result line) by throwing SearchAbandoned; nullptr: never.
    void abandonWhen(const std::atomic<bool>* flag) { abandon_ = flag; }
    // Throws SearchAbandoned when the flag is set.
    void checkAbandoned() const;

    struct Storage;
    Storage& storage();

    // A tree run's searches: the folders on the way to the last item searched
    // with these buffers, each opened through the one before it, kept for the
    // next item of the same folder while each still is the entry of its name in
    // the one before it (see ItemPlace).
    struct HeldStep {
        std::string name;
        Folder folder;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
    };
    struct HeldSubfolder {
        std::string part;    // "docs/2024/"; empty: none held
        std::vector<HeldStep> steps;
    };
    HeldSubfolder subfolder;

private:
    std::unique_ptr<Storage> storage_;
    const std::atomic<bool>* abandon_ = nullptr;
};

// A search given up at its run's wish (see SearchBuffers::abandonWhen); no error
// of the file's.
struct SearchAbandoned {};

struct SearchBuffers::Storage {
    Scratch raw;          // one read block
    Scratch shown;        // Find in Files: the collected text; Number of Line: a decoded block
    Scratch folded;       // Find in Files: its case folding
    Scratch lowered;      // Number of Line: folded lines
    std::string carried;  // Number of Line: the unfinished line

    // What the searches derive from the key, for the key last asked for.
    const KeyFilter& filterFor(std::string_view wanted)
    {
        if (!filter || key != wanted) {
            filter.reset();
            key.assign(wanted);
            filter.emplace(key);
            keyCanMatch = KeyCanMatch(key);
        }
        return *filter;
    }
    bool keyCanMatch = false;

    // After a file: room taken for an extraordinarily long line goes back.
    void afterFile()
    {
        lowered.shrinkTo(kKeptRoom);
        if (carried.capacity() > kKeptRoom)
            std::string().swap(carried);
    }

private:
    std::string key;
    std::optional<KeyFilter> filter;
};

}  // namespace vantor
