#pragma once
// Find in Files' collected lines: decoded text compacted into the characters a
// line keeps (every printable one; CR and LF become '\n', the other controls are
// dropped), and folded for the search, sixteen bytes at a time where it can.
#include <cstddef>

#include "operations/KeyMatching.h"

namespace vantor {

// The lengths of the two streams a compaction wrote.
struct Compacted {
    std::size_t shown;
    std::size_t folded;
};

// Compacts n bytes of decoded text (valid UTF-8) into the collected characters as
// shown and their case folding: CR and LF become '\n' in both, control characters
// (below 32, DEL, U+0080..U+009F) are dropped. 'shown' may be 'text' itself (it
// never runs ahead of it). The folded text may be longer or shorter than the
// shown one, but holds the same line ends in the same order.
Compacted CompactAndFold(const char* text, std::size_t n, char* shown, char* folded);

// Compacts n bytes of decoded text (valid UTF-8) as CompactAndFold does for the
// shown stream, without folding; 'shown' may be 'text'. Returns the length.
std::size_t Compact(const char* text, std::size_t n, char* shown);

// Whether the first 2 KiB of [text, text + n) (all of it, if shorter) are ASCII.
bool StartsAscii(const char* text, std::size_t n);

// Compacts n bytes of decoded text like CompactAndFold, but folds only the
// lines where 'filter' says the key can start, and the first and last line
// (which may continue the text before or after): every other line is left empty
// in the folded stream, its line end kept, so both streams still hold the same
// line ends. A search of the folded stream finds the same lines.
Compacted CompactAndFoldCandidates(const char* text, std::size_t n, char* shown, char* folded,
                                   const KeyFilter& filter);

}  // namespace vantor
