#pragma once
// Where any of a few keys can start, in one pass over the text: each key given by
// its three byte anchors (util/ByteScan's ByteAnchor, as a KeyFilter holds them),
// all of them tested on the same bytes at once, thirty-two bytes at a time with
// AVX2, sixteen otherwise. A pattern with an alternation needs this: one scan
// per branch would read each block once for every branch.
#include <cstddef>

#include "util/ByteScan.h"

namespace vantor {

// The most keys one scan tests.
constexpr std::size_t kMostAnchorSets = 4;

// The first p in [from, last] where, for at least one of the 'count' keys (1 to
// kMostAnchorSets), all three of its anchors hold at p + offset; or npos. The
// text must be readable up to last + the largest offset of all the keys. The
// answer is the smallest of FindAnchored's answers for the keys one by one.
// With stopsAtDropped, a p in [from, last] holding a byte that a collected line
// drops (see HoldsDroppedByte) is such a place too.
std::size_t FindAnyAnchored(const char* text, std::size_t from, std::size_t last, const ByteAnchor (*keys)[3],
                            std::size_t count, bool stopsAtDropped = false, ScanWidth width = ScanWidth::Best);

}  // namespace vantor
