// Upper case under the user's locale through NLS (LCMapStringEx with linguistic
// casing under the user's default locale, so that a Turkish user's i gives İ).
// Texts are UTF-8. In the C runtime's "C" locale (before UseSystemLocale) only
// ASCII letters have cases and every other byte stands for itself, as the C
// locale's rules have it.
#include "platform/TextCase.h"

#include <windows.h>

#include <clocale>
#include <unordered_map>

#include "platform/PerThread.h"
#include "util/Utf8.h"

namespace vantor {

namespace {

// A byte that does not decode stands for itself, above every Unicode value, so it
// only ever equals the same byte.
constexpr char32_t kRawByteBase = 0x110000;

// The upper case of every character of planes 0 and 1 under one locale, taken
// from NLS in one call per plane; kept per thread and rebuilt only when the C
// runtime's locale changes.
struct UpperTable {
    bool built = false;
    std::string crtLocale;
    bool asciiOnly = true;
    std::vector<char16_t> bmp;                       // 65536 entries
    std::unordered_map<char32_t, char32_t> beyond;   // plane 1, only those that change
};

void Build(UpperTable& table)
{
    table.asciiOnly = table.crtLocale == "C" || table.crtLocale.empty();
    table.bmp.assign(0x10000, u'\0');
    for (char32_t c = 0; c < 0x10000; ++c)
        table.bmp[c] = static_cast<char16_t>(c >= 'a' && c <= 'z' ? c - 32 : c);
    table.beyond.clear();
    if (table.asciiOnly)
        return;
    const DWORD flags = LCMAP_UPPERCASE | LCMAP_LINGUISTIC_CASING;
    // Plane 0 without the surrogates and NUL (which ends no text here, but
    // keeps the call simple), then plane 1 as surrogate pairs.
    std::u16string plane0;
    for (char32_t c = 1; c < 0x10000; ++c)
        plane0.push_back(static_cast<char16_t>(c >= 0xD800 && c <= 0xDFFF ? u' ' : c));
    std::u16string upper0(plane0.size(), u'\0');
    if (LCMapStringEx(LOCALE_NAME_USER_DEFAULT, flags, reinterpret_cast<LPCWSTR>(plane0.data()),
                      static_cast<int>(plane0.size()), reinterpret_cast<LPWSTR>(upper0.data()),
                      static_cast<int>(upper0.size()), nullptr, nullptr, 0)
        == static_cast<int>(plane0.size())) {
        for (char32_t c = 1; c < 0x10000; ++c)
            if (!(c >= 0xD800 && c <= 0xDFFF))
                table.bmp[c] = upper0[c - 1];
    }
    std::u16string plane1;
    for (char32_t v = 0; v < 0x10000; ++v) {
        plane1.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
        plane1.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    }
    std::u16string upper1(plane1.size(), u'\0');
    if (LCMapStringEx(LOCALE_NAME_USER_DEFAULT, flags, reinterpret_cast<LPCWSTR>(plane1.data()),
                      static_cast<int>(plane1.size()), reinterpret_cast<LPWSTR>(upper1.data()),
                      static_cast<int>(upper1.size()), nullptr, nullptr, 0)
        == static_cast<int>(plane1.size())) {
        for (char32_t v = 0; v < 0x10000; ++v) {
            const char16_t high = upper1[2 * v];
            const char16_t low = upper1[2 * v + 1];
            if (high < 0xD800 || high > 0xDBFF || low < 0xDC00 || low > 0xDFFF)
                continue;
            const char32_t mapped = 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (low - 0xDC00);
            if (mapped != 0x10000 + v)
                table.beyond.emplace(0x10000 + v, mapped);
        }
    }
}

const UpperTable& CurrentTable()
{
    UpperTable& table = detail::PerThread<UpperTable>();
    const char* name = std::setlocale(LC_CTYPE, nullptr);
    const std::string_view current = name != nullptr ? name : "";
    if (!table.built || table.crtLocale != current) {
        table.crtLocale = std::string(current);
        Build(table);
        table.built = true;
    }
    return table;
}

char32_t Upper(const UpperTable& table, char32_t c)
{
    if (c < 0x10000)
        return table.bmp[c];
    const auto found = table.beyond.find(c);
    return found == table.beyond.end() ? c : found->second;
}

// The character at p: its length (0 when the bytes form none) and its value.
// In the ASCII-only locale every byte above 127 forms none.
std::size_t CharacterAt(const UpperTable& table, const char* p, const char* end, char32_t& c)
{
    const auto byte = static_cast<unsigned char>(*p);
    if (byte < 0x80) {
        c = byte;
        return 1;
    }
    if (table.asciiOnly)
        return 0;
    const int used = DecodeUtf8Character(reinterpret_cast<const unsigned char*>(p),
                                         static_cast<std::size_t>(end - p), c);
    return used > 0 ? static_cast<std::size_t>(used) : 0;
}

}  // namespace

std::string LocaleUpper(std::string_view text)
{
    const UpperTable& table = CurrentTable();
    std::string result;
    result.reserve(text.size());
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        char32_t c = 0;
        const std::size_t used = CharacterAt(table, p, end, c);
        if (used == 0) {
            result += *p++;
            continue;
        }
        char encoded[4];
        result.append(encoded, EncodeUtf8(Upper(table, c), encoded));
        p += used;
    }
    return result;
}

void ToCaseUnits(std::string_view text, CaseUnits& out)
{
    const UpperTable& table = CurrentTable();
    out.units.clear();
    out.offsets.clear();
    out.units.reserve(text.size());
    out.offsets.reserve(text.size() + 1);
    const char* const begin = text.data();
    const char* p = begin;
    const char* const end = p + text.size();
    while (p < end) {
        out.offsets.push_back(static_cast<std::size_t>(p - begin));
        char32_t c = 0;
        const std::size_t used = CharacterAt(table, p, end, c);
        if (used == 0) {
            out.units.push_back(kRawByteBase + static_cast<unsigned char>(*p));
            ++p;
        } else {
            out.units.push_back(Upper(table, c));
            p += used;
        }
    }
    out.offsets.push_back(text.size());
}

void UseSystemLocale()
{
    static const bool done = [] {
        std::setlocale(LC_ALL, "");
        return true;
    }();
    (void)done;
}

}  // namespace vantor
