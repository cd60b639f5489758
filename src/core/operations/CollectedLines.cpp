#include "operations/CollectedLines.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/CaseRules.h"
#include "util/ByteVectors.h"
#include "util/Utf8.h"

namespace vantor {

namespace {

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

}  // namespace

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

}  // namespace vantor
