// Runs one of Vantor's heavy options over a folder with the same core code the
// window runs, the way the batch run does it: the folder's list as the file list
// shows it (mask "*.*"), the folder made current, every listed item taking part
// (label "*.*") and handed to the option's operation by its bare name. Results
// are counted, not shown.
//
// usage:
//   vantor_bench find <dir> [word]          Find in Files
//   vantor_bench numbers <dir> [word]       Number of Line
//   vantor_bench replace <dir> [old] [new]  Replace String (exact case)
//   vantor_bench open <dir>                 the main window's refresh: list, mask,
//                                           sort, folder size, summary line
//   vantor_bench lower <dir>                File Names LowerCase
//   vantor_bench copy <src> <dst>           Copy Selected Files (CopyIfMissing)
//   vantor_bench findmem <file> [word]      Find in Files over one file
// Prints one line: the case, the item count, the result count, the time in
// milliseconds and the peak resident memory in KiB (getrusage).
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchData.h"
#include "operations/CopyOperation.h"
#include "operations/NameOperations.h"
#include "operations/Participation.h"
#include "operations/RunState.h"
#include "operations/TextReplace.h"
#include "operations/TextSearch.h"
#include "operations/UserInterface.h"
#include "platform/FolderListing.h"
#include "platform/Paths.h"
#include "util/FolderSummary.h"

namespace {

// The label of a run over every listed file.
const std::string kEveryFile = "*.*";

class CountingResults : public vantor::ResultLines {
public:
    void addLine(std::string_view) override { ++lines; }
    std::uint64_t lines = 0;
};

class CountingMessages : public vantor::TimedMessages {
public:
    void showTimedMessage(const std::string& text) override { last = text; ++count; }
    std::string last;
    std::uint64_t count = 0;
};

class CountingBoxes : public vantor::MessageBoxes {
public:
    void showMessage(const std::string& text) override
    {
        ++count;
        std::fprintf(stderr, "message: %s\n", text.c_str());
    }
    bool askYesNo(const std::string&) override { return true; }
    std::uint64_t count = 0;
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
                 "usage: vantor_bench find|numbers|replace|open|lower <dir> [text...]\n"
                 "       vantor_bench copy <src> <dst>\n"
                 "       vantor_bench findmem <file> [word]\n");
    std::exit(2);
}

std::string Arg(int argc, char** argv, int index, const char* fallback)
{
    return index < argc ? argv[index] : fallback;
}

// The walk of the batch run over the listed folder; the folder is current
// during the walk, as the run makes it.
std::uint64_t Walk(const std::string& folder, const std::function<void(const std::string&)>& step)
{
    const std::vector<std::string> names = vantor::ListFiles(folder, kEveryFile);
    if (!vantor::SetCurrentFolder(folder))
        throw std::runtime_error("cannot enter " + folder);
    std::uint64_t items = 0;
    for (const std::string& name : names) {
        if (!vantor::TakesPart(name, false, kEveryFile))
            continue;
        step(name);
        ++items;
    }
    return items;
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

    vantor::RunState state;
    state.LabelText = kEveryFile;
    CountingResults results;
    CountingMessages messages;
    CountingBoxes boxes;

    if (command == "find") {
        state.SearchText = Arg(argc, argv, 3, vantor::bench::kWord);
        const auto items = Walk(target, [&](const std::string& name) {
            vantor::FindInFile(name, state.SearchText, state, results);
        });
        Report(command, items, static_cast<std::uint64_t>(state.RunCounter), start);
    } else if (command == "numbers") {
        state.SearchText = Arg(argc, argv, 3, vantor::bench::kWord);
        const auto items = Walk(target, [&](const std::string& name) {
            vantor::NumberOfLine(vantor::JoinPath(target, name), state, results, messages);
        });
        Report(command, items, results.lines, start);
    } else if (command == "replace") {
        state.OldText = Arg(argc, argv, 3, vantor::bench::kWord);
        state.NewText = Arg(argc, argv, 4, vantor::bench::kOther);
        std::uint64_t rewritten = 0;
        const auto items = Walk(target, [&](const std::string& name) {
            rewritten += vantor::ReplaceInFile(name, state.OldText, state.NewText, state.CaseInsignificant) ? 1 : 0;
        });
        Report(command, items, rewritten, start);
    } else if (command == "open") {
        // What the main window does to show a folder: the file list reads it
        // (list, mask, sort), then the folder size and the summary line.
        const std::vector<std::string> names = vantor::ListFiles(target, kEveryFile);
        const std::int64_t kiloBytes = vantor::FolderSizeKB(target);
        const std::string summary = vantor::FolderSummaryLine(names.size(), kiloBytes);
        Report(command, names.size(), names.size(), start, "summary=\"" + summary + "\"");
    } else if (command == "lower") {
        const auto items = Walk(target, [&](const std::string& name) {
            vantor::RenameToLowerCase(name, boxes);
        });
        Report(command, items, boxes.count, start);
        return boxes.count == 0 ? 0 : 1;
    } else if (command == "copy") {
        if (argc < 4)
            Usage();
        const std::string destination = vantor::AbsolutePath(argv[3]);
        std::int32_t copied = 0;
        const auto items = Walk(target, [&](const std::string& name) {
            vantor::CopyIfMissing(vantor::JoinPath(target, name), vantor::JoinPath(destination, name), copied,
                                  messages);
        });
        Report(command, items, static_cast<std::uint64_t>(copied), start);
    } else if (command == "findmem") {
        const std::string folder = vantor::ParentFolder(target);
        const std::string name = target.substr(target.rfind('/') + 1);
        if (!vantor::SetCurrentFolder(folder))
            throw std::runtime_error("cannot enter " + folder);
        state.SearchText = Arg(argc, argv, 3, vantor::bench::kWord);
        vantor::FindInFile(name, state.SearchText, state, results);
        Report(command, 1, static_cast<std::uint64_t>(state.RunCounter), start);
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
