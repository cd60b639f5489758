/*
 * Scans a single folder level and reduces it to what the caller wants: full entries, sorted names
 * of files or subfolders, or a byte total. Each public function hands a lambda to one shared
 * search loop, which passes it the raw find data and the folder's long path; ListedEntry turns
 * these into a FolderEntry where more than the size is needed. Results gather in locals of the
 * call, so nothing is kept between scans.
 */
#include "platform/FolderListing.h"

#include <windows.h>

#include <algorithm>

#include "platform/windows/WideText.h"
#include "platform/windows/WindowsStatus.h"

namespace vantor {

namespace {

bool IsDotOrDotDot(const wchar_t* name)
{
    // The tests stop at the first mismatch, so name[2] is read only after two dots. A name such as
    // "..a" is a real entry and passes.
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

std::int64_t SizeOf(DWORD high, DWORD low)
{
    // The high half is widened before the shift, since a 32-bit shift of a DWORD is undefined:
    // high 1 and low 0 give 4294967296.
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
}

// Calls visit(found, folderPath) for every entry but "." and "..". An empty
// folder name is the current folder.
template <typename Visit>
void ForEachEntry(const std::string& folder, Visit visit)
{
    const std::wstring folderPath = LongPath(folder.empty() ? std::string(".") : folder);
    const std::wstring pattern = LongPathOf(folderPath, "*");
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                             nullptr, FIND_FIRST_EX_LARGE_FETCH);
    // A folder that cannot be searched gets no visits, so callers return an empty list or 0, the
    // same as for an empty folder.
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!IsDotOrDotDot(found.cFileName))
            visit(found, folderPath);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

}  // namespace

std::vector<FolderEntry> ReadFolder(const std::string& folder)
{
    std::vector<FolderEntry> entries;
    ForEachEntry(folder, [&entries](const WIN32_FIND_DATAW& found, const std::wstring& folderPath) {
        entries.push_back(ListedEntry(found, folderPath));
    });
    return entries;
}

std::vector<std::string> ListFiles(const std::string& folder, const std::string& label)
{
    const LabelMatcher compiled(label);
    std::vector<std::string> names;
    ForEachEntry(folder, [&](const WIN32_FIND_DATAW& found, const std::wstring& folderPath) {
        const FolderEntry entry = ListedEntry(found, folderPath);
        if (entry.isFile && !entry.hidden && !entry.system && compiled.matches(entry.name))
            names.push_back(entry.name);
    });
    // The search returns names in the file system's own order, so a stable order for the caller
    // has to be made here.
    std::sort(names.begin(), names.end(), NameLessIgnoringCase);
    return names;
}

std::int64_t EntryBytes(const std::string& folder)
{
    std::int64_t sum = 0;
    // A link counts as the link entry itself: what the search reports for it.
    ForEachEntry(folder, [&sum](const WIN32_FIND_DATAW& found, const std::wstring&) {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            sum += SizeOf(found.nFileSizeHigh, found.nFileSizeLow);
    });
    return sum;
}

std::vector<std::string> ListSubfolders(const std::string& folder)
{
    std::vector<std::string> names;
    ForEachEntry(folder, [&names](const WIN32_FIND_DATAW& found, const std::wstring& folderPath) {
        const FolderEntry entry = ListedEntry(found, folderPath);
        if (entry.isFolder && !entry.hidden)
            names.push_back(entry.name);
    });
    std::sort(names.begin(), names.end(), NameLessIgnoringCase);
    return names;
}

}  // namespace vantor
