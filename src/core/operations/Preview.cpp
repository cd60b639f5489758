#include "operations/Preview.h"

#include <optional>
#include <set>
#include <string>

#include "operations/NameOperations.h"
#include "operations/Options.h"
#include "platform/Folder.h"
#include "util/Errors.h"

namespace vantor {

namespace {

// The folder each item is renamed in, as the run comes to it: a tree's items are
// renamed within their own folders, so each folder's names are read when its first
// item comes, and clashes are looked for there.
class FolderOfItems {
public:
    explicit FolderOfItems(const RunRequest& request) : request_(request), top_(Folder::Open(request.folder)) {}

    // Moves to the folder of 'listed' (a name, or a relative path in a tree run);
    // true when that is another folder than the last item's.
    bool moveTo(const std::string& listed)
    {
        const std::size_t slash = request_.subfolders ? listed.rfind('/') : std::string::npos;
        prefix_ = slash == std::string::npos ? std::string() : listed.substr(0, slash + 1);
        name_ = listed.substr(prefix_.size());
        if (prefix_ == shown_)
            return false;
        shown_ = prefix_;
        sub_ = prefix_.empty() ? Folder() : top_.openSubfolder(prefix_.substr(0, prefix_.size() - 1));
        return true;
    }
    const Folder& folder() const { return prefix_.empty() ? top_ : sub_; }
    const std::string& prefix() const { return prefix_; }
    const std::string& name() const { return name_; }

private:
    const RunRequest& request_;
    const Folder top_;
    Folder sub_;
    std::string shown_ = "\n";   // no folder's path yet
    std::string prefix_;
    std::string name_;
};

}  // namespace

RunPreview PreviewRun(const RunRequest& request, const std::vector<std::size_t>& items)
{
    RunPreview preview;
    const OptionDescription& option = Describe(request.option);
    if (option.alters == Alters::Deletions) {
        for (const std::size_t item : items)
            preview.deletions.push_back(request.items[item].name);
        return preview;
    }
    if (request.option == Option::FileNameGroup) {
        // The group's running number goes up for every taking item, over the whole
        // run; a name taken by a file (not a folder) gets the number, as the
        // renaming does. A name still taken then (by a folder, say) is a clash:
        // that file keeps its name.
        FolderOfItems place(request);
        std::set<std::string> files;
        std::set<std::string> entries;
        int counter = 0;
        for (const std::size_t item : items) {
            const std::string& listed = request.items[item].name;
            if (place.moveTo(listed)) {
                files.clear();
                entries.clear();
                if (place.folder().valid())
                    for (const FolderEntry& entry : place.folder().list()) {
                        entries.insert(entry.name);
                        if (!entry.isFolder)
                            files.insert(entry.name);
                    }
            }
            const std::string& name = place.name();
            const std::string newName = GroupNewName(name, request.searchText, counter++,
                                                     [&files](const std::string& candidate) { return files.count(candidate) != 0; });
            if (newName == name)
                continue;
            const bool taken = entries.count(newName) != 0;
            preview.renames.push_back({listed, place.prefix() + newName, taken});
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
    FolderOfItems place(request);
    // The names the folder holds as the run goes, changed rename by rename.
    std::set<std::string> present;
    for (const std::size_t item : items) {
        const std::string& listed = request.items[item].name;
        if (place.moveTo(listed)) {
            present.clear();
            if (place.folder().valid())
                for (const FolderEntry& entry : place.folder().list())
                    present.insert(entry.name);
        }
        const Folder& folder = place.folder();
        const std::string& name = place.name();
        std::optional<std::string> newName;
        try {
            newName = option.run.newName(request, name);
        } catch (const PatternTooComplexError&) {
            // The run leaves the name as it is and names it.
            preview.tooComplex.push_back(listed);
            continue;
        }
        if (!newName)
            continue;
        bool taken = present.count(*newName) != 0;
        if (taken && folder.valid()) {
            // One file under both spellings (a case-insensitive volume): no clash.
            const EntryStatus from = folder.status(name, false);
            const EntryStatus to = folder.status(*newName, false);
            taken = !(from.exists() && to.exists() && from.device == to.device && from.inode == to.inode);
        }
        preview.renames.push_back({listed, place.prefix() + *newName, taken});
        if (!taken) {
            present.erase(name);
            present.insert(*newName);
        }
    }
    return preview;
}

}  // namespace vantor
