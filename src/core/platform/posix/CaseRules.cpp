// Case folding and case mapping through ICU.
#include "platform/CaseRules.h"

#include <algorithm>

#include <unicode/uchar.h>
#include <unicode/uset.h>
#include <unicode/ustring.h>

#include "util/Utf8.h"

namespace vantor {

char32_t FoldCase(char32_t character)
{
    if (character < 0x80)
        return character >= 'A' && character <= 'Z' ? character + 32 : character;
    return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(character), U_FOLD_CASE_DEFAULT));
}

std::vector<char32_t> CaseFoldVariants(char32_t folded)
{
    std::vector<char32_t> variants;
    if (folded < 0x80) {
        // ASCII: the letter's two cases, and the few characters beyond ASCII
        // that fold to one (K KELVIN SIGN to k, LONG S to s) are found below.
        if (folded >= 'a' && folded <= 'z')
            variants.push_back(folded - 32);
    }
    // The case-insensitive closure holds every character that folds alike; only
    // those whose simple folding is 'folded' are kept.
    UErrorCode status = U_ZERO_ERROR;
    USet* set = uset_openEmpty();
    uset_add(set, static_cast<UChar32>(folded));
    uset_closeOver(set, USET_CASE_INSENSITIVE);
    const int32_t ranges = uset_getItemCount(set);
    for (int32_t k = 0; k < ranges; ++k) {
        UChar32 start = 0;
        UChar32 end = 0;
        status = U_ZERO_ERROR;
        if (uset_getItem(set, k, &start, &end, nullptr, 0, &status) != 0)
            continue;   // a string of several characters
        for (UChar32 c = start; c <= end; ++c)
            if (FoldCase(static_cast<char32_t>(c)) == folded)
                variants.push_back(static_cast<char32_t>(c));
    }
    uset_close(set);
    std::sort(variants.begin(), variants.end());
    variants.erase(std::unique(variants.begin(), variants.end()), variants.end());
    return variants;
}

namespace {

// UTF-8 to UTF-16 and back through ICU; false when the text is not valid UTF-8.
bool ToUtf16(std::string_view text, std::u16string& out)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    out.assign(text.size() + 1, u'\0');
    u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length,
                  text.data(), static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status))
        return false;
    out.resize(static_cast<std::size_t>(length));
    return true;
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

}  // namespace

std::string LowerCaseUtf8(std::string_view text)
{
    std::u16string wide;
    if (!IsValidUtf8(text) || !ToUtf16(text, wide))
        return std::string(text);
    std::u16string lower(wide.size() * 3 + 1, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = u_strToLower(reinterpret_cast<UChar*>(lower.data()), static_cast<int32_t>(lower.size()),
                                        reinterpret_cast<const UChar*>(wide.data()),
                                        static_cast<int32_t>(wide.size()), "", &status);
    if (U_FAILURE(status))
        return std::string(text);
    lower.resize(static_cast<std::size_t>(length));
    return ToUtf8(lower);
}

std::string FirstUpperUtf8(std::string_view text)
{
    if (!IsValidUtf8(text) || text.empty())
        return std::string(text);
    std::string lower = LowerCaseUtf8(text);
    char32_t first;
    const int used = DecodeUtf8Character(reinterpret_cast<const unsigned char*>(lower.data()), lower.size(), first);
    char encoded[4];
    const std::size_t length =
        EncodeUtf8(static_cast<char32_t>(u_totitle(static_cast<UChar32>(first))), encoded);
    return std::string(encoded, length) + lower.substr(static_cast<std::size_t>(used));
}

}  // namespace vantor
