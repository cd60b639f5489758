/*
 * Lists, measures and deletes the run folders of the undo history. No state is held in memory
 * between calls: each function opens the folders afresh and takes what it finds on disk. RunNames
 * gives the order that listing reads from its newest end and pruning from its oldest, and pruning
 * and dropping both delete through RemoveRun. The lock on a run's journal tells listing, the
 * search for temporaries and pruning to pass by a run that is still being written.
 */
#include "undo/UndoHistory.h"

#include <algorithm>
#include <set>

#include "platform/FileRewrite.h"
#include "platform/Paths.h"
#include "undo/UndoJournal.h"

namespace vantor {

namespace {

// Adds up the listed sizes of the files in kept/, and gives 0 when that folder cannot be opened.
// The journal's own size is not counted.
std::int64_t KeptBytes(const Folder& history, const std::string& run)
{
    const Folder kept = Folder::Open(JoinPath(JoinPath(history.path(), run), kKeptName));
    std::int64_t bytes = 0;
    if (kept.valid())
        for (const FolderEntry& entry : kept.list())
            bytes += entry.size;
    return bytes;
}

// A run still going on (in this or another copy of the program) holds a lock on
// its journal; a finished or crashed one does not.
bool InProgress(const Folder& history, const std::string& run)
{
    const Folder runFolder = Folder::Open(JoinPath(history.path(), run));
    if (!runFolder.valid())
        return false;
    File journal = runFolder.openForReading(kJournalName);
    // The writer holds a shared lock, so an exclusive one is refused for as long as the run goes
    // on. Trying for a shared lock here would succeed beside it and tell nothing.
    return journal.valid() && !journal.tryLock(/*exclusive=*/true);
}

}  // namespace

std::vector<std::string> RunNames(const Folder& history)
{
    std::vector<std::string> names;
    for (const FolderEntry& entry : history.list())
        if (entry.isFolder && IsRunningNumber(entry.name))
            names.push_back(entry.name);
    // Numbers are padded to ten digits, so text order is enough until one outgrows that:
    // "10000000000" sorts before "9999999999" as text, but comparing lengths first puts it after.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return names;
}

void RemoveRun(const Folder& history, const std::string& run)
{
    const Folder runFolder = Folder::Open(JoinPath(history.path(), run));
    if (!runFolder.valid())
        return;
    if (const Folder kept = Folder::Open(JoinPath(runFolder.path(), kKeptName)); kept.valid()) {
        // The folder is emptied first, since removing a folder that still has entries fails.
        for (const FolderEntry& entry : kept.list())
            kept.remove(entry.name);
        runFolder.removeFolder(kKeptName);
    }
    // A journal being rewritten when the program ended left its new text beside it.
    for (const FolderEntry& entry : runFolder.list())
        if (!entry.isFolder && entry.name != kJournalName)
            runFolder.remove(entry.name);
    runFolder.remove(kJournalName);
    history.removeFolder(run);
}

std::string UndoHistoryFolder(const std::string& portableFolder)
{
    const std::string base = portableFolder.empty() ? UserStateFolder() : portableFolder;
    if (base.empty())
        return {};
    // Made by the first run that changes a file (UndoJournal), not here.
    return JoinPath(base, "Brenta/Vantor/undo");
}

std::vector<UndoableRun> ListUndoableRuns(const std::string& historyFolder, std::size_t most)
{
    std::vector<UndoableRun> runs;
    if (historyFolder.empty())
        return runs;
    const Folder history = Folder::Open(historyFolder);
    if (!history.valid())
        return runs;
    const std::vector<std::string> names = RunNames(history);
    // The limit counts runs offered, not runs looked at: one skipped below takes no place, and an
    // older one can fill it.
    for (auto name = names.rbegin(); name != names.rend() && runs.size() < most; ++name) {
        if (InProgress(history, *name))
            continue;   // not to be undone while it goes on
        Journal journal;
        if (!ReadJournal(historyFolder, *name, journal))
            continue;
        UndoableRun run;
        run.id = *name;
        run.optionId = journal.optionId;
        run.when = journal.when;
        run.folder = journal.folder;
        run.finished = journal.finished;
        bool unsure = false;
        for (const JournalRecord& record : journal.records) {
            if (record.undone)
                continue;   // taken back by an undo that left others
            // A rename's confirmation is written only with the next record, so a crash can leave a
            // rename that was made looking unconfirmed here. A run with nothing but such records
            // is still offered, with changes at 0.
            if (!record.done)
                unsure = true;   // announced, maybe made: the undo looks at the disk
            else if (record.kind != JournalRecord::Kind::Delete || !record.trashedAs.empty())
                ++run.changes;
        }
        // Nothing that an undo could take back (files deleted for good only).
        if (run.changes == 0 && !unsure)
            continue;
        runs.push_back(std::move(run));
    }
    return runs;
}

std::vector<std::string> LeftoverTemporaries(const std::string& historyFolder)
{
    std::vector<std::string> found;
    if (historyFolder.empty())
        return found;
    const Folder history = Folder::Open(historyFolder);
    if (!history.valid())
        return found;
    // A set, so that a folder several runs worked in is searched once and its temporaries are not
    // listed twice.
    std::set<std::string> folders;
    for (const std::string& name : RunNames(history)) {
        Journal journal;
        // The order matters: the lock is tried first, and 'finished' means something only after
        // ReadJournal has filled the journal.
        if (InProgress(history, name) || !ReadJournal(historyFolder, name, journal) || journal.finished)
            continue;
        folders.insert(journal.folder);
        for (const JournalRecord& record : journal.records)
            if (record.kind == JournalRecord::Kind::Rewrite)
                folders.insert(record.folder);
    }
    for (const std::string& folder : folders) {
        const std::vector<std::string> temporaries = FindLeftoverTemporaries(folder);
        found.insert(found.end(), temporaries.begin(), temporaries.end());
    }
    return found;
}

void DropRun(const std::string& historyFolder, const std::string& id)
{
    // The id becomes part of a path whose contents are deleted, so only a name of the form
    // RunNames accepts may go further.
    if (!IsRunningNumber(id))
        return;
    const Folder history = Folder::Open(historyFolder);
    if (history.valid())
        RemoveRun(history, id);
}

void PruneHistory(const std::string& historyFolder, std::int64_t sizeLimit, const std::string& keep,
                  std::int64_t moreBytes)
{
    const Folder history = Folder::Open(historyFolder);
    if (!history.valid())
        return;
    const std::vector<std::string> runs = RunNames(history);
    std::vector<std::int64_t> sizes;
    // Starting from the bytes still to come makes room for them in advance. With a limit of 100,
    // moreBytes 30 and runs of 50, 40 and 20, the total is 140; removing the oldest brings it to
    // 90 and the loop stops.
    std::int64_t total = moreBytes;
    for (const std::string& run : runs) {
        sizes.push_back(KeptBytes(history, run));
        total += sizes.back();
    }
    std::size_t count = runs.size();
    for (std::size_t i = 0; i < runs.size() && (count > kUndoRunLimit || total > sizeLimit); ++i) {
        // A run passed by still weighs in count and total, so newer runs may go in its place.
        if (runs[i] == keep || InProgress(history, runs[i]))
            continue;
        RemoveRun(history, runs[i]);
        total -= sizes[i];
        --count;
    }
}

}  // namespace vantor
