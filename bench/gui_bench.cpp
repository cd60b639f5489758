// The main window itself, measured (meant for QT_QPA_PLATFORM=offscreen):
//
//   gui_bench startup [launch_ns]
//       The program's start: the windows created in their order, the main window
//       shown, until the system reports it exposed. Prints the time from main()
//       and, when given the launch time (CLOCK_REALTIME nanoseconds, as from
//       `date +%s%N` just before the start), the time from the launch.
//   gui_bench open <dir> [runs] [other]
//       Opening the folder in the real folder list and file list, as a click on
//       it does (the folder list's change runs DirectoryListBoxChange: list,
//       mask, sort, folder size, summary line), and painting the list once.
//       Between runs the window goes to 'other' (default: an empty folder made
//       for the purpose beside the data). Prints every run and the median.
//
// Uses the settings folder that HOME / XDG_CONFIG_HOME give; the benchmark
// script points them at its temporary folder.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "app/Dialogs.h"
#include "app/Forms.h"
#include "app/VantorApplication.h"
#include "mainwindow/TMainForm.h"
#include "platform/Paths.h"
#include "platform/TextCase.h"
#include "widgets/DirectoryListBox.h"
#include "widgets/FileListBox.h"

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
    void showError(const std::string& text) override { note("error", text); }
    bool runPrintDialog(QPrinter&, QWidget*) override { return false; }
    int boxes = 0;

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
    CreateForms();
    MainForm->show();
    if (!WaitExposed(MainForm)) {
        std::fprintf(stderr, "gui_bench: the main window was not exposed\n");
        return 1;
    }
    const long long shownNs = NowNs();
    std::printf("case=startup from_main_ms=%.1f", static_cast<double>(shownNs - mainNs) / 1e6);
    if (launchNs > 0)
        std::printf(" from_launch_ms=%.1f", static_cast<double>(shownNs - launchNs) / 1e6);
    std::printf("\n");
    DestroyForms();
    return 0;
}

int Open(const std::string& folder, int runs, std::string other)
{
    if (other.empty()) {
        other = vantor::ParentFolder(folder) + "/gui-bench-empty";
        ::mkdir(other.c_str(), 0755);
    }
    CreateForms();
    MainForm->show();
    if (!WaitExposed(MainForm)) {
        std::fprintf(stderr, "gui_bench: the main window was not exposed\n");
        return 1;
    }
    std::vector<double> times;
    std::vector<double> handlerTimes;   // the folder change and its handler alone
    int count = 0;
    std::string summary;
    for (int run = 0; run < runs; ++run) {
        MainForm->DirectoryListBox->setDirectory(other);
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        // The folder list's change event runs DirectoryListBoxChange.
        MainForm->DirectoryListBox->setDirectory(folder);
        handlerTimes.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        QApplication::processEvents();
        MainForm->FileList->viewport()->repaint();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        count = MainForm->FileList->count();
        summary = FromQt(MainForm->lbFiles->text());
    }
    std::printf("case=open items=%d summary=\"%s\" runs_ms=", count, summary.c_str());
    for (std::size_t i = 0; i < times.size(); ++i)
        std::printf("%s%.1f", i == 0 ? "" : ",", times[i]);
    std::printf(" median_ms=%.1f handler_median_ms=%.1f\n", Median(times), Median(handlerTimes));
    DestroyForms();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const long long mainNs = NowNs();
    if (argc < 2) {
        std::fprintf(stderr, "usage: gui_bench startup [launch_ns] | open <dir> [runs] [other]\n");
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
    } else {
        std::fprintf(stderr, "usage: gui_bench startup [launch_ns] | open <dir> [runs] [other]\n");
    }
    SetDialogs(nullptr);
    // An error box during the run makes the figures meaningless.
    return result == 0 && dialogs.boxes > 0 ? 1 : result;
}
