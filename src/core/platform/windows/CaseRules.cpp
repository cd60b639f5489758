// Case folding and case mapping through Windows's own NLS functions: LCMapStringEx
// with linguistic casing in the invariant locale (no locale's special rules).
#include "platform/CaseRules.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <unordered_map>

#include "util/Utf8.h"

namespace vantor {

namespace {

// The Cherokee letters are the one script whose folded form is the capital
// letter (the capitals were encoded first): U+13A0..U+13F5.
bool IsCherokeeCapital(char32_t c)
{
    return c >= 0x13A0 && c <= 0x13F5;
}

// Appends c as UTF-16.
void AppendUtf16(std::u16string& out, char32_t c)
{
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

// The text mapped by LCMapStringEx; empty when the call fails.
std::u16string Mapped(const std::u16string& text, DWORD flags, const wchar_t* locale = LOCALE_NAME_INVARIANT)
{
    if (text.empty())
        return {};
    const auto* in = reinterpret_cast<const wchar_t*>(text.data());
    const int length = static_cast<int>(text.size());
    const int needed = LCMapStringEx(locale, flags | LCMAP_LINGUISTIC_CASING, in, length, nullptr, 0, nullptr, nullptr, 0);
    if (needed <= 0)
        return {};
    std::u16string out(static_cast<std::size_t>(needed), u'\0');
    const int got = LCMapStringEx(locale, flags | LCMAP_LINGUISTIC_CASING, in, length,
                                  reinterpret_cast<wchar_t*>(out.data()), needed, nullptr, nullptr, 0);
    if (got <= 0)
        return {};
    out.resize(static_cast<std::size_t>(got));
    return out;
}

// The simple case folding of every character that has one, taken from NLS once:
// the lower case of the upper case (ς→Σ→σ, ſ→S→s, ẞ→ß), with two corrections
// that keep it Unicode's simple folding:
//  - U+0130 (İ) and U+0131 (ı) fold to themselves: their round trip ends in
//    ASCII 'i', which only the Turkic folding allows;
//  - Cherokee folds to its capitals.
// Case mapping is one code unit for one (also for the pairs beyond the BMP),
// so the whole of planes 0 and 1 is mapped in two calls each. Planes 2 and up
// hold no cased letters.
struct FoldTables {
    std::unordered_map<char32_t, char32_t> fold;                 // only those that change
    std::unordered_multimap<char32_t, char32_t> foldedFrom;      // folded -> each other character
};

const FoldTables& Tables()
{
    static const FoldTables tables = [] {
        FoldTables result;
        std::u16string all;
        std::vector<char32_t> characters;
        for (char32_t c = 1; c < 0x20000; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            characters.push_back(c);
            AppendUtf16(all, c);
        }
        const std::u16string upper = Mapped(all, LCMAP_UPPERCASE);
        const std::u16string lower = Mapped(upper, LCMAP_LOWERCASE);
        if (upper.size() != all.size() || lower.size() != all.size())
            return result;   // NLS without case mapping: only ASCII folds (FoldCase)
        std::size_t unit = 0;
        for (const char32_t c : characters) {
            const bool pair = c >= 0x10000;
            auto at = [pair, unit](const std::u16string& text) -> char32_t {
                if (!pair)
                    return text[unit];
                return 0x10000 + ((static_cast<char32_t>(text[unit]) - 0xD800) << 10)
                    + (static_cast<char32_t>(text[unit + 1]) - 0xDC00);
            };
            const char32_t up = at(upper);
            char32_t folded = IsCherokeeCapital(up) ? up : at(lower);
            if (c == 0x130 || c == 0x131)
                folded = c;
            unit += pair ? 2 : 1;
            if (folded != c && folded <= 0x10FFFF && !(folded >= 0xD800 && folded <= 0xDFFF)) {
                result.fold.emplace(c, folded);
                result.foldedFrom.emplace(folded, c);
            }
        }
        return result;
    }();
    return tables;
}

// UTF-8 to UTF-16 without a system call: the text is known to be valid UTF-8.
std::u16string ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t c = 0;
        const int used = DecodeUtf8Character(p + i, text.size() - i, c);
        if (used <= 0)
            break;
        AppendUtf16(out, c);
        i += static_cast<std::size_t>(used);
    }
    return out;
}

std::string ToUtf8(const std::u16string& text)
{
    std::string out;
    char encoded[4];
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        out.append(encoded, EncodeUtf8(c, encoded));
    }
    return out;
}

// Title case of one character: its upper case, except the four Latin digraphs
// that have a title form of their own (ǅ, ǈ, ǋ, ǲ: capital then small letter).
char32_t TitleCase(char32_t c)
{
    switch (c) {
    case 0x1C4: case 0x1C5: case 0x1C6: return 0x1C5;
    case 0x1C7: case 0x1C8: case 0x1C9: return 0x1C8;
    case 0x1CA: case 0x1CB: case 0x1CC: return 0x1CB;
    case 0x1F1: case 0x1F2: case 0x1F3: return 0x1F2;
    default: break;
    }
    std::u16string one;
    AppendUtf16(one, c);
    const std::u16string upper = Mapped(one, LCMAP_UPPERCASE);
    if (upper.size() != one.size())
        return c;
    return upper.size() == 1 ? upper[0]
                             : 0x10000 + ((static_cast<char32_t>(upper[0]) - 0xD800) << 10)
            + (static_cast<char32_t>(upper[1]) - 0xDC00);
}

}  // namespace

char32_t FoldCase(char32_t character)
{
    if (character < 0x80)
        return character >= 'A' && character <= 'Z' ? character + 32 : character;
    const FoldTables& tables = Tables();
    const auto found = tables.fold.find(character);
    return found == tables.fold.end() ? character : found->second;
}

std::vector<char32_t> CaseFoldVariants(char32_t folded)
{
    std::vector<char32_t> variants;
    if (FoldCase(folded) == folded)
        variants.push_back(folded);
    else
        return variants;   // not a folded form: nothing folds to it
    const auto [begin, end] = Tables().foldedFrom.equal_range(folded);
    for (auto it = begin; it != end; ++it)
        variants.push_back(it->second);
    if (folded >= 'a' && folded <= 'z')
        variants.push_back(folded - 32);
    std::sort(variants.begin(), variants.end());
    variants.erase(std::unique(variants.begin(), variants.end()), variants.end());
    return variants;
}

// The lower case of each character (NLS maps one to one): İ gives i, and a
// final capital sigma gives σ, not ς.
std::string LowerCaseUtf8(std::string_view text)
{
    if (!IsValidUtf8(text) || text.empty())
        return std::string(text);
    const std::u16string wide = ToUtf16(text);
    const std::u16string lower = Mapped(wide, LCMAP_LOWERCASE);
    if (lower.size() != wide.size())
        return std::string(text);
    return ToUtf8(lower);
}

std::string FirstUpperUtf8(std::string_view text)
{
    if (!IsValidUtf8(text) || text.empty())
        return std::string(text);
    const std::string lower = LowerCaseUtf8(text);
    char32_t first = 0;
    const int used = DecodeUtf8Character(reinterpret_cast<const unsigned char*>(lower.data()), lower.size(), first);
    char encoded[4];
    const std::size_t length = EncodeUtf8(TitleCase(first), encoded);
    return std::string(encoded, length) + lower.substr(static_cast<std::size_t>(used));
}

}  // namespace vantor
