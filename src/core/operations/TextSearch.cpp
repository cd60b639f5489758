#include "operations/TextSearch.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/CaseRules.h"
#include "util/ByteScan.h"
#include "util/ByteVectors.h"
#include "util/Errors.h"
#include "util/TextCodec.h"
#include "util/Utf8.h"

namespace vantor {

namespace {

// The searches read in blocks of this size, into buffers kept from file to file.
constexpr std::size_t kReadBlockSize = 128 * 1024;
// Only this much of a line (or the key's length, if longer) is held at a time;
// a longer found line is shown cut (see kFindShownLineLength).
constexpr std::size_t kShownLineLength = kFindShownLineLength;
constexpr std::string_view kCutMark = kFindCutMark;
// Line by Number reads in blocks of this size.
constexpr std::size_t kLineReadBlock = 64 * 1024;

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

enum class Entry { Missing, Folder, RegularFile, Other };

// What the name denotes (links followed), and its size. Errors other than "no
// such entry" count as a file, so that opening it reports the real reason.
Entry Classify(const Folder& folder, const std::string& name, std::int64_t& size)
{
    const EntryStatus status = folder.status(name, true);
    size = status.error == 0 && status.kind == EntryKind::RegularFile ? status.size : -1;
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

// ASCII classes of Find in Files: 32..126 enter a collected line, CR and LF end
// it, the other controls and DEL are dropped. Bytes from 128 up start characters
// of the decoded text and are dealt with one character at a time.
struct FindTables {
    unsigned char keep[256];     // 1 when the byte goes into the compacted stream
    unsigned char shown[256];    // the byte as shown; '\n' for a line end
    unsigned char lowered[256];  // the byte as searched; '\n' for a line end
    constexpr FindTables() : keep(), shown(), lowered()
    {
        for (int c = 32; c <= 126; ++c) {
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

// Compacts sixteen ASCII bytes when none of them is dropped: CR and LF become
// '\n', the rest is copied and lower-cased. False (nothing written) when a byte
// must go or is not ASCII.
inline bool CompactSixteen(const char* raw, char* shown, char* lowered)
{
    Bytes16 bytes;
    std::memcpy(&bytes, raw, 16);
    const Bytes16 lineEnd = (Bytes16)((bytes == '\r') | (bytes == '\n'));
    const Bytes16 keep = (Bytes16)((bytes >= 32) & (bytes <= 126)) | lineEnd;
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

// Cuts [text, text + length) to at most 'limit' bytes without splitting a UTF-8
// character.
std::string_view CutAtCharacter(const char* text, std::size_t length, std::size_t limit)
{
    if (length <= limit)
        return {text, length};
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u)
        --cut;
    return {text, cut};
}

// Compacts n bytes of decoded text (valid UTF-8) into the collected characters as
// shown and their case folding: CR and LF become '\n' in both, control characters
// (below 32, DEL, U+0080..U+009F) are dropped. 'shown' may be 'text' itself (it
// never runs ahead of it). The folded text may be longer or shorter than the
// shown one, but holds the same line ends in the same order.
struct Compacted {
    std::size_t shown;
    std::size_t folded;
};
Compacted CompactAndFold(const char* text, std::size_t n, char* shown, char* folded)
{
    const FoldedCharacter* const twoByteFold = TwoByteFoldTable();
    std::size_t in = 0;
    std::size_t outShown = 0;
    std::size_t outFolded = 0;
    while (in < n) {
        if (n - in >= 16 && CompactSixteen(text + in, shown + outShown, folded + outFolded)) {
            in += 16;
            outShown += 16;
            outFolded += 16;
            continue;
        }
        const std::size_t stop = std::min(n, in + 16);
        while (in < stop) {
            const auto byte = static_cast<unsigned char>(text[in]);
            if (byte < 0x80) {
                shown[outShown] = static_cast<char>(kFind.shown[byte]);
                folded[outFolded] = static_cast<char>(kFind.lowered[byte]);
                outShown += kFind.keep[byte];
                outFolded += kFind.keep[byte];
                ++in;
                continue;
            }
            if (byte >= 0xC2 && byte < 0xE0 && in + 1 < n) {
                // Two bytes: U+0080..U+009F are controls and dropped.
                const auto next = static_cast<unsigned char>(text[in + 1]);
                if (byte != 0xC2 || next >= 0xA0) {
                    shown[outShown] = static_cast<char>(byte);
                    shown[outShown + 1] = static_cast<char>(next);
                    outShown += 2;
                    const FoldedCharacter& fold = twoByteFold[TwoByteFoldIndex(byte, next)];
                    std::memcpy(folded + outFolded, fold.bytes, 4);
                    outFolded += fold.length;
                }
                in += 2;
                continue;
            }
            char32_t character = 0;
            const int used = DecodeUtf8Character(reinterpret_cast<const unsigned char*>(text + in), n - in,
                                                 character);
            const std::size_t length = used > 0 ? static_cast<std::size_t>(used) : 1;
            if (used > 0 && !(character >= 0x80 && character <= 0x9F)) {
                std::memmove(shown + outShown, text + in, length);
                outShown += length;
                outFolded += EncodeUtf8(FoldCase(character), folded + outFolded);
            }
            in += length;
        }
    }
    return {outShown, outFolded};
}

// The case folding of n bytes of decoded text (valid UTF-8) into 'to' (room for
// 2 n bytes); every character is kept, line ends and controls included. Returns
// the folded length.
std::size_t FoldInto(const char* from, std::size_t n, char* to)
{
    const FoldedCharacter* const twoByteFold = TwoByteFoldTable();
    std::size_t in = 0;
    std::size_t out = 0;
    while (in < n) {
        const auto byte = static_cast<unsigned char>(from[in]);
        if (byte < 0x80) {
            to[out++] = static_cast<char>(byte + (static_cast<unsigned char>(byte - 'A') < 26 ? 32 : 0));
            ++in;
            continue;
        }
        if (byte >= 0xC2 && byte < 0xE0 && in + 1 < n) {
            const FoldedCharacter& fold =
                twoByteFold[TwoByteFoldIndex(byte, static_cast<unsigned char>(from[in + 1]))];
            std::memcpy(to + out, fold.bytes, 4);
            out += fold.length;
            in += 2;
            continue;
        }
        char32_t character = 0;
        const int used = DecodeUtf8Character(reinterpret_cast<const unsigned char*>(from + in), n - in, character);
        if (used <= 0) {   // not expected in decoded text; kept as it is
            to[out++] = from[in++];
            continue;
        }
        out += EncodeUtf8(FoldCase(character), to + out);
        in += static_cast<std::size_t>(used);
    }
    return out;
}

// The line ends ('\n') in [p, p + n).
std::size_t CountNewlines(const char* p, std::size_t n)
{
    std::size_t count = 0;
    std::size_t i = 0;
    while (n - i >= 16) {
        // Each lane counts up to 255 of its line ends.
        Bytes16 lanes = {};
        const std::size_t stop = i + 16 * std::min<std::size_t>(255, (n - i) / 16);
        for (; i < stop; i += 16) {
            Bytes16 bytes;
            std::memcpy(&bytes, p + i, 16);
            lanes -= (Bytes16)(bytes == '\n');
        }
        for (int k = 0; k < 16; ++k)
            count += lanes[k];
    }
    for (; i < n; ++i)
        count += static_cast<std::size_t>(p[i] == '\n');
    return count;
}

// A quick test for where the key can start in unfolded text. Every character
// that folds to a key character is one of that character's case variants; while
// those all have the same length in UTF-8, a match of the key's first characters
// has the same bytes at the same offsets as one of their variants. The filter
// holds up to three such offsets, each with the bytes its variants have there
// (at most two). Only where all three hold can the key begin; the rest of the
// text needs no folding.
class KeyFilter {
public:
    explicit KeyFilter(std::string_view key)
    {
        if (key.empty() || !IsValidUtf8(key))
            return;
        // Byte sets of the leading characters whose variants share one length.
        std::vector<std::vector<unsigned char>> sets;
        const auto* p = reinterpret_cast<const unsigned char*>(key.data());
        for (std::size_t i = 0; i < key.size();) {
            char32_t character = 0;
            const int used = DecodeUtf8Character(p + i, key.size() - i, character);
            const std::vector<char32_t> variants = CaseFoldVariants(character);
            std::vector<std::vector<unsigned char>> bytes(static_cast<std::size_t>(used));
            bool sameLength = !variants.empty();
            for (const char32_t variant : variants) {
                char encoded[4];
                if (EncodeUtf8(variant, encoded) != static_cast<std::size_t>(used)) {
                    sameLength = false;
                    break;
                }
                for (int k = 0; k < used; ++k)
                    bytes[static_cast<std::size_t>(k)].push_back(static_cast<unsigned char>(encoded[k]));
            }
            if (!sameLength)
                break;
            for (auto& set : bytes) {
                std::sort(set.begin(), set.end());
                set.erase(std::unique(set.begin(), set.end()), set.end());
                sets.push_back(std::move(set));
            }
            i += static_cast<std::size_t>(used);
        }
        if (sets.empty())
            return;
        // The first, last and middle offset, or the next usable ones.
        const std::size_t n = sets.size();
        std::vector<std::size_t> order = {0, n - 1, n / 2};
        for (std::size_t k = 1; k < n; ++k)
            order.push_back(k);
        for (const std::size_t offset : order) {
            if (count_ == 3)
                break;
            const std::vector<unsigned char>& set = sets[offset];
            if (set.size() > 2)
                continue;
            if (std::any_of(anchors_, anchors_ + count_, [&](const ByteAnchor& a) { return a.offset == offset; }))
                continue;
            // One byte, or two: when they differ in one bit only (the letter cases
            // of ASCII and of most alphabets), that bit is set before comparing.
            const unsigned char a = set.front();
            const unsigned char b = set.back();
            const unsigned char bit = std::has_single_bit(static_cast<unsigned>(a ^ b)) ? a ^ b : 0;
            ByteAnchor& anchor = anchors_[count_++];
            anchor.offset = offset;
            anchor.bit = bit;
            anchor.first = a | bit;
            anchor.second = b | bit;
            span_ = std::max(span_, offset + 1);
        }
        // Unused places repeat the first anchor, so that the search needs no count.
        for (int k = count_; k > 0 && k < 3; ++k)
            anchors_[k] = anchors_[0];
    }

    bool usable() const { return count_ > 0; }

    // The first position p in [from, last] where the key can start, reading up
    // to p + span() - 1 (which must be inside the text), or npos.
    std::size_t next(const char* text, std::size_t from, std::size_t last) const
    {
        return FindAnchored(text, from, last, anchors_);
    }

    // How many bytes from a start the filter looks at.
    std::size_t span() const { return span_; }

private:
    ByteAnchor anchors_[3];
    int count_ = 0;
    std::size_t span_ = 0;
};

// Compacts n bytes of decoded text (valid UTF-8) as CompactAndFold does for the
// shown stream, without folding; 'shown' may be 'text'. Returns the length.
std::size_t Compact(const char* text, std::size_t n, char* shown)
{
    std::size_t in = 0;
    std::size_t out = 0;
    while (in < n) {
        if (n - in >= 16) {
            // Sixteen bytes without a control: ASCII 32..126, line ends, and the
            // bytes of characters beyond ASCII other than U+0080..U+009F (C2 xx).
            Bytes16 bytes;
            std::memcpy(&bytes, text + in, 16);
            const Bytes16 lineEnd = (Bytes16)((bytes == '\r') | (bytes == '\n'));
            const Bytes16 dropped = (Bytes16)(((bytes < 32) & ~lineEnd) | (bytes == 127) | (bytes == 0xC2));
            if (ByteMask(dropped) == 0) {
                const Bytes16 asShown = (bytes & ~lineEnd) | (lineEnd & '\n');
                std::memcpy(shown + out, &asShown, 16);
                in += 16;
                out += 16;
                continue;
            }
        }
        const std::size_t stop = std::min(n, in + 16);
        while (in < stop) {
            const auto byte = static_cast<unsigned char>(text[in]);
            if (byte < 0x80) {
                shown[out] = static_cast<char>(kFind.shown[byte]);
                out += kFind.keep[byte];
                ++in;
                continue;
            }
            if ((byte & 0xC0u) == 0x80u) {
                // The rest of a character that the sixteen-byte copy began (never
                // one of U+0080..U+009F, which start with C2).
                shown[out++] = static_cast<char>(byte);
                ++in;
                continue;
            }
            char32_t character = 0;
            const int used = DecodeUtf8Character(reinterpret_cast<const unsigned char*>(text + in), n - in,
                                                 character);
            const std::size_t length = used > 0 ? static_cast<std::size_t>(used) : 1;
            if (used > 0 && !(character >= 0x80 && character <= 0x9F)) {
                std::memmove(shown + out, text + in, length);
                out += length;
            }
            in += length;
        }
    }
    return out;
}

// Number of Line's line ends: CR, LF, and the pair CR LF as one.
inline bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Whether the first 2 KiB of [text, text + n) (all of it, if shorter) are ASCII.
bool StartsAscii(const char* text, std::size_t n)
{
    const std::size_t length = std::min<std::size_t>(n, 2048);
    Bytes16 any = {};
    std::size_t i = 0;
    for (; i + 16 <= length; i += 16) {
        Bytes16 bytes;
        std::memcpy(&bytes, text + i, 16);
        any |= bytes;
    }
    unsigned char high = 0;
    for (; i < length; ++i)
        high |= static_cast<unsigned char>(text[i]);
    return ((ByteMask(any) | (high & 0x80u)) == 0);
}

// Compacts n bytes of decoded text like CompactAndFold, but folds only the
// lines where 'filter' says the key can start, and the first and last line
// (which may continue the text before or after): every other line is left empty
// in the folded stream, its line end kept, so both streams still hold the same
// line ends. A search of the folded stream finds the same lines.
Compacted CompactAndFoldCandidates(const char* text, std::size_t n, char* shown, char* folded,
                                   const KeyFilter& filter)
{
    const std::size_t m = Compact(text, n, shown);
    const void* firstEnd = std::memchr(shown, '\n', m);
    if (firstEnd == nullptr)
        return {m, FoldInto(shown, m, folded)};
    const auto middle = static_cast<std::size_t>(static_cast<const char*>(firstEnd) - shown) + 1;
    const auto lastStart =
        static_cast<std::size_t>(static_cast<const char*>(::memrchr(shown, '\n', m)) - shown) + 1;
    std::size_t out = FoldInto(shown, middle, folded);
    std::size_t at = middle;
    const std::size_t span = filter.span();
    while (at < lastStart) {
        // A match ends before lastStart - 1, the last line end.
        const std::size_t candidate = lastStart - at > span
            ? filter.next(shown, at, lastStart - 1 - span) : std::string_view::npos;
        const std::size_t lineStart = candidate == std::string_view::npos ? lastStart : [&] {
            const void* before = ::memrchr(shown + at, '\n', candidate - at);
            return before == nullptr ? at : static_cast<std::size_t>(static_cast<const char*>(before) - shown) + 1;
        }();
        const std::size_t emptyLines = CountNewlines(shown + at, lineStart - at);
        std::memset(folded + out, '\n', emptyLines);
        out += emptyLines;
        if (candidate == std::string_view::npos)
            break;
        const auto lineEnd = static_cast<std::size_t>(
            static_cast<const char*>(std::memchr(shown + candidate, '\n', lastStart - candidate)) - shown) + 1;
        out += FoldInto(shown + lineStart, lineEnd - lineStart, folded + out);
        at = lineEnd;
    }
    out += FoldInto(shown + lastStart, m - lastStart, folded + out);
    return {m, out};
}

// Two texts with the same line-end bytes in the same order (the text as shown
// and its case folding): from a pair of positions at the same line start, finds
// the position in the second text of a line start in the first.
class LinePairing {
public:
    void reset() { first_ = second_ = 0; }
    void set(std::size_t first, std::size_t second)
    {
        first_ = first;
        second_ = second;
    }
    // 'lineStart' (in 'first', at or after the last position) is 0 or follows a line end.
    std::size_t secondAt(const char* first, const char* second, std::size_t secondSize, std::size_t lineStart)
    {
        while (first_ < lineStart) {
            first_ = NextLineEnd(first, first_, lineStart) + 1;
            second_ = NextLineEnd(second, second_, secondSize) + 1;
        }
        return second_;
    }
    // The same for texts whose only line end is '\n' (the streams of Find in
    // Files): the line ends are counted in the first and skipped in the second.
    std::size_t secondAtNewline(const char* first, const char* second, std::size_t secondSize,
                                std::size_t lineStart)
    {
        if (first_ < lineStart) {
            for (std::size_t lines = CountNewlines(first + first_, lineStart - first_); lines > 0; --lines)
                second_ = static_cast<std::size_t>(
                    static_cast<const char*>(std::memchr(second + second_, '\n', secondSize - second_)) - second) + 1;
            first_ = lineStart;
        }
        return second_;
    }
    std::size_t second() const { return second_; }

    static std::size_t NextLineEnd(const char* text, std::size_t from, std::size_t end)
    {
        while (from < end && text[from] != '\n' && text[from] != '\r')
            ++from;
        return from;
    }

private:
    std::size_t first_ = 0;
    std::size_t second_ = 0;
};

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
class LineFinder {
public:
    LineFinder(std::string_view key, const KeyFilter& filter, const std::string& fileName, RunObserver& observer,
               Scratch& shownRoom, Scratch& foldedRoom)
        : key_(key), filter_(filter), fileName_(fileName), observer_(observer),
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

    // Takes the 'size' decoded bytes just put into decodeArea().
    void feed(std::size_t size)
    {
        if (searchesCandidates(size))
            return;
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
    bool searchesCandidates(std::size_t& size)
    {
        if (!filter_.usable() || carriedMatched_ || carriedCut_)
            return false;
        char* const text = shownBuffer_;
        char* const block = text + carriedShown_;
        // Without a byte that a line drops the block reads as compacted text (but
        // for its line ends, CR or LF here, which no match holds); with one, it is
        // compacted, so that a match around a dropped byte is found.
        if (HoldsDroppedByte(block, size))
            size = Compact(block, size, block);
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
        observer_.resultLine(line);
        observer_.resultLine(fileName_);
        ++found_;
    }

public:
    std::int64_t found() const { return found_; }

private:
    const std::string_view key_;
    const KeyFilter& filter_;
    const std::string& fileName_;
    RunObserver& observer_;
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
};

// A key can only match when it is valid UTF-8 and holds at least one character
// and only characters that can be part of a collected line.
bool KeyCanMatch(std::string_view key)
{
    if (key.empty() || !IsValidUtf8(key))
        return false;
    const std::vector<char32_t> characters = CharactersOf(key);
    return std::none_of(characters.begin(), characters.end(),
                        [](char32_t c) { return c < 32 || (c >= 127 && c <= 0x9F); });
}

// A line longer than the shown length is cut and marked, as Find in Files does:
// a viewer cannot lay out megabytes of one line in reasonable time.
void AddNumberedLine(RunObserver& observer, long long number, std::string_view line)
{
    std::string text = std::to_string(number);
    text.append(": ");
    if (line.size() > kShownLineLength)
        text.append(CutAtCharacter(line.data(), line.size(), kShownLineLength)).append(kCutMark);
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

// Reads a file in blocks and hands them on decoded to UTF-8. The first block
// decides the encoding (see DetectEncoding); a byte order mark is left out.
class DecodingReader {
public:
    // 'size': the file's size as seen just before, or -1. A short read that
    // brings the bytes read to that size is taken as the end: a small file is
    // then read in one call, not two.
    DecodingReader(File& file, std::size_t blockSize, Scratch& raw, std::int64_t size = -1)
        : file_(file), blockSize_(blockSize), raw_(raw.room(blockSize)), size_(size)
    {
    }

    // Room that next() needs at 'out'.
    std::size_t room() const { return TextDecoder::MaxOutput(blockSize_); }

    // Decodes the next block to out; the bytes written, 0 at the end of the file,
    // -1 when reading fails (errno tells why).
    std::int64_t next(char* out)
    {
        while (!ended_) {
            const std::int64_t got = atSize_ ? 0 : file_.read(raw_, blockSize_);
            if (got < 0)
                return -1;
            if (got == 0) {
                ended_ = true;
                return static_cast<std::int64_t>(decoder_.finish(out));
            }
            read_ += got;
            atSize_ = static_cast<std::size_t>(got) < blockSize_ && read_ == size_;
            const std::string_view block(raw_, static_cast<std::size_t>(got));
            std::size_t skip = 0;
            std::size_t known = 0;   // bytes after skip that detection found valid
            if (first_) {
                first_ = false;
                const bool wholeFile = block.size() < blockSize_ && block.size() <= kEncodingSampleSize;
                const std::string_view sample = block.substr(0, kEncodingSampleSize);
                std::size_t valid = 0;
                decoder_ = TextDecoder(DetectEncoding(sample, wholeFile, valid));
                const bool utf16 = decoder_.encoding() == TextEncoding::Utf16LE
                    || decoder_.encoding() == TextEncoding::Utf16BE;
                // NUL bytes without UTF-16: a binary file. Only its ASCII bytes are
                // text; the others would read as letters of a legacy encoding and
                // match words that are not there.
                binary_ = !utf16 && std::memchr(sample.data(), '\0', sample.size()) != nullptr;
                if (binary_)
                    decoder_ = TextDecoder(TextEncoding::Windows1252);
                else
                    skip = ByteOrderMarkLength(block, decoder_.encoding());
                known = valid > skip && !binary_ ? valid - skip : 0;
            }
            if (binary_) {
                // A byte beyond ASCII becomes a control character, which no line keeps.
                for (char& byte : std::span(raw_, static_cast<std::size_t>(got)))
                    if (static_cast<unsigned char>(byte) >= 0x80)
                        byte = '\x01';
            }
            const std::size_t written = decoder_.decode(block.data() + skip, block.size() - skip, out, known);
            if (written > 0)
                return static_cast<std::int64_t>(written);
        }
        return 0;
    }

private:
    File& file_;
    const std::size_t blockSize_;
    char* const raw_;
    TextDecoder decoder_{TextEncoding::Utf8};
    const std::int64_t size_;
    std::int64_t read_ = 0;
    bool atSize_ = false;
    bool first_ = true;
    bool ended_ = false;
    bool binary_ = false;
};

}  // namespace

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

SearchBuffers::SearchBuffers() = default;
SearchBuffers::~SearchBuffers() = default;

SearchBuffers::Storage& SearchBuffers::storage()
{
    if (!storage_)
        storage_ = std::make_unique<Storage>();
    return *storage_;
}

void SearchBuffers::checkAbandoned() const
{
    if (abandon_ != nullptr && abandon_->load(std::memory_order_relaxed))
        throw SearchAbandoned{};
}

std::string FindInFilesKey(const std::string& searchText)
{
    return FoldCaseUtf8(searchText);
}

std::string NumberOfLineKey(const std::string& searchText)
{
    return FoldCaseUtf8(searchText);
}

// Memory can only run out on a line too long to hold (or its result line); the
// error then names the file instead of leaving a bare "out of memory".
std::int64_t FindInFile(const Folder& folder, const std::string& name, std::string_view key,
                        RunObserver& observer)
{
    SearchBuffers buffers;
    return FindInFile(folder, name, key, observer, buffers);
}

std::int64_t FindInFile(const Folder& folder, const std::string& name, std::string_view key,
                        RunObserver& observer, SearchBuffers& buffers)
try {
    std::int64_t size = -1;
    const Entry entry = Classify(folder, name, size);
    // A pipe or device is no text file and could block or never end.
    if (entry == Entry::Missing || entry == Entry::Folder || entry == Entry::Other)
        return 0;
    File file = folder.openForReading(name);
    if (!file.valid())
        throw InOutError::fromErrno(errno, name);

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
                throw InOutError::fromErrno(errno, name);
            if (got == 0)
                return 0;
        }
    }

    LineFinder finder(key, filter, name, observer, room.shown, room.folded);
    DecodingReader reader(file, kReadBlockSize, room.raw, size);
    for (;;) {
        buffers.checkAbandoned();
        const std::int64_t got = reader.next(finder.decodeArea());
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
    std::int64_t size = -1;
    const Entry entry = Classify(folder, name, size);
    if (entry == Entry::Missing || entry == Entry::Folder) {
        observer.itemFailedMessage(Message{MessageKind::FileNotFound, {}});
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
    Scratch raw;
    DecodingReader reader(file, BlockSizeFor(file, kLineReadBlock), raw);
    auto buffer = std::make_unique_for_overwrite<char[]>(reader.room());
    for (;;) {
        const std::int64_t got = reader.next(buffer.get());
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
{
    SearchBuffers buffers;
    NumberOfLine(folder, name, key, observer, buffers);
}

void NumberOfLine(const Folder& folder, const std::string& name, std::string_view key,
                  RunObserver& observer, SearchBuffers& buffers)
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
                throw FileOpenError(path, errno);
            if (got == 0)
                break;
            search.feed(buffer, buffer + got);
        }
        search.finish();
    }
    room.afterFile();
    file.close();

    observer.noticeMessage(Message{search.anyFound() ? MessageKind::SearchFinished : MessageKind::StringNotFound, {}});
} catch (const std::bad_alloc&) {
    throw OutOfMemoryError(folder.pathOf(name));
}

}  // namespace vantor
