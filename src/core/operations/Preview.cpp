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
    const Folder folder = Folder::Open(request.folder);
    // The names the folder holds as the run goes, changed rename by rename.
    std::set<std::string> present;
    if (folder.valid())
        for (const FolderEntry& entry : folder.list())
            present.insert(entry.name);
    for (const std::size_t item : items) {
        const std::string& name = request.items[item].name;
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
        preview.renames.push_back({name, *newName, taken});
        if (!taken) {
            present.erase(name);
            present.insert(*newName);
        }
    }
    return preview;
}

}  // namespace vantor
