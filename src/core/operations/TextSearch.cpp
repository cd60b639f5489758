#include "operations/TextSearch.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "util/Errors.h"
#include "util/TextRoutines.h"

namespace vantor {

namespace {

// Find in Files reads in blocks of this size (smaller for small files).
constexpr std::size_t kReadBlockSize = 128 * 1024;
// Only this much of a line (or the key's length, if longer) is held at a time;
// a longer found line is shown cut (see kFindShownLineLength).
constexpr std::size_t kShownLineLength = kFindShownLineLength;
constexpr std::string_view kCutMark = kFindCutMark;
// Line by Number and Number of Line read in blocks of this size.
constexpr std::size_t kLineReadBlock = 64 * 1024;

enum class Entry { Missing, Folder, RegularFile, Other };

// What the name denotes (links followed). Errors other than "no such entry" count
// as a file, so that opening it reports the real reason.
Entry Classify(const Folder& folder, const std::string& name)
{
    const EntryStatus status = folder.status(name, true);
    switch (status.kind) {
    case EntryKind::Missing: return Entry::Missing;
    case EntryKind::Folder: return Entry::Folder;
    case EntryKind::RegularFile: return Entry::RegularFile;
    case EntryKind::Symlink: return Entry::Other;
    case EntryKind::Other: break;
    }
    return status.error != 0 ? Entry::RegularFile : Entry::Other;
}

std::size_t BlockSizeFor(const File& file, std::size_t largest)
{
    const EntryStatus status = file.status();
    if (status.error != 0 || status.size < 0)
        return largest;
    // One byte more than the size, so a small file is read and its end seen in two calls.
    return std::clamp<std::size_t>(static_cast<std::size_t>(status.size) + 1, 4096, largest);
}

// Byte classes of Find in Files: bytes 32..125 enter a collected line, CR and LF
// end it, every other byte is dropped.
struct FindTables {
    unsigned char keep[256];     // 1 when the byte goes into the compacted stream
    unsigned char shown[256];    // the byte as shown; '\n' for a line end
    unsigned char lowered[256];  // the byte as searched; '\n' for a line end
    constexpr FindTables() : keep(), shown(), lowered()
    {
        for (int c = 32; c <= 125; ++c) {
            keep[c] = 1;
            shown[c] = static_cast<unsigned char>(c);
            lowered[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        }
        for (int c : {'\r', '\n'}) {
            keep[c] = 1;
            shown[c] = '\n';
            lowered[c] = '\n';
        }
    }
};
constexpr FindTables kFind;

// Sixteen bytes at a time through the compiler's portable vector types (SSE2 on
// x86-64, NEON on ARM); comparisons give 0xFF or 0 per byte.
typedef unsigned char Bytes16 __attribute__((vector_size(16)));

// Bit i set when byte i of a comparison result is set.
inline unsigned ByteMask(Bytes16 flags)
{
#if defined(__SSE2__)
    return static_cast<unsigned>(_mm_movemask_epi8(reinterpret_cast<__m128i>(flags)));
#else
    unsigned mask = 0;
    for (int i = 0; i < 16; ++i)
        mask |= static_cast<unsigned>(flags[i] >> 7) << i;
    return mask;
#endif
}

// Compacts sixteen bytes when none of them is dropped: CR and LF become '\n', the
// rest is copied and lower-cased. False (nothing written) when a byte must go.
inline bool CompactSixteen(const char* raw, char* shown, char* lowered)
{
    Bytes16 bytes;
    std::memcpy(&bytes, raw, 16);
    const Bytes16 lineEnd = (Bytes16)((bytes == '\r') | (bytes == '\n'));
    const Bytes16 keep = (Bytes16)((bytes >= 32) & (bytes <= 125)) | lineEnd;
    if (ByteMask(keep) != 0xFFFF)
        return false;
    const Bytes16 asShown = (bytes & ~lineEnd) | (lineEnd & '\n');
    const Bytes16 upper = (Bytes16)((asShown >= 'A') & (asShown <= 'Z'));
    const Bytes16 asLowered = asShown | (upper & 0x20);
    std::memcpy(shown, &asShown, 16);
    std::memcpy(lowered, &asLowered, 16);
    return true;
}

// First occurrence of key (at least one byte) in [text, text + size), or null.
// Sixteen positions at a time, a candidate needs the key's first and last byte in
// place; only candidates are compared in full. Far faster than memmem for the
// short keys typed into a search field.
const char* FindKey(const char* text, std::size_t size, std::string_view key)
{
    const std::size_t length = key.size();
    if (length > size)
        return nullptr;
    if (length == 1)
        return static_cast<const char*>(std::memchr(text, key[0], size));
    Bytes16 first;
    Bytes16 last;
    std::memset(&first, key.front(), 16);
    std::memset(&last, key.back(), 16);
    std::size_t at = 0;
    for (; at + length - 1 + 16 <= size; at += 16) {
        Bytes16 starts;
        Bytes16 ends;
        std::memcpy(&starts, text + at, 16);
        std::memcpy(&ends, text + at + length - 1, 16);
        for (unsigned bits = ByteMask((Bytes16)((starts == first) & (ends == last))); bits != 0;
             bits &= bits - 1) {
            const std::size_t position = at + static_cast<std::size_t>(std::countr_zero(bits));
            if (std::memcmp(text + position + 1, key.data() + 1, length - 2) == 0)
                return text + position;
        }
    }
    const void* rest = ::memmem(text + at, size - at, key.data(), length);
    return static_cast<const char*>(rest);
}

// The line-collecting search of Find in Files over one file.
//
// Each block read is compacted, in place, into two streams: the collected bytes as
// shown, and the same lower-cased for the search, with every CR and LF turned into
// '\n'. A line of the stream is then exactly a collected line (a CR LF gives an
// extra empty line, which never holds the key). The key is looked for over the
// whole lowered stream at once, so only lines with a hit are looked at further.
// The unfinished last line of a block is carried to the front of the buffers; when
// it grows beyond the limit, its first kShownLineLength bytes are kept for display
// and only the key's length minus one is carried, so that matches across the cut
// are still found.
class LineFinder {
public:
    LineFinder(std::string_view key, const std::string& fileName, RunObserver& observer,
               std::size_t blockSize)
        : key_(key), fileName_(fileName), observer_(observer),
          blockSize_(blockSize), carryLimit_(std::max(kShownLineLength, key_.size())),
          shownBuffer_(std::make_unique_for_overwrite<char[]>(carryLimit_ + blockSize_)),
          loweredBuffer_(std::make_unique_for_overwrite<char[]>(carryLimit_ + blockSize_))
    {
    }

    // Where the next block is read to, and how much of it.
    char* readArea() { return shownBuffer_.get() + carried_; }
    std::size_t readSize() const { return blockSize_; }

    // Takes the 'size' bytes just read into readArea().
    void feed(std::size_t size)
    {
        char* const shown = shownBuffer_.get();
        char* const lowered = loweredBuffer_.get();
        const std::size_t total = carried_ + Compact(shown + carried_, size, shown + carried_, lowered + carried_);
        const std::size_t keyLength = key_.size();
        std::size_t lineStart = 0;   // the first line not yet dealt with
        bool tailMatched = false;

        if (carriedMatched_) {
            // The carried line holds the key already: report it where it ends.
            const void* end = std::memchr(lowered, '\n', total);
            if (end != nullptr) {
                const auto lineEnd = static_cast<std::size_t>(static_cast<const char*>(end) - lowered);
                report(0, lineEnd);
                lineStart = lineEnd + 1;
            }
        }
        if (!carriedMatched_ || lineStart > 0) {
            // The carried text holds no match of its own; only its last keyLength-1
            // bytes can begin one.
            std::size_t from = lineStart;
            if (lineStart == 0 && carried_ >= keyLength)
                from = carried_ - (keyLength - 1);
            while (total - from >= keyLength) {
                const char* hit = FindKey(lowered + from, total - from, key_);
                if (hit == nullptr)
                    break;
                const auto at = static_cast<std::size_t>(hit - lowered);
                const void* before = ::memrchr(lowered + lineStart, '\n', at - lineStart);
                const std::size_t start = before == nullptr
                    ? lineStart : static_cast<std::size_t>(static_cast<const char*>(before) - lowered) + 1;
                const void* end = std::memchr(lowered + at + keyLength, '\n', total - at - keyLength);
                if (end == nullptr) {
                    tailMatched = true;   // in the unfinished line; reported when it ends
                    break;
                }
                const auto lineEnd = static_cast<std::size_t>(static_cast<const char*>(end) - lowered);
                report(start, lineEnd);
                lineStart = from = lineEnd + 1;
            }
        }

        // Carry the unfinished line.
        const void* lastEnd = total > lineStart ? ::memrchr(lowered + lineStart, '\n', total - lineStart) : nullptr;
        const std::size_t tailStart = lastEnd == nullptr
            ? lineStart : static_cast<std::size_t>(static_cast<const char*>(lastEnd) - lowered) + 1;
        if (tailStart > 0) {   // the carried line has ended
            carriedMatched_ = false;
            carriedCut_ = false;
        }
        carriedMatched_ = carriedMatched_ || tailMatched;
        const std::size_t tailLength = total - tailStart;
        if (tailLength <= carryLimit_) {
            carry(tailStart, tailLength);
            return;
        }
        if (!carriedCut_) {
            shownStart_.assign(shown + tailStart, kShownLineLength);
            carriedCut_ = true;
        }
        // A matched line only needs its end found; otherwise keep enough to
        // complete a match that starts before the cut.
        const std::size_t keep = carriedMatched_ ? 0 : keyLength - 1;
        carry(total - keep, keep);
    }

    // The end of the file: text after the last line end is a line too.
    void finish()
    {
        if (carriedMatched_)
            report(0, carried_);
        carried_ = 0;
        carriedMatched_ = carriedCut_ = false;
    }

private:
    // Compacts n raw bytes (in place allowed: outputs never run ahead of the input)
    // into the shown and lowered streams; returns the number of bytes kept.
    static std::size_t Compact(const char* raw, std::size_t n, char* shown, char* lowered)
    {
        std::size_t in = 0;
        std::size_t out = 0;
        while (in < n) {
            if (n - in >= 16 && CompactSixteen(raw + in, shown + out, lowered + out)) {
                in += 16;
                out += 16;
                continue;
            }
            const std::size_t stop = std::min(n, in + 16);
            for (; in < stop; ++in) {
                const auto byte = static_cast<unsigned char>(raw[in]);
                shown[out] = static_cast<char>(kFind.shown[byte]);
                lowered[out] = static_cast<char>(kFind.lowered[byte]);
                out += kFind.keep[byte];
            }
        }
        return out;
    }

    void carry(std::size_t from, std::size_t length)
    {
        if (from > 0 && length > 0) {
            std::memmove(shownBuffer_.get(), shownBuffer_.get() + from, length);
            std::memmove(loweredBuffer_.get(), loweredBuffer_.get() + from, length);
        }
        carried_ = length;
    }

    // Adds the line [start, end) of the buffers, and the file name, to the results.
    void report(std::size_t start, std::size_t end)
    {
        std::string_view line;
        if (start == 0 && carriedCut_) {
            shownStart_.append(kCutMark);
            line = shownStart_;
        } else if (end - start > kShownLineLength) {
            shownLong_.assign(shownBuffer_.get() + start, kShownLineLength);
            shownLong_.append(kCutMark);
            line = shownLong_;
        } else {
            line = std::string_view(shownBuffer_.get() + start, end - start);
        }
        observer_.resultLine(line);
        observer_.resultLine(fileName_);
        ++found_;
    }

public:
    std::int64_t found() const { return found_; }

private:
    const std::string_view key_;
    const std::string& fileName_;
    RunObserver& observer_;
    std::int64_t found_ = 0;
    const std::size_t blockSize_;
    const std::size_t carryLimit_;
    std::unique_ptr<char[]> shownBuffer_;
    std::unique_ptr<char[]> loweredBuffer_;
    std::size_t carried_ = 0;        // bytes of the unfinished line at the buffers' front
    bool carriedMatched_ = false;    // the unfinished line holds the key
    bool carriedCut_ = false;        // its start is gone; shownStart_ holds what is shown
    std::string shownStart_;
    std::string shownLong_;
};

// A key can only match when it is not empty and every byte of it can be part of
// a collected line.
bool KeyCanMatch(std::string_view key)
{
    if (key.empty())
        return false;
    return std::all_of(key.begin(), key.end(),
                       [](char c) { return kFind.keep[static_cast<unsigned char>(c)] && c != '\r' && c != '\n'; });
}

// A line longer than the shown length is cut and marked, as Find in Files does:
// a viewer cannot lay out megabytes of one line in reasonable time.
void AddNumberedLine(RunObserver& observer, long long number, std::string_view line)
{
    std::string text = std::to_string(number);
    text.append(": ");
    if (line.size() > kShownLineLength)
        text.append(line.substr(0, kShownLineLength)).append(kCutMark);
    else
        text.append(line);
    observer.resultLine(text);
}

// Appends [begin, end) to line without its carriage returns.
void AppendWithoutCr(std::string& line, const char* begin, const char* end)
{
    while (begin < end) {
        const void* cr = std::memchr(begin, '\r', static_cast<std::size_t>(end - begin));
        const char* stop = cr != nullptr ? static_cast<const char*>(cr) : end;
        line.append(begin, stop);
        begin = stop + (cr != nullptr ? 1 : 0);
    }
}

// Number of Line's line ends: CR, LF, and the pair CR LF as one.
inline bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// The line ends in [p, end), a CR LF pair counting once. The range never splits
// a pair: it starts at a line's start, and a CR at its end is a whole line end.
std::size_t CountLineEnds(const char* p, const char* end)
{
    std::size_t count = 0;
    const std::size_t n = static_cast<std::size_t>(end - p);
    if (n == 0)
        return 0;
    // Branch-free, so that the compiler can use vector instructions.
    for (std::size_t i = 0; i + 1 < n; ++i)
        count += static_cast<std::size_t>((p[i] == '\n') | ((p[i] == '\r') & (p[i + 1] != '\n')));
    return count + static_cast<std::size_t>(IsLineEnd(p[n - 1]));
}

// A to Z lowered, every other byte kept.
void LowerAsciiInto(const char* from, std::size_t n, char* to)
{
    for (std::size_t i = 0; i < n; ++i) {
        const auto byte = static_cast<unsigned char>(from[i]);
        to[i] = static_cast<char>(byte + (static_cast<unsigned char>(byte - 'A') < 26 ? 32 : 0));
    }
}

// Number of Line over the blocks of one file. The complete lines of a block are
// searched at once: the block is lowered and the key looked for in the whole of
// it, so only lines with a hit are cut out, and the lines in between are only
// counted. The line that a block leaves unfinished is carried to the next.
class NumberedSearch {
public:
    NumberedSearch(std::string_view key, RunObserver& observer)
        : key_(key), observer_(observer),
          keyUsable_(!key.empty() && key.find_first_of("\r\n") == std::string_view::npos)
    {
    }

    void feed(const char* p, const char* const end)
    {
        if (p == end)
            return;
        if (afterCr_) {
            afterCr_ = false;
            if (*p == '\n' && ++p == end)
                return;
        }
        // One past the block's last line end.
        const char* last = end;
        while (last > p && !IsLineEnd(last[-1]))
            --last;
        if (last == p) {
            carried_.append(p, end);
            return;
        }
        // The carried line ends at the block's first line end.
        const char* first = p;
        while (!IsLineEnd(*first))
            ++first;
        carried_.append(p, first);
        endCarriedLine();
        const char* q = first + 1;
        if (*first == '\r' && q < end && *q == '\n')
            ++q;
        afterCr_ = last[-1] == '\r' && last == end;
        searchLines(q, last);
        carried_.assign(last, end);
    }

    // The end of the file: text after the last line end is a line.
    void finish()
    {
        if (!carried_.empty())
            endCarriedLine();
    }

    bool anyFound() const { return anyFound_; }

private:
    void report(long long number, std::string_view line)
    {
        AddNumberedLine(observer_, number, line);
        anyFound_ = true;
    }

    void endCarriedLine()
    {
        ++number_;
        if (keyUsable_ && carried_.size() >= key_.size()) {
            char* const low = loweredArea(carried_.size());
            LowerAsciiInto(carried_.data(), carried_.size(), low);
            if (std::string_view(low, carried_.size()).find(key_) != std::string_view::npos)
                report(number_, carried_);
        }
        carried_.clear();
    }

    // [begin, end): whole lines, the last one ended by end[-1].
    void searchLines(const char* begin, const char* end)
    {
        const auto n = static_cast<std::size_t>(end - begin);
        if (!keyUsable_ || n < key_.size()) {
            number_ += static_cast<long long>(CountLineEnds(begin, end));
            return;
        }
        char* const low = loweredArea(n);
        LowerAsciiInto(begin, n, low);
        const std::size_t keyLength = key_.size();
        std::size_t counted = 0;   // line ends before this offset are in number_
        std::size_t from = 0;      // a line's start
        while (n - from >= keyLength) {
            const char* hit = FindKey(low + from, n - from, key_);
            if (hit == nullptr)
                break;
            const auto at = static_cast<std::size_t>(hit - low);
            std::size_t start = at;
            while (start > from && !IsLineEnd(low[start - 1]))
                --start;
            // The key holds no line end, and the range ends with one.
            std::size_t lineEnd = at + keyLength;
            while (!IsLineEnd(low[lineEnd]))
                ++lineEnd;
            number_ += static_cast<long long>(CountLineEnds(begin + counted, begin + start));
            counted = start;
            report(number_ + 1, std::string_view(begin + start, lineEnd - start));
            from = lineEnd + 1;
        }
        number_ += static_cast<long long>(CountLineEnds(begin + counted, end));
    }

    // Scratch room for n lowered bytes; grows only, and is never cleared first.
    char* loweredArea(std::size_t n)
    {
        if (loweredSize_ < n) {
            lowered_ = std::make_unique_for_overwrite<char[]>(n);
            loweredSize_ = n;
        }
        return lowered_.get();
    }

    const std::string_view key_;
    RunObserver& observer_;
    const bool keyUsable_;
    long long number_ = 0;     // lines complete so far
    bool afterCr_ = false;     // the last block ended with a CR: an LF next belongs to it
    bool anyFound_ = false;
    std::string carried_;
    std::unique_ptr<char[]> lowered_;
    std::size_t loweredSize_ = 0;
};

}  // namespace

std::string FindInFilesKey(const std::string& searchText)
{
    return LowerCaseNordic(searchText);
}

std::string NumberOfLineKey(const std::string& searchText)
{
    return LowerAscii(searchText);
}

// Memory can only run out on a line too long to hold (or its result line); the
// error then names the file instead of leaving a bare "out of memory".
std::int64_t FindInFile(const Folder& folder, const std::string& name, std::string_view key,
                        RunObserver& observer)
try {
    const Entry entry = Classify(folder, name);
    // A pipe or device is no text file and could block or never end.
    if (entry == Entry::Missing || entry == Entry::Folder || entry == Entry::Other)
        return 0;
    File file = folder.openForReading(name);
    if (!file.valid())
        throw InOutError::fromErrno(errno, name);

    if (!KeyCanMatch(key)) {
        // Nothing can be found, but the file is still read, so that a file that
        // cannot be read is reported as it would be otherwise.
        const std::size_t size = BlockSizeFor(file, kReadBlockSize);
        auto buffer = std::make_unique_for_overwrite<char[]>(size);
        for (;;) {
            const std::int64_t got = file.read(buffer.get(), size);
            if (got < 0)
                throw InOutError::fromErrno(errno, name);
            if (got == 0)
                return 0;
        }
    }

    LineFinder finder(key, name, observer, BlockSizeFor(file, kReadBlockSize));
    for (;;) {
        const std::int64_t got = file.read(finder.readArea(), finder.readSize());
        if (got < 0)
            throw InOutError::fromErrno(errno, name);
        if (got == 0)
            break;
        finder.feed(static_cast<std::size_t>(got));
    }
    finder.finish();
    return finder.found();
} catch (const std::bad_alloc&) {
    throw OutOfMemoryError(folder.pathOf(name));
}

void LineByNumber(const Folder& folder, const std::string& name, std::int32_t lineNumber,
                  RunObserver& observer)
try {
    const Entry entry = Classify(folder, name);
    if (entry == Entry::Missing || entry == Entry::Folder) {
        observer.itemFailed("File not found");
        return;
    }
    if (entry == Entry::Other)
        return;
    File file = folder.openForReading(name);
    if (!file.valid())
        throw InOutError::fromErrno(errno, name);

    // Lines end at LF; every CR is left out. Lines before the wanted number are
    // only counted.
    const long long wanted = lineNumber;
    long long number = 1;
    std::string line;
    const std::size_t size = BlockSizeFor(file, kLineReadBlock);
    auto buffer = std::make_unique_for_overwrite<char[]>(size);
    for (;;) {
        const std::int64_t got = file.read(buffer.get(), size);
        if (got < 0)
            throw InOutError::fromErrno(errno, name);
        if (got == 0)
            break;
        const char* p = buffer.get();
        const char* const end = p + got;
        while (p < end) {
            const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
            const char* lineEnd = found != nullptr ? static_cast<const char*>(found) : end;
            if (number >= wanted)
                AppendWithoutCr(line, p, lineEnd);
            if (found == nullptr)
                break;
            if (!line.empty()) {
                AddNumberedLine(observer, number, line);
                return;
            }
            ++number;
            p = lineEnd + 1;
        }
    }
    if (!line.empty())
        AddNumberedLine(observer, number, line);
} catch (const std::bad_alloc&) {
    throw OutOfMemoryError(folder.pathOf(name));
}

void NumberOfLine(const Folder& folder, const std::string& name, std::string_view key,
                  RunObserver& observer)
try {
    const std::string path = folder.pathOf(name);
    File file = folder.openForReading(name);
    if (!file.valid())
        throw FileOpenError(path, errno);
    const EntryStatus status = file.status();
    if (status.error != 0)
        throw FileOpenError(path, status.error);
    if (status.kind == EntryKind::Folder)
        throw FileOpenError(path, EISDIR);

    NumberedSearch search(key, observer);

    // A pipe or device is not read: it could block or never end. Its "file" has
    // no lines.
    if (status.kind == EntryKind::RegularFile) {
        const std::size_t size = BlockSizeFor(file, kReadBlockSize);
        auto buffer = std::make_unique_for_overwrite<char[]>(size);
        for (;;) {
            const std::int64_t got = file.read(buffer.get(), size);
            if (got < 0)
                throw FileOpenError(path, errno);
            if (got == 0)
                break;
            search.feed(buffer.get(), buffer.get() + got);
        }
        search.finish();
    }
    file.close();

    observer.notice(search.anyFound() ? "Search Finished" : "String Not Found");
} catch (const std::bad_alloc&) {
    throw OutOfMemoryError(folder.pathOf(name));
}

}  // namespace vantor
