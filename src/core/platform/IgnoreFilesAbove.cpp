/*
 * Climbs from a folder to the nearest parent holding ".git", noting each parent with the path that
 * leads from it back down to the start. Rules are pushed only once that top is found, so a search
 * without a repository leaves the stack untouched. A start folder that holds ".git" needs no
 * climb.
 */
#include "platform/IgnoreFilesAbove.h"

#include <utility>
#include <vector>

namespace vantor {

namespace {

std::string Join(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

void PushIgnoreFilesAbove(const std::string& folder, const FolderLookups& lookups, IgnoreStack& ignores)
{
    if (lookups.isFolder(Join(folder, ".git"))) {
        ignores.push(IgnoreFile(lookups.readSmallFile(Join(folder, ".git/info/exclude")), std::string()));
        return;
    }
    std::vector<std::pair<std::string, std::string>> above;   // folder, lead
    std::string lead;
    std::string current = folder;
    for (;;) {
        const std::string parent = lookups.parent(current);
        if (parent.empty() || parent == current)
            return;   // no repository above: only the tree's own files count
        const std::size_t slash = current.rfind('/');
        // From "/r/a/b" the lead is "b/" for "/r/a", then "a/b/" for "/r".
        lead = current.substr(slash + 1) + "/" + lead;
        above.emplace_back(parent, lead);
        if (lookups.isFolder(Join(parent, ".git")))
            break;
        current = parent;
    }
    ignores.push(IgnoreFile::Above(lookups.readSmallFile(Join(above.back().first, ".git/info/exclude")),
                                   above.back().second));
    // Reversed because the climb stored the nearest folder first, while the lowest precedence must
    // be pushed first.
    for (auto step = above.rbegin(); step != above.rend(); ++step) {
        for (const char* name : {".gitignore", ".ignore"}) {
            const std::string text = lookups.readSmallFile(Join(step->first, name));
            if (!text.empty())
                ignores.push(IgnoreFile::Above(text, step->second));
        }
    }
}

}  // namespace vantor
