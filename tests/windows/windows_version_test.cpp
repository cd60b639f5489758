// The version resource of vantor-batch.exe, read back with Windows's own
// GetFileVersionInfoW and VerQueryValueW: the fixed part holds the project's
// version as the numbers Explorer shows, and the texts name the program.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "platform/VersionBlock.h"

namespace {

// With -1 as length the terminating null is converted and counted too, so "abc" gives 4 and the
// text is cut to 3. One unit per byte is room enough, since UTF-8 never needs fewer bytes than
// UTF-16 needs units. A failed conversion gives an empty text.
std::wstring Wide(const std::string& text)
{
    std::wstring wide(text.size() + 1, L'\0');
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    wide.resize(length > 0 ? static_cast<std::size_t>(length - 1) : 0);
    return wide;
}

// Three bytes per unit are enough: a single unit takes at most 3 bytes, and a surrogate pair takes
// 4 for its two. The extra byte keeps the buffer from being empty when length is 0.
std::string Narrow(const wchar_t* text, std::size_t length)
{
    std::string narrow(length * 3 + 1, '\0');
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), narrow.data(),
                                          static_cast<int>(narrow.size()), nullptr, nullptr);
    narrow.resize(bytes > 0 ? static_cast<std::size_t>(bytes) : 0);
    return narrow;
}

// The version resource of the file, empty when it has none.
std::vector<char> VersionResource(const std::wstring& path)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0)
        return {};
    std::vector<char> data(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data()))
        return {};
    return data;
}

// A text of the resource's US English, Unicode string table, or "<none>".
std::string VersionText(std::vector<char>& resource, const wchar_t* name)
{
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    wchar_t* text = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(resource.data(), key.c_str(), reinterpret_cast<void**>(&text), &length) || text == nullptr)
        return "<none>";
    // The reported length includes the terminating null, which would make the comparison with a
    // plain string fail.
    while (length > 0 && text[length - 1] == L'\0')
        --length;
    return Narrow(text, length);
}

}  // namespace

TEST(WindowsVersionResource, VantorBatchCarriesTheProjectsVersion)
{
    std::vector<char> resource = VersionResource(Wide(VANTOR_BATCH_EXE));
    ASSERT_FALSE(resource.empty()) << "no version resource in " << VANTOR_BATCH_EXE << " (" << GetLastError() << ")";

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root block is the fixed part. The pointer received leads into resource, so the vector
    // must outlive its use.
    ASSERT_TRUE(VerQueryValueW(resource.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    // The mask tells which flag bits are valid; the others carry no meaning and are left out.
    EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u) << "marked as a debug, patched or pre-release build";
    vantor::VersionFixedInfo info;
    info.signature = fixed->dwSignature;
    info.structVersion = fixed->dwStrucVersion;
    info.fileVersionMS = fixed->dwFileVersionMS;
    info.fileVersionLS = fixed->dwFileVersionLS;
    info.productVersionMS = fixed->dwProductVersionMS;
    info.productVersionLS = fixed->dwProductVersionLS;
    EXPECT_EQ(vantor::VersionNumber(info), VANTOR_EXPECTED_VERSION);
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);

    EXPECT_EQ(VersionText(resource, L"FileVersion"), VANTOR_EXPECTED_VERSION);
    EXPECT_EQ(VersionText(resource, L"ProductVersion"), VANTOR_EXPECTED_VERSION);
    EXPECT_EQ(VersionText(resource, L"ProductName"), "Vantor");
    EXPECT_EQ(VersionText(resource, L"OriginalFilename"), "vantor-batch.exe");
    EXPECT_EQ(VersionText(resource, L"CompanyName"), "Brenta");
    EXPECT_EQ(VersionText(resource, L"NoSuchText"), "<none>");
}
