#include "undo/UndoJournal.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "platform/CopyContents.h"
#include "platform/Paths.h"
#include "platform/SystemErrors.h"
#include "util/Errors.h"

// The journal is text, one record a line, fields separated by tabs; every field
// escapes '%', tabs, line ends and other control bytes as %XX, so that any name
// fits. The records:
//   vantor-undo 1                     the first line
//   option N / folder PATH / time T   the run
//   will-rename FOLDER DEV INO FROM TO MARK
//   will-rewrite FOLDER DEV INO NAME KEPT MARK   (KEPT empty: no content kept)
//   will-copy FOLDER DEV INO NAME                (FOLDER: the copy target)
//   will-delete FOLDER DEV INO NAME MARK
//   did [MARK | TRASHED-AS TRASH-INFO]           the last "will" was done
//   end                                          the run finished
// MARK is four fields: device, inode, size, modification time in nanoseconds.
//
// Each record reaches the file (write) before the change it announces is made;
// the journal is synced when the run begins and when it ends. On journaling file
// systems that write file data before the metadata that follows it (ext4's
// default), the record is on disk before the change is.

namespace vantor {

namespace {

constexpr std::string_view kFirstLine = "vantor-undo\t1";
constexpr const char* kJournalName = "journal";
constexpr const char* kKeptName = "kept";

}  // namespace

std::string EscapeJournalField(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == '%' || byte == 0x7F) {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string UnescapeJournalField(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

namespace {

std::vector<std::string> Fields(std::string_view line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(UnescapeJournalField(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start)));
        if (tab == std::string_view::npos)
            return fields;
        start = tab + 1;
    }
}

template <typename Number>
bool ParseNumber(const std::string& text, Number& value)
{
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && last == end;
}

std::string MarkFields(const FileMark& mark)
{
    return std::to_string(mark.device) + '\t' + std::to_string(mark.inode) + '\t' + std::to_string(mark.size) + '\t'
        + std::to_string(mark.modifiedNs);
}

bool ParseMark(const std::vector<std::string>& fields, std::size_t first, FileMark& mark)
{
    return fields.size() >= first + 4 && ParseNumber(fields[first], mark.device)
        && ParseNumber(fields[first + 1], mark.inode) && ParseNumber(fields[first + 2], mark.size)
        && ParseNumber(fields[first + 3], mark.modifiedNs);
}


bool IsRunName(const std::string& name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The runs' folder names, oldest first.
std::vector<std::string> RunNames(const Folder& history)
{
    std::vector<std::string> names;
    for (const FolderEntry& entry : history.list())
        if (entry.isFolder && IsRunName(entry.name))
            names.push_back(entry.name);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return names;
}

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
    return journal.valid() && !journal.tryLock(/*exclusive=*/true);
}

void RemoveRun(const Folder& history, const std::string& run)
{
    const Folder runFolder = Folder::Open(JoinPath(history.path(), run));
    if (!runFolder.valid())
        return;
    if (const Folder kept = Folder::Open(JoinPath(runFolder.path(), kKeptName)); kept.valid()) {
        for (const FolderEntry& entry : kept.list())
            kept.remove(entry.name);
        runFolder.removeFolder(kKeptName);
    }
    // The journal goes last: a run cut short here is still a run, not a stray folder.
    runFolder.remove(kJournalName);
    history.removeFolder(run);
}

[[noreturn]] void JournalFailed(const std::string& path, const SystemError& error)
{
    throw VantorError(SystemFailure(MessageKind::CannotWriteUndoHistory, {path}, error));
}

}  // namespace

std::string UndoHistoryFolder(const std::string& portableFolder)
{
    const std::string base = portableFolder.empty() ? UserStateFolder() : portableFolder;
    if (base.empty())
        return {};
    const std::string folder = JoinPath(base, "Brenta/Vantor/undo");
    if (!CreateFolders(ParentFolder(folder)) || !PrivateFolder(folder))
        return {};
    return folder;
}

FileMark MarkOf(const EntryStatus& status)
{
    return {status.device, status.inode, status.size, status.modifiedNs};
}

UndoJournal::UndoJournal(std::string historyFolder, Option option, std::string listedFolder, std::int64_t sizeLimit)
    : history_(std::move(historyFolder)), option_(option), listedFolder_(std::move(listedFolder)), sizeLimit_(sizeLimit)
{
}

UndoJournal::~UndoJournal()
{
    if (begun_ && !finished_) {
        try {
            finish();
        } catch (...) {
            // The journal stays as far as it got: still undoable.
        }
    }
}

void UndoJournal::makeRoomFor(std::int64_t bytes)
{
    // The older runs go only once this run is sure to change something.
    reserve_ = bytes;
}

void UndoJournal::begin()
{
    if (begun_)
        return;
    const Folder history = Folder::Open(history_);
    if (!history.valid())
        JournalFailed(history_, history.openError());
    const std::vector<std::string> runs = RunNames(history);
    std::uint64_t next = 1;
    if (!runs.empty())
        ParseNumber(runs.back(), next), ++next;
    // Another copy of the program may take a number at the same moment: the
    // folder is made exclusively, so each run gets its own.
    for (;; ++next) {
        std::string name = std::to_string(next);
        name.insert(0, name.size() < 10 ? 10 - name.size() : 0, '0');
        const SystemError error = history.createFolder(name, 0700);
        if (error.kind == SystemErrorKind::Exists)
            continue;
        if (error)
            JournalFailed(history_, error);
        runName_ = name;
        break;
    }
    const std::string runPath = JoinPath(history_, runName_);
    runFolder_ = Folder::Open(runPath);
    if (!runFolder_.valid())
        JournalFailed(runPath, runFolder_.openError());
    if (const SystemError error = runFolder_.createFolder(kKeptName, 0700))
        JournalFailed(JoinPath(runPath, kKeptName), error);
    keptFolder_ = Folder::Open(JoinPath(runPath, kKeptName));
    journal_ = runFolder_.createExclusive(kJournalName, 0600);
    if (!journal_.valid())
        JournalFailed(JoinPath(runPath, kJournalName), journal_.lastError());
    // Held while the run goes on: no other copy of the program prunes or undoes it.
    (void)journal_.tryLock(/*exclusive=*/false);
    begun_ = true;
    append(std::string(kFirstLine) + "\noption\t" + std::to_string(static_cast<int>(option_)) + "\nfolder\t"
           + EscapeJournalField(listedFolder_) + "\ntime\t" + std::to_string(static_cast<long long>(std::time(nullptr))));
    if (!journal_.sync())
        JournalFailed(JoinPath(runPath, kJournalName), journal_.lastError());
    runFolder_.sync();
    history.sync();
    PruneHistory(history_, sizeLimit_, runName_, reserve_);
}

void UndoJournal::append(const std::string& record)
{
    // A rename's confirmation waits for the next record, so that each rename costs
    // one write: lost in a crash, the undo still finds the rename from the disk.
    std::string line = std::move(pendingDone_) + record + '\n';
    pendingDone_.clear();
    if (!journal_.writeAll(line.data(), line.size()))
        JournalFailed(JoinPath(JoinPath(history_, runName_), kJournalName), journal_.lastError());
}

const std::string& UndoJournal::folderFields(const Folder& folder)
{
    // A run works in one folder: its identity is looked up once, not per record.
    if (folder.handleNumber() != fieldsHandle_ || folder.path() != fieldsPath_) {
        const EntryStatus self = folder.selfStatus();
        fieldsHandle_ = folder.handleNumber();
        fieldsPath_ = folder.path();
        fields_ = EscapeJournalField(folder.path()) + '\t' + std::to_string(self.device) + '\t'
            + std::to_string(self.inode);
    }
    return fields_;
}

void UndoJournal::willRename(const Folder& folder, const std::string& from, const std::string& to)
{
    if (!enabled())
        return;
    begin();
    append("will-rename\t" + folderFields(folder) + '\t' + EscapeJournalField(from) + '\t' + EscapeJournalField(to) + '\t'
           + MarkFields(MarkOf(folder.status(from, false))));
}

void UndoJournal::didRename()
{
    if (!begun_)
        return;
    pendingDone_ += "did\n";
    ++done_;
}

std::string UndoJournal::keepContent(const File& original, bool originalSurvives)
{
    const std::string name = std::to_string(++keptCount_);
    const std::string path = JoinPath(keptFolder_.path(), name);
    if (originalSurvives && !original.linkAs(keptFolder_, name))
        return name;
    File kept = keptFolder_.createExclusive(name, 0600);
    if (!kept.valid())
        JournalFailed(path, kept.lastError());
    if (!original.cloneTo(kept))
        return name;
    File source = original.reopenForReading();
    SystemError error = source.valid() ? SystemError{} : source.lastError();
    if (!error) {
        try {
            error = CopyContents(source, kept, source.status().size);
        } catch (const std::bad_alloc&) {
            error = SystemErrorOf(SystemErrorKind::OutOfMemory);
        }
    }
    if (!error && !kept.sync())
        error = kept.lastError();
    if (error) {
        kept.close();
        keptFolder_.remove(name);
        JournalFailed(path, error);
    }
    return name;
}

void UndoJournal::willRewrite(const Folder& folder, const std::string& name, const File& original,
                              const EntryStatus& info, bool originalSurvives)
{
    if (!enabled())
        return;
    begin();
    const std::string kept = keepContents_ ? keepContent(original, originalSurvives) : std::string();
    append("will-rewrite\t" + folderFields(folder) + '\t' + EscapeJournalField(name) + '\t' + kept + '\t'
           + MarkFields(MarkOf(info)));
}

void UndoJournal::didRewrite(const Folder& folder, const std::string& name)
{
    if (!begun_)
        return;
    append("did\t" + MarkFields(MarkOf(folder.status(name, false))));
    ++done_;
}

void UndoJournal::willCopy(const Folder& target, const std::string& name)
{
    if (!enabled())
        return;
    begin();
    append("will-copy\t" + folderFields(target) + '\t' + EscapeJournalField(name));
}

void UndoJournal::didCopy(const Folder& target, const std::string& name)
{
    if (!begun_)
        return;
    append("did\t" + MarkFields(MarkOf(target.status(name, false))));
    ++done_;
}

void UndoJournal::willDelete(const Folder& folder, const std::string& name)
{
    if (!enabled())
        return;
    begin();
    append("will-delete\t" + folderFields(folder) + '\t' + EscapeJournalField(name) + '\t'
           + MarkFields(MarkOf(folder.status(name, false))));
}

void UndoJournal::didDelete(const std::string& trashedAs, const std::string& trashInfo)
{
    if (!begun_)
        return;
    append("did\t" + EscapeJournalField(trashedAs) + '\t' + EscapeJournalField(trashInfo));
    // A file deleted for good cannot come back: alone it makes no run to undo.
    if (!trashedAs.empty())
        ++done_;
}

void UndoJournal::finish()
{
    if (!begun_ || finished_)
        return;
    finished_ = true;
    if (done_ == 0) {
        // Nothing was changed: nothing to undo.
        pendingDone_.clear();
        journal_.close();
        const Folder history = Folder::Open(history_);
        if (history.valid())
            RemoveRun(history, runName_);
        return;
    }
    append("end");
    journal_.sync();
    journal_.close();
    PruneHistory(history_, sizeLimit_, runName_);
}

bool ReadJournal(const std::string& historyFolder, const std::string& id, Journal& journal)
{
    if (!IsRunName(id))
        return false;
    const Folder run = Folder::Open(JoinPath(historyFolder, id));
    if (!run.valid())
        return false;
    File file = run.openForReading(kJournalName);
    if (!file.valid())
        return false;
    file.setBlocking();
    std::string text;
    char buffer[65536];
    for (;;) {
        const std::int64_t got = file.read(buffer, sizeof buffer);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return ParseJournal(text, journal);
}

bool ParseJournal(std::string_view text, Journal& journal)
{
    journal = Journal{};
    std::size_t start = 0;
    bool first = true;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            break;   // a line cut short by a crash: not a record
        const std::vector<std::string> fields = Fields(text.substr(start, end - start));
        start = end + 1;
        const std::string& kind = fields[0];
        if (first) {
            if (fields.size() != 2 || kind != "vantor-undo" || fields[1] != "1")
                return false;
            first = false;
            continue;
        }
        JournalRecord record;
        if (kind == "option" && fields.size() == 2) {
            int option = 0;
            if (!ParseNumber(fields[1], option) || option < 0 || option >= static_cast<int>(kOptionCount))
                return false;
            journal.option = static_cast<Option>(option);
        } else if (kind == "folder" && fields.size() == 2) {
            journal.folder = fields[1];
        } else if (kind == "time" && fields.size() == 2) {
            long long when = 0;
            ParseNumber(fields[1], when);
            journal.when = static_cast<std::time_t>(when);
        } else if (kind == "end") {
            journal.finished = true;
        } else if (kind == "did") {
            if (journal.records.empty() || journal.records.back().done)
                return false;
            JournalRecord& last = journal.records.back();
            last.done = true;
            if (last.kind == JournalRecord::Kind::Rewrite || last.kind == JournalRecord::Kind::Copy) {
                if (!ParseMark(fields, 1, last.after))
                    return false;
            } else if (last.kind == JournalRecord::Kind::Delete) {
                if (fields.size() != 3)
                    return false;
                last.trashedAs = fields[1];
                last.trashInfo = fields[2];
            }
        } else if (kind.starts_with("will-") && fields.size() >= 5) {
            record.folder = fields[1];
            if (!ParseNumber(fields[2], record.folderMark.device) || !ParseNumber(fields[3], record.folderMark.inode))
                return false;
            record.name = fields[4];
            bool good = false;
            if (kind == "will-rename") {
                record.kind = JournalRecord::Kind::Rename;
                good = fields.size() == 10 && !(record.newName = fields[5]).empty() && ParseMark(fields, 6, record.before);
            } else if (kind == "will-rewrite") {
                record.kind = JournalRecord::Kind::Rewrite;
                record.kept = fields.size() > 5 ? fields[5] : std::string();
                good = fields.size() == 10 && (record.kept.empty() || IsRunName(record.kept))
                    && ParseMark(fields, 6, record.before);
            } else if (kind == "will-copy") {
                record.kind = JournalRecord::Kind::Copy;
                good = fields.size() == 5;
            } else if (kind == "will-delete") {
                record.kind = JournalRecord::Kind::Delete;
                good = fields.size() == 9 && ParseMark(fields, 5, record.before);
            }
            if (!good)
                return false;
            journal.records.push_back(std::move(record));
        } else {
            return false;
        }
    }
    return !first;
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
    for (auto name = names.rbegin(); name != names.rend() && runs.size() < most; ++name) {
        if (InProgress(history, *name))
            continue;   // not to be undone while it goes on
        Journal journal;
        if (!ReadJournal(historyFolder, *name, journal))
            continue;
        UndoableRun run;
        run.id = *name;
        run.option = journal.option;
        run.when = journal.when;
        run.folder = journal.folder;
        run.finished = journal.finished;
        bool unsure = false;
        for (const JournalRecord& record : journal.records) {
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

void DropRun(const std::string& historyFolder, const std::string& id)
{
    if (!IsRunName(id))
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
    std::int64_t total = moreBytes;
    for (const std::string& run : runs) {
        sizes.push_back(KeptBytes(history, run));
        total += sizes.back();
    }
    std::size_t count = runs.size();
    for (std::size_t i = 0; i < runs.size() && (count > kUndoRunLimit || total > sizeLimit); ++i) {
        if (runs[i] == keep || InProgress(history, runs[i]))
            continue;
        RemoveRun(history, runs[i]);
        total -= sizes[i];
        --count;
    }
}

}  // namespace vantor
