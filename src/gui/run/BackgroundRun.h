#pragma once
// A run on a worker thread, shown by the GUI thread. The worker calls the core
// with a relay observer; the relay hands everything the run says to the
// windows' observer on this object's (the GUI) thread, in the order said:
// result lines in batches without waiting, notices, item failures and questions
// one by one while the worker waits for them to return. Progress and the stop
// wish are shared values that either thread reads when it likes. Only the GUI
// thread touches the windows.
#include <QElapsedTimer>
#include <QObject>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "operations/RunBatch.h"
#include "operations/UserInterface.h"
#include "run/FoundLineSources.h"

// The windows' observer may also take the result lines a batch at a time,
// packed in one text, each ending at its 'ends' entry, with their sources when
// the run's sources are tracked: the run's files in the order they are first
// named (sourceFile, before the lines that name them), and per line its
// origin (file 1 for the first; 0: no source). Without sources 'origins' is empty.
class ResultLineBatches {
public:
    virtual ~ResultLineBatches() = default;
    virtual void sourceFile(const std::string& path) = 0;
    virtual void resultLines(std::string_view text, std::span<const std::size_t> ends,
                             std::span<const FoundLineSources::Origin> origins) = 0;
};

class BackgroundRun : public QObject {
    Q_OBJECT
public:
    // The run itself, called once on the worker thread with the relay observer.
    using Work = std::function<vantor::RunResult(vantor::RunObserver&)>;
    // Called on the GUI thread after everything the run said has been shown.
    using Finished = std::function<void(const vantor::RunResult&)>;

    // 'windows' is called on this object's thread only. Nothing starts before start().
    BackgroundRun(Work work, std::unique_ptr<vantor::RunObserver> windows, Finished finished,
                  QObject* parent = nullptr);
    // A run still going on is stopped at its next item; what it still says is
    // dropped and its questions are answered No. Returns once the worker is gone.
    ~BackgroundRun() override;

    // Result lines of the three searches go with their sources to a windows'
    // observer that takes them (ResultLineBatches). Before start().
    void trackSources(vantor::Option option, bool subfolders, const std::string& folder);

    void start();
    // The run ends before its next item.
    void requestStop();
    bool stopRequested() const;
    // Started, and its end not yet handed to Finished.
    bool running() const { return running_; }

    struct Progress {
        bool reported = false;   // no report yet: nothing to show
        std::size_t done = 0;
        std::size_t total = 0;
        std::string name;
    };
    // The run's latest progress report.
    Progress progress() const;

    // Result lines in one batch, and handed to the viewer before other events get
    // their turn. The worker fills a batch on its own and queues it when full;
    // the GUI thread takes one not yet full only when it has shown everything
    // queued, so a line never waits for a fuller batch while the GUI is idle.
    static constexpr std::size_t kLinesPerBatch = 2000;
    // The GUI takes a batch not yet full at most this often: a worker finding
    // lines fast fills it meanwhile without meeting the GUI at its lock, and the
    // viewer shows new lines only every few dozen milliseconds anyway.
    static constexpr int kFillingLookMs = 5;
    // With this many lines not yet shown, the worker waits for the GUI.
    static constexpr std::size_t kMostPendingLines = 100000;

private:
    class Relay;
    struct Waiter;
    // Result lines packed into one text, so that a line costs a copy and no
    // allocation of its own on either thread.
    struct LineBatch {
        std::string text;
        std::vector<std::size_t> ends;   // where each line ends in text
        std::vector<FoundLineSources::Origin> origins;   // each line's, when sources are tracked
        std::vector<std::string> files;  // the files first named in this batch, in order
        std::size_t size() const { return ends.size(); }
        bool empty() const { return ends.empty(); }
        void add(std::string_view line)
        {
            text.append(line);
            ends.push_back(text.size());
        }
        // Room for a full batch, so that filling it does not allocate.
        void reserve(bool withOrigins);
    };
    struct Entry {
        LineBatch lines;                         // a batch of result lines, or
        std::function<void()> call;              // a call on the windows' observer, or
        std::shared_ptr<Waiter> waiter;          //   (with its waiting worker)
        bool done = false;                       // the run's end
    };

    // Worker side.
    void runOnWorker();
    void addLine(std::string_view line, FoundLineSources::Origin origin = {}, std::string* newFile = nullptr);
    // Queues the batch being filled, if it holds any line, before what the run says next.
    void queueFilling();
    // Queues a batch of lines, waiting while too many are not yet shown.
    void queueLines(LineBatch lines);
    // Runs 'call' on the GUI thread and waits for it; false when the run was
    // abandoned before the call returned.
    bool callAndWait(std::function<void()> call);
    void push(Entry entry);   // with mutex_ held
    // GUI side: shows one entry's lines.
    void showLines(const LineBatch& lines);

private slots:
    // GUI side: shows what is queued, in order. Posted by name, so that nothing
    // but this object crosses the threads outside the mutex.
    void deliver();

private:

    Work work_;
    std::unique_ptr<vantor::RunObserver> windows_;
    Finished finished_;
    std::unique_ptr<Relay> relay_;
    std::thread worker_;
    bool running_ = false;      // GUI thread only
    bool delivering_ = false;   // GUI thread only
    QElapsedTimer sinceFillingTaken_;   // GUI thread only
    ResultLineBatches* batches_ = nullptr;        // windows_, when it takes batches
    std::unique_ptr<FoundLineSources> sources_;   // worker thread only, once started

    // The batch the worker fills. Only the worker touches it while the GUI is
    // busy; the GUI takes it under this lock once the queue is empty. Lock
    // order: fillingMutex_ before mutex_.
    std::mutex fillingMutex_;
    LineBatch filling_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Entry> queue_;
    std::size_t pendingLines_ = 0;
    bool deliveryPosted_ = false;
    bool stop_ = false;
    bool abandoned_ = false;
    Progress progress_;
    vantor::RunResult result_;
    std::exception_ptr lineError_;   // the viewer failed to take a line
};
