#include "util/FolderSummary.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>

namespace vantor {

std::int64_t FolderSizeKB(const std::string& folder)
{
    // One stat per entry, following links, and nothing kept: a folder of 100,000
    // files is summed without building a list of them. Folders count nothing,
    // and so do entries that vanish or whose link is dangling.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return 0;
    const int fd = dirfd(dir);
    std::int64_t sum = 0;
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        if (entry->d_type == DT_DIR)
            continue;
        struct stat info {};
        if (fstatat(fd, name, &info, 0) == 0 && !S_ISDIR(info.st_mode) && info.st_size > 0)
            sum += static_cast<std::int64_t>(info.st_size);
    }
    closedir(dir);
    return sum / 1000;
}

std::string FolderSizeText(std::int64_t kiloBytes)
{
    if (kiloBytes < 1000)
        return std::to_string(kiloBytes) + " KB";

    const bool giga = kiloBytes >= 1000000;
    const double quotient = static_cast<double>(kiloBytes) / (giga ? 1000000.0 : 1000.0);
    // nearbyint rounds an exact half to the even neighbour; the text is built by hand
    // so that the decimal separator is a point whatever the locale says.
    const auto tenths = static_cast<std::int64_t>(std::nearbyint(quotient * 10.0));
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + (giga ? " GB" : " MB");
}

std::string FolderSummaryLine(std::size_t fileCount, std::int64_t kiloBytes)
{
    return std::to_string(fileCount) + " files  (" + FolderSizeText(kiloBytes) + ")";
}

}  // namespace vantor
