#pragma once
// One run's state, shared by the run's walk and the options' actions.
#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <string>

#include "operations/RunBatch.h"
#include "operations/TextSearch.h"
#include "platform/Folder.h"
#include "platform/Trash.h"

namespace vantor {

class UndoJournal;

class RunContext {
public:
    RunContext(const RunRequest& request, RunObserver& observer, RunResult& result)
        : request(request), observer(observer), result(result)
    {
    }

    const std::string& nameOf(std::size_t item) const { return request.items[item].name; }
    void record(Change change) { result.changes.push_back(std::move(change)); }

    const RunRequest& request;
    RunObserver& observer;
    RunResult& result;
    Folder folder;                 // the listed folder, opened once
    std::string key;               // the search text as the option compares it
    std::int32_t lineNumber = 0;   // Line by Number
    int groupCounter = 0;          // File Name Group's running number
    UndoJournal* journal = nullptr;// where changes are written before they are made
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
