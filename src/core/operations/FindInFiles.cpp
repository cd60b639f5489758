// Find in Files: the line-collecting search of one file.
#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "operations/CollectedLines.h"
#include "operations/DecodingReader.h"
#include "operations/KeyMatching.h"
#include "operations/SearchBuffers.h"
#include "operations/ShownLines.h"
#include "operations/TextSearch.h"
#include "util/ByteVectors.h"
#include "util/Errors.h"

namespace vantor {

namespace {

// The set bits of a byte, by table: the machines the build targets need not
// have a popcount instruction, and the library's call in its place is slow.
struct BitCounts {
    unsigned char of[256];
    constexpr BitCounts() : of()
    {
        for (unsigned i = 0; i < 256; ++i)
            of[i] = static_cast<unsigned char>((i & 1) + of[i / 2]);
    }
};
constexpr BitCounts kBitCounts;

inline int BitsOf16(unsigned mask)
{
    return kBitCounts.of[mask & 0xFF] + kBitCounts.of[(mask >> 8) & 0xFF];
}

// The line-collecting search of Find in Files over one file.
//
// Each block read is decoded to UTF-8 and compacted, in place, into two streams:
// the collected characters as shown, and their case folding for the search, with
// every CR and LF turned into '\n'. A line of the stream is then exactly a
// collected line (a CR LF gives an extra empty line, which never holds the key).
// The key is looked for over the whole folded stream at once, so only lines with
// a hit are looked at further; the shown line is found by counting line ends,
// since folding may change a character's length. The unfinished last line of a
// block is carried to the front of the buffers; when it grows beyond the limit,
// its first kShownLineLength bytes are kept for display and only the key's length
// minus one is carried, so that matches across the cut are still found.
//
// Asked to number the found lines, it also counts the line ends it passes, a
// CR, an LF and the pair CR LF each ending one line of the decoded text. Where
// the search of candidates leaves a block as it was decoded (no byte dropped),
// the line ends are counted in place, CR LF as one: the block's in the scan
// that looks for dropped bytes (LineEndsUnlessDropped), a found line's from the
// last one or back from the block's end (CountLineEnds). Where the
// block is compacted, every CR and LF is one '\n' of the streams, so a line's
// number is one more than the '\n's before it, less the LFs among them that
// directly followed a CR: those LFs are noted, by their place among the
// block's line ends, from the block as it was decoded, before it is compacted.
// A CR LF split between two blocks is joined by remembering that the last
// block ended with a CR. The carried unfinished line holds no line end, so each
// block's line ends are counted once.
class LineFinder {
public:
    LineFinder(std::string_view key, const KeyFilter& filter, const std::string& fileName, RunObserver& observer,
               Scratch& shownRoom, Scratch& foldedRoom, bool numbersLines)
        : key_(key), filter_(filter), fileName_(fileName), observer_(observer), numbersLines_(numbersLines),
          decodedSize_(TextDecoder::MaxOutput(kReadBlockSize)),
          carryLimit_(std::max(kShownLineLength, key_.size())),
          shownBuffer_(shownRoom.room(carryLimit_ + decodedSize_)),
          // Folding makes a character at most half as long again.
          foldedBuffer_(foldedRoom.room(2 * (carryLimit_ + decodedSize_)))
    {
    }

    // Where the next decoded block goes, and how much room it has.
    char* decodeArea() { return shownBuffer_ + carriedShown_; }
    std::size_t decodeRoom() const { return decodedSize_; }

    // Takes the 'size' decoded bytes just put into decodeArea(), of which the
    // first 'plain' are known to hold no byte that a line drops.
    void feed(std::size_t size, std::size_t plain)
    {
        pairsNoted_ = false;
        if (searchesCandidates(size, plain))
            return;
        // The whole search compacts the block: its CR LF pairs are noted first
        // (the search of candidates has left it as decoded, unless it noted them).
        if (numbersLines_ && !pairsNoted_)
            notePairs(shownBuffer_ + carriedShown_, size);
        char* const shown = shownBuffer_;
        char* const folded = foldedBuffer_;
        // ASCII text is compacted and folded fastest in one go; text with letters
        // beyond ASCII is folded only where the key can start. The block's first
        // bytes tell which it is (either way gives the same result).
        const Compacted added = filter_.usable() && !StartsAscii(shown + carriedShown_, size)
            ? CompactAndFoldCandidates(shown + carriedShown_, size, shown + carriedShown_, folded + carriedFolded_,
                                       filter_)
            : CompactAndFold(shown + carriedShown_, size, shown + carriedShown_, folded + carriedFolded_);
        const std::size_t totalShown = carriedShown_ + added.shown;
        const std::size_t total = carriedFolded_ + added.folded;
        const std::size_t keyLength = key_.size();
        std::size_t lineStart = 0;   // the first line not yet dealt with (folded)
        bool tailMatched = false;
        pairing_.reset();

        if (carriedMatched_) {
            // The carried line holds the key already: report it where it ends.
            const void* end = std::memchr(folded, '\n', total);
            if (end != nullptr) {
                const auto lineEnd = static_cast<std::size_t>(static_cast<const char*>(end) - folded);
                const std::size_t shownEnd = LinePairing::NextLineEnd(shown, 0, totalShown);
                report(0, shownEnd);
                lineStart = lineEnd + 1;
                pairing_.set(lineStart, shownEnd + 1);
            }
        }
        if (!carriedMatched_ || lineStart > 0) {
            // The carried text holds no match of its own; only its last keyLength-1
            // bytes can begin one.
            std::size_t from = lineStart;
            if (lineStart == 0 && carriedFolded_ >= keyLength)
                from = carriedFolded_ - (keyLength - 1);
            while (total - from >= keyLength) {
                const char* hit = FindKey(folded + from, total - from, key_);
                if (hit == nullptr)
                    break;
                const auto at = static_cast<std::size_t>(hit - folded);
                const void* before = ::memrchr(folded + lineStart, '\n', at - lineStart);
                const std::size_t start = before == nullptr
                    ? lineStart : static_cast<std::size_t>(static_cast<const char*>(before) - folded) + 1;
                const void* end = std::memchr(folded + at + keyLength, '\n', total - at - keyLength);
                if (end == nullptr) {
                    tailMatched = true;   // in the unfinished line; reported when it ends
                    break;
                }
                const auto lineEnd = static_cast<std::size_t>(static_cast<const char*>(end) - folded);
                const std::size_t shownStart = pairing_.secondAtNewline(folded, shown, totalShown, start);
                const std::size_t shownEnd = LinePairing::NextLineEnd(shown, shownStart, totalShown);
                report(shownStart, shownEnd);
                lineStart = from = lineEnd + 1;
                pairing_.set(lineStart, shownEnd + 1);
            }
        }

        // Carry the unfinished line. Both streams end with the same line end.
        const void* lastEnd = total > lineStart ? ::memrchr(folded + lineStart, '\n', total - lineStart) : nullptr;
        const std::size_t tailStart = lastEnd == nullptr
            ? lineStart : static_cast<std::size_t>(static_cast<const char*>(lastEnd) - folded) + 1;
        const std::size_t shownFrom = pairing_.second();
        const void* lastShownEnd = totalShown > shownFrom
            ? ::memrchr(shown + shownFrom, '\n', totalShown - shownFrom) : nullptr;
        const std::size_t shownTailStart = lastShownEnd == nullptr
            ? shownFrom : static_cast<std::size_t>(static_cast<const char*>(lastShownEnd) - shown) + 1;
        if (numbersLines_)
            passLineEnds();
        if (tailStart > 0) {   // the carried line has ended
            carriedMatched_ = false;
            carriedCut_ = false;
        }
        carriedMatched_ = carriedMatched_ || tailMatched;
        const std::size_t tailLength = total - tailStart;
        const std::size_t shownTailLength = totalShown - shownTailStart;
        if (!carriedCut_ && shownTailLength <= carryLimit_ && tailLength <= 2 * carryLimit_) {
            carry(shownTailStart, shownTailLength, tailStart, tailLength);
            return;
        }
        if (!carriedCut_) {
            shownStart_.assign(CutAtCharacter(shown + shownTailStart, shownTailLength, kShownLineLength));
            carriedCut_ = true;
        }
        // A matched line only needs its end found; otherwise keep enough to
        // complete a match that starts before the cut. The shown text is done.
        const std::size_t keep = carriedMatched_ ? 0 : std::min(tailLength, keyLength - 1);
        carry(0, 0, total - keep, keep);
    }

    // The end of the file: text after the last line end is a line too.
    void finish()
    {
        // The search of candidates leaves the unfinished line to the next block.
        if (!carriedMatched_ && !carriedCut_ && FindKey(foldedBuffer_, carriedFolded_, key_) != nullptr)
            carriedMatched_ = true;
        if (carriedMatched_)
            report(0, carriedShown_);
        carriedShown_ = carriedFolded_ = 0;
        carriedMatched_ = carriedCut_ = false;
    }

private:
    // With the key filter, only the lines where the key can start are folded and
    // searched; the rest of the block is only looked over, and its unfinished
    // last line carried. True when the block was dealt with so. Otherwise 'size'
    // is what the block holds now (compacted, if it held bytes a line drops;
    // compacting again changes nothing) and the search of the whole block follows.
    bool searchesCandidates(std::size_t& size, std::size_t plain)
    {
        if (!filter_.usable() || carriedMatched_ || carriedCut_)
            return false;
        char* const text = shownBuffer_;
        char* const block = text + carriedShown_;
        // Without a byte that a line drops the block reads as compacted text (but
        // for its line ends, CR or LF here, which no match holds); with one, it is
        // compacted, so that a match around a dropped byte is found. The reader's
        // check of the text has looked over its plain start already. Numbering,
        // one pass looks for dropped bytes and counts the block's line ends.
        const std::size_t blockLines = numbersLines_ ? LineEndsUnlessDropped(block, size) : 0;
        if (numbersLines_ ? blockLines == std::string_view::npos
                          : plain < size && HoldsDroppedByte(block + plain, size - plain)) {
            if (numbersLines_)
                notePairs(block, size);
            size = Compact(block, size, block);
        }
        const std::size_t total = carriedShown_ + size;
        std::size_t tail = size;   // the unfinished line starts at block + tail
        while (tail > 0 && !IsLineEnd(block[tail - 1]))
            --tail;
        if (tail > 0)
            tail += carriedShown_;   // else the carried line goes on through the block
        // An unfinished line too long to carry whole is left to the whole search,
        // which cuts it.
        if (total - tail > carryLimit_) {
            // That search takes the carried text as searched: it is, now.
            if (FindKey(foldedBuffer_, carriedFolded_, key_) != nullptr)
                carriedMatched_ = true;
            return false;
        }
        if (numbersLines_ && !pairsNoted_)
            countInPlace(block, size, blockLines);
        // A match in a finished line starts at or before tail - 1 - span (see
        // KeyFilter); one in the unfinished line is looked for when that line is
        // carried into the next block.
        const std::size_t span = filter_.span();
        std::size_t from = 0;   // a line's start
        while (tail > from + span) {
            const std::size_t candidate = filter_.next(text, from, tail - 1 - span);
            if (candidate == std::string_view::npos)
                break;
            std::size_t start = candidate;
            while (start > from && !IsLineEnd(text[start - 1]))
                --start;
            std::size_t end = candidate;
            while (!IsLineEnd(text[end]))
                ++end;
            const std::size_t folded = FoldInto(text + start, end - start, foldedBuffer_);
            if (FindKey(foldedBuffer_, folded, key_) != nullptr)
                report(start, end);
            from = end + 1;
        }
        if (numbersLines_)
            passLineEnds();
        carriedFolded_ = FoldInto(text + tail, total - tail, foldedBuffer_);
        std::memmove(text, text + tail, total - tail);
        carriedShown_ = total - tail;
        return true;
    }

    void carry(std::size_t shownFrom, std::size_t shownLength, std::size_t foldedFrom, std::size_t foldedLength)
    {
        if (shownFrom > 0 && shownLength > 0)
            std::memmove(shownBuffer_, shownBuffer_ + shownFrom, shownLength);
        if (foldedFrom > 0 && foldedLength > 0)
            std::memmove(foldedBuffer_, foldedBuffer_ + foldedFrom, foldedLength);
        carriedShown_ = shownLength;
        carriedFolded_ = foldedLength;
    }

    // Adds the shown line [start, end), and the file name, to the results.
    void report(std::size_t start, std::size_t end)
    {
        std::string_view line;
        if (start == 0 && carriedCut_) {
            shownStart_.append(kCutMark);
            line = shownStart_;
        } else if (end - start > kShownLineLength) {
            shownLong_.assign(CutAtCharacter(shownBuffer_ + start, end - start, kShownLineLength));
            shownLong_.append(kCutMark);
            line = shownLong_;
        } else {
            line = std::string_view(shownBuffer_ + start, end - start);
        }
        if (numbersLines_)
            observer_.resultLineNumber(numberAt(start));
        observer_.resultLine(line);
        observer_.resultLine(fileName_);
        ++found_;
    }

    // The block lies in the shown buffer as decoded and is searched so, and
    // holds 'lines' line ends: a found line's are counted where they are. An LF
    // that starts it ends the CR that ended the last block, already counted.
    void countInPlace(const char* block, std::size_t size, std::size_t lines)
    {
        inPlace_ = true;
        if (size > 0 && block[0] == '\n' && afterCr_)
            --linesBefore_;
        afterCr_ = size > 0 && block[size - 1] == '\r';
        blockEnd_ = static_cast<std::size_t>(block + size - shownBuffer_);
        blockEndLines_ = linesBefore_ + static_cast<std::int64_t>(lines);
    }

    // The block is about to be compacted: notes its LFs that end a CR LF, by
    // their place among its CR and LF bytes, and how many of those it holds,
    // sixteen bytes at a time. The buffers' front holds no line end.
    void notePairs(const char* block, std::size_t size)
    {
        inPlace_ = false;
        pairsNoted_ = true;
        pairs_.clear();
        pairsTaken_ = 0;
        endsCounted_ = 0;
        std::int64_t ordinal = 0;   // of the next line end in the block
        bool afterCr = afterCr_;
        std::size_t i = 0;
        for (; i + 16 <= size; i += 16) {
            Bytes16 bytes;
            std::memcpy(&bytes, block + i, 16);
            const unsigned crs = ByteMask((Bytes16)(bytes == '\r'));
            const unsigned ends = crs | ByteMask((Bytes16)(bytes == '\n'));
            for (unsigned pairs = (ends & ~crs) & ((crs << 1) | (afterCr ? 1u : 0u)); pairs != 0;
                 pairs &= pairs - 1) {
                const unsigned before = (1u << std::countr_zero(pairs)) - 1;
                pairs_.push_back(ordinal + BitsOf16(ends & before));
            }
            ordinal += BitsOf16(ends);
            afterCr = (crs >> 15) != 0;
        }
        for (; i < size; ++i) {
            if (block[i] == '\n' && afterCr)
                pairs_.push_back(ordinal);
            ordinal += IsLineEnd(block[i]) ? 1 : 0;
            afterCr = block[i] == '\r';
        }
        afterCr_ = afterCr;
        blockEnds_ = ordinal;
        blockStartLines_ = linesBefore_;
    }

    // The number of the line that starts at 'start' of the shown buffer (at or
    // after the last one asked for in this block).
    std::int64_t numberAt(std::size_t start)
    {
        if (inPlace_) {
            // From the last line asked for, or back from the block's end if nearer.
            if (blockEnd_ > start && blockEnd_ - start < start - counted_)
                linesBefore_ = blockEndLines_
                    - static_cast<std::int64_t>(CountLineEnds(shownBuffer_ + start, blockEnd_ - start));
            else
                linesBefore_ += static_cast<std::int64_t>(CountLineEnds(shownBuffer_ + counted_, start - counted_));
        } else {
            // Compacted: each '\n' is one CR or LF of the block.
            endsCounted_ += static_cast<std::int64_t>(CountNewlines(shownBuffer_ + counted_, start - counted_));
            while (pairsTaken_ < pairs_.size() && pairs_[pairsTaken_] < endsCounted_)
                ++pairsTaken_;
            linesBefore_ = blockStartLines_ + endsCounted_ - static_cast<std::int64_t>(pairsTaken_);
        }
        counted_ = start;
        return 1 + linesBefore_;
    }

    // The block's search is done: its line ends are passed, and what is
    // carried holds none.
    void passLineEnds()
    {
        linesBefore_ = inPlace_ ? blockEndLines_
                                : blockStartLines_ + blockEnds_ - static_cast<std::int64_t>(pairs_.size());
        counted_ = 0;
        // What is carried is counted in place: it holds no line end.
        inPlace_ = true;
        blockEnd_ = 0;
        blockEndLines_ = linesBefore_;
    }

public:
    std::int64_t found() const { return found_; }

private:
    const std::string_view key_;
    const KeyFilter& filter_;
    const std::string& fileName_;
    RunObserver& observer_;
    const bool numbersLines_;
    std::int64_t found_ = 0;
    const std::size_t decodedSize_;
    const std::size_t carryLimit_;
    char* const shownBuffer_;
    char* const foldedBuffer_;
    std::size_t carriedShown_ = 0;   // bytes of the unfinished line at the buffers' front
    std::size_t carriedFolded_ = 0;
    bool carriedMatched_ = false;    // the unfinished line holds the key
    bool carriedCut_ = false;        // its start is gone; shownStart_ holds what is shown
    LinePairing pairing_;
    std::string shownStart_;
    std::string shownLong_;
    // Numbering the found lines.
    std::int64_t linesBefore_ = 0;      // line ends before counted_, CR LF counted once
    std::size_t counted_ = 0;           // in the shown buffer, in this block
    bool inPlace_ = true;               // the block is searched as decoded
    std::size_t blockEnd_ = 0;          // where it ends in the shown buffer
    std::int64_t blockEndLines_ = 0;    // the line ends up to there
    bool afterCr_ = false;              // the last block ended with a CR
    bool pairsNoted_ = false;           // this block is compacted, its pairs noted
    // A compacted block: its CR and LF bytes, and which LFs among them end a CR LF.
    std::int64_t blockStartLines_ = 0;  // line ends before the block
    std::int64_t blockEnds_ = 0;        // CR and LF bytes of the block
    std::int64_t endsCounted_ = 0;      // of them, those before counted_
    std::vector<std::int64_t> pairs_;   // the LFs of CR LF, by place among them
    std::size_t pairsTaken_ = 0;        // of them, those before counted_
};

// Searches a file opened for reading whose kind and size (-1: unknown) are known.
std::int64_t SearchOpenedFile(File& file, std::int64_t size, const Folder& folder, const std::string& name,
                              std::string_view key, RunObserver& observer, SearchBuffers& buffers,
                              bool numbersLines);

}  // namespace

// Memory can only run out on a line too long to hold (or its result line); the
// error then names the file instead of leaving a bare "out of memory".
std::int64_t FindInFile(const Folder& folder, const std::string& name, std::string_view key,
                        RunObserver& observer)
{
    SearchBuffers buffers;
    return FindInFile(folder, name, key, observer, buffers);
}

std::int64_t FindInFile(const Folder& folder, const std::string& name, std::string_view key,
                        RunObserver& observer, SearchBuffers& buffers, bool numbersLines)
try {
    std::int64_t size = -1;
    const EntryToSearch entry = ClassifyEntry(folder, name, size);
    // A pipe or device is no text file and could block or never end.
    if (entry == EntryToSearch::Missing || entry == EntryToSearch::Folder || entry == EntryToSearch::Other)
        return 0;
    File file = folder.openForReading(name);
    if (!file.valid())
        throw InOutError::from(file.lastError(), name);
    return SearchOpenedFile(file, size, folder, name, key, observer, buffers, numbersLines);
} catch (const std::bad_alloc&) {
    throw OutOfMemoryError(folder.pathOf(name));
}

std::int64_t FindInOpenedFile(File& file, const Folder& folder, const std::string& name, std::string_view key,
                              RunObserver& observer, SearchBuffers& buffers, bool numbersLines)
try {
    // What the entry is, as the search of a name tells it before its open.
    const EntryStatus status = file.status();
    if (!status.error && status.kind != EntryKind::RegularFile)
        return 0;
    const std::int64_t size = status.error ? -1 : status.size;
    return SearchOpenedFile(file, size, folder, name, key, observer, buffers, numbersLines);
} catch (const std::bad_alloc&) {
    throw OutOfMemoryError(folder.pathOf(name));
}

namespace {

std::int64_t SearchOpenedFile(File& file, std::int64_t size, const Folder& folder, const std::string& name,
                              std::string_view key, RunObserver& observer, SearchBuffers& buffers,
                              bool numbersLines)
{
    SearchBuffers::Storage& room = buffers.storage();
    const KeyFilter& filter = room.filterFor(key);
    if (!room.keyCanMatch) {
        // Nothing can be found, but the file is still read, so that a file that
        // cannot be read is reported as it would be otherwise.
        char* const buffer = room.raw.room(kReadBlockSize);
        for (;;) {
            buffers.checkAbandoned();
            const std::int64_t got = file.read(buffer, kReadBlockSize);
            if (got < 0)
                throw InOutError::from(file.lastError(), name);
            if (got == 0)
                return 0;
        }
    }

    const std::string shownName = folder.shownName(name);
    LineFinder finder(key, filter, shownName, observer, room.shown, room.folded, numbersLines);
    DecodingReader reader(file, kReadBlockSize, room.raw, size);
    reader.findPlainPrefix();
    for (;;) {
        buffers.checkAbandoned();
        const std::int64_t got = reader.next(finder.decodeArea());
        if (got < 0)
            throw InOutError::from(file.lastError(), name);
        if (got == 0)
            break;
        finder.feed(static_cast<std::size_t>(got), reader.plainPrefix());
    }
    finder.finish();
    return finder.found();
}

}  // namespace

}  // namespace vantor
