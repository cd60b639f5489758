#pragma once
// The undo history's store: where it is, the runs it offers, and the limits it
// is kept within.
//
// The history folder holds a folder per run, named by a running number (the
// newest is the highest): "journal" (see JournalFormat.h) and "kept/" with the
// previous content of each file that Replace String rewrote. A kept content is a
// hard link to the replaced file where it can be (the rewrite gives the file a
// new inode, so the old one is free to keep), a copy-on-write clone where the
// file system can make one, and a copy otherwise.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/Folder.h"

namespace vantor {

// At most this many bytes of kept contents over all runs; past it the oldest
// runs leave the history.
constexpr std::int64_t kUndoSizeLimit = std::int64_t{1} << 30;
// At most this many runs are kept.
constexpr std::size_t kUndoRunLimit = 20;

// A run's folder holds these.
inline constexpr const char* kJournalName = "journal";
inline constexpr const char* kKeptName = "kept";

// The history folder: "<base>/Brenta/Vantor/undo" with base the portable folder
// when one is given, else the user's state folder; empty without either. Not
// made here: the first run that changes a file makes it, private (0700).
std::string UndoHistoryFolder(const std::string& portableFolder = {});

// One run of the history, as the Undo button offers it.
struct UndoableRun {
    std::string id;            // the run's folder name
    std::string optionId;      // the id of the option that made the run
    std::int64_t changes = 0;  // changes made (files renamed, rewritten, copied, deleted)
    std::time_t when = 0;
    std::string folder;        // the listed folder
    bool finished = false;     // false: the run ended without finishing (a crash)
};

// The runs of the history, newest first, at most 'most' of them. Unreadable
// entries are left out.
std::vector<UndoableRun> ListUndoableRuns(const std::string& historyFolder, std::size_t most = kUndoRunLimit);

// The temporary files of rewrites (paths) that runs which ended uncleanly (no
// "end", not going on) left in the folders they worked in.
std::vector<std::string> LeftoverTemporaries(const std::string& historyFolder);

// Removes a run from the history, with its kept contents.
void DropRun(const std::string& historyFolder, const std::string& id);

// Cuts the history to its limits (run count, size with moreBytes still to come),
// oldest first, never the run 'keep'.
void PruneHistory(const std::string& historyFolder, std::int64_t sizeLimit, const std::string& keep = {},
                  std::int64_t moreBytes = 0);

// The runs' folder names, oldest first.
std::vector<std::string> RunNames(const Folder& history);
// Removes the run's folder, its journal last: a removal cut short leaves a run,
// not a stray folder.
void RemoveRun(const Folder& history, const std::string& run);

}  // namespace vantor
