// Upper case under the C library's locale (LC_CTYPE): mbrtowc and towupper.
#include "platform/TextCase.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cwchar>
#include <cwctype>

namespace vantor {

namespace {

// A byte that does not decode stands for itself, above every Unicode value, so it
// only ever equals the same byte.
constexpr char32_t kRawByteBase = 0x110000;

// What each byte means at the start of a character under one LC_CTYPE. Building it
// costs 256 conversions, so it is kept per thread and rebuilt only when the
// locale's name changes.
struct CaseTable {
    // Single is a whole character, Lead begins a longer one, and Invalid can do neither. In UTF-8,
    // 0x41 is Single, 0xC3 is Lead and 0x80 is Invalid.
    enum Kind : unsigned char { Single, Lead, Invalid };
    std::string localeName;
    std::array<Kind, 256> kind{};
    std::array<char32_t, 256> upper{};          // Single: the upper-case character
    std::array<std::string, 256> upperBytes;    // Single: its encoding (or the byte itself)
};

void Build(CaseTable& table)
{
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        std::mbstate_t state{};
        wchar_t wide = 0;
        // Offering one byte with a fresh state sorts it: -2 means more bytes are needed, -1 that
        // no character starts this way. The null byte returns 0 and so counts as Single.
        const std::size_t used = std::mbrtowc(&wide, &byte, 1, &state);
        if (used == static_cast<std::size_t>(-2)) {
            table.kind[b] = CaseTable::Lead;
        } else if (used == static_cast<std::size_t>(-1)) {
            table.kind[b] = CaseTable::Invalid;
            table.upperBytes[b] = std::string(1, byte);
        } else {
            const wchar_t upper = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(wide)));
            table.kind[b] = CaseTable::Single;
            table.upper[b] = static_cast<char32_t>(upper);
            char encoded[MB_LEN_MAX];
            std::mbstate_t outState{};
            const std::size_t length = std::wcrtomb(encoded, upper, &outState);
            // When the locale cannot encode the upper-case form, the byte stands for itself, so
            // LocaleUpper leaves it as it was.
            table.upperBytes[b] = length == static_cast<std::size_t>(-1)
                ? std::string(1, byte) : std::string(encoded, length);
        }
    }
}

const CaseTable& CurrentTable()
{
    // The returned reference belongs to the calling thread. A later call on that thread refills
    // the same table if the locale has changed, so it should not be kept across such a change.
    thread_local CaseTable table;
    thread_local bool built = false;
    // A null argument only asks for the name. The table stores a copy of it, because the C library
    // may reuse that string.
    const char* name = std::setlocale(LC_CTYPE, nullptr);
    const std::string_view current = name != nullptr ? name : "";
    if (!built || table.localeName != current) {
        table.localeName = std::string(current);
        Build(table);
        built = true;
    }
    return table;
}

// Decodes one character at p (a lead byte); length 0 when the bytes do not form one.
std::size_t DecodeAt(const char* p, const char* end, wchar_t& wide)
{
    std::mbstate_t state{};
    const std::size_t used = std::mbrtowc(&wide, p, static_cast<std::size_t>(end - p), &state);
    // Covers an invalid sequence, one cut off by the end of the text, and a null character.
    // Callers then treat the lead byte as a raw byte.
    if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2) || used == 0)
        return 0;
    return used;
}

}  // namespace

std::string LocaleUpper(std::string_view text)
{
    const CaseTable& table = CurrentTable();
    std::string result;
    result.reserve(text.size());
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const auto byte = static_cast<unsigned char>(*p);
        // Single and Invalid bytes both need just a table lookup, so plain text takes this branch
        // without any conversion call.
        if (table.kind[byte] != CaseTable::Lead) {
            result += table.upperBytes[byte];
            ++p;
            continue;
        }
        wchar_t wide = 0;
        const std::size_t used = DecodeAt(p, end, wide);
        if (used == 0) {
            // Only the lead byte is passed through, since the next byte may start a character of
            // its own: in UTF-8, 0xC3 followed by "a" gives 0xC3 and "A".
            result += *p++;
            continue;
        }
        char encoded[MB_LEN_MAX];
        std::mbstate_t state{};
        const std::size_t length = std::wcrtomb(
            encoded, static_cast<wchar_t>(std::towupper(static_cast<wint_t>(wide))), &state);
        // An upper-case form that cannot be encoded leaves the original bytes in place. One that
        // can may take more or fewer bytes than the original, so the result's length can differ
        // from the text's.
        if (length == static_cast<std::size_t>(-1))
            result.append(p, used);
        else
            result.append(encoded, length);
        p += used;
    }
    return result;
}

// Units are for comparing and offsets lead back to the text: unit i covers the bytes from
// offsets[i] up to offsets[i + 1]. In UTF-8, "éa" gives two units and the offsets 0, 2 and 3.
void ToCaseUnits(std::string_view text, CaseUnits& out)
{
    const CaseTable& table = CurrentTable();
    out.units.clear();
    out.offsets.clear();
    out.units.reserve(text.size());
    out.offsets.reserve(text.size() + 1);
    const char* const begin = text.data();
    const char* p = begin;
    const char* const end = p + text.size();
    while (p < end) {
        const auto byte = static_cast<unsigned char>(*p);
        out.offsets.push_back(static_cast<std::size_t>(p - begin));
        switch (table.kind[byte]) {
        case CaseTable::Single:
            out.units.push_back(table.upper[byte]);
            ++p;
            break;
        case CaseTable::Invalid:
            out.units.push_back(kRawByteBase + byte);
            ++p;
            break;
        case CaseTable::Lead: {
            wchar_t wide = 0;
            const std::size_t used = DecodeAt(p, end, wide);
            if (used == 0) {
                // A raw byte 0xC3 becomes 0x1100C3, the same unit an Invalid byte of that value
                // would get.
                out.units.push_back(kRawByteBase + byte);
                ++p;
            } else {
                out.units.push_back(static_cast<char32_t>(std::towupper(static_cast<wint_t>(wide))));
                p += used;
            }
            break;
        }
        }
    }
    // The closing offset gives the last unit its end, so offsets is one longer than units; empty
    // text gives no units and the single offset 0.
    out.offsets.push_back(text.size());
}

void UseSystemLocale()
{
    // A static's initialiser runs once even when several threads arrive together, so later calls
    // leave the locale alone. A null result means the requested locale could not be set, and
    // C.UTF-8 is tried instead.
    static const bool done = [] {
        if (std::setlocale(LC_ALL, "") == nullptr)
            std::setlocale(LC_ALL, "C.UTF-8");
        return true;
    }();
    (void)done;
}

}  // namespace vantor
