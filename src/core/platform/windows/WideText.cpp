/*
 * Converts names between UTF-8 and UTF-16 with hand-written loops that report no errors, and
 * builds the path forms on top of them. LongPath makes the absolute prefixed form, LongPathOf
 * extends it by one name without normalising again, and CorePath leads back to the core's form.
 */
#include "platform/windows/WideText.h"

#include <windows.h>


namespace vantor {

std::wstring Widen(std::string_view utf8)
{
    std::wstring wide;
    // Enough for any input: no sequence yields more units than it has bytes, and four bytes give
    // two.
    wide.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char lead = p[i];
        // The default for bytes no branch accepts: one U+FFFD, then on to the next byte. A cut-off
        // E2 82 gives two of them.
        char32_t code = 0xFFFD;
        std::size_t length = 1;
        if (lead < 0x80) {
            code = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
            code = (char32_t(lead & 0x1F) << 6) | (p[i + 1] & 0x3F);
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF && i + 2 < n && (p[i + 1] & 0xC0) == 0x80
                   && (p[i + 2] & 0xC0) == 0x80) {
            code = (char32_t(lead & 0x0F) << 12) | (char32_t(p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F);
            length = 3;
            // E0 80 AF would otherwise decode to "/" (0x2F), a second spelling of a separator.
            if (code < 0x800) {   // overlong
                code = 0xFFFD;
                length = 1;
            }
        } else if (lead >= 0xF0 && lead <= 0xF4 && i + 3 < n && (p[i + 1] & 0xC0) == 0x80
                   && (p[i + 2] & 0xC0) == 0x80 && (p[i + 3] & 0xC0) == 0x80) {
            code = (char32_t(lead & 0x07) << 18) | (char32_t(p[i + 1] & 0x3F) << 12)
                | (char32_t(p[i + 2] & 0x3F) << 6) | (p[i + 3] & 0x3F);
            length = 4;
            // Refuses F0 80 80 80, which is overlong, and F4 90 80 80, which would be 0x110000.
            if (code < 0x10000 || code > 0x10FFFF) {
                code = 0xFFFD;
                length = 1;
            }
        }
        if (code >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into D83D and DE00.
            code -= 0x10000;
            wide.push_back(static_cast<wchar_t>(0xD800 + (code >> 10)));
            wide.push_back(static_cast<wchar_t>(0xDC00 + (code & 0x3FF)));
        } else {
            wide.push_back(static_cast<wchar_t>(code));   // a lone surrogate stays one
        }
        i += length;
    }
    return wide;
}

std::string Narrow(std::wstring_view wide)
{
    std::string utf8;
    utf8.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t code = static_cast<char16_t>(wide[i]);
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < wide.size()) {
            const char32_t low = static_cast<char16_t>(wide[i + 1]);
            // Without a low surrogate after it, the unit falls through to the three-byte form:
            // D800 becomes ED A0 80, which Widen turns back into D800.
            if (low >= 0xDC00 && low <= 0xDFFF) {
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (code < 0x80) {
            utf8.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            utf8.push_back(static_cast<char>(0xC0 | (code >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            utf8.push_back(static_cast<char>(0xE0 | (code >> 12)));
            utf8.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            utf8.push_back(static_cast<char>(0xF0 | (code >> 18)));
            utf8.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return utf8;
}

std::wstring LongPath(const std::string& path)
{
    std::wstring wide = Widen(path);
    for (wchar_t& c : wide)
        if (c == L'/')
            c = L'\\';
    // The system takes such a path literally, so it is not normalised. This runs after the slashes
    // are turned, so "//?/" is recognised too.
    if (wide.rfind(L"\\\\?\\", 0) == 0)
        return wide;
    if (wide.empty())
        return wide;
    // GetFullPathNameW makes it absolute and resolves "." and ".." (by name, as
    // the core's AbsolutePath does); it takes paths of any length.
    const DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    // On failure the path goes back without a prefix, and the caller's own open decides.
    if (needed == 0)
        return wide;
    std::wstring full(needed, L'\0');
    const DWORD got = ::GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    // The first call counts the terminator and the second does not, so success means got < needed.
    // A larger value means the buffer no longer fits, as when the current folder changed in
    // between.
    if (got == 0 || got >= needed)
        return wide;
    full.resize(got);
    // A device name such as "NUL" comes back as "\\.\NUL" and must not get another prefix. This
    // has to precede the share test, which would match it as well.
    if (full.rfind(L"\\\\?\\", 0) == 0 || full.rfind(L"\\\\.\\", 0) == 0)
        return full;
    if (full.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::wstring LongPathOf(const std::wstring& folder, const std::string& name)
{
    std::wstring joined = folder;
    // A drive root already ends in a backslash, and behind "\\?\" a doubled one would not be
    // collapsed.
    if (!joined.empty() && joined.back() != L'\\')
        joined.push_back(L'\\');
    joined += Widen(name);
    return joined;
}

std::string CorePath(std::wstring_view longPath)
{
    std::wstring path(longPath);
    // Tested first, because the shorter prefix matches a share too: "\\?\UNC\server\share" becomes
    // "//server/share".
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0)
        path = L"\\\\" + path.substr(8);
    else if (path.rfind(L"\\\\?\\", 0) == 0)
        path = path.substr(4);
    for (wchar_t& c : path)
        if (c == L'\\')
            c = L'/';
    return Narrow(path);
}

}  // namespace vantor
