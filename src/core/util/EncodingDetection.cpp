#include "util/EncodingDetection.h"

#include <cstring>

#include "util/Utf8.h"

namespace vantor {

TextEncoding DetectEncoding(std::string_view sample, bool wholeFile)
{
    std::size_t valid = 0;
    return DetectEncoding(sample, wholeFile, valid);
}

TextEncoding DetectEncoding(std::string_view sample, bool wholeFile, std::size_t& validUtf8)
{
    validUtf8 = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(sample.data());
    const std::size_t n = sample.size();
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        return TextEncoding::Utf8;
    if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE)
        return TextEncoding::Utf16LE;
    if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF)
        return TextEncoding::Utf16BE;

    // UTF-16 without a byte order mark: most code units are ASCII, so one half of
    // each is NUL and the other is not, always the same half. Without any NUL byte
    // neither count can be reached.
    const bool anyNul = n > 0 && std::memchr(p, 0, n) != nullptr;
    std::size_t lowFirst = 0;    // text byte, then NUL: little-endian
    std::size_t highFirst = 0;   // NUL, then text byte: big-endian
    const std::size_t units = n / 2;
    for (std::size_t i = 0; anyNul && i + 1 < n; i += 2) {
        lowFirst += static_cast<std::size_t>(p[i] != 0 && p[i + 1] == 0);
        highFirst += static_cast<std::size_t>(p[i] == 0 && p[i + 1] != 0);
    }
    if (units >= 2) {
        if (lowFirst * 2 >= units && highFirst * 16 <= lowFirst)
            return TextEncoding::Utf16LE;
        if (highFirst * 2 >= units && lowFirst * 16 <= highFirst)
            return TextEncoding::Utf16BE;
    }

    // Valid UTF-8, allowing a character cut by the end of a partial sample.
    const std::size_t valid = ValidUtf8Prefix(p, n);
    validUtf8 = valid;
    if (valid == n)
        return TextEncoding::Utf8;
    char32_t c;
    if (!wholeFile && DecodeUtf8Character(p + valid, n - valid, c) == 0)
        return TextEncoding::Utf8;
    validUtf8 = 0;
    return TextEncoding::Windows1252;
}

std::size_t ByteOrderMarkLength(std::string_view bytes, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    case TextEncoding::Utf16LE:
        return bytes.starts_with("\xFF\xFE") ? 2 : 0;
    case TextEncoding::Utf16BE:
        return bytes.starts_with("\xFE\xFF") ? 2 : 0;
    case TextEncoding::Windows1252:
        break;
    }
    return 0;
}

}  // namespace vantor
