#include "operations/Options.h"

#include <optional>
#include <stdexcept>
#include <utility>

#include "operations/CopyOperation.h"
#include "operations/NameOperations.h"
#include "operations/RunContext.h"
#include "operations/TextReplace.h"
#include "operations/TextSearch.h"
#include "util/TextRoutines.h"

namespace vantor {

namespace {

// ---- Preparations: false means the run does not go ahead ----

bool Go(RunContext&)
{
    return true;
}

bool Stay(RunContext&)
{
    return false;
}

bool PrepareFindInFiles(RunContext& run)
{
    run.key = SearchKey(run.request.searchText);
    return true;
}

bool PrepareFindInFileNames(RunContext& run)
{
    run.key = FileNameKey(run.request.searchText);
    return true;
}

bool PrepareNumberOfLine(RunContext& run)
{
    run.key = SearchKey(run.request.searchText);
    return true;
}

// The text field holds the line number; a text that is no whole number stops the
// run without a word.
bool PrepareLineByNumber(RunContext& run)
{
    return TryParseInt32(run.request.searchText, run.lineNumber);
}

// ---- Per-item actions ----

template <typename Record>
void Keep(RunContext& run, std::optional<Record> change)
{
    if (change)
        run.record(std::move(*change));
}

std::int64_t FindInFilesSearch(const RunContext& run, std::size_t item, RunObserver& observer,
                               SearchBuffers& buffers)
{
    return FindInFile(run.folder, run.nameOf(item), run.key, observer, buffers);
}

void FindInFilesItem(RunContext& run, std::size_t item)
{
    run.result.count += FindInFilesSearch(run, item, run.observer, run.searchBuffers);
}

void FindInFileNamesItem(RunContext& run, std::size_t item)
{
    if (FindInFileName(run.nameOf(item), run.key, run.observer))
        ++run.result.count;
}

void FileNameGroupItem(RunContext& run, std::size_t item)
{
    // The running number goes up for every taking item, renamed or not.
    Keep(run, GroupRename(run.folder, run.nameOf(item), run.request.searchText, run.groupCounter, run.observer,
                          run.journal));
    ++run.groupCounter;
}

void ReplaceStringItem(RunContext& run, std::size_t item)
{
    const RunRequest& request = run.request;
    const std::string& name = run.nameOf(item);
    const auto before = run.identityOf(name);
    if (before && !run.rewrittenFiles.insert(*before).second)
        return;   // the same file under another name: already done
    const bool rewritten = ReplaceInFile(run.folder, name, request.oldText, request.newText,
                                         request.caseInsignificant, run.journal, run.rewrites);
    // With a queue, the change is recorded when the queue says it is made.
    if (rewritten && run.rewrites == nullptr)
        run.recordRewritten(name);
}

void ReplaceInFileNamesItem(RunContext& run, std::size_t item)
{
    Keep(run, RenameReplacing(run.folder, run.nameOf(item), run.request.oldText, run.request.newText, run.observer,
                              run.journal));
}

void LowerCaseNamesItem(RunContext& run, std::size_t item)
{
    Keep(run, RenameToLowerCase(run.folder, run.nameOf(item), run.observer, run.journal));
}

void FirstLetterUpperItem(RunContext& run, std::size_t item)
{
    Keep(run, RenameFirstUpper(run.folder, run.nameOf(item), run.observer, run.journal));
}

void ModifiedAfterDateItem(RunContext& run, std::size_t item)
{
    ListIfModifiedAfter(run.folder, run.nameOf(item), run.request.threshold, run.observer);
}

void CopyFilesItem(RunContext& run, std::size_t item)
{
    if (!run.copyTargetOpened) {
        run.copyTarget = Folder::Open(run.request.copyTarget);
        run.copyTargetOpened = true;
    }
    if (CopyIfMissing(run.folder, run.nameOf(item), run.copyTarget, run.observer, run.journal)) {
        ++run.result.count;
        run.record(Copied{run.nameOf(item)});
    }
}

void DeleteFilesItem(RunContext& run, std::size_t item)
{
    Keep(run, DeleteItem(run.folder, run.nameOf(item), run.trash ? &*run.trash : nullptr, run.observer, run.journal));
}

void NoAction(RunContext&, std::size_t)
{
}

void LineByNumberItem(RunContext& run, std::size_t item)
{
    LineByNumber(run.folder, run.nameOf(item), run.lineNumber, run.observer);
}

std::int64_t NumberOfLineSearch(const RunContext& run, std::size_t item, RunObserver& observer,
                                SearchBuffers& buffers)
{
    NumberOfLine(run.folder, run.nameOf(item), run.key, observer, buffers);
    return 0;
}

void NumberOfLineItem(RunContext& run, std::size_t item)
{
    NumberOfLineSearch(run, item, run.observer, run.searchBuffers);
}

constexpr MessageKind kChangeNamesQuestion = MessageKind::ChangeNamesQuestion;
constexpr MessageKind kDeleteFilesQuestion = MessageKind::DeleteFilesQuestion;
constexpr const MessageKind* kChangeNames = &kChangeNamesQuestion;
constexpr const MessageKind* kDeleteFiles = &kDeleteFilesQuestion;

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
using P = Participation;
using S = Summary;

// Columns: option, button, caption, hint;
//   text field, its caption, date picker, Replace dialog, case box, copy window,
//   result viewer, clears viewer when chosen, empties text field, prints when chosen;
//   shows and clears viewer, re-reads list first, reads Replace texts, confirmation,
//   participation, stops after first item, summary, preparation, action[, search ahead].
const std::array<OptionDescription, kOptionCount> kTable{{
    {Option::FindInFiles, "rbFind", "Find in Files", "Case Insignificant",
     V::Shown, "Search String", V::Hidden, V::Hidden, false, V::Hidden, V::Unchanged, false, false, false,
     true, false, false, nullptr, P::TakingItems, false, S::LinesFound, PrepareFindInFiles, FindInFilesItem,
     FindInFilesSearch},
    {Option::FindInFileNames, "rbFindFnams", "Find in File Names", nullptr,
     V::Shown, "Search String", V::Hidden, V::Hidden, false, V::Hidden, V::Unchanged, false, false, false,
     true, false, false, nullptr, P::EveryItem, false, S::FilesFound, PrepareFindInFileNames, FindInFileNamesItem},
    {Option::FileNameGroup, "rbGroup", "File Name Group", "To name photograps of the same motif",
     V::Shown, "Group", V::Hidden, V::Hidden, false, V::Hidden, V::Unchanged, false, false, false,
     true, false, false, nullptr, P::TakingItems, false, S::TaskPerformed, Go, FileNameGroupItem},
    {Option::ReplaceString, "rbReplace", "Replace String", nullptr,
     V::Hidden, nullptr, V::Hidden, V::Shown, true, V::Hidden, V::Hidden, false, false, false,
     false, false, true, nullptr, P::TakingItems, false, S::TaskPerformed, Go, ReplaceStringItem},
    {Option::ReplaceInFileNames, "rbRepFilStr", "Replace Str in File Names", nullptr,
     V::Hidden, nullptr, V::Hidden, V::Shown, false, V::Hidden, V::Hidden, false, false, false,
     false, false, true, kChangeNames, P::TakingItems, false, S::TaskPerformed, Go, ReplaceInFileNamesItem},
    {Option::LowerCaseNames, "rbLower", "File Names LowerCase", "File Names Lower Case",
     V::Hidden, nullptr, V::Hidden, V::Hidden, false, V::Hidden, V::Hidden, false, false, false,
     false, false, false, kChangeNames, P::TakingItems, false, S::TaskPerformed, Go, LowerCaseNamesItem},
    {Option::FirstLetterUpper, "rbFirstUp", "First Letter UpperCase", nullptr,
     V::Hidden, nullptr, V::Hidden, V::Hidden, false, V::Hidden, V::Hidden, false, false, false,
     false, false, false, kChangeNames, P::TakingItems, false, S::TaskPerformed, Go, FirstLetterUpperItem},
    {Option::ModifiedAfterDate, "rbModDte", "Modified after Date", nullptr,
     V::Hidden, nullptr, V::Shown, V::Hidden, false, V::Hidden, V::Shown, true, false, false,
     false, true, false, nullptr, P::TakingItems, false, S::TaskPerformed, Go, ModifiedAfterDateItem},
    {Option::CopyFiles, "rbCopy", "Copy Selected Files", nullptr,
     V::Hidden, nullptr, V::Hidden, V::Hidden, false, V::Shown, V::Hidden, false, false, false,
     false, false, false, nullptr, P::TakingItems, false, S::FilesCopied, Go, CopyFilesItem},
    {Option::DeleteFiles, "rbDelete", "Delete Selected Files", "Delete All Selected Files",
     V::Hidden, nullptr, V::Hidden, V::Hidden, false, V::Hidden, V::Hidden, false, false, false,
     false, false, false, kDeleteFiles, P::TakingItems, false, S::TaskPerformed, PrepareDeleteFiles, DeleteFilesItem},
    {Option::PrintNames, "rbPrint", "Print Names of Files", nullptr,
     V::Unchanged, nullptr, V::Hidden, V::Hidden, false, V::Hidden, V::Hidden, false, true, true,
     false, false, false, nullptr, P::NoItems, false, S::None, Stay, NoAction},
    {Option::LineByNumber, "rbLines", "Line by Number", nullptr,
     V::Shown, "Line Number", V::Hidden, V::Hidden, false, V::Hidden, V::Unchanged, false, false, false,
     true, false, false, nullptr, P::TakingItems, true, S::TaskPerformed, PrepareLineByNumber, LineByNumberItem},
    {Option::NumberOfLine, "rbNumbers", "Number of Line", nullptr,
     V::Shown, "Search String", V::Hidden, V::Hidden, false, V::Hidden, V::Unchanged, false, false, false,
     true, false, false, nullptr, P::TakingItems, false, S::TaskPerformed, PrepareNumberOfLine, NumberOfLineItem,
     NumberOfLineSearch},
}};

}  // namespace

const std::array<OptionDescription, kOptionCount>& OptionTable()
{
    return kTable;
}

const OptionDescription& Describe(Option option)
{
    const auto index = static_cast<std::size_t>(option);
    if (index >= kTable.size())
        throw std::out_of_range("no such option");
    return kTable[index];
}

}  // namespace vantor
