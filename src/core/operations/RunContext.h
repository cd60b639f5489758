#pragma once
// One run's state, shared by the run's walk and the options' actions.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <string>

#include "operations/RunBatch.h"
#include "operations/TextSearch.h"
#include "platform/Folder.h"
#include "platform/Trash.h"

namespace vantor {

class RewriteQueue;
class UndoJournal;

class RunContext {
public:
    RunContext(const RunRequest& request, RunObserver& observer, RunResult& result)
        : request(request), observer(observer), result(result)
    {
    }

    const std::string& nameOf(std::size_t item) const { return request.items[item].name; }
    void record(Change change) { result.changes.push_back(std::move(change)); }

    // The device and inode of the regular file a name reaches, links followed.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> identityOf(const std::string& name) const
    {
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
};

}  // namespace vantor
