#include "operations/Options.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "operations/CopyOperation.h"
#include "operations/NameOperations.h"
#include "operations/PatternMatching.h"
#include "operations/PatternSearch.h"
#include "operations/RunContext.h"
#include "operations/TextReplace.h"
#include "operations/TextSearch.h"
#include "platform/PerThread.h"
#include "util/Errors.h"
#include "util/TextRoutines.h"

namespace vantor {

namespace {

// ---- Preparations: false means the run does not go ahead ----

bool Stay(RunContext&)
{
    return false;
}

// With a pattern switch on, the search text is compiled here, before anything
// is read: a pattern that does not compile throws and the run does not start.
// The searches ignore letter case, as the literal ones do.
void PrepareSearchPattern(RunContext& run, bool forNames)
{
    if (run.request.searchPattern.any())
        run.pattern = std::make_shared<const TextPattern>(run.request.searchText, run.request.searchPattern,
                                                          /*caseless=*/true, forNames);
}

bool PrepareFindInFiles(RunContext& run)
{
    run.key = SearchKey(run.request.searchText);
    PrepareSearchPattern(run, false);
    return true;
}

bool PrepareFindInFileNames(RunContext& run)
{
    run.key = FileNameKey(run.request.searchText);
    PrepareSearchPattern(run, true);
    return true;
}

bool PrepareNumberOfLine(RunContext& run)
{
    run.key = SearchKey(run.request.searchText);
    PrepareSearchPattern(run, false);
    return true;
}

// Replace String with a pattern switch on: the old text compiled (its case as the
// dialog's box says) and the new text with its group references.
bool PrepareReplaceString(RunContext& run)
{
    const RunRequest& request = run.request;
    if (request.replacePattern.any() && !request.oldText.empty()) {
        auto pattern = std::make_shared<const TextPattern>(request.oldText, request.replacePattern,
                                                           request.caseInsignificant, /*rawBytes=*/true);
        run.replacement = std::make_shared<const Replacement>(request.newText, *pattern,
                                                              request.replacePattern.regularExpression);
        run.pattern = std::move(pattern);
    }
    return true;
}

// Replace Str in File Names with a pattern: as with literal text, the pattern
// must first match the name with regard to case; then every match without regard
// to case is replaced. The last compiled patterns are kept per thread, since the
// rule is asked once for each name (by the preview and by the run). They are a
// per-thread object of platform/PerThread.h, not a thread_local one, which is
// not safe on Windows.
struct NamePatterns {
    std::string oldText;
    std::string newText;
    PatternSwitches switches;
    std::shared_ptr<const TextPattern> cased;
    std::shared_ptr<const TextPattern> caseless;
    std::shared_ptr<const Replacement> replacement;
};

const NamePatterns& NamePatternsFor(const RunRequest& request)
{
    NamePatterns& kept = detail::PerThread<NamePatterns>();
    if (!kept.cased || kept.oldText != request.oldText || kept.newText != request.newText
        || kept.switches != request.replacePattern) {
        NamePatterns made{request.oldText, request.newText, request.replacePattern, {}, {}, {}};
        made.cased = std::make_shared<const TextPattern>(request.oldText, request.replacePattern, false, true);
        made.caseless = std::make_shared<const TextPattern>(request.oldText, request.replacePattern, true, true);
        made.replacement = std::make_shared<const Replacement>(request.newText, *made.caseless,
                                                               request.replacePattern.regularExpression);
        kept = std::move(made);
    }
    return kept;
}

std::string ReplaceInNameByPattern(const RunRequest& request, const std::string& name)
{
    const NamePatterns& patterns = NamePatternsFor(request);
    try {
        if (!patterns.cased->matches(name))
            return name;
        std::string result;
        ReplaceMatches(name, *patterns.caseless, *patterns.replacement, result);
        return result;
    } catch (const PatternTooComplex&) {
        throw PatternTooComplexError(name);
    }
}

bool PrepareReplaceInFileNames(RunContext& run)
{
    if (run.request.replacePattern.any())
        (void)NamePatternsFor(run.request);
    return true;
}

// The text field holds the line number; a text that is no whole number stops the
// run without a word.
bool PrepareLineByNumber(RunContext& run)
{
    return TryParseInt32(run.request.searchText, run.lineNumber);
}

// ---- Per-item actions ----
//
// Each works on the item's own folder (ItemPlace) with its bare name; in a tree
// run the names it records and shows are paths relative to the listed folder.

template <typename Record>
void Keep(RunContext& run, std::optional<Record> change)
{
    if (change)
        run.record(std::move(*change));
}

// A change record's names as the tree's paths ("docs/" in front).
std::optional<Renamed> InFolder(const std::string& part, std::optional<Renamed> change)
{
    if (change && !part.empty()) {
        change->from = part + change->from;
        change->to = part + change->to;
    }
    return change;
}

// In a tree run, Line by Number and Number of Line name the file by its path on a
// line of its own before the lines they show of it.
class NamingObserver final : public ForwardingRunObserver {
public:
    NamingObserver(RunObserver& inner, const std::string& path) : ForwardingRunObserver(inner), path_(path) {}
    void resultLine(std::string_view line) override
    {
        if (!named_) {
            ForwardingRunObserver::resultLine(path_);
            named_ = true;
        }
        ForwardingRunObserver::resultLine(line);
    }

private:
    const std::string& path_;
    bool named_ = false;
};

// A literal search of a tree run opens its file in one step through the run's
// folder, never through a link (Folder::openBelowForReading): the folders on the
// way are then the tree's own at that moment, as ItemPlace would find them. Not
// valid() for a folder run, a pattern search, or where that open fails (a link on
// the way or at the end, a folder or file gone, no access): the search then takes
// its ItemPlace, which finds out and tells why.
File OpenTreeItemForSearch(const RunContext& run, std::size_t item)
{
    if (!run.request.subfolders || run.pattern)
        return File();
    return run.folder.openBelowForReading(run.nameOf(item));
}

std::int64_t FindInFilesSearch(const RunContext& run, std::size_t item, RunObserver& observer,
                               SearchBuffers& buffers)
{
    if (File file = OpenTreeItemForSearch(run, item); file.valid())
        return FindInOpenedFile(file, run.folder, run.nameOf(item), run.key, observer, buffers,
                                run.request.numbersFoundLines);
    const ItemPlace place(run, item, buffers);
    if (run.pattern)
        return FindPatternInFile(place.folder(), place.name(), *run.pattern, observer, buffers,
                                 run.request.numbersFoundLines);
    return FindInFile(place.folder(), place.name(), run.key, observer, buffers, run.request.numbersFoundLines);
}

void FindInFilesItem(RunContext& run, std::size_t item)
{
    run.result.count += FindInFilesSearch(run, item, run.observer, run.searchBuffers);
}

// 'name' is matched; 'shownName' (its relative path in a tree run) is shown.
bool FindNameByPattern(const TextPattern& pattern, const std::string& name, const std::string& shownName,
                       RunObserver& observer)
try {
    if (!pattern.matches(name))
        return false;
    observer.resultLine(shownName);
    return true;
} catch (const PatternTooComplex&) {
    throw PatternTooComplexError(shownName);
}

void FindInFileNamesItem(RunContext& run, std::size_t item)
{
    const std::string& name = run.nameOf(item);
    const std::string bare = name.substr(run.folderPartOf(item).size());
    if (run.pattern ? FindNameByPattern(*run.pattern, bare, name, run.observer)
                    : FindInFileName(bare, name, run.key, run.observer))
        ++run.result.count;
}

void FileNameGroupItem(RunContext& run, std::size_t item)
{
    const ItemPlace place(run, item);
    // The running number goes up for every taking item, renamed or not.
    Keep(run, InFolder(run.folderPartOf(item), GroupRename(place.folder(), place.name(), run.request.searchText,
                                                           run.groupCounter, run.observer, run.journal)));
    ++run.groupCounter;
}

void ReplaceStringItem(RunContext& run, std::size_t item)
{
    const RunRequest& request = run.request;
    const ItemPlace place(run, item);
    const auto before = run.identityOf(run.nameOf(item));
    if (before && !run.rewrittenFiles.insert(*before).second)
        return;   // the same file under another name: already done
    const std::vector<bool>* chosen = nullptr;
    if (request.reviewed) {
        // Only what the review listed and the user ticked, and only in a file as
        // the review read it.
        const std::string& name = run.nameOf(item);
        const auto reviewed = request.reviewed->find(name);
        if (reviewed == request.reviewed->end())
            return;
        if (const std::optional<SkipReason> reason = reviewed->second.skipped) {
            // Skipped by the review: counted and named by the run as well.
            if (*reason == SkipReason::PatternTooComplex)
                throw PatternTooComplexError(name);
            throw SkippedItem{*reason};
        }
        const EntryStatus now = place.folder().status(place.name(), /*followLinks=*/true);
        if (now.kind != EntryKind::RegularFile || now.size != reviewed->second.size
            || now.modifiedNs != reviewed->second.modifiedNs) {
            run.observer.itemFailed(Message{MessageKind::FileChangedSinceReview, {name}});
            return;
        }
        chosen = &reviewed->second.chosen;
        if (std::find(chosen->begin(), chosen->end(), true) == chosen->end())
            return;
    }
    const bool rewritten = ReplaceInFile(place.folder(), place.name(), request.oldText, request.newText,
                                         request.caseInsignificant, run.journal, run.rewrites, run.pattern.get(),
                                         run.replacement.get(), chosen);
    if (rewritten && !place.folder().shownPrefix().empty())
        run.foldersToSync.insert(run.folderPartOf(item));
    // With a queue, the change is recorded when the queue says it is made.
    if (rewritten && run.rewrites == nullptr)
        run.recordRewritten(run.nameOf(item));
}

// An option that renames by a rule of the name alone: its row's newName.
void RenameByRuleItem(RunContext& run, std::size_t item)
{
    if (run.untickedRenames.count(run.nameOf(item)) != 0)
        return;   // unticked in the confirmation's list
    const ItemPlace place(run, item);
    const auto newName = Describe(run.request.option).run.newName(run.request, place.name());
    Keep(run, InFolder(run.folderPartOf(item),
                       RenameTo(place.folder(), place.name(), newName, run.observer, run.journal)));
}

void ModifiedAfterDateItem(RunContext& run, std::size_t item)
{
    const ItemPlace place(run, item);
    ListIfModifiedAfter(place.folder(), place.name(), run.request.threshold, run.observer);
}

// The copy target's folder for an item: in a tree run its relative folders are
// made below the target where they are missing (never through a link).
const Folder& CopyTargetFor(RunContext& run, const std::string& part)
{
    if (!run.copyTargetOpened) {
        run.copyTarget = Folder::Open(run.request.copyTarget);
        run.copyTargetOpened = true;
    }
    if (part.empty() || !run.copyTarget.valid())
        return run.copyTarget;
    if (part != run.copySubfolderPath) {
        run.copySubfolderPath = part;
        std::string made;
        std::size_t start = 0;
        while (start < part.size()) {
            const std::size_t slash = part.find('/', start);
            const std::string step = part.substr(start, slash - start);
            Folder below;
            const Folder* above = &run.copyTarget;
            if (!made.empty()) {
                below = run.copyTarget.openSubfolder(made);
                above = &below;
            }
            if (above->valid()) {
                const SystemError error = above->createFolder(step, 0777);
                if (error && error.kind != SystemErrorKind::Exists)
                    throw FileCreateError(above->pathOf(step), error);
            }
            made += made.empty() ? step : "/" + step;
            start = slash + 1;
        }
        run.copySubfolder = run.copyTarget.openSubfolder(made);
        if (!run.copySubfolder.valid())
            throw FileCreateError(run.copySubfolder.path(), run.copySubfolder.openError());
    }
    return run.copySubfolder;
}

void CopyFilesItem(RunContext& run, std::size_t item)
{
    const ItemPlace place(run, item);
    const Folder& target = CopyTargetFor(run, run.folderPartOf(item));
    if (CopyIfMissing(place.folder(), place.name(), target, run.observer, run.journal)) {
        ++run.result.count;
        run.record(Copied{run.nameOf(item)});
    }
}

void DeleteFilesItem(RunContext& run, std::size_t item)
{
    const ItemPlace place(run, item);
    auto deleted = DeleteItem(place.folder(), place.name(), run.trash ? &*run.trash : nullptr, run.observer,
                              run.journal);
    if (deleted)
        deleted->name = run.nameOf(item);
    Keep(run, std::move(deleted));
}

void NoAction(RunContext&, std::size_t)
{
}

void LineByNumberItem(RunContext& run, std::size_t item)
{
    const ItemPlace place(run, item);
    if (!run.request.subfolders) {
        LineByNumber(place.folder(), place.name(), run.lineNumber, run.observer);
        return;
    }
    NamingObserver named(run.observer, run.nameOf(item));
    LineByNumber(place.folder(), place.name(), run.lineNumber, named);
}

std::int64_t NumberOfLineSearch(const RunContext& run, std::size_t item, RunObserver& observer,
                                SearchBuffers& buffers)
{
    if (File file = OpenTreeItemForSearch(run, item); file.valid()) {
        NamingObserver named(observer, run.nameOf(item));
        NumberLinesOfOpenedFile(file, run.folder, run.nameOf(item), run.key, named, buffers);
        return 0;
    }
    const ItemPlace place(run, item, buffers);
    const auto numberLines = [&](RunObserver& to) {
        if (run.pattern)
            NumberPatternLines(place.folder(), place.name(), *run.pattern, to, buffers);
        else
            NumberOfLine(place.folder(), place.name(), run.key, to, buffers);
    };
    if (!run.request.subfolders) {
        numberLines(observer);
        return 0;
    }
    NamingObserver named(observer, run.nameOf(item));
    numberLines(named);
    return 0;
}

void NumberOfLineItem(RunContext& run, std::size_t item)
{
    NumberOfLineSearch(run, item, run.observer, run.searchBuffers);
}

// Files go to the trash of their volume; where it has none, the question says
// before anything happens that they will be deleted for good.
bool PrepareDeleteFiles(RunContext& run)
{
    const Folder probe = Folder::Open(run.request.folder);
    if (!probe.valid())
        return true;   // the run itself tells "Directory Error"
    run.trash = TrashFor(probe);
    if (!run.trash)
        run.question = MessageKind::DeleteForGoodQuestion;
    return true;
}

using V = Visibility;

// The texts the user sees are English here; the user interface shows them
// translated. lupdate reads TRANSLATABLE as QT_TRANSLATE_NOOP
// (tools/update-translations.sh), so the translation files hold them.
#define TRANSLATABLE(context, text) text

// A row names only what differs from the defaults of OptionDescription; GCC 12
// would warn of every member a designated initializer leaves to its default.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

const OptionDescription kTable[] = {
    {
        .option = Option::FindInFiles,
        .id = "find",
        .needs = {.text = TextInput::SearchText, .searchPattern = true},
        .button = {.name = "rbFind", .caption = TRANSLATABLE("Options", "Find in Files"),
                   .hint = TRANSLATABLE("Options", "Case Insignificant")},
        .run = {.showsAndClearsViewer = true, .summary = Summary::LinesFound, .prepare = PrepareFindInFiles,
                .action = FindInFilesItem, .searchAhead = FindInFilesSearch},
    },
    {
        .option = Option::FindInFileNames,
        .id = "find-names",
        .needs = {.text = TextInput::SearchText, .searchPattern = true},
        .button = {.name = "rbFindFnams", .caption = TRANSLATABLE("Options", "Find in File Names")},
        .run = {.showsAndClearsViewer = true, .participation = Participation::EveryItem,
                .summary = Summary::FilesFound, .prepare = PrepareFindInFileNames, .action = FindInFileNamesItem},
    },
    {
        .option = Option::FileNameGroup,
        .id = "group",
        .needs = {.text = TextInput::GroupName},
        .alters = Alters::Names,
        .button = {.name = "rbGroup", .caption = TRANSLATABLE("Options", "File Name Group"),
                   .hint = TRANSLATABLE("Options", "To name photograps of the same motif")},
        .run = {.showsAndClearsViewer = true, .action = FileNameGroupItem},
        .undo = {TRANSLATABLE("Undo", "%1 file renamed into a group"),
                 TRANSLATABLE("Undo", "%1 files renamed into a group")},
    },
    {
        .option = Option::ReplaceString,
        .id = "replace",
        .needs = {.replaceTexts = true, .caseBox = true, .replacePattern = true},
        .alters = Alters::Contents,
        .button = {.name = "rbReplace", .caption = TRANSLATABLE("Options", "Replace String"), .rowHeight = 18},
        .window = {.resultViewer = V::Hidden},
        .run = {.prepare = PrepareReplaceString, .action = ReplaceStringItem},
        .undo = {TRANSLATABLE("Undo", "text replaced in %1 file"), TRANSLATABLE("Undo", "text replaced in %1 files")},
    },
    {
        .option = Option::ReplaceInFileNames,
        .id = "replace-names",
        .needs = {.replaceTexts = true, .replacePattern = true},
        .alters = Alters::Names,
        .button = {.name = "rbRepFilStr", .caption = TRANSLATABLE("Options", "Replace Str in File Names")},
        .window = {.resultViewer = V::Hidden},
        .run = {.confirmation = MessageKind::ChangeNamesQuestion, .prepare = PrepareReplaceInFileNames,
                .action = RenameByRuleItem,
                .newName = [](const RunRequest& request, const std::string& name) {
                    if (request.replacePattern.any() && !request.oldText.empty())
                        return ChangedName(name, ReplaceInNameByPattern(request, name));
                    return ChangedName(name, ReplaceInFileName(name, request.oldText, request.newText));
                }},
        .undo = {TRANSLATABLE("Undo", "%1 name changed by replacing text"),
                 TRANSLATABLE("Undo", "%1 names changed by replacing text")},
    },
    {
        .option = Option::LowerCaseNames,
        .id = "lower",
        .alters = Alters::Names,
        .button = {.name = "rbLower", .caption = TRANSLATABLE("Options", "File Names LowerCase"),
                   .hint = TRANSLATABLE("Options", "File Names Lower Case")},
        .window = {.resultViewer = V::Hidden},
        .run = {.confirmation = MessageKind::ChangeNamesQuestion, .action = RenameByRuleItem,
                .newName = [](const RunRequest&, const std::string& name) {
                    return ChangedName(name, LowerCaseName(name));
                }},
        .undo = {TRANSLATABLE("Undo", "%1 name changed to lower case"),
                 TRANSLATABLE("Undo", "%1 names changed to lower case")},
    },
    {
        .option = Option::FirstLetterUpper,
        .id = "first-upper",
        .alters = Alters::Names,
        .button = {.name = "rbFirstUp", .caption = TRANSLATABLE("Options", "First Letter UpperCase"), .rowHeight = 18},
        .window = {.resultViewer = V::Hidden},
        .run = {.confirmation = MessageKind::ChangeNamesQuestion, .action = RenameByRuleItem,
                .newName = [](const RunRequest&, const std::string& name) {
                    return ChangedName(name, CapitalizeFirst(name));
                }},
        .undo = {TRANSLATABLE("Undo", "%1 name changed to first letter upper case"),
                 TRANSLATABLE("Undo", "%1 names changed to first letter upper case")},
    },
    {
        .option = Option::ModifiedAfterDate,
        .id = "after-date",
        .needs = {.date = true},
        .button = {.name = "rbModDte", .caption = TRANSLATABLE("Options", "Modified after Date")},
        .window = {.resultViewer = V::Shown, .clearsResultViewer = true},
        .run = {.rereadsListFirst = true, .action = ModifiedAfterDateItem},
    },
    {
        .option = Option::CopyFiles,
        .id = "copy",
        .needs = {.copyTarget = true},
        .alters = Alters::Copies,
        .button = {.name = "rbCopy", .caption = TRANSLATABLE("Options", "Copy Selected Files")},
        .window = {.resultViewer = V::Hidden},
        .run = {.summary = Summary::FilesCopied, .action = CopyFilesItem},
        .undo = {TRANSLATABLE("Undo", "%1 file copied"), TRANSLATABLE("Undo", "%1 files copied")},
    },
    {
        .option = Option::DeleteFiles,
        .id = "delete",
        .alters = Alters::Deletions,
        .button = {.name = "rbDelete", .caption = TRANSLATABLE("Options", "Delete Selected Files"),
                   .hint = TRANSLATABLE("Options", "Delete All Selected Files"), .rowHeight = 18},
        .window = {.resultViewer = V::Hidden},
        .run = {.confirmation = MessageKind::DeleteFilesQuestion, .prepare = PrepareDeleteFiles,
                .action = DeleteFilesItem},
        .undo = {TRANSLATABLE("Undo", "%1 file deleted"), TRANSLATABLE("Undo", "%1 files deleted")},
    },
    {
        .option = Option::PrintNames,
        .id = "list",
        .button = {.name = "rbPrint", .caption = TRANSLATABLE("Options", "Print Names of Files")},
        .window = {.keepsTextField = true, .emptiesTextField = true, .resultViewer = V::Hidden,
                   .printsListing = true},
        // It prints when chosen; OK runs nothing.
        .run = {.participation = Participation::NoItems, .summary = Summary::None, .prepare = Stay,
                .action = NoAction},
    },
    {
        .option = Option::LineByNumber,
        .id = "line",
        .needs = {.text = TextInput::LineNumber},
        .button = {.name = "rbLines", .caption = TRANSLATABLE("Options", "Line by Number"), .rowHeight = 18},
        .run = {.showsAndClearsViewer = true, .stopsAfterFirstItem = true, .prepare = PrepareLineByNumber,
                .action = LineByNumberItem},
    },
    {
        .option = Option::NumberOfLine,
        .id = "numbers",
        .needs = {.text = TextInput::SearchText, .searchPattern = true},
        .button = {.name = "rbNumbers", .caption = TRANSLATABLE("Options", "Number of Line")},
        .run = {.showsAndClearsViewer = true, .prepare = PrepareNumberOfLine, .action = NumberOfLineItem,
                .searchAhead = NumberOfLineSearch},
    },
};

}  // namespace

std::span<const OptionDescription> OptionTable()
{
    return kTable;
}

const OptionDescription& Describe(Option option)
{
    for (const OptionDescription& row : kTable)
        if (row.option == option)
            return row;
    throw std::out_of_range("no such option");
}

const OptionDescription* FindOption(std::string_view id)
{
    for (const OptionDescription& row : kTable)
        if (id == row.id)
            return &row;
    return nullptr;
}

const char* TextInputCaption(TextInput input)
{
    switch (input) {
    case TextInput::None: return nullptr;
    case TextInput::SearchText: return TRANSLATABLE("Options", "Search String");
    case TextInput::GroupName: return TRANSLATABLE("Options", "Group");
    case TextInput::LineNumber: return TRANSLATABLE("Options", "Line Number");
    }
    return nullptr;
}

}  // namespace vantor
