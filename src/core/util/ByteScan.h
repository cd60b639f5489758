#pragma once
// The scans that the text searches make over every byte they read, thirty-two
// bytes at a time on processors with AVX2 (chosen once, when the program runs),
// sixteen otherwise. Both widths give the same answers.
#include <cstddef>
#include <string_view>

namespace vantor {

// One byte position of a key where its case variants differ in at most one bit:
// the byte at 'offset', with 'bit' or-ed in, is 'first' or 'second'.
struct ByteAnchor {
    std::size_t offset = 0;
    unsigned char bit = 0;
    unsigned char first = 0;
    unsigned char second = 0;
};

enum class ScanWidth { Best, Sixteen, ThirtyTwo };

// Whether this processor can scan thirty-two bytes at a time.
bool CanScanThirtyTwo();

// The first p in [from, last] where all three anchors hold at p + offset, or
// npos; the text must be readable up to last + the largest offset.
std::size_t FindAnchored(const char* text, std::size_t from, std::size_t last, const ByteAnchor (&anchors)[3],
                         ScanWidth width = ScanWidth::Best);

// Whether [text, text + n) holds a byte that a collected line drops: a control
// other than CR and LF, DEL, or the lead byte C2 that U+0080..U+009F share with
// some printable characters.
bool HoldsDroppedByte(const char* text, std::size_t n, ScanWidth width = ScanWidth::Best);

// The line ends in [text, text + n): each LF, and each CR not followed by an LF
// (so CR LF counts once); a CR as the last byte counts.
std::size_t CountLineEnds(const char* text, std::size_t n, ScanWidth width = ScanWidth::Best);

// HoldsDroppedByte and CountLineEnds in one pass: the line ends of [text, text +
// n), or npos when it holds a byte that a collected line drops.
std::size_t LineEndsUnlessDropped(const char* text, std::size_t n, ScanWidth width = ScanWidth::Best);

// How many bytes from the start of [text, text + n) are ASCII, counted in whole
// steps of 64: a multiple of 64, all of them below 0x80.
std::size_t AsciiRunOf64(const char* text, std::size_t n, ScanWidth width = ScanWidth::Best);

// The same for text that a collected line keeps as it is: how many bytes from
// the start are printable ASCII (32 to 126) or CR or LF, in whole steps of 64.
// Such text is valid UTF-8 and holds no byte that a line drops.
std::size_t PlainAsciiRunOf64(const char* text, std::size_t n, ScanWidth width = ScanWidth::Best);

// Whether every byte of [text, text + n) is below 0x80.
bool IsAscii(const char* text, std::size_t n);

}  // namespace vantor
