// Runs one of Vantor's heavy options over a folder with the same core code the
// window runs: the folder's list as the file list shows it (label "*.*"), every
// listed item taking part (label "*.*"), handed to RunBatch, which opens the
// folder once and walks the items through it. Results are counted, not shown.
//
// usage:
//   vantor_bench find <dir> [word]          Find in Files
//   vantor_bench find-numbered <dir> [word] the same, each found line's number
//                                           counted (as the window's run does)
//   vantor_bench numbers <dir> [word]       Number of Line
//   vantor_bench replace <dir> [old] [new]  Replace String (exact case)
//   vantor_bench open <dir>                 the main window's refresh: list, label,
//                                           sort, folder size, summary line
//   vantor_bench lower <dir>                File Names LowerCase
//   vantor_bench copy <src> <dst>           Copy Selected Files
//   vantor_bench findmem <file> [word]      Find in Files over one file
//   vantor_bench tree-open <dir> [threads]  the file list of the tree below <dir>
//                                           (Subfolders on) and its summary line,
//                                           read on the file list's threads or
//                                           on those given
//   vantor_bench tree-find <dir> [word]     Find in Files over the tree, as OK
//                                           starts it while the list is still
//                                           read: the run walks the tree itself
//                                           and searches while it walks
//   vantor_bench tree-numbers <dir> [word]  Number of Line over the tree, so
//   vantor_bench tree-find-ignore <dir> [word]  the same with ignore files
//   vantor_bench tree-find-listed <dir> [word]  Find in Files over the tree
//                                           listed first (ListTree, then the run)
//   vantor_bench tree-walk <dir>            the walk of a tree run alone
//   vantor_bench find-regex|numbers-regex|find-word <dir> <text>
//                                           the same with a pattern switch on
//   vantor_bench replace-regex <dir> <old> <new>  Replace String with a regular
//                                           expression (exact case)
// Prints one line: the case, the item count, the result count, the time in
// milliseconds and the peak resident memory in KiB (getrusage).
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "BenchData.h"
#include "operations/Options.h"
#include "operations/RunBatch.h"
#include "operations/UserInterface.h"
#include "platform/FolderListing.h"
#include "platform/Paths.h"
#include "platform/TreeWalk.h"
#include "util/FolderSummary.h"

namespace {

// The label of a run over every listed file.
const std::string kEveryFile = "*.*";

// Counts what a run tells (a summary line is a line); says Yes to its question.
class CountingObserver : public vantor::RunObserver {
public:
    void resultLine(std::string_view line) override
    {
        ++lines;
        // "12: text": a line Number of Line found (a tree run names each file too).
        std::size_t digits = 0;
        while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
            ++digits;
        if (digits > 0 && digits + 1 < line.size() && line[digits] == ':' && line[digits + 1] == ' ')
            ++numbered;
    }
    void summaryLine(const vantor::Message&) override { ++lines; }
    void notice(const vantor::Message& message) override
    {
        lastNotice = vantor::EnglishText(message);
        ++notices;
    }
    void itemFailed(const vantor::Message& message) override
    {
        ++failures;
        std::fprintf(stderr, "message: %s\n", vantor::EnglishText(message).c_str());
    }
    bool confirm(const vantor::Message&, const vantor::RunPreview&) override { return true; }

    std::uint64_t lines = 0;
    std::uint64_t numbered = 0;
    std::uint64_t notices = 0;
    std::uint64_t failures = 0;
    std::string lastNotice;
};

long PeakKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

[[noreturn]] void Usage()
{
    std::fprintf(stderr,
                 "usage: vantor_bench find|numbers|replace|open|lower|tree-open|tree-find|tree-numbers|tree-find-ignore|tree-find-listed <dir> [text...]\n"
                 "       vantor_bench copy <src> <dst>\n"
                 "       vantor_bench findmem <file> [word]\n");
    std::exit(2);
}

std::string Arg(int argc, char** argv, int index, const char* fallback)
{
    return index < argc ? argv[index] : fallback;
}

// A run over the folder's listed files with the label "*.*"; the names as the
// file list shows them, unless given.
vantor::RunRequest RequestFor(vantor::Option option, const std::string& folder,
                              const std::vector<std::string>& names)
{
    vantor::RunRequest request;
    request.option = option;
    request.folder = folder;
    request.label = kEveryFile;
    for (const std::string& name : names)
        request.items.push_back({name, false});
    // As the window runs it: with an undo history, when one is given.
    if (const char* history = std::getenv("VANTOR_BENCH_UNDO_HISTORY"); history != nullptr)
        request.undoHistory = history;
    return request;
}

// A run over the tree below the folder, its items as the file list lists them
// with Subfolders on: listed first, or walked by the run itself, as OK starts
// it while the file list is still being read.
vantor::RunRequest TreeRequestFor(vantor::Option option, const std::string& folder, bool ignoreFiles,
                                  bool listedFirst, double* listMs = nullptr)
{
    vantor::TreeScope scope;
    scope.useIgnoreFiles = ignoreFiles;
    if (!listedFirst) {
        vantor::RunRequest request = RequestFor(option, folder, {});
        request.subfolders = true;
        request.walk = vantor::RunRequest::TreeToWalk{kEveryFile, scope};
        return request;
    }
    const auto start = std::chrono::steady_clock::now();
    vantor::TreeWalkCalls calls;
    calls.threads = vantor::kTreeListingThreads;
    vantor::TreeListing listing = vantor::ListTree(folder, kEveryFile, scope, calls);
    if (listMs != nullptr)
        *listMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    vantor::RunRequest request = RequestFor(option, folder, listing.files);
    request.subfolders = true;
    request.leftOut = std::move(listing.leftOut);
    return request;
}

vantor::RunRequest RequestFor(vantor::Option option, const std::string& folder)
{
    return RequestFor(option, folder, vantor::ListFiles(folder, kEveryFile));
}

// Runs the request; a folder that cannot be opened or an error of an item ends
// the benchmark with that error.
vantor::RunResult RunOrThrow(const vantor::RunRequest& request, CountingObserver& observer)
{
    vantor::RunResult result = vantor::RunBatch(request, observer);
    if (result.error)
        std::rethrow_exception(result.error);
    if (!result.wentAhead)
        throw std::runtime_error("the run did not go ahead");
    if (!result.folderOpened)
        throw std::runtime_error("cannot open " + request.folder);
    return result;
}

template <typename Record>
std::uint64_t CountOf(const vantor::Changes& changes)
{
    std::uint64_t count = 0;
    for (const vantor::Change& change : changes)
        count += std::holds_alternative<Record>(change) ? 1 : 0;
    return count;
}

void Report(const std::string& label, std::uint64_t items, std::uint64_t count,
            std::chrono::steady_clock::time_point start, const std::string& extra = {})
{
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("case=%s items=%llu count=%llu ms=%.1f peak_kib=%ld%s%s\n", label.c_str(),
                static_cast<unsigned long long>(items), static_cast<unsigned long long>(count), ms, PeakKiB(),
                extra.empty() ? "" : " ", extra.c_str());
}

int Run(int argc, char** argv)
{
    if (argc < 3)
        Usage();
    const std::string command = argv[1];
    const std::string target = vantor::AbsolutePath(argv[2]);
    const auto start = std::chrono::steady_clock::now();
    CountingObserver observer;

    if (command == "find" || command == "find-numbered") {
        vantor::RunRequest request = RequestFor(vantor::Option::FindInFiles, target);
        request.searchText = Arg(argc, argv, 3, vantor::bench::kWord);
        request.numbersFoundLines = command == "find-numbered";
        const vantor::RunResult result = RunOrThrow(request, observer);
        Report(command, request.items.size(), static_cast<std::uint64_t>(result.count), start);
    } else if (command == "find-regex" || command == "find-word" || command == "numbers-regex") {
        const bool numbers = command == "numbers-regex";
        vantor::RunRequest request
            = RequestFor(numbers ? vantor::Option::NumberOfLine : vantor::Option::FindInFiles, target);
        request.searchText = Arg(argc, argv, 3, vantor::bench::kWord);
        request.searchPattern = {.wholeWord = command == "find-word", .regularExpression = command != "find-word"};
        const vantor::RunResult result = RunOrThrow(request, observer);
        Report(command, request.items.size(), numbers ? observer.lines : static_cast<std::uint64_t>(result.count),
               start);
    } else if (command == "replace-regex") {
        vantor::RunRequest request = RequestFor(vantor::Option::ReplaceString, target);
        request.oldText = Arg(argc, argv, 3, vantor::bench::kWord);
        request.newText = Arg(argc, argv, 4, vantor::bench::kOther);
        request.replacePattern = {.regularExpression = true};
        const vantor::RunResult result = RunOrThrow(request, observer);
        Report(command, request.items.size(), CountOf<vantor::Rewritten>(result.changes), start);
    } else if (command == "numbers") {
        vantor::RunRequest request = RequestFor(vantor::Option::NumberOfLine, target);
        request.searchText = Arg(argc, argv, 3, vantor::bench::kWord);
        RunOrThrow(request, observer);
        Report(command, request.items.size(), observer.lines, start);
    } else if (command == "replace") {
        vantor::RunRequest request = RequestFor(vantor::Option::ReplaceString, target);
        request.oldText = Arg(argc, argv, 3, vantor::bench::kWord);
        request.newText = Arg(argc, argv, 4, vantor::bench::kOther);
        const vantor::RunResult result = RunOrThrow(request, observer);
        Report(command, request.items.size(), CountOf<vantor::Rewritten>(result.changes), start);
    } else if (command == "open") {
        // What the main window does to show a folder: the file list reads it
        // (list, label, sort), then the folder size and the summary line.
        const std::vector<std::string> names = vantor::ListFiles(target, kEveryFile);
        const std::int64_t kiloBytes = vantor::FolderSizeKB(target);
        const std::string summary = vantor::FolderSummaryLine(names.size(), kiloBytes);
        Report(command, names.size(), names.size(), start, "summary=\"" + summary + "\"");
    } else if (command == "lower") {
        const vantor::RunRequest request = RequestFor(vantor::Option::LowerCaseNames, target);
        RunOrThrow(request, observer);
        Report(command, request.items.size(), observer.failures, start);
        return observer.failures == 0 ? 0 : 1;
    } else if (command == "copy") {
        if (argc < 4)
            Usage();
        vantor::RunRequest request = RequestFor(vantor::Option::CopyFiles, target);
        request.copyTarget = vantor::AbsolutePath(argv[3]);
        const vantor::RunResult result = RunOrThrow(request, observer);
        Report(command, request.items.size(), static_cast<std::uint64_t>(result.count), start);
    } else if (command == "tree-open") {
        // As the file list reads it, or on the threads given.
        vantor::TreeWalkCalls calls;
        calls.threads = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : vantor::kTreeListingThreads;
        const vantor::TreeListing listing = vantor::ListTree(target, kEveryFile, vantor::TreeScope{}, calls);
        const std::string summary = vantor::FolderSummaryLine(listing.files.size(), listing.bytes / 1000);
        Report(command, listing.files.size(), listing.files.size(), start, "summary=\"" + summary + "\"");
    } else if (command == "tree-walk") {
        // The walk of a tree run alone: no sizes, each folder's files handed on.
        std::uint64_t files = 0;
        vantor::TreeWalkCalls calls;
        calls.countBytes = false;
        calls.filesRead = [&files](std::vector<std::string>& paths) { files += paths.size(); };
        const vantor::TreeListing listing = vantor::ListTree(target, kEveryFile, vantor::TreeScope{}, calls);
        Report(command, files, listing.leftOut.size(), start);
    } else if (command == "tree-find" || command == "tree-find-ignore" || command == "tree-find-listed") {
        const bool listed = command == "tree-find-listed";
        double listMs = 0;
        vantor::RunRequest request = TreeRequestFor(vantor::Option::FindInFiles, target,
                                                    command == "tree-find-ignore", listed, &listMs);
        request.searchText = Arg(argc, argv, 3, vantor::bench::kWord);
        const auto runStart = std::chrono::steady_clock::now();
        const vantor::RunResult result = RunOrThrow(request, observer);
        // The listed case in its two parts: the listing, which the window reads
        // when Subfolders is turned on, and the run that OK starts on it.
        const double runMs
            = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - runStart).count();
        char parts[64];
        std::snprintf(parts, sizeof parts, " list_ms=%.1f run_ms=%.1f", listMs, runMs);
        Report(command, static_cast<std::uint64_t>(result.taken) + result.skipped.size(),
               static_cast<std::uint64_t>(result.count), start,
               "skipped=" + std::to_string(result.skipped.size()) + (listed ? parts : ""));
    } else if (command == "tree-numbers") {
        vantor::RunRequest request = TreeRequestFor(vantor::Option::NumberOfLine, target, false, false);
        request.searchText = Arg(argc, argv, 3, vantor::bench::kWord);
        const vantor::RunResult result = RunOrThrow(request, observer);
        Report(command, static_cast<std::uint64_t>(result.taken) + result.skipped.size(), observer.numbered, start,
               "skipped=" + std::to_string(result.skipped.size()));
    } else if (command == "findmem") {
        const std::string folder = vantor::ParentFolder(target);
        const std::string name = target.substr(target.rfind('/') + 1);
        vantor::RunRequest request = RequestFor(vantor::Option::FindInFiles, folder, {name});
        request.searchText = Arg(argc, argv, 3, vantor::bench::kWord);
        const vantor::RunResult result = RunOrThrow(request, observer);
        Report(command, 1, static_cast<std::uint64_t>(result.count), start);
    } else {
        Usage();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vantor_bench: %s\n", error.what());
        return 1;
    }
}
