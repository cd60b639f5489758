#pragma once
// One run's state, shared by the run's walk and the options' actions.
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <string>

#include "operations/RunBatch.h"
#include "operations/TextSearch.h"
#include "operations/WalkedItems.h"
#include "platform/Folder.h"
#include "platform/Trash.h"

namespace vantor {

class RewriteQueue;
class UndoJournal;

// An item of a tree run that is not searched or changed, and why: thrown by the
// item's step, counted by the run, which goes on.
struct SkippedItem {
    SkipReason reason;
};

// Why a run of the request skips an item whose step ended in this error, and
// goes on; nullopt where the error ends the run. A tree run skips a file it
// cannot read (not readable, vanished, too large, a new text its encoding cannot
// hold, a pattern too complex) and a SkippedItem; a folder run only a file the
// pattern took too many steps on.
std::optional<SkipReason> RunSkips(const RunRequest& request, const std::exception_ptr& error);

class RunContext {
public:
    RunContext(const RunRequest& request, RunObserver& observer, RunResult& result)
        : request(request), observer(observer), result(result)
    {
    }

    const std::string& nameOf(std::size_t item) const
    {
        return walked != nullptr ? walked->name(item) : request.items[item].name;
    }
    // The folder part of an item's name in a tree run ("docs/2024/"), or "".
    std::string folderPartOf(std::size_t item) const
    {
        const std::string& name = nameOf(item);
        const std::size_t slash = request.subfolders ? name.rfind('/') : std::string::npos;
        return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    }
    void record(Change change) { result.changes.push_back(std::move(change)); }

    // The device and inode of the regular file a name reaches, links followed.
    // In a tree run the name may be a relative path.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> identityOf(const std::string& name) const
    {
        const std::size_t slash = request.subfolders ? name.rfind('/') : std::string::npos;
        if (slash != std::string::npos) {
            const Folder sub = folder.openSubfolder(name.substr(0, slash));
            const EntryStatus status = sub.valid() ? sub.status(name.substr(slash + 1), true) : EntryStatus{};
            if (status.kind != EntryKind::RegularFile)
                return std::nullopt;
            return std::pair{status.device, status.inode};
        }
        const EntryStatus status = folder.status(name, /*followLinks=*/true);
        if (status.kind != EntryKind::RegularFile)
            return std::nullopt;
        return std::pair{status.device, status.inode};
    }
    // Replace String made a new content the file's: recorded, and the file noted
    // again, since a rewrite beside the file gives it a new inode, which the file's
    // other names (links) then reach.
    void recordRewritten(const std::string& name)
    {
        record(Rewritten{name});
        if (const auto after = identityOf(name))
            rewrittenFiles.insert(*after);
    }

    const RunRequest& request;
    RunObserver& observer;
    RunResult& result;
    // A run that walks its tree itself (RunRequest::walk): its items, as found.
    const WalkedItems* walked = nullptr;
    Folder folder;                 // the listed folder, opened once
    std::string key;               // the search text as the option compares it
    // With a pattern switch on: the search or old text compiled, and the new text
    // with its group references (the replace options).
    std::shared_ptr<const TextPattern> pattern;
    std::shared_ptr<const TextPattern> casedPattern;   // Replace Str in File Names: the first test
    std::shared_ptr<const Replacement> replacement;
    // Renames the user unticked in the confirmation's list: left as they are.
    std::set<std::string> untickedRenames;
    std::int32_t lineNumber = 0;   // Line by Number
    int groupCounter = 0;          // File Name Group's running number
    UndoJournal* journal = nullptr;// where changes are written before they are made
    // Replace String: new contents waiting for their flush and rename.
    RewriteQueue* rewrites = nullptr;
    Folder copyTarget;             // Copy Selected Files: opened at the first copy
    bool copyTargetOpened = false;
    // The confirmation as asked, where the option's preparation chose another.
    std::optional<MessageKind> question;
    // Delete Selected Files: the trash of the listed folder's volume, if it has one.
    std::optional<TrashCan> trash;
    // Files whose content this run has rewritten or looked at to rewrite, by device
    // and inode, before and after: a file reached by several names (links) is
    // rewritten once.
    std::set<std::pair<std::uint64_t, std::uint64_t>> rewrittenFiles;
    // The text searches' room, when they run one item after the other.
    SearchBuffers searchBuffers;
    // A tree run: the subfolders (relative paths) whose entries a rewrite left
    // for the run to sync; each is synced once at the end.
    std::set<std::string> foldersToSync;
    // A tree run's copies: the target's subfolder made or opened last.
    std::string copySubfolderPath = "\n";
    Folder copySubfolder;
};

// Where an item lives: the run's folder, or for an item of a tree its subfolder,
// opened afresh through the run's folder (so a subfolder moved or removed since
// it was listed is never worked in); and its bare name. In a tree run, a folder
// that is gone, or a file that has vanished, is a SkippedItem.
class ItemPlace {
public:
    ItemPlace(const RunContext& run, std::size_t item)
    {
        const std::string part = run.folderPartOf(item);
        name_ = run.nameOf(item).substr(part.size());
        if (part.empty()) {
            folder_ = &run.folder;
        } else {
            own_ = run.folder.openSubfolder(part.substr(0, part.size() - 1));
            folder_ = &own_;
            if (!own_.valid())
                throw SkippedItem{SkipReason::FolderGone};
        }
        if (run.request.subfolders && !folder_->status(name_, false).exists())
            throw SkippedItem{SkipReason::Vanished};
    }
    // The same for a search, which only reads: the folders on the way are kept in
    // the search's buffers for the next item of the same folder, and each is
    // checked, without a link followed, to be still the entry of its name in the
    // one before it, so a folder moved or replaced since is never read.
    ItemPlace(const RunContext& run, std::size_t item, SearchBuffers& buffers)
    {
        const std::string part = run.folderPartOf(item);
        name_ = run.nameOf(item).substr(part.size());
        if (part.empty()) {
            folder_ = &run.folder;
        } else {
            SearchBuffers::HeldSubfolder& held = buffers.subfolder;
            if (held.part != part || !StillThere(run.folder, held.steps)) {
                held.part.clear();
                held.steps.clear();
                std::size_t start = 0;
                while (start < part.size()) {
                    const std::size_t slash = part.find('/', start);
                    SearchBuffers::HeldStep step;
                    step.name = part.substr(start, slash - start);
                    const Folder& above = held.steps.empty() ? run.folder : held.steps.back().folder;
                    step.folder = above.openSubfolder(step.name);
                    if (!step.folder.valid()) {
                        held.steps.clear();
                        throw SkippedItem{SkipReason::FolderGone};
                    }
                    const EntryStatus self = step.folder.selfStatus();
                    step.device = self.device;
                    step.inode = self.inode;
                    held.steps.push_back(std::move(step));
                    start = slash + 1;
                }
                held.part = part;
            }
            folder_ = &held.steps.back().folder;
        }
        if (run.request.subfolders && !folder_->status(name_, false).exists())
            throw SkippedItem{SkipReason::Vanished};
    }
    ItemPlace(const ItemPlace&) = delete;
    ItemPlace& operator=(const ItemPlace&) = delete;

    const Folder& folder() const { return *folder_; }
    const std::string& name() const { return name_; }

private:
    static bool StillThere(const Folder& top, const std::vector<SearchBuffers::HeldStep>& steps)
    {
        const Folder* above = &top;
        for (const SearchBuffers::HeldStep& step : steps) {
            const EntryStatus now = above->status(step.name, /*followLinks=*/false);
            if (now.kind != EntryKind::Folder || now.device != step.device || now.inode != step.inode)
                return false;
            above = &step.folder;
        }
        return !steps.empty();
    }

    const Folder* folder_ = nullptr;
    Folder own_;
    std::string name_;
};

}  // namespace vantor
