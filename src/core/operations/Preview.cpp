#include "operations/Preview.h"

#include <set>
#include <string>

#include "operations/Options.h"
#include "platform/Folder.h"

namespace vantor {

RunPreview PreviewRun(const RunRequest& request, const std::vector<std::size_t>& items)
{
    RunPreview preview;
    const OptionDescription& option = Describe(request.option);
    if (option.alters == Alters::Deletions) {
        for (const std::size_t item : items)
            preview.deletions.push_back(request.items[item].name);
        return preview;
    }
    if (option.run.newName == nullptr)
        return preview;
    const Folder top = Folder::Open(request.folder);
    // A tree's items are renamed within their own folders: each folder's names
    // are read when its first item comes, and clashes are looked for there.
    Folder sub;
    std::string folderShown = "\n";   // no folder's path yet
    // The names the folder holds as the run goes, changed rename by rename.
    std::set<std::string> present;
    for (const std::size_t item : items) {
        const std::string& listed = request.items[item].name;
        const std::size_t slash = request.subfolders ? listed.rfind('/') : std::string::npos;
        const std::string prefix = slash == std::string::npos ? std::string() : listed.substr(0, slash + 1);
        const std::string name = listed.substr(prefix.size());
        if (prefix != folderShown) {
            folderShown = prefix;
            sub = prefix.empty() ? Folder() : top.openSubfolder(prefix.substr(0, prefix.size() - 1));
            present.clear();
            const Folder& here = prefix.empty() ? top : sub;
            if (here.valid())
                for (const FolderEntry& entry : here.list())
                    present.insert(entry.name);
        }
        const Folder& folder = prefix.empty() ? top : sub;
        const auto newName = option.run.newName(request, name);
        if (!newName)
            continue;
        bool taken = present.count(*newName) != 0;
        if (taken && folder.valid()) {
            // One file under both spellings (a case-insensitive volume): no clash.
            const EntryStatus from = folder.status(name, false);
            const EntryStatus to = folder.status(*newName, false);
            taken = !(from.exists() && to.exists() && from.device == to.device && from.inode == to.inode);
        }
        preview.renames.push_back({listed, prefix + *newName, taken});
        if (!taken) {
            present.erase(name);
            present.insert(*newName);
        }
    }
    return preview;
}

}  // namespace vantor
