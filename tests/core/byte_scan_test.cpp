// The byte scans of the searches, at each width this processor can run, against
// plain loops over the same bytes: random texts from a small alphabet (so that
// line ends, dropped bytes and anchor bytes are frequent), every length across
// the vector widths, every start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "util/ByteScan.h"

using vantor::ByteAnchor;
using vantor::ScanWidth;

namespace {

// The widths to compare: sixteen always, thirty-two where the processor has it.
std::vector<ScanWidth> Widths()
{
    std::vector<ScanWidth> widths = {ScanWidth::Sixteen, ScanWidth::Best};
    if (vantor::CanScanThirtyTwo())
        widths.push_back(ScanWidth::ThirtyTwo);
    return widths;
}

std::string Describe(ScanWidth width)
{
    return width == ScanWidth::Sixteen ? "16" : width == ScanWidth::ThirtyTwo ? "32" : "best";
}

const std::string kAlphabet = std::string("aAbBzZ \r\n\t\x7F\xC2\xC3\x01", 14) + std::string(1, '\0');

std::string RandomText(std::mt19937& random, std::size_t length)
{
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::string text(length, ' ');
    for (char& c : text)
        c = kAlphabet[pick(random)];
    return text;
}

std::size_t ReferenceFindAnchored(std::string_view text, std::size_t from, std::size_t last,
                                  const ByteAnchor (&anchors)[3])
{
    for (std::size_t p = from; p <= last; ++p) {
        bool holds = true;
        for (const ByteAnchor& anchor : anchors) {
            const auto byte = static_cast<unsigned char>(static_cast<unsigned char>(text[p + anchor.offset]) | anchor.bit);
            holds = holds && (byte == anchor.first || byte == anchor.second);
        }
        if (holds)
            return p;
    }
    return std::string_view::npos;
}

bool ReferenceHoldsDroppedByte(std::string_view text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 32 && byte != '\r' && byte != '\n') || byte == 127 || byte == 0xC2)
            return true;
    }
    return false;
}

std::size_t ReferenceCountLineEnds(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n')
            ++count;
        else if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))
            ++count;
    }
    return count;
}

// Both in one: the line ends, or npos for a text with a dropped byte.
std::size_t ReferenceLineEndsUnlessDropped(std::string_view text)
{
    return ReferenceHoldsDroppedByte(text) ? std::string_view::npos : ReferenceCountLineEnds(text);
}

}  // namespace

TEST(ByteScanTest, FindAnchoredFindsWhatALoopFinds)
{
    std::mt19937 random(20261216);
    // Anchors as a key gives them: a letter in both cases (one bit apart), a
    // byte alone, the same anchor twice.
    const ByteAnchor letterA{0, 0x20, 'a', 'a'};
    const ByteAnchor letterB{1, 0x20, 'b', 'b'};
    const ByteAnchor exactZ{2, 0, 'z', 'z'};
    const ByteAnchor lineEnd{3, 0, '\r', '\n'};
    const ByteAnchor letterZFar{40, 0x20, 'z', 'z'};
    const ByteAnchor sets[][3] = {
        {letterA, letterB, exactZ}, {letterA, letterA, letterA}, {letterB, lineEnd, letterA},
        {exactZ, letterZFar, letterA}, {lineEnd, lineEnd, lineEnd},
    };
    for (const ScanWidth width : Widths()) {
        for (const auto& anchors : sets) {
            std::size_t span = 0;
            for (const ByteAnchor& anchor : anchors)
                span = std::max(span, anchor.offset + 1);
            for (int round = 0; round < 400; ++round) {
                const std::size_t length = span + static_cast<std::size_t>(round % 200);
                const std::string text = RandomText(random, length);
                const std::size_t last = length - span;
                const std::size_t from = static_cast<std::size_t>(round) % (last + 1);
                ASSERT_EQ(vantor::FindAnchored(text.data(), from, last, anchors, width),
                          ReferenceFindAnchored(text, from, last, anchors))
                    << "width " << Describe(width) << ", length " << length << ", from " << from;
            }
        }
    }
}

TEST(ByteScanTest, HoldsDroppedByteAndCountLineEndsAgreeWithALoop)
{
    std::mt19937 random(7);
    for (const ScanWidth width : Widths()) {
        for (std::size_t length = 0; length < 700; ++length) {
            // Mostly plain letters and line ends, so that a text without a dropped
            // byte is common and one dropped byte sits at any place.
            std::string text(length, 'a');
            std::uniform_int_distribution<int> kind(0, 9);
            for (char& c : text) {
                const int k = kind(random);
                c = k < 6 ? "aBz ."[k % 5] : k < 8 ? '\n' : '\r';
            }
            if (length > 0 && length % 3 == 0)
                text[random() % length] = "\t\x7F\xC2\x01"[length % 4];
            const std::string what = "width " + Describe(width) + ", length " + std::to_string(length);
            EXPECT_EQ(vantor::HoldsDroppedByte(text.data(), text.size(), width), ReferenceHoldsDroppedByte(text))
                << what;
            EXPECT_EQ(vantor::CountLineEnds(text.data(), text.size(), width), ReferenceCountLineEnds(text)) << what;
            EXPECT_EQ(vantor::LineEndsUnlessDropped(text.data(), text.size(), width),
                      ReferenceLineEndsUnlessDropped(text))
                << what;
            // Random bytes of every kind too.
            const std::string mixed = RandomText(random, length);
            EXPECT_EQ(vantor::HoldsDroppedByte(mixed.data(), mixed.size(), width), ReferenceHoldsDroppedByte(mixed))
                << what << ", mixed";
            EXPECT_EQ(vantor::CountLineEnds(mixed.data(), mixed.size(), width), ReferenceCountLineEnds(mixed))
                << what << ", mixed";
            EXPECT_EQ(vantor::LineEndsUnlessDropped(mixed.data(), mixed.size(), width),
                      ReferenceLineEndsUnlessDropped(mixed))
                << what << ", mixed";
        }
    }
}

// The ASCII run stops at the 64-byte step that holds the first byte from 0x80
// up, wherever in the step it is; a text with such a byte anywhere is not ASCII.
TEST(ByteScanTest, AsciiRunsStopAtTheFirstHighByte)
{
    for (const ScanWidth width : Widths()) {
        for (std::size_t length = 0; length < 400; length += 7) {
            const std::string plain(length, 'q');
            EXPECT_EQ(vantor::AsciiRunOf64(plain.data(), length, width), length / 64 * 64)
                << "width " << Describe(width) << ", length " << length;
            EXPECT_TRUE(vantor::IsAscii(plain.data(), length)) << "length " << length;
            for (std::size_t high = 0; high < length; high += 5) {
                std::string text = plain;
                text[high] = static_cast<char>(high % 2 == 0 ? 0x80 : 0xFF);
                EXPECT_EQ(vantor::AsciiRunOf64(text.data(), length, width), std::min(high / 64, length / 64) * 64)
                    << "width " << Describe(width) << ", length " << length << ", high byte at " << high;
                EXPECT_FALSE(vantor::IsAscii(text.data(), length)) << "length " << length << ", high byte at " << high;
            }
        }
    }
}

// Each lane counts at most 255 line ends before the lanes are summed: a long run
// of nothing but line ends must not wrap a lane.
TEST(ByteScanTest, CountLineEndsOverLongRunsOfLineEnds)
{
    for (const ScanWidth width : Widths()) {
        for (const std::string& piece : {std::string("\n"), std::string("\r\n"), std::string("\r")}) {
            std::string text;
            for (int i = 0; i < 20000; ++i)
                text += piece;
            EXPECT_EQ(vantor::CountLineEnds(text.data(), text.size(), width), 20000u)
                << "width " << Describe(width) << ", piece " << piece.size();
            EXPECT_EQ(vantor::LineEndsUnlessDropped(text.data(), text.size(), width), 20000u)
                << "width " << Describe(width) << ", piece " << piece.size();
        }
    }
}

// The plain run stops at the 64-byte step that holds the first byte other than
// printable ASCII, CR and LF: each kind of such byte (controls, DEL, bytes from
// 0x80 up, the edges 31 and 127 of the printable range) at every place.
TEST(ByteScanTest, PlainAsciiRunsStopAtTheFirstByteOtherThanTextAndLineEnds)
{
    const std::string others = std::string("\t\x01\x1F\x7F\x80\xC2\xFF", 7) + std::string(1, '\0');
    std::mt19937 random(2026);
    for (const ScanWidth width : Widths()) {
        for (std::size_t length = 0; length < 400; length += 7) {
            std::string plain(length, 'q');
            for (std::size_t i = 0; i < length; ++i)
                plain[i] = " ~azAZ09\r\n"[random() % 10];
            EXPECT_EQ(vantor::PlainAsciiRunOf64(plain.data(), length, width), length / 64 * 64)
                << "width " << Describe(width) << ", length " << length;
            for (std::size_t at = 0; at < length; at += 3) {
                std::string text = plain;
                text[at] = others[at % others.size()];
                EXPECT_EQ(vantor::PlainAsciiRunOf64(text.data(), length, width), std::min(at / 64, length / 64) * 64)
                    << "width " << Describe(width) << ", length " << length << ", byte "
                    << static_cast<int>(static_cast<unsigned char>(text[at])) << " at " << at;
            }
        }
    }
}
