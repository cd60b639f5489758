// vantor-batch: the options of the window run from the shell, over the same core
// (RunBatch), with the window's undo history, settings folder and saved jobs.
// Changing options only show what they would do unless given --yes. Exit
// status: 0 something found or changed, 1 nothing, 2 bad input or an error.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Arguments.h"
#include "Output.h"
#include "operations/Jobs.h"
#include "operations/ListingPrint.h"
#include "operations/Options.h"
#include "operations/Participation.h"
#include "operations/PatternMatching.h"
#include "operations/Preview.h"
#include "operations/RunBatch.h"
#include "operations/RunProgress.h"
#include "operations/TextReplace.h"
#include "platform/AppDataFolder.h"
#include "platform/Folder.h"
#include "platform/FolderListing.h"
#include "platform/LocalTime.h"
#include "platform/Paths.h"
#include "platform/Terminal.h"
#include "platform/TreeWalk.h"
#include "undo/Undo.h"
#include "undo/UndoHistory.h"
#include "util/Errors.h"
#include "util/TextRoutines.h"

#ifndef VANTOR_VERSION
#define VANTOR_VERSION "0"
#endif

namespace vantor::cli {

namespace {

constexpr int kFound = 0;
constexpr int kNothing = 1;
constexpr int kError = 2;
constexpr int kInterrupted = 130;

void Complain(const std::string& text)
{
    std::fprintf(stderr, "vantor-batch: %s\n", text.c_str());
}

SettingsLocation Settings()
{
    static const SettingsLocation location = ChooseSettingsLocation(ExecutableFolder(), /*makeFolders=*/false);
    return location;
}

std::string HistoryFolder()
{
    const SettingsLocation location = Settings();
    return UndoHistoryFolder(location.portable ? location.folder : std::string());
}

std::string JobsFile()
{
    const std::string path = JobsFilePath(Settings().folder);
    if (path.empty())
        throw UsageError("no home folder: there is no place for saved jobs");
    return path;
}

// "3 names changed to lower case": a run of the option, as the Undo button words it.
std::string UndoDescription(const std::string& optionId, std::int64_t changes)
{
    const OptionDescription* option = FindOption(optionId);
    if (option == nullptr || option->undo.one == nullptr)
        return std::to_string(changes);
    std::string text = changes == 1 ? option->undo.one : option->undo.many;
    const std::size_t at = text.find("%1");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(changes));
    return text;
}

const char* ReasonText(NotUndoneReason reason)
{
    switch (reason) {
    case NotUndoneReason::ChangedSince: return "changed since";
    case NotUndoneReason::NameTaken: return "name taken";
    case NotUndoneReason::Missing: return "not found";
    case NotUndoneReason::DeletedForGood: return "deleted for good";
    case NotUndoneReason::FolderMoved: return "folder moved or gone";
    case NotUndoneReason::NotKept: return "previous content not kept";
    case NotUndoneReason::Failed: return "failed";
    }
    return "failed";
}

std::string TimeText(std::time_t when)
{
    return IsoDateTimeText(ToLocalDateTime(when));
}

// ---- The run of an option ----

// What a run is given, from the command line or from a saved job.
Job SetupFromArguments(const Arguments& arguments)
{
    Job setup;
    setup.optionId = arguments.option;
    setup.folder = arguments.folder;
    setup.files = arguments.files;
    setup.label = arguments.label.value_or(arguments.files.empty() ? "*.*" : "");
    setup.text = arguments.text.value_or("");
    setup.oldText = arguments.oldText.value_or("");
    setup.newText = arguments.newText.value_or("");
    setup.caseInsignificant = arguments.ignoreCase;
    if (arguments.date) {
        setup.date = ParseIsoDateTime(*arguments.date);
        if (!setup.date)
            throw UsageError("'" + *arguments.date + "' is not a date (YYYY-MM-DD, YYYY-MM-DD HH:MM or YYYY-MM-DD HH:MM:SS)");
    }
    setup.target = arguments.target.value_or("");
    setup.wholeWord = arguments.word;
    setup.regularExpression = arguments.regex;
    setup.subfolders = arguments.subfolders;
    setup.excludedFolders = arguments.exclude.value_or("");
    setup.useIgnoreFiles = arguments.ignoreFiles;
    return setup;
}

struct Prepared {
    const OptionDescription* option = nullptr;
    RunRequest request;
    // The listed files with their sizes and dates, for the options that write
    // them (list, after-date); the others only need the names.
    std::vector<FolderEntry> entries;
    std::map<std::string, std::size_t> entryOf; // name -> index in entries
    std::vector<std::size_t> taking;            // the items the run hands to the action
    // Replace String with a pattern switch: the old text compiled as the run
    // compiles it, for the preview.
    std::shared_ptr<const TextPattern> pattern;
    std::shared_ptr<const Replacement> replacement;
};

// A file of the listed tree as the listing shows it: size and date.
FolderEntry TreeEntry(const Folder& top, const std::string& path)
{
    FolderEntry entry;
    entry.name = path;
    entry.isFile = true;
    const std::size_t slash = path.rfind('/');
    const Folder sub = slash == std::string::npos ? Folder() : top.openSubfolder(path.substr(0, slash));
    const EntryStatus status = slash == std::string::npos ? top.status(path, /*followLinks=*/true)
        : sub.valid() ? sub.status(path.substr(slash + 1), /*followLinks=*/true) : EntryStatus{};
    entry.size = status.size;
    entry.modified = status.modified;
    return entry;
}

// The request a setup makes, checked as the window would not let it be wrong:
// a folder that is there, listed files, a line number, a target folder.
// 'mayWalk': a search over a tree may leave the tree to the run to walk.
Prepared Prepare(const Job& setup, bool mayWalk)
{
    Prepared prepared;
    prepared.option = FindOption(setup.optionId);
    if (prepared.option == nullptr)
        throw UsageError("unknown option '" + setup.optionId + "'");
    const OptionDescription& option = *prepared.option;
    if (setup.folder.empty())
        throw UsageError("no folder given");
    const std::string folder = AbsolutePath(setup.folder);
    if (!FolderExists(folder))
        throw UsageError("no such folder: " + setup.folder);

    RunRequest& request = prepared.request;
    request.option = option.option;
    request.folder = folder;
    const OptionNeeds& needs = option.needs;
    if (needs.text != TextInput::None)
        request.searchText = setup.text;
    if (needs.text == TextInput::LineNumber) {
        std::int32_t number = 0;
        if (!TryParseInt32(setup.text, number))
            throw UsageError(EnglishText(Message{MessageKind::NotAnInteger, {setup.text}}));
    }
    if (needs.replaceTexts) {
        request.oldText = setup.oldText;
        request.newText = setup.newText;
    }
    if (needs.caseBox)
        request.caseInsignificant = setup.caseInsignificant;
    const PatternSwitches switches{.wholeWord = setup.wholeWord, .regularExpression = setup.regularExpression};
    if (switches.any() && !needs.searchPattern && !needs.replacePattern)
        throw UsageError(std::string(option.id) + " takes no whole-word or regular-expression switch");
    // A pattern that does not compile stops here, before anything is read
    // (VantorError: exit status 2).
    if (needs.searchPattern) {
        request.searchPattern = switches;
        if (switches.any())
            TextPattern(setup.text, switches, /*caseless=*/true);
    }
    if (needs.replacePattern) {
        request.replacePattern = switches;
        if (switches.any() && !setup.oldText.empty()) {
            // Compiled as the run compiles it: Replace String's case as its switch says.
            auto pattern = std::make_shared<const TextPattern>(setup.oldText, switches,
                                                               request.caseInsignificant, /*rawBytes=*/true);
            prepared.replacement = std::make_shared<const Replacement>(setup.newText, *pattern,
                                                                       switches.regularExpression);
            prepared.pattern = std::move(pattern);
        }
    }
    if ((!setup.excludedFolders.empty() || setup.useIgnoreFiles) && !setup.subfolders)
        throw UsageError("folders and ignore files are left out of a tree only: add --subfolders");
    if (needs.date) {
        if (!setup.date)
            throw UsageError(std::string(option.id) + " needs a date");
        request.threshold = *setup.date;
    }
    if (needs.copyTarget) {
        if (setup.target.empty())
            throw UsageError(std::string(option.id) + " needs a target folder");
        request.copyTarget = AbsolutePath(setup.target);
        if (!FolderExists(request.copyTarget))
            throw UsageError("no such target folder: " + setup.target);
    }

    // The file list as the window shows it: the label filters it; named files
    // are the selection, and the label then stays empty so that they decide.
    // With subfolders, the tree's files as paths below the folder.
    const bool bySelection = setup.label.empty();
    const std::string listLabel = bySelection ? std::string("*.*") : setup.label;
    const bool needsEntries = option.option == Option::PrintNames || option.option == Option::ModifiedAfterDate;
    std::vector<std::string> listed;
    if (setup.subfolders && mayWalk && !bySelection
        && (option.option == Option::FindInFiles || option.option == Option::NumberOfLine)) {
        // Every file that matches the label is searched: the run walks the tree
        // itself, and its searches start on the first files while the walk goes
        // on; the files, results and skips come in the listed tree's order.
        request.subfolders = true;
        if (!Folder::Open(folder).valid())
            throw UsageError("cannot read the folder " + folder);
        request.walk = RunRequest::TreeToWalk{listLabel, TreeScope{setup.excludedFolders, setup.useIgnoreFiles}};
        request.label = setup.label;
        return prepared;
    }
    if (setup.subfolders) {
        request.subfolders = true;
        // Read on several threads as the file list reads it (the same list, in the
        // same order); no sizes are shown, so no status of each entry is taken.
        TreeWalkCalls calls;
        calls.threads = kTreeListingThreads;
        calls.countBytes = false;
        TreeListing tree =
            ListTree(folder, listLabel, TreeScope{setup.excludedFolders, setup.useIgnoreFiles}, calls);
        if (!tree.opened)
            throw UsageError("cannot read the folder " + folder);
        listed = std::move(tree.files);
        request.leftOut = std::move(tree.leftOut);
        if (needsEntries) {
            const Folder top = Folder::Open(folder);
            for (const std::string& path : listed)
                prepared.entries.push_back(TreeEntry(top, path));
        }
    } else if (needsEntries) {
        prepared.entries = ReadFolder(folder);
        listed = ListFiles(prepared.entries, listLabel);
    } else {
        // Names only, as the file list reads them: no status of each file.
        listed = ListFiles(folder, listLabel);
    }
    for (std::size_t i = 0; i < prepared.entries.size(); ++i)
        prepared.entryOf[prepared.entries[i].name] = i;
    std::map<std::string, bool> selected;
    for (const std::string& file : setup.files) {
        if (!setup.subfolders && file.find('/') != std::string::npos)
            throw UsageError("'" + file + "' is not a name in the folder: give names without a path"
                             " (or add --subfolders)");
        selected[file] = true;
    }
    for (const std::string& name : listed)
        request.items.push_back({name, bySelection && selected.count(name) > 0});
    if (bySelection) {
        for (const auto& [file, _] : selected) {
            if (std::find(listed.begin(), listed.end(), file) == listed.end())
                throw UsageError("no file '" + file + "' in " + folder);
        }
    }
    request.label = bySelection ? std::string() : setup.label;

    for (std::size_t index = 0; index < request.items.size(); ++index) {
        const RunItem& item = request.items[index];
        const std::string shortName = request.subfolders ? item.name.substr(item.name.rfind('/') + 1) : item.name;
        const bool handed = option.run.participation == Participation::EveryItem
            || (option.run.participation == Participation::TakingItems
                && TakesPart(shortName, item.selected, request.label));
        if (handed) {
            prepared.taking.push_back(index);
            if (option.run.stopsAfterFirstItem)
                break;
        }
    }
    return prepared;
}

// "hidden", "excluded"...: why a tree's file was not searched or listed.
std::string ReasonOf(std::int64_t number)
{
    return EnglishSkipReason(number >= 0 && number < kSkipReasonCount ? static_cast<SkipReason>(number)
                                                                      : SkipReason::NotReadable);
}

// Tells the user what a run says: result lines on stdout, in the chosen form;
// failures and notices on stderr; progress on stderr when it is a terminal.
class CliObserver : public RunObserver {
public:
    CliObserver(Writer& writer, const Prepared& prepared, bool apply)
        : writer_(writer), prepared_(prepared), option_(*prepared.option), apply_(apply),
          showProgress_(IsTerminal(StandardStream::Error)), pace_(ProgressPace::Clock::now())
    {
    }

    void resultLine(std::string_view line) override
    {
        if (writer_.format() == Format::Text) {
            clearProgress();
            writer_.line(line);
            ++results;
            return;
        }
        switch (option_.option) {
        case Option::FindInFiles:
            // A found line, then its file's name.
            if (!pendingLine_) {
                pendingText_.assign(line);
                pendingLine_ = true;
                return;
            }
            pendingLine_ = false;
            add({.type = "match", .file = line, .line = pendingNumber_, .text = pendingText_});
            pendingNumber_.reset();
            return;
        case Option::NumberOfLine:
        case Option::LineByNumber: {
            // In a tree, the file's path first, on a line of its own: the
            // records name the file anyway.
            if (prepared_.request.subfolders && namedFile_ != current_) {
                namedFile_ = current_;
                return;
            }
            // "number: line"
            const std::size_t colon = line.find(": ");
            std::int64_t number = 0;
            for (std::size_t i = 0; i < colon && i < line.size(); ++i)
                number = number * 10 + (line[i] - '0');
            add({.type = "match", .file = current_, .line = number,
                 .text = colon == std::string_view::npos ? line : line.substr(colon + 2)});
            return;
        }
        case Option::FindInFileNames: add({.type = "name", .file = line}); return;
        case Option::ModifiedAfterDate: {
            const std::string modified = ModifiedOf(current_);
            add({.type = "modified", .file = current_, .text = line, .modified = modified});
            return;
        }
        default:
            // The group's new names: the changes tell them, with the old names.
            return;
        }
    }

    // Asked for with --format json and csv: the number of the found line that follows.
    void resultLineNumber(std::int64_t number) override { pendingNumber_ = number; }

    void summaryLine(const Message& message) override
    {
        if (message.kind == MessageKind::Skipped) {
            // A tree run's file it did not search or change (a failure), or an
            // entry its walk left out (by design: hidden, excluded...).
            const bool failure = static_cast<int>(message.number) < static_cast<int>(kFirstLeftOutReason);
            const std::string path = message.args.empty() ? std::string() : message.args.front();
            if (writer_.format() == Format::Text)
                skipPath(path, "skipped: " + EnglishText(message), failure);
            else
                skipPath(path, ReasonOf(message.number), failure);
            return;
        }
        summaryText = EnglishText(message);
    }

    void notice(const Message& message) override
    {
        switch (message.kind) {
        case MessageKind::SearchFinished:
        case MessageKind::StringNotFound:
            // The window's message for each file searched: the lines tell it here.
            return;
        case MessageKind::FreshFileNoCopy:
            skip(EnglishText(message), false);
            return;
        case MessageKind::DirectoryError:
            error = EnglishText(message);
            return;
        case MessageKind::SkipReport:
            // A tree run's skipped files and left-out entries, in the pairs of
            // reason and path, and how many more there were.
            for (std::size_t i = 0; i + 1 < message.args.size(); i += 2) {
                std::int32_t reason = 0;
                TryParseInt32(message.args[i], reason);
                summaryLine(Message{MessageKind::Skipped, {message.args[i + 1]}, reason});
            }
            if (message.number > 0) {
                clearProgress();
                Complain("skipped: " + std::to_string(message.number) + " more");
            }
            return;
        case MessageKind::LinesFound:
        case MessageKind::FilesFound:
        case MessageKind::FilesCopied:
        case MessageKind::TaskPerformed:
            summaryText = EnglishText(message);
            return;
        default:
            clearProgress();
            Complain(EnglishText(message));
        }
    }

    void itemFailed(const Message& message) override { skip(EnglishText(message), true); }

    bool confirm(const Message& question, const RunPreview& preview) override
    {
        if (!apply_) {
            preview_ = preview;
            previewed = true;
            return false;
        }
        if (question.kind == MessageKind::DeleteForGoodQuestion)
            Complain("this folder has no trash: the files are deleted for good");
        return true;
    }

    void progress(std::size_t done, std::size_t total, const std::string& name) override
    {
        current_ = name;
        if (!showProgress_ || !pace_.due(ProgressPace::Clock::now()))
            return;
        std::fflush(stdout);
        std::fprintf(stderr, "\r\033[K%s", ProgressText(done, total, name).c_str());
        std::fflush(stderr);
        progressShown_ = true;
    }

    bool stopRequested() override { return InterruptRequested(); }

    void clearProgress()
    {
        if (!progressShown_)
            return;
        std::fflush(stdout);
        std::fputs("\r\033[K", stderr);
        progressShown_ = false;
    }

    void add(const Record& record)
    {
        writer_.record(record);
        ++results;
    }

    void skip(const std::string& reason, bool failure) { skipPath(current_, reason, failure); }

    void skipPath(const std::string& file, const std::string& reason, bool failure)
    {
        ++skips;
        if (failure)
            ++failures;
        if (writer_.format() == Format::Text) {
            clearProgress();
            Complain(reason);
        } else {
            writer_.record({.type = "skip", .file = file, .text = reason});
        }
    }

    std::string ModifiedOf(const std::string& name) const
    {
        const auto found = prepared_.entryOf.find(name);
        if (found == prepared_.entryOf.end())
            return {};
        return TimeText(prepared_.entries[found->second].modified);
    }

    const RunPreview& preview() const { return preview_; }

    std::int64_t results = 0;
    std::int64_t skips = 0;
    std::int64_t failures = 0;
    bool previewed = false;
    std::string summaryText;
    std::string error;

private:
    Writer& writer_;
    const Prepared& prepared_;
    const OptionDescription& option_;
    const bool apply_;
    const bool showProgress_;
    ProgressPace pace_;
    bool progressShown_ = false;
    std::string current_;
    std::string namedFile_;
    bool pendingLine_ = false;
    std::string pendingText_;
    std::optional<std::int64_t> pendingNumber_;
    RunPreview preview_;
};

// The changes a run made, as records.
void WriteChanges(Writer& writer, const RunRequest& request, const Changes& changes)
{
    for (const Change& change : changes) {
        if (const auto* renamed = std::get_if<Renamed>(&change)) {
            writer.record({.type = "renamed", .file = renamed->from, .to = std::string_view(renamed->to)});
        } else if (const auto* rewritten = std::get_if<Rewritten>(&change)) {
            writer.record({.type = "rewritten", .file = rewritten->name});
        } else if (const auto* copied = std::get_if<Copied>(&change)) {
            const std::string target = JoinPath(request.copyTarget, copied->name);
            writer.record({.type = "copied", .file = copied->name, .to = std::string_view(target)});
        } else if (const auto* deleted = std::get_if<Deleted>(&change)) {
            Record record{.type = "deleted", .file = deleted->name};
            if (!deleted->trashedAs.empty())
                record.to = deleted->trashedAs;
            else
                record.text = "deleted for good";
            writer.record(record);
        }
    }
}

// What a changing option would do, without doing it. Renames and deletions are
// worked out by the run itself (its confirmation's preview); for the others the
// files it would take up are listed.
std::int64_t WritePreview(Writer& writer, const Prepared& prepared, const RunPreview* preview)
{
    std::int64_t entries = 0;
    const RunRequest& request = prepared.request;
    const auto put = [&](const Record& record) {
        writer.record(record);
        ++entries;
    };
    if (preview != nullptr) {
        for (const NameChange& rename : preview->renames)
            put({.type = "would-rename", .file = rename.from, .to = std::string_view(rename.to),
                 .clashes = rename.clashes});
        for (const std::string& name : preview->deletions)
            put({.type = "would-delete", .file = name});
        // Names the pattern takes too many steps on: the run would skip them.
        for (const std::string& name : preview->tooComplex)
            put({.type = "would-skip", .file = name, .text = ReasonOf(static_cast<int>(SkipReason::PatternTooComplex))});
        return entries;
    }
    const OptionDescription& option = *prepared.option;
    if (option.option == Option::FileNameGroup) {
        const RunPreview group = PreviewRun(request, prepared.taking);
        return WritePreview(writer, prepared, &group);
    }
    const Folder folder = option.alters == Alters::Contents ? Folder::Open(request.folder) : Folder();
    for (const std::size_t index : prepared.taking) {
        const std::string& name = request.items[index].name;
        switch (option.alters) {
        case Alters::Contents:
            // The run's own survey: the files it would rewrite, and the one it would stop at.
            try {
                const std::size_t slash = request.subfolders ? name.rfind('/') : std::string::npos;
                const Folder sub = slash == std::string::npos ? Folder() : folder.openSubfolder(name.substr(0, slash));
                if (slash != std::string::npos && !sub.valid())
                    throw UsageError("cannot open the folder of " + name);
                if (WouldReplaceInFile(slash == std::string::npos ? folder : sub,
                                       slash == std::string::npos ? name : name.substr(slash + 1), request.oldText,
                                       request.newText, request.caseInsignificant, prepared.pattern.get(),
                                       prepared.replacement.get()))
                    put({.type = "would-replace", .file = name});
            } catch (const PatternTooComplexError&) {
                // The run would leave the file as it is, name it and go on.
                put({.type = "would-skip", .file = name, .text = ReasonOf(static_cast<int>(SkipReason::PatternTooComplex))});
                continue;
            } catch (const std::exception& error) {
                put({.type = "would-fail", .file = name, .text = error.what()});
                if (!request.subfolders)
                    return entries;   // a tree run skips the file and goes on
                continue;
            }
            break;
        case Alters::Names: break;   // the group: below, worked out as a whole
        case Alters::Copies:
            if (FileExists(JoinPath(request.copyTarget, name)))
                put({.type = "would-skip", .file = name, .text = "present in the target"});
            else
                put({.type = "would-copy", .file = name, .to = std::string_view(JoinPath(request.copyTarget, name))});
            break;
        default: put({.type = "would-read", .file = name}); break;
        }
    }
    // What the tree's walk left out, as the run would name it.
    // They are no result: they do not decide the exit status.
    for (const LeftOutEntry& entry : request.leftOut)
        writer.record({.type = "would-skip", .file = entry.path, .text = ReasonOf(static_cast<int>(entry.reason))});
    return entries;
}

// Print Names of Files: the listing as text, or a record per file.
std::int64_t WriteListing(Writer& writer, const Prepared& prepared)
{
    const RunRequest& request = prepared.request;
    std::vector<std::string> names;
    for (const RunItem& item : request.items)
        if (request.label.empty() ? item.selected : true)
            names.push_back(item.name);
    if (writer.format() == Format::Text) {
        std::size_t width = 0;
        for (const std::string& name : names)
            width = std::max(width, name.size());
        writer.line(request.folder);
        for (const std::string& name : names) {
            const FolderEntry& entry = prepared.entries[prepared.entryOf.at(name)];
            std::string line = name + std::string(width - name.size(), ' ');
            if (entry.size > 0) {
                std::string size = ListingSizeText(entry.size);
                line += std::string(size.size() < 12 ? 12 - size.size() : 1, ' ') + size;
                line += "  " + ShortDateText(ToLocalDateTime(entry.modified));
            }
            writer.line(line);
        }
        writer.line(std::to_string(names.size()));
    } else {
        for (const std::string& name : names) {
            const FolderEntry& entry = prepared.entries[prepared.entryOf.at(name)];
            const std::string modified = TimeText(entry.modified);
            const std::string size = entry.size > 0 ? ListingSizeText(entry.size) : std::string();
            writer.record({.type = "file", .file = name, .text = size, .size = entry.size, .modified = modified});
        }
    }
    return static_cast<std::int64_t>(names.size());
}

int RunOption(const Job& setup, const Arguments& arguments)
{
    // A preview lists what the run would read: the tree is then listed first.
    const Prepared prepared = Prepare(setup, !arguments.dryRun);
    const OptionDescription& option = *prepared.option;
    Writer writer(arguments.format);
    Summary summary;
    summary.command = option.id;
    summary.folder = prepared.request.folder;
    summary.files = static_cast<std::int64_t>(prepared.taking.size());

    const bool changes = option.alters != Alters::Nothing;
    const bool apply = !arguments.dryRun && (!changes || arguments.yes);

    if (option.option == Option::PrintNames) {
        summary.results = WriteListing(writer, prepared);
        summary.files = summary.results;
        summary.message = "";
        summary.status = summary.results > 0 ? kFound : kNothing;
        if (writer.format() != Format::Text)
            writer.summary(summary);
        if (!writer.finish()) {
            Complain("cannot write the output");
            return kError;
        }
        return summary.status;
    }

    // A run that only previews: its lines are written; it says how to make the changes.
    const auto finishPreview = [&](std::int64_t results) {
        summary.results = results;
        summary.preview = true;
        summary.status = summary.results > 0 ? kFound : kNothing;
        if (writer.format() != Format::Text)
            writer.summary(summary);
        else if (!arguments.dryRun)
            Complain("nothing was changed: add --yes to make the changes");
        return writer.finish() ? summary.status : kError;
    };
    if (!apply && !option.run.confirmation) {
        // Nothing is run: the files it would take up.
        return finishPreview(WritePreview(writer, prepared, nullptr));
    }

    RunRequest request = prepared.request;
    // Find in Files counts the lines it passes only where the records carry them.
    request.numbersFoundLines = writer.format() != Format::Text;
    if (changes && apply)
        request.undoHistory = HistoryFolder();
    NoteInterrupts();
    CliObserver observer(writer, prepared, apply);
    const RunResult result = RunBatch(request, observer);
    observer.clearProgress();

    std::string errorText = observer.error;
    if (result.error) {
        try {
            std::rethrow_exception(result.error);
        } catch (const std::exception& error) {
            errorText = error.what();
        }
    }
    if (observer.previewed) {
        return finishPreview(WritePreview(writer, prepared, &observer.preview()));
    }

    // The changes, where the window shows no lines for them (the group's new
    // names are its result lines).
    const bool linesTellChanges = option.run.showsAndClearsViewer && writer.format() == Format::Text;
    if (!linesTellChanges)
        WriteChanges(writer, request, result.changes);
    if (request.walk) {
        // The files the run walked to and handed over: every taking one, unless
        // it was stopped.
        summary.files = result.taken + static_cast<std::int64_t>(result.skipped.size());
    }
    summary.changes = static_cast<std::int64_t>(result.changes.size());
    summary.results = observer.results + (linesTellChanges ? 0 : summary.changes);
    summary.skips = observer.skips;
    summary.cancelled = result.stopped;
    summary.message = observer.summaryText;
    if (!errorText.empty())
        summary.error = errorText;

    if (!errorText.empty() || observer.failures > 0)
        summary.status = kError;
    else if (result.stopped)
        summary.status = kInterrupted;
    else
        summary.status = summary.results > 0 || summary.changes > 0 ? kFound : kNothing;

    if (writer.format() != Format::Text) {
        writer.summary(summary);
    } else if (option.run.summary == vantor::Summary::LinesFound || option.run.summary == vantor::Summary::FilesFound) {
        // The count line of the result viewer.
        writer.summary(summary);
    } else if (!summary.message.empty()) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", observer.summaryText.c_str());
    }
    const bool written = writer.finish();
    if (!errorText.empty())
        Complain(errorText);
    if (!written) {
        Complain("cannot write the output");
        return kError;
    }
    return summary.status;
}

// ---- Saved jobs ----

int ListJobs(const Arguments& arguments)
{
    const std::vector<Job> jobs = ReadJobs(JobsFile());
    Writer writer(arguments.format);
    for (const Job& job : jobs) {
        if (writer.format() == Format::Text)
            writer.line(job.name + "\t" + job.optionId + "\t" + job.folder);
        else
            writer.record({.type = "job", .file = job.folder, .text = job.name, .option = job.optionId});
    }
    Summary summary{.command = "jobs", .results = static_cast<std::int64_t>(jobs.size())};
    summary.status = jobs.empty() ? kNothing : kFound;
    if (writer.format() != Format::Text)
        writer.summary(summary);
    return writer.finish() ? summary.status : kError;
}

Job SavedJob(const std::string& name)
{
    const std::string path = JobsFile();
    const std::optional<Job> job = FindJob(ReadJobs(path), name);
    if (!job)
        throw UsageError("no saved job '" + name + "' in " + path);
    return *job;
}

// ---- Undo ----

int Undo(const Arguments& arguments)
{
    const std::string history = HistoryFolder();
    if (history.empty())
        throw UsageError("no home folder: there is no undo history");
    const std::vector<UndoableRun> runs = ListUndoableRuns(history);
    Writer writer(arguments.format);
    Summary summary{.command = "undo"};
    if (arguments.list) {
        for (const UndoableRun& run : runs) {
            const std::string description = UndoDescription(run.optionId, run.changes);
            const std::string when = TimeText(run.when);
            if (writer.format() == Format::Text) {
                writer.line(run.id + "  " + when + "  " + description + "  " + run.folder
                            + (run.finished ? "" : "  (cut short)"));
            } else {
                writer.record({.type = "run", .file = run.folder, .line = run.changes, .text = description,
                               .modified = when, .id = run.id, .option = run.optionId});
            }
        }
        summary.results = static_cast<std::int64_t>(runs.size());
        summary.status = runs.empty() ? kNothing : kFound;
        if (writer.format() != Format::Text)
            writer.summary(summary);
        return writer.finish() ? summary.status : kError;
    }

    const UndoableRun* chosen = nullptr;
    if (arguments.run.empty()) {
        if (!runs.empty())
            chosen = &runs.front();
    } else {
        for (const UndoableRun& run : runs)
            if (run.id == arguments.run)
                chosen = &run;
        if (chosen == nullptr)
            throw UsageError("no run '" + arguments.run + "' in the undo history (see vantor-batch undo --list)");
    }
    if (chosen == nullptr) {
        summary.message = "Nothing to undo";
        summary.status = kNothing;
        if (writer.format() != Format::Text)
            writer.summary(summary);
        else
            std::fprintf(stderr, "Nothing to undo\n");
        return writer.finish() ? summary.status : kError;
    }
    summary.folder = chosen->folder;
    const UndoOutcome outcome = UndoRun(history, chosen->id);
    if (!outcome.found)
        throw UsageError("the run '" + chosen->id + "' cannot be read from the undo history");
    for (const NotUndone& item : outcome.notUndone) {
        const std::string reason = item.reason == NotUndoneReason::Failed && !item.detail.empty()
            ? item.detail : ReasonText(item.reason);
        if (writer.format() == Format::Text)
            std::fprintf(stderr, "Not undone: %s (%s)\n", item.name.c_str(), reason.c_str());
        else
            writer.record({.type = "not-undone", .file = item.name, .text = reason});
    }
    const std::string message = "Undone: " + UndoDescription(chosen->optionId, outcome.undone);
    summary.changes = outcome.undone;
    summary.skips = static_cast<std::int64_t>(outcome.notUndone.size());
    summary.message = message;
    summary.status = !outcome.notUndone.empty() ? kError : outcome.undone > 0 ? kFound : kNothing;
    if (writer.format() != Format::Text)
        writer.summary(summary);
    else if (outcome.undone > 0)
        writer.line(message);
    return writer.finish() ? summary.status : kError;
}

int Main(const std::vector<std::string>& words)
{
    Arguments arguments;
    try {
        arguments = ParseArguments(words);
        switch (arguments.command) {
        case Command::Help: std::fputs(UsageText(), stdout); return 0;
        case Command::Version: std::printf("vantor-batch %s\n", VANTOR_VERSION); return 0;
        case Command::Jobs: return ListJobs(arguments);
        case Command::Undo: return Undo(arguments);
        case Command::Run: break;
        }
        const Job setup = arguments.job ? SavedJob(*arguments.job) : SetupFromArguments(arguments);
        return RunOption(setup, arguments);
    } catch (const UsageError& error) {
        Complain(error.what());
        return kError;
    } catch (const std::exception& error) {
        Complain(error.what());
        return kError;
    }
}

}  // namespace

}  // namespace vantor::cli

int main(int argc, char** argv)
{
    return vantor::cli::Main(vantor::ProgramArguments(argc, argv));
}
