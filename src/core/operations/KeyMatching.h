#pragma once
// Finding the search key in text: the key as searched, its case folding, and the
// quick filter and byte search that find where it can occur.
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "util/ByteScan.h"

namespace vantor {

// The search text (UTF-8) as Find in Files and Number of Line compare it: its
// Unicode simple case folding.
std::string SearchKey(const std::string& searchText);

// A key can only match when it is valid UTF-8 and holds at least one character
// and only characters that can be part of a collected line.
bool KeyCanMatch(std::string_view key);

// First occurrence of key (at least one byte) in [text, text + size), or null.
// Sixteen positions at a time, a candidate needs the key's first and last byte in
// place; only candidates are compared in full. Far faster than memmem for the
// short keys typed into a search field.
const char* FindKey(const char* text, std::size_t size, std::string_view key);

// The case folding of n bytes of decoded text (valid UTF-8) into 'to' (room for
// 2 n bytes); every character is kept, line ends and controls included. Returns
// the folded length.
std::size_t FoldInto(const char* from, std::size_t n, char* to);

// A quick test for where the key can start in unfolded text. Every character
// that folds to a key character is one of that character's case variants; while
// those all have the same length in UTF-8, a match of the key's first characters
// has the same bytes at the same offsets as one of their variants. The filter
// holds up to three such offsets, each with the bytes its variants have there
// (at most two). Only where all three hold can the key begin; the rest of the
// text needs no folding.
class KeyFilter {
public:
    explicit KeyFilter(std::string_view key);

    bool usable() const { return count_ > 0; }

    // The first position p in [from, last] where the key can start, reading up
    // to p + span() - 1 (which must be inside the text), or npos.
    std::size_t next(const char* text, std::size_t from, std::size_t last) const
    {
        return FindAnchored(text, from, last, anchors_);
    }

    // How many bytes from a start the filter looks at.
    std::size_t span() const { return span_; }
    // The three byte places it tests (unused ones repeat the first).
    const ByteAnchor (&anchors() const)[3] { return anchors_; }

private:
    ByteAnchor anchors_[3];
    int count_ = 0;
    std::size_t span_ = 0;
};

// The line ends ('\n') in [p, p + n): of Find in Files' compacted streams, where
// each CR and LF of the text is one '\n'.
std::size_t CountNewlines(const char* p, std::size_t n);

// A line end of decoded text: CR or LF (Number of Line takes the pair CR LF as one).
inline bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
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

}  // namespace vantor
