// The main window itself, measured (meant for QT_QPA_PLATFORM=offscreen):
//
//   gui_bench startup [launch_ns]
//       The program's start: the windows created in their order, the main window
//       shown, until the system reports it exposed. Prints the time from main()
//       and, when given the launch time (CLOCK_REALTIME nanoseconds, as from
//       `date +%s%N` just before the start), the time from the launch.
//   gui_bench open <dir> [runs] [other]
//       Opening the folder in the real folder list and file list, as a click on
//       it does (the folder list's change runs folderChanged: list,
//       label, sort, folder size, summary line), and painting the list once.
//       Between runs the window goes to 'other' (default: an empty folder made
//       for the purpose beside the data). Prints every run and the median.
//   gui_bench tree-open <dir> [runs] [other]
//       The same with the Subfolders box on: from the folder change until the
//       tree's listing, read on a worker thread, is in the list and the list is
//       painted. Prints every run, the median, the longest the window's event
//       loop was kept from turning meanwhile, and the process's peak memory.
//   gui_bench viewer-data <dir> [lines] [files]
//       Writes the data of the next case: 'lines' lines (default 1,000,000) of
//       46 characters, each holding the word "zyxomantic", spread over 'files'
//       files (default 20), LF line ends.
//   gui_bench viewer <dir> <find|numbers> [runs] [print]
//       Find in Files or Number of Line over every file of <dir>, run from the
//       real main window as a click on OK does, with the real result viewer:
//       the time from the click until every line and the end are shown (Find
//       in Files: the count line as the viewer's last line; Number of Line: the
//       last numbered line and "Task performed"), the time until the first line
//       shows, and the longest the window's event loop was kept from turning.
//       In each round `grep -iF` (Number of Line: `grep -niF`) writes the same
//       search to a file, the side that goes first alternating; prints every
//       run and the medians. Then, once, on the last run's lines: a scroll to
//       the middle with its paint, a typed character there with its paint, the
//       wrapping of every line as printing needs it, and with "print" the
//       printout into a PDF file beside the data.
//   gui_bench viewer-save <dir> [lines] [runs] [found]
//       The result viewer's Save results...: 'lines' found lines (default
//       1,000,000, each with its file and line number, over 20 files) saved
//       into <dir> as plain text, CSV and JSON Lines, each 'runs' times (default
//       5). Prints per format the median time from the start of the save until
//       the file is written and its end is told on the window's thread, the
//       time the window's thread spent copying the lines, the longest the event
//       loop was kept from turning, the process's processor time meanwhile
//       (both threads), and the file's size. With "found" the lines are Find in
//       Files' lines of files written into <dir>/found as viewer-data writes
//       them, whose numbers saving works out by searching each file again.
//
// Uses the settings folder that HOME / XDG_CONFIG_HOME give; the benchmark
// script points them at its temporary folder.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QRadioButton>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

#include "app/Dialogs.h"
#include "app/TextConversion.h"
#include "mainwindow/ProgramWindows.h"
#include "app/VantorApplication.h"
#include "mainwindow/MainWindow.h"
#include "platform/Paths.h"
#include "platform/TextCase.h"
#include "widgets/DirectoryListBox.h"
#include "widgets/FileListBox.h"
#include "widgets/ResultTextArea.h"
#include "windows/ResultViewer.h"
#include "windows/MessageWindow.h"
#include "windows/ResultsSaving.h"

using vantor::Option;

namespace {

long long NowNs()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// No person answers during a benchmark: boxes are printed and answered No, so a
// problem shows instead of hanging the run.
class PrintingDialogs : public GuiDialogs {
public:
    void showMessage(const std::string& text) override { note("message", text); }
    bool askYesNo(const std::string& question) override
    {
        note("question", question);
        return false;
    }
    std::optional<std::string> askText(const std::string&, const std::string& label, const std::string&) override
    {
        note("text asked", label);
        return std::nullopt;
    }
    void showError(const std::string& text) override { note("error", text); }
    // Accepted, into this PDF file, when it is set.
    bool runPrintDialog(QPrinter& printer, QWidget*) override
    {
        if (pdfPath.empty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdfPath));
        return true;
    }
    int boxes = 0;
    std::string pdfPath;

private:
    void note(const char* kind, const std::string& text)
    {
        ++boxes;
        std::fprintf(stderr, "gui_bench: %s box: %s\n", kind, text.c_str());
    }
};

// Lets the event loop run until the window is exposed (or 10 s pass).
bool WaitExposed(QWidget* widget)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (widget->windowHandle() != nullptr && widget->windowHandle()->isExposed())
            return true;
    }
    return false;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

int Startup(long long mainNs, long long launchNs)
{
    auto windows = std::make_unique<ProgramWindows>();
    windows->main->show();
    if (!WaitExposed(windows->main)) {
        std::fprintf(stderr, "gui_bench: the main window was not exposed\n");
        return 1;
    }
    const long long shownNs = NowNs();
    std::printf("case=startup from_main_ms=%.1f", static_cast<double>(shownNs - mainNs) / 1e6);
    if (launchNs > 0)
        std::printf(" from_launch_ms=%.1f", static_cast<double>(shownNs - launchNs) / 1e6);
    std::printf("\n");
    windows.reset();
    return 0;
}

int Open(const std::string& folder, int runs, std::string other)
{
    if (other.empty()) {
        other = vantor::ParentFolder(folder) + "/gui-bench-empty";
        ::mkdir(other.c_str(), 0755);
    }
    auto windows = std::make_unique<ProgramWindows>();
    windows->main->show();
    if (!WaitExposed(windows->main)) {
        std::fprintf(stderr, "gui_bench: the main window was not exposed\n");
        return 1;
    }
    std::vector<double> times;
    std::vector<double> handlerTimes;   // the folder change and its handler alone
    int count = 0;
    std::string summary;
    for (int run = 0; run < runs; ++run) {
        windows->main->folderList->setDirectory(other);
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        // The folder list's change event runs folderChanged.
        windows->main->folderList->setDirectory(folder);
        handlerTimes.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        QApplication::processEvents();
        windows->main->fileList->viewport()->repaint();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        count = windows->main->fileList->count();
        summary = FromQt(windows->main->summaryLabel->text());
    }
    std::printf("case=open items=%d summary=\"%s\" runs_ms=", count, summary.c_str());
    for (std::size_t i = 0; i < times.size(); ++i)
        std::printf("%s%.1f", i == 0 ? "" : ",", times[i]);
    std::printf(" median_ms=%.1f handler_median_ms=%.1f\n", Median(times), Median(handlerTimes));
    windows.reset();
    return 0;
}

int TreeOpen(const std::string& folder, int runs, std::string other)
{
    if (other.empty()) {
        other = vantor::ParentFolder(folder) + "/gui-bench-empty";
        ::mkdir(other.c_str(), 0755);
    }
    auto windows = std::make_unique<ProgramWindows>();
    windows->main->show();
    if (!WaitExposed(windows->main)) {
        std::fprintf(stderr, "gui_bench: the main window was not exposed\n");
        return 1;
    }
    windows->main->folderList->setDirectory(other);
    if (!windows->main->subfoldersBox->isChecked())
        windows->main->subfoldersBox->click();
    std::vector<double> times;
    std::vector<double> stalls;
    int count = 0;
    std::string summary;
    for (int run = 0; run < runs; ++run) {
        windows->main->folderList->setDirectory(other);
        while (windows->main->fileList->reading())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        windows->main->folderList->setDirectory(folder);
        qint64 lastTurn = timer.nsecsElapsed();
        qint64 longestStall = lastTurn;
        while (windows->main->fileList->reading()) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            const qint64 now = timer.nsecsElapsed();
            longestStall = std::max(longestStall, now - lastTurn);
            lastTurn = now;
        }
        windows->main->fileList->viewport()->repaint();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        stalls.push_back(static_cast<double>(longestStall) / 1e6);
        count = windows->main->fileList->count();
        summary = FromQt(windows->main->summaryLabel->text());
    }
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("case=tree-open items=%d summary=\"%s\" runs_ms=", count, summary.c_str());
    for (std::size_t i = 0; i < times.size(); ++i)
        std::printf("%s%.1f", i == 0 ? "" : ",", times[i]);
    std::printf(" median_ms=%.1f longest_stall_median_ms=%.1f peak_rss_mib=%.1f\n", Median(times), Median(stalls),
                static_cast<double>(usage.ru_maxrss) / 1024.0);
    windows.reset();
    return 0;
}

const char kViewerWord[] = "zyxomantic";

int ViewerData(const std::string& folder, long long lines, int files)
{
    ::mkdir(folder.c_str(), 0755);
    long long written = 0;
    for (int file = 0; file < files; ++file) {
        char name[32];
        std::snprintf(name, sizeof name, "/f%03d.txt", file);
        std::ofstream out(folder + name, std::ios::binary | std::ios::trunc);
        const long long count = lines / files + (file < lines % files ? 1 : 0);
        std::string text;
        for (long long i = 0; i < count; ++i) {
            char line[64];
            // 46 characters: the number keeps every line different.
            std::snprintf(line, sizeof line, "%07lld the %s word, one of many lines\n", written++, kViewerWord);
            text += line;
        }
        out << text;
        if (!out.flush()) {
            std::fprintf(stderr, "gui_bench: cannot write %s%s\n", folder.c_str(), name);
            return 1;
        }
    }
    std::printf("case=viewer-data lines=%lld files=%d\n", written, files);
    return 0;
}

// Lines of the files in 'folder' that hold the word (all of them in the data
// written above), counted as grep would.
long long MatchingLines(const std::string& folder)
{
    const std::string command = "cd '" + folder + "' && cat -- * | grep -ciF " + kViewerWord;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    long long count = -1;
    if (std::fscanf(pipe, "%lld", &count) != 1)
        count = -1;
    ::pclose(pipe);
    return count;
}

// User and system CPU time of this process (all its threads) or of its waited-for
// children, in milliseconds.
double CpuMs(int who)
{
    rusage usage {};
    ::getrusage(who, &usage);
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double MsSince(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

int Viewer(const std::string& folder, bool numbers, int runs, PrintingDialogs& dialogs, bool print)
{
    const long long matching = MatchingLines(folder);
    if (matching <= 0) {
        std::fprintf(stderr, "gui_bench: no lines with \"%s\" in %s\n", kViewerWord, folder.c_str());
        return 1;
    }
    // Find in Files shows each line and then its file's name, and the count last.
    const long long expectedLines = numbers ? matching : 2 * matching + 1;
    const QString countLine = QString::number(matching) + QStringLiteral(" lines found");
    const std::string grepOut = vantor::ParentFolder(folder) + "/gui-bench-grep.out";
    const std::string grep = "cd '" + folder + "' && grep " + (numbers ? "-niF " : "-iF ") + kViewerWord
        + " -- * > '" + grepOut + "'";

    auto windows = std::make_unique<ProgramWindows>();
    windows->main->show();
    if (!WaitExposed(windows->main)) {
        std::fprintf(stderr, "gui_bench: the main window was not exposed\n");
        return 1;
    }
    windows->main->folderList->setDirectory(folder);
    windows->main->folderChanged();
    windows->main->labelBox->setEditText(QStringLiteral("*.*"));
    windows->main->labelChanged();
    // The other option first, so that this one's handler runs.
    windows->main->optionButton(numbers ? Option::FindInFiles : Option::NumberOfLine)->click();
    windows->main->optionButton(numbers ? Option::NumberOfLine : Option::FindInFiles)->click();
    windows->main->searchField->setText(QString::fromLatin1(kViewerWord));
    const ResultTextArea* memo = windows->viewer->resultText;

    std::vector<double> times;
    std::vector<double> firstLineTimes;
    std::vector<double> stallTimes;
    std::vector<double> grepTimes;
    std::vector<double> cpuTimes;       // this process, all its threads
    std::vector<double> grepCpuTimes;   // the shell and grep
    for (int run = 0; run < runs; ++run) {
        const auto timeGrep = [&] {
            QElapsedTimer timer;
            const double cpuBefore = CpuMs(RUSAGE_CHILDREN);
            timer.start();
            const int status = std::system(grep.c_str());
            grepTimes.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            grepCpuTimes.push_back(CpuMs(RUSAGE_CHILDREN) - cpuBefore);
            return status == 0;
        };
        if (run % 2 == 1 && !timeGrep()) {
            std::fprintf(stderr, "gui_bench: grep failed\n");
            return 1;
        }
        // Each run starts with an empty viewer (a run clears it anyway; clearing
        // two million lines is not what is measured here).
        windows->viewer->showViewer();
        windows->viewer->clearLines();
        windows->messageWindow->messageText->clear();
        QApplication::processEvents();

        QElapsedTimer timer;
        const double cpuBefore = CpuMs(RUSAGE_SELF);
        timer.start();
        windows->main->okButton->click();
        double firstLine = -1;
        qint64 longestStall = 0;
        qint64 lastTurn = timer.nsecsElapsed();
        for (;;) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            const qint64 now = timer.nsecsElapsed();
            longestStall = std::max(longestStall, now - lastTurn);
            lastTurn = now;
            if (firstLine < 0 && memo->lineCount() > 0)
                firstLine = static_cast<double>(now) / 1e6;
            // Read without hurrying the viewer: only what it shows counts, the
            // scroll bar and the view up to date with the end.
            if (!windows->main->runInProgress() && memo->lineCount() >= expectedLines && !memo->updatePending()
                && memo->verticalScrollBar()->value() == memo->verticalScrollBar()->maximum()
                && (numbers ? windows->messageWindow->messageText->text() == QStringLiteral("Task performed")
                            : memo->store().line(memo->lineCount() - 1) == countLine))
                break;
            if (now > 600LL * 1000000000LL) {
                std::fprintf(stderr, "gui_bench: the run did not end within 10 minutes (%lld of %lld lines)\n",
                             static_cast<long long>(memo->lineCount()), expectedLines);
                return 1;
            }
        }
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        cpuTimes.push_back(CpuMs(RUSAGE_SELF) - cpuBefore);
        firstLineTimes.push_back(firstLine);
        stallTimes.push_back(static_cast<double>(longestStall) / 1e6);
        if (memo->lineCount() != expectedLines) {
            std::fprintf(stderr, "gui_bench: the viewer holds %lld lines, not %lld\n",
                         static_cast<long long>(memo->lineCount()), expectedLines);
            return 1;
        }
        if (run % 2 == 0 && !timeGrep()) {
            std::fprintf(stderr, "gui_bench: grep failed\n");
            return 1;
        }
    }
    ::unlink(grepOut.c_str());
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    const double runsPeakMib = static_cast<double>(usage.ru_maxrss) / 1024.0;

    // Afterwards: the viewer with all the lines, used.
    ResultTextArea* area = windows->viewer->resultText;
    QElapsedTimer step;
    step.start();
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum() / 2);
    QApplication::processEvents();
    area->viewport()->repaint();
    const double scrollMs = MsSince(step);
    step.restart();
    area->setCaretPosition(area->positionAt(QPoint(2, area->viewport()->height() / 2)));
    area->insertPlainText(QStringLiteral("x"));
    QApplication::processEvents();
    area->viewport()->repaint();
    const double editMs = MsSince(step);
    step.restart();
    const std::size_t rows = windows->viewer->displayedLines().size();
    const double wrapMs = MsSince(step);
    double printMs = -1;
    if (print) {
        dialogs.pdfPath = vantor::ParentFolder(folder) + "/gui-bench-viewer.pdf";
        step.restart();
        windows->viewer->printLines();
        printMs = MsSince(step);
        struct stat printed {};
        if (::stat(dialogs.pdfPath.c_str(), &printed) != 0 || printed.st_size == 0) {
            std::fprintf(stderr, "gui_bench: nothing printed to %s\n", dialogs.pdfPath.c_str());
            return 1;
        }
        ::unlink(dialogs.pdfPath.c_str());
        dialogs.pdfPath.clear();
    }

    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("case=viewer option=%s lines=%lld runs_ms=", numbers ? "numbers" : "find", expectedLines);
    for (std::size_t i = 0; i < times.size(); ++i)
        std::printf("%s%.1f", i == 0 ? "" : ",", times[i]);
    std::printf(" grep_runs_ms=");
    for (std::size_t i = 0; i < grepTimes.size(); ++i)
        std::printf("%s%.1f", i == 0 ? "" : ",", grepTimes[i]);
    std::printf(" cpu_runs_ms=");
    for (std::size_t i = 0; i < cpuTimes.size(); ++i)
        std::printf("%s%.1f", i == 0 ? "" : ",", cpuTimes[i]);
    std::printf(" grep_cpu_runs_ms=");
    for (std::size_t i = 0; i < grepCpuTimes.size(); ++i)
        std::printf("%s%.1f", i == 0 ? "" : ",", grepCpuTimes[i]);
    std::printf(" median_ms=%.1f grep_median_ms=%.1f ratio=%.2f cpu_median_ms=%.1f grep_cpu_median_ms=%.1f"
                " first_line_median_ms=%.1f longest_stall_median_ms=%.1f peak_rss_mib=%.1f\n",
                Median(times), Median(grepTimes), Median(times) / Median(grepTimes), Median(cpuTimes),
                Median(grepCpuTimes), Median(firstLineTimes), Median(stallTimes), runsPeakMib);
    std::printf("case=viewer-after option=%s scroll_ms=%.1f edit_ms=%.1f wrap_all_ms=%.1f rows=%zu print_ms=%.1f"
                " peak_rss_mib=%.1f\n",
                numbers ? "numbers" : "find", scrollMs, editMs, wrapMs, rows, printMs,
                static_cast<double>(usage.ru_maxrss) / 1024.0);
    windows.reset();
    return 0;
}

int ViewerSave(const std::string& folder, long long lines, int runs, bool found)
{
    ResultViewer viewer;
    std::vector<std::uint32_t> files;
    std::string line;
    if (found) {
        // Find in Files' lines: each keeps only its place among its file's found
        // lines, and saving works the numbers out by searching each file again.
        const std::string data = folder + "/found";
        if (ViewerData(data, lines, 20) != 0)
            return 1;
        vantor::RunRequest search;
        search.searchText = kViewerWord;
        viewer.setFoundLineSearch(search);
        for (int file = 0; file < 20; ++file) {
            char name[32];
            std::snprintf(name, sizeof name, "/f%03d.txt", file);
            const std::uint32_t id = viewer.addSourceFile(ToQt(data + name));
            std::ifstream in(data + name, std::ios::binary);
            for (long long k = 1; std::getline(in, line); ++k)
                viewer.addLine(line, LineSource{id, -k});
        }
    } else {
        for (int i = 0; i < 20; ++i)
            files.push_back(viewer.addSourceFile(ToQt(folder + "/source-" + std::to_string(i) + ".txt")));
        for (long long i = 0; i < lines; ++i) {
            line = "line " + std::to_string(i) + " holds zyxomantic, \"quoted\" and more";
            viewer.addLine(line, LineSource{files[static_cast<std::size_t>(i % 20)], i / 20 + 1});
        }
    }
    viewer.flushLines();
    const char* const names[] = {"text", "csv", "jsonl"};
    for (int format = 0; format < 3; ++format) {
        std::vector<double> times, copies, stalls, cpus;
        const std::string target = folder + "/saved." + names[format];
        long long bytes = 0;
        for (int run = 0; run < runs; ++run) {
            std::remove(target.c_str());
            rusage before {};
            getrusage(RUSAGE_SELF, &before);
            QElapsedTimer timer;
            timer.start();
            bool done = false;
            QString error;
            auto* save = new ResultsSave(target, false, viewer.snapshot(),
                                         static_cast<ResultsFormat>(format),
                                         [&](const QString& failure) { done = true; error = failure; }, &viewer);
            copies.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            save->start();
            qint64 lastTurn = timer.nsecsElapsed();
            qint64 longestStall = lastTurn;
            // The window's thread waits for events, woken every 5 ms, as an idle window does.
            QTimer tick;
            tick.start(5);
            while (!done) {
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
                const qint64 now = timer.nsecsElapsed();
                longestStall = std::max(longestStall, now - lastTurn);
                lastTurn = now;
            }
            times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            stalls.push_back(static_cast<double>(longestStall) / 1e6);
            rusage after {};
            getrusage(RUSAGE_SELF, &after);
            const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
            cpus.push_back(ms(after.ru_utime) + ms(after.ru_stime) - ms(before.ru_utime) - ms(before.ru_stime));
            if (!error.isEmpty()) {
                std::fprintf(stderr, "%s\n", FromQt(error).c_str());
                return 1;
            }
            struct stat info {};
            if (stat(target.c_str(), &info) == 0)
                bytes = info.st_size;
        }
        std::printf("case=viewer-save%s format=%s lines=%lld bytes=%lld median_ms=%.1f cpu_median_ms=%.1f"
                    " copy_median_ms=%.1f longest_stall_median_ms=%.1f\n",
                    found ? "-found" : "", names[format], lines, bytes, Median(times), Median(cpus), Median(copies), Median(stalls));
        std::remove(target.c_str());
    }
    return 0;
}

}  // namespace

const char kUsage[] = "usage: gui_bench startup [launch_ns] | open <dir> [runs] [other]"
                      " | tree-open <dir> [runs] [other] | viewer-data <dir> [lines] [files] | viewer <dir> <find|numbers> [runs] [print]"
                      " | viewer-save <dir> [lines] [runs] [found]\n";

int main(int argc, char** argv)
{
    const long long mainNs = NowNs();
    if (argc < 2) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    const std::string command = argv[1];
    vantor::UseSystemLocale();
    VantorApplication application(argc, argv);
    PrintingDialogs dialogs;
    SetDialogs(&dialogs);

    int result = 2;
    if (command == "startup") {
        result = Startup(mainNs, argc > 2 ? std::atoll(argv[2]) : 0);
    } else if (command == "open" && argc > 2) {
        const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
        result = Open(vantor::AbsolutePath(argv[2]), runs, argc > 4 ? vantor::AbsolutePath(argv[4]) : std::string());
    } else if (command == "tree-open" && argc > 2) {
        const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
        result = TreeOpen(vantor::AbsolutePath(argv[2]), runs, argc > 4 ? vantor::AbsolutePath(argv[4]) : std::string());
    } else if (command == "viewer-data" && argc > 2) {
        result = ViewerData(vantor::AbsolutePath(argv[2]), argc > 3 ? std::max(1LL, std::atoll(argv[3])) : 1000000,
                            argc > 4 ? std::max(1, std::atoi(argv[4])) : 20);
    } else if (command == "viewer" && argc > 3
               && (std::string(argv[3]) == "find" || std::string(argv[3]) == "numbers")) {
        result = Viewer(vantor::AbsolutePath(argv[2]), std::string(argv[3]) == "numbers",
                        argc > 4 ? std::max(1, std::atoi(argv[4])) : 5, dialogs,
                        argc > 5 && std::string(argv[5]) == "print");
    } else if (command == "viewer-save" && argc > 2) {
        result = ViewerSave(vantor::AbsolutePath(argv[2]), argc > 3 ? std::max(1LL, std::atoll(argv[3])) : 1000000,
                            argc > 4 ? std::max(1, std::atoi(argv[4])) : 5, argc > 5 && std::string(argv[5]) == "found");
    } else {
        std::fprintf(stderr, "%s", kUsage);
    }
    SetDialogs(nullptr);
    // An error box during the run makes the figures meaningless.
    return result == 0 && dialogs.boxes > 0 ? 1 : result;
}
