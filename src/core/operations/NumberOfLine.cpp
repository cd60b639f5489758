// Number of Line: every line of one file that holds the key, with its number.
#include <new>
#include <string>
#include <string_view>

#include "operations/DecodingReader.h"
#include "operations/KeyMatching.h"
#include "operations/SearchBuffers.h"
#include "operations/ShownLines.h"
#include "operations/TextSearch.h"
#include "platform/SystemErrors.h"
#include "util/ByteScan.h"
#include "util/Errors.h"

namespace vantor {

namespace {

// Number of Line over the decoded blocks of one file. The complete lines of a
// block are searched at once: the block is case folded and the key looked for in
// the whole of it, so only lines with a hit are cut out, and the lines in between
// are only counted. The line that a block leaves unfinished is carried to the next.
class NumberedSearch {
public:
    NumberedSearch(std::string_view key, const KeyFilter& filter, RunObserver& observer, std::string& carried,
                   Scratch& lowered)
        : key_(key), filter_(filter), observer_(observer),
          keyUsable_(!key.empty() && key.find_first_of("\r\n") == std::string_view::npos),
          carried_(carried), lowered_(lowered)
    {
        carried_.clear();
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
        if (keyUsable_) {
            char* const low = loweredArea(2 * carried_.size());
            const std::size_t length = FoldInto(carried_.data(), carried_.size(), low);
            if (std::string_view(low, length).find(key_) != std::string_view::npos)
                report(number_, carried_);
        }
        carried_.clear();
    }

    // [begin, end): whole lines, the last one ended by end[-1].
    void searchLines(const char* begin, const char* end)
    {
        const auto n = static_cast<std::size_t>(end - begin);
        if (!keyUsable_) {
            number_ += static_cast<long long>(CountLineEnds(begin, static_cast<std::size_t>(end - begin)));
            return;
        }
        if (filter_.usable()) {
            searchCandidateLines(begin, n);
            return;
        }
        char* const low = loweredArea(2 * n);
        const std::size_t folded = FoldInto(begin, n, low);
        const std::size_t keyLength = key_.size();
        std::size_t counted = 0;   // line ends before this offset (folded) are in number_
        std::size_t from = 0;      // a line's start
        LinePairing pairing;       // folded offsets to offsets in [begin, end)
        while (folded - from >= keyLength) {
            const char* hit = FindKey(low + from, folded - from, key_);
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
            number_ += static_cast<long long>(CountLineEnds(low + counted, start - counted));
            counted = start;
            const std::size_t shownStart = pairing.secondAt(low, begin, n, start);
            const std::size_t shownEnd = LinePairing::NextLineEnd(begin, shownStart, n);
            report(number_ + 1, std::string_view(begin + shownStart, shownEnd - shownStart));
            from = lineEnd + 1;
            pairing.set(from, shownEnd + 1);
        }
        number_ += static_cast<long long>(CountLineEnds(low + counted, folded - counted));
    }

    // searchLines with the key filter: only the lines where the key can start are
    // folded and searched, the others only counted.
    void searchCandidateLines(const char* begin, std::size_t n)
    {
        const std::size_t span = filter_.span();
        std::size_t counted = 0;   // line ends before this offset are in number_
        std::size_t from = 0;      // where the next candidate is looked for
        while (n - from > span) {
            // A match ends before the last line end, at n - 1.
            const std::size_t candidate = filter_.next(begin, from, n - 1 - span);
            if (candidate == std::string_view::npos)
                break;
            std::size_t start = candidate;
            while (start > from && !IsLineEnd(begin[start - 1]))
                --start;
            std::size_t lineEnd = candidate;
            while (!IsLineEnd(begin[lineEnd]))
                ++lineEnd;
            char* const low = loweredArea(2 * (lineEnd - start));
            const std::size_t folded = FoldInto(begin + start, lineEnd - start, low);
            if (std::string_view(low, folded).find(key_) != std::string_view::npos) {
                number_ += static_cast<long long>(CountLineEnds(begin + counted, start - counted));
                counted = start;
                report(number_ + 1, std::string_view(begin + start, lineEnd - start));
            }
            from = lineEnd + 1;
        }
        number_ += static_cast<long long>(CountLineEnds(begin + counted, n - counted));
    }

    // Scratch room for n folded bytes; grows only, and is never cleared first.
    char* loweredArea(std::size_t n) { return lowered_.room(n); }

    const std::string_view key_;
    const KeyFilter& filter_;
    RunObserver& observer_;
    const bool keyUsable_;
    long long number_ = 0;     // lines complete so far
    bool afterCr_ = false;     // the last block ended with a CR: an LF next belongs to it
    bool anyFound_ = false;
    std::string& carried_;     // the unfinished line (kept room, emptied per file)
    Scratch& lowered_;
};

// Numbers the lines of a file opened for reading, of the status given.
void NumberLines(File& file, const EntryStatus& status, const Folder& folder, const std::string& name,
                 std::string_view key, RunObserver& observer, SearchBuffers& buffers);

}  // namespace

void NumberOfLine(const Folder& folder, const std::string& name, std::string_view key,
                  RunObserver& observer)
{
    SearchBuffers buffers;
    NumberOfLine(folder, name, key, observer, buffers);
}

void NumberOfLine(const Folder& folder, const std::string& name, std::string_view key,
                  RunObserver& observer, SearchBuffers& buffers)
{
    EntryStatus status;
    File file = OpenToNumberLines(folder, name, status);
    NumberLines(file, status, folder, name, key, observer, buffers);
}

void NumberLinesOfOpenedFile(File& file, const Folder& folder, const std::string& name, std::string_view key,
                             RunObserver& observer, SearchBuffers& buffers)
{
    // What the entry is, as the open by name tells it.
    const EntryStatus status = file.status();
    if (status.error)
        throw FileOpenError(folder.pathOf(name), status.error);
    if (status.kind == EntryKind::Folder)
        throw FileOpenError(folder.pathOf(name), SystemErrorOf(SystemErrorKind::IsAFolder));
    NumberLines(file, status, folder, name, key, observer, buffers);
}

namespace {

void NumberLines(File& file, const EntryStatus& status, const Folder& folder, const std::string& name,
                 std::string_view key, RunObserver& observer, SearchBuffers& buffers)
try {
    const std::string path = folder.pathOf(name);

    SearchBuffers::Storage& room = buffers.storage();
    NumberedSearch search(key, room.filterFor(key), observer, room.carried, room.lowered);

    // A pipe or device is not read: it could block or never end. Its "file" has
    // no lines.
    if (status.kind == EntryKind::RegularFile) {
        DecodingReader reader(file, kReadBlockSize, room.raw, status.size);
        char* const buffer = room.shown.room(reader.room());
        for (;;) {
            buffers.checkAbandoned();
            const std::int64_t got = reader.next(buffer);
            if (got < 0)
                throw FileOpenError(path, file.lastError());
            if (got == 0)
                break;
            search.feed(buffer, buffer + got);
        }
        search.finish();
    }
    room.afterFile();
    file.close();

    observer.notice(Message{search.anyFound() ? MessageKind::SearchFinished : MessageKind::StringNotFound, {}});
} catch (const std::bad_alloc&) {
    throw OutOfMemoryError(folder.pathOf(name));
}

}  // namespace

}  // namespace vantor
