#pragma once
// What the benchmark data holds, shared by the generator and the benchmark
// programs so that both agree on the searched word and the folder names.

namespace vantor::bench {

// The word that about one line in a thousand holds, in one of three letter cases.
// It is longer than any filler word, so it never appears by accident.
inline constexpr const char* kWord = "zyxomantic";
// The word of the UTF-8 and UTF-16 trees: kWord with its vowels accented as the
// filler words there are (see generate_data), in the same three letter cases.
inline constexpr const char* kUnicodeWord = "zyx\xC3\xB6m\xC3\xA4ntic";   // zyxömäntic
// What Replace String puts in its place.
inline constexpr const char* kOther = "Xenolith";

// Folders and files under the data folder.
inline constexpr const char* kTextCrLf = "text-crlf";
inline constexpr const char* kTextLf = "text-lf";
inline constexpr const char* kTextUtf8 = "text-utf8";
inline constexpr const char* kTextUtf16 = "text-utf16";
inline constexpr const char* kNames = "names";
inline constexpr const char* kCopy = "copy";
inline constexpr const char* kBig = "big";
inline constexpr const char* kBigFile = "big.txt";
inline constexpr const char* kMix = "mix";
inline constexpr const char* kSmall = "small";
inline constexpr const char* kTree = "tree";
inline constexpr const char* kTreeNames = "tree-names";
inline constexpr const char* kManifest = "manifest.txt";
// The tree of the pattern cases: filler lines, some holding a word that starts
// with kPatternPrefix, the Latin or the accented word, or a date.
inline constexpr const char* kPatterns = "patterns";
inline constexpr const char* kPatternPrefix = "zebra";
inline constexpr const char* kLatinWord = "quokka";
inline constexpr const char* kAccentedWord = "k\xC3\xA4sek\xC3\xBC" "che";   // käseküche

}  // namespace vantor::bench
