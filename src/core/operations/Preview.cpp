#include "operations/Preview.h"

#include <set>
#include <string>

#include "operations/NameOperations.h"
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
    const Folder folder = Folder::Open(request.folder);
    if (request.option == Option::FileNameGroup) {
        // The group's running number goes up for every taking item; a name taken
        // by a file (not a folder) gets the number, as the renaming does. A name
        // still taken then (by a folder, say) is a clash: that file keeps its name.
        std::set<std::string> files;
        std::set<std::string> entries;
        if (folder.valid()) {
            for (const FolderEntry& entry : folder.list()) {
                entries.insert(entry.name);
                if (!entry.isFolder)
                    files.insert(entry.name);
            }
        }
        int counter = 0;
        for (const std::size_t item : items) {
            const std::string& name = request.items[item].name;
            const std::string newName = GroupNewName(name, request.searchText, counter++,
                                                     [&files](const std::string& candidate) { return files.count(candidate) != 0; });
            if (newName == name)
                continue;
            const bool taken = entries.count(newName) != 0;
            preview.renames.push_back({name, newName, taken});
            if (!taken) {
                files.erase(name);
                entries.erase(name);
                files.insert(newName);
                entries.insert(newName);
            }
        }
        return preview;
    }
    if (option.run.newName == nullptr)
        return preview;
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
