#include "operations/PatternSearch.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "operations/CollectedLines.h"
#include "operations/DecodingReader.h"
#include "operations/KeyMatching.h"
#include "operations/ShownLines.h"
#include "platform/SystemErrors.h"
#include "util/AnchorSetScan.h"
#include "util/Errors.h"

namespace vantor {

namespace {

// Where a match can be: the case-folded filters of the pattern's required
// literals (see RequiredLiterals). A line in which none of them can start holds
// no match and is passed without the engine. The filters are looked for together,
// in one pass over the block (util/AnchorSetScan). For compacted lines a byte that
// compacting drops is a place too: compacting joins the bytes around it, so only
// a line without one is compacted to itself and can be passed by its literals.
class Candidates {
public:
    Candidates(const TextPattern& pattern, bool compacts) : compacts_(compacts)
    {
        const std::vector<KeyFilter>& filters = pattern.literalFilters();
        if (filters.size() > kMostAnchorSets)
            return;
        for (const KeyFilter& filter : filters) {
            std::copy(std::begin(filter.anchors()), std::end(filter.anchors()), keys_[count_]);
            span_ = std::max(span_, filter.span());
            ++count_;
        }
    }
    bool any() const { return count_ > 0; }

    // A new block: the filters look again.
    void reset(std::size_t size)
    {
        size_ = size;
        searched_ = false;
    }

    // The first place at or after 'from' where one of the literals can start in
    // the block 'text' (of reset's size); at the latest the first place the
    // longest filter cannot look at whole (its span would leave the block), or size.
    std::size_t next(const char* text, std::size_t from)
    {
        if (size_ < span_)
            return from;
        const std::size_t last = size_ - span_;
        if (!searched_ || (next_ < from && next_ <= last)) {
            const std::size_t found = FindAnyAnchored(text, from, last, keys_, count_, compacts_);
            next_ = found == std::string_view::npos ? last + 1 : found;
            searched_ = true;
        }
        return std::max(next_, from);
    }

private:
    const bool compacts_;
    ByteAnchor keys_[kMostAnchorSets][3];
    std::size_t count_ = 0;
    std::size_t span_ = 0;   // the largest of the filters' spans
    std::size_t next_ = 0;
    bool searched_ = false;
    std::size_t size_ = 0;
};

// The first CR or LF in [p, end), or end.
char* FindLineEnd(char* p, char* end)
{
    auto* lf = static_cast<char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    char* const limit = lf != nullptr ? lf : end;
    auto* cr = static_cast<char*>(std::memchr(p, '\r', static_cast<std::size_t>(limit - p)));
    return cr != nullptr ? cr : limit;
}

// Cuts decoded text into lines at CR, LF and CR LF, also across blocks, and hands
// each line with its number (from 1) to 'line(text, number)'; a line inside one
// block is handed in place, one that a block leaves unfinished is carried in
// 'carried'. Find in Files compacts each line first (its collected characters).
// With candidates, the lines of a block in which no required literal can start
// (and, when compacting, no dropped byte is) are counted, not handed: the engine
// would find nothing in them. Without countsLines they are not even counted, and
// the numbers handed on mean nothing.
template <typename LineHandler>
class LineSplitter {
public:
    LineSplitter(bool compacts, bool countsLines, std::string& carried, LineHandler handler, Candidates* candidates)
        : compacts_(compacts), countsLines_(countsLines), carried_(carried), handler_(handler), candidates_(candidates)
    {
        carried_.clear();
    }

    // The block may be changed in place.
    void feed(char* p, char* const end)
    {
        char* const begin = p;
        const bool filtered = candidates_ != nullptr;
        if (filtered)
            candidates_->reset(static_cast<std::size_t>(end - p));
        if (p < end && afterCr_) {
            afterCr_ = false;
            if (*p == '\n')
                ++p;
        }
        while (p < end) {
            if (filtered && !pending_) {
                // Past the lines before the next place a literal can start.
                char* const candidate = begin + candidates_->next(begin, static_cast<std::size_t>(p - begin));
                char* lineStart = candidate;
                while (lineStart > p && lineStart[-1] != '\n' && lineStart[-1] != '\r')
                    --lineStart;
                if (lineStart > p) {
                    if (countsLines_)
                        lines_ += static_cast<std::int64_t>(
                            CountLineEnds(p, static_cast<std::size_t>(lineStart - p)));
                    p = lineStart;
                    // The LF of a CR LF pair (counted once) where the place the
                    // filters could not look at begins with it.
                    if (p < end && p[-1] == '\r' && *p == '\n')
                        ++p;
                    if (p == end) {
                        // The block ended with its last line's end.
                        afterCr_ = end[-1] == '\r';
                        return;
                    }
                }
            }
            char* const lineEnd = FindLineEnd(p, end);
            const std::size_t length = compacts_ ? Compact(p, static_cast<std::size_t>(lineEnd - p), p)
                                                 : static_cast<std::size_t>(lineEnd - p);
            if (lineEnd == end) {
                carried_.append(p, length);
                pending_ = true;
                return;
            }
            ++lines_;
            if (pending_) {
                carried_.append(p, length);
                handler_(std::string_view(carried_), lines_);
                carried_.clear();
                pending_ = false;
            } else {
                handler_(std::string_view(p, length), lines_);
            }
            p = lineEnd + 1;
            if (*lineEnd == '\r') {
                if (p == end)
                    afterCr_ = true;
                else if (*p == '\n')
                    ++p;
            }
        }
    }

    // Text after the last line end is a line.
    void finish()
    {
        if (pending_)
            handler_(std::string_view(carried_), ++lines_);
        carried_.clear();
        pending_ = false;
    }

private:
    const bool compacts_;
    const bool countsLines_;
    std::string& carried_;
    LineHandler handler_;
    Candidates* candidates_;
    std::int64_t lines_ = 0;  // lines begun so far
    bool pending_ = false;    // carried_ holds the start of an unfinished line
    bool afterCr_ = false;    // the last block ended with a CR: an LF next belongs to it
};

template <typename LineHandler>
void SearchLines(File& file, std::int64_t size, bool compacts, bool countsLines, SearchBuffers& buffers,
                 const TextPattern& pattern, LineHandler handler, const auto& readFailed)
{
    SearchBuffers::Storage& room = buffers.storage();
    DecodingReader reader(file, kReadBlockSize, room.raw, size);
    char* const buffer = room.shown.room(reader.room());
    Candidates candidates(pattern, compacts);
    LineSplitter<LineHandler> splitter(compacts, countsLines, room.carried, handler,
                                       candidates.any() ? &candidates : nullptr);
    for (;;) {
        buffers.checkAbandoned();
        const std::int64_t got = reader.next(buffer);
        if (got < 0)
            readFailed();
        if (got == 0)
            break;
        splitter.feed(buffer, buffer + got);
    }
    splitter.finish();
    room.afterFile();
}

}  // namespace

std::int64_t FindPatternInFile(const Folder& folder, const std::string& name, const TextPattern& pattern,
                               RunObserver& observer, SearchBuffers& buffers, bool numbersLines)
try {
    std::int64_t size = -1;
    const EntryToSearch entry = ClassifyEntry(folder, name, size);
    if (entry == EntryToSearch::Missing || entry == EntryToSearch::Folder || entry == EntryToSearch::Other)
        return 0;
    File file = folder.openForReading(name);
    if (!file.valid())
        throw InOutError::from(file.lastError(), name);
    std::int64_t found = 0;
    const std::string shownName = folder.shownName(name);
    std::string shown;
    // The splitter's lines are Number of Line's.
    const auto line = [&](std::string_view text, std::int64_t number) {
        if (!pattern.matches(text))
            return;
        if (numbersLines)
            observer.resultLineNumber(number);
        if (text.size() > kShownLineLength) {
            shown.assign(CutAtCharacter(text.data(), text.size(), kShownLineLength)).append(kCutMark);
            observer.resultLine(shown);
        } else {
            observer.resultLine(text);
        }
        observer.resultLine(shownName);
        ++found;
    };
    try {
        SearchLines(file, size, /*compacts=*/true, /*countsLines=*/numbersLines, buffers, pattern, line,
                    [&] { throw InOutError::from(file.lastError(), name); });
    } catch (const PatternTooComplex&) {
        buffers.storage().afterFile();
        throw PatternTooComplexError(shownName, found);
    }
    return found;
} catch (const std::bad_alloc&) {
    throw OutOfMemoryError(folder.pathOf(name));
}

void NumberPatternLines(const Folder& folder, const std::string& name, const TextPattern& pattern,
                        RunObserver& observer, SearchBuffers& buffers)
try {
    const std::string path = folder.pathOf(name);
    EntryStatus status;
    File file = OpenToNumberLines(folder, name, status);
    bool anyFound = false;
    const auto line = [&](std::string_view text, std::int64_t number) {
        if (pattern.matches(text)) {
            AddNumberedLine(observer, number, text);
            anyFound = true;
        }
    };
    // A pipe or device is not read: it could block or never end.
    if (status.kind == EntryKind::RegularFile) {
        try {
            SearchLines(file, status.size, /*compacts=*/false, /*countsLines=*/true, buffers, pattern, line,
                        [&] { throw FileOpenError(path, file.lastError()); });
        } catch (const PatternTooComplex&) {
            buffers.storage().afterFile();
            throw PatternTooComplexError(folder.shownName(name));
        }
    }
    file.close();
    observer.notice(Message{anyFound ? MessageKind::SearchFinished : MessageKind::StringNotFound, {}});
} catch (const std::bad_alloc&) {
    throw OutOfMemoryError(folder.pathOf(name));
}

}  // namespace vantor
