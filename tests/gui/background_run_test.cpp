// A run on a worker thread as the GUI thread sees it: everything the run says
// arrives on the GUI thread in the order said, questions and boxes are answered
// there while the worker waits, a stop wish reaches the worker, an error of a
// box ends the run, and a run dropped while it waits for an answer lets its
// worker go.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "RecordingUserInterface.h"
#include "run/BackgroundRun.h"

using vantor::Message;
using vantor::MessageKind;
using vantor::PlainMessage;
using vantor::RunObserver;
using vantor::RunResult;
using Strings = std::vector<std::string>;

namespace {

// Records what reaches the windows' side, and on which thread.
struct WindowSide : vantor::testing::RecordingObserver {
    std::vector<QThread*> threads;
    std::vector<vantor::RunPreview> previews;
    std::function<void()> duringFailure;

    void resultLine(std::string_view line) override
    {
        threads.push_back(QThread::currentThread());
        RecordingObserver::resultLine(line);
    }
    void notice(const Message& message) override
    {
        threads.push_back(QThread::currentThread());
        RecordingObserver::notice(message);
    }
    void itemFailed(const Message& message) override
    {
        threads.push_back(QThread::currentThread());
        RecordingObserver::itemFailed(message);
        if (duringFailure)
            duringFailure();
    }
    bool confirm(const Message& question, const vantor::RunPreview& preview) override
    {
        threads.push_back(QThread::currentThread());
        previews.push_back(preview);
        return RecordingObserver::confirm(question, preview);
    }
};

// A windows' side that takes the lines in batches, with their sources: records
// each file as it is named and each line with its origin, and checks that no
// line names a file before that file was named.
struct BatchSide : WindowSide, ResultLineBatches {
    std::vector<std::string> files;
    Strings lines;                 // "text@file:line" or "text@file:line:name"
    bool lineBeforeItsFile = false;
    std::function<void()> afterBatch;

    void sourceFile(const std::string& path) override
    {
        threads.push_back(QThread::currentThread());
        files.push_back(path);
    }
    void resultLines(std::string_view text, std::span<const std::size_t> ends,
                     std::span<const FoundLineSources::Origin> origins) override
    {
        threads.push_back(QThread::currentThread());
        std::size_t start = 0;
        for (std::size_t i = 0; i < ends.size(); ++i) {
            std::string line(text.substr(start, ends[i] - start));
            start = ends[i];
            if (!origins.empty()) {
                const FoundLineSources::Origin& origin = origins[i];
                if (origin.file > files.size())
                    lineBeforeItsFile = true;
                line += '@' + std::to_string(origin.file) + ':' + std::to_string(origin.line)
                        + (origin.namesFile ? ":name" : "");
            }
            lines.push_back(line);
        }
        if (afterBatch)
            afterBatch();
    }
};

const vantor::RunPreview kPreview{{{"A.TXT", "a.txt", false}, {"B.TXT", "b.txt", true}}, {}};

struct Outcome {
    std::optional<RunResult> result;
    int finishedCalls = 0;
};

}  // namespace

class BackgroundRunTest : public QObject {
    Q_OBJECT

private slots:
    // Many lines (several batches), notices, a question with its preview, a
    // failure box and a summary line, interleaved: the windows get them in
    // exactly that order, on the GUI thread, and the worker gets the answer to
    // its question.
    void everythingArrivesInOrderOnTheGuiThread()
    {
        const int lines = static_cast<int>(3 * BackgroundRun::kLinesPerBatch + 7);
        auto windows = std::make_unique<WindowSide>();
        WindowSide& side = *windows;
        side.answer = false;
        std::atomic<QThread*> workerThread{nullptr};
        std::atomic<bool> answerSeen{true};
        auto work = [&](RunObserver& observer) {
            workerThread = QThread::currentThread();
            observer.resultLine("first");
            observer.notice(PlainMessage("one"));
            for (int i = 0; i < lines; ++i)
                observer.resultLine(std::to_string(i));
            answerSeen = observer.confirm(PlainMessage("Go?"), kPreview);
            observer.itemFailed(Message{MessageKind::NoSuccess, {"x"}});
            observer.resultLine("last");
            observer.summaryLine(Message{MessageKind::LinesFound, {}, 3});
            RunResult result;
            result.count = 42;
            return result;
        };
        Outcome outcome;
        BackgroundRun run(work, std::move(windows), [&outcome](const RunResult& result) {
            outcome.result = result;
            ++outcome.finishedCalls;
        });
        run.start();
        QVERIFY(run.running());
        QTRY_VERIFY_WITH_TIMEOUT(outcome.finishedCalls > 0, 60000);
        QVERIFY(!run.running());

        Strings expected = {"line: first", "notice: one"};
        for (int i = 0; i < lines; ++i)
            expected.push_back("line: " + std::to_string(i));
        expected.insert(expected.end(), {"ask: Go?", "failed: No success: x", "line: last", "line: 3 lines found"});
        QCOMPARE(side.events, expected);
        QCOMPARE(side.previews.size(), std::size_t(1));
        QCOMPARE(side.previews[0].renames, kPreview.renames);
        QCOMPARE(answerSeen.load(), false);
        QCOMPARE(outcome.finishedCalls, 1);
        QCOMPARE(outcome.result->count, std::int64_t(42));
        QVERIFY(workerThread.load() != QThread::currentThread());
        for (QThread* thread : side.threads)
            QCOMPARE(thread, QThread::currentThread());
    }

    // Find in Files' lines with their sources, in batches: every line in its
    // order with the file and place it was found at, each file named before its
    // lines, and a notice between the files' lines still between them.
    void sourcedLinesArriveInBatchesInOrder()
    {
        const int pairs = static_cast<int>(2 * BackgroundRun::kLinesPerBatch + 5);
        auto windows = std::make_unique<BatchSide>();
        BatchSide& side = *windows;
        auto work = [pairs](RunObserver& observer) {
            observer.progress(0, 2, "a.txt");
            for (int i = 1; i <= 2; ++i) {
                observer.resultLine("a" + std::to_string(i));
                observer.resultLine("a.txt");
            }
            observer.notice(PlainMessage("between"));
            observer.progress(1, 2, "sub/b.txt");
            for (int i = 1; i <= pairs; ++i) {
                observer.resultLine("b" + std::to_string(i));
                observer.resultLine("sub/b.txt");
            }
            observer.summaryLine(Message{MessageKind::LinesFound, {}, 3});
            return RunResult();
        };
        Outcome outcome;
        BackgroundRun run(work, std::move(windows), [&outcome](const RunResult& result) {
            outcome.result = result;
            ++outcome.finishedCalls;
        });
        run.trackSources(vantor::Option::FindInFiles, false, "/data");
        run.start();
        QTRY_VERIFY_WITH_TIMEOUT(outcome.finishedCalls > 0, 60000);

        QCOMPARE(side.files, (std::vector<std::string>{"/data/a.txt", "/data/sub/b.txt"}));
        QVERIFY(!side.lineBeforeItsFile);
        Strings expected = {"a1@1:-1", "a.txt@1:-1:name", "a2@1:-2", "a.txt@1:-2:name"};
        for (int i = 1; i <= pairs; ++i) {
            expected.push_back("b" + std::to_string(i) + "@2:-" + std::to_string(i));
            expected.push_back("sub/b.txt@2:-" + std::to_string(i) + ":name");
        }
        expected.push_back("3 lines found@0:0");   // a summary line has no source
        QCOMPARE(side.lines, expected);
        // The notice came after a's lines and before b's.
        QCOMPARE(side.events, Strings{"notice: between"});
        for (QThread* thread : side.threads)
            QCOMPARE(thread, QThread::currentThread());
    }

    // A line the run finds shows while the run goes on without finding more: a
    // single line, and the tail of many lines found at once (more than a
    // batch), each shown while the worker waits for the windows to have them.
    void linesShowWhileTheRunFindsNoMore()
    {
        for (const int burst : {1, static_cast<int>(BackgroundRun::kLinesPerBatch) + 500}) {
            auto windows = std::make_unique<BatchSide>();
            BatchSide& side = *windows;
            std::atomic<std::size_t> shown{0};
            side.afterBatch = [&side, &shown] { shown = side.lines.size(); };
            std::atomic<bool> sawThemWhileWaiting{false};
            auto work = [&, burst](RunObserver& observer) {
                for (int i = 0; i < burst; ++i)
                    observer.resultLine("line " + std::to_string(i));
                // The run is busy elsewhere: nothing more is said until they show.
                QDeadlineTimer deadline(30000);
                while (shown.load() < static_cast<std::size_t>(burst) && !deadline.hasExpired())
                    QThread::msleep(1);
                sawThemWhileWaiting = shown.load() == static_cast<std::size_t>(burst);
                return RunResult();
            };
            Outcome outcome;
            BackgroundRun run(work, std::move(windows), [&outcome](const RunResult& result) {
                outcome.result = result;
                ++outcome.finishedCalls;
            });
            run.start();
            QTRY_VERIFY_WITH_TIMEOUT(outcome.finishedCalls > 0, 60000);
            QVERIFY2(sawThemWhileWaiting.load(), qPrintable(QString::number(burst)));
            QCOMPARE(side.lines.size(), static_cast<std::size_t>(burst));
            QCOMPARE(side.lines.back(), "line " + std::to_string(burst - 1));
        }
    }

    // The stop wish made on the GUI thread reaches the worker at its next check,
    // and the worker's progress reaches the GUI thread.
    void aStopWishAndProgressCrossTheThreads()
    {
        std::atomic<bool> reported{false};
        auto work = [&reported](RunObserver& observer) {
            observer.progress(3, 9, "d.txt");
            reported = true;
            RunResult result;
            while (!observer.stopRequested())
                QThread::yieldCurrentThread();
            result.stopped = true;
            return result;
        };
        Outcome outcome;
        BackgroundRun run(work, std::make_unique<WindowSide>(), [&outcome](const RunResult& result) {
            outcome.result = result;
            ++outcome.finishedCalls;
        });
        QVERIFY(!run.progress().reported);
        run.start();
        QTRY_VERIFY(reported.load());
        const BackgroundRun::Progress progress = run.progress();
        QVERIFY(progress.reported);
        QCOMPARE(progress.done, std::size_t(3));
        QCOMPARE(progress.total, std::size_t(9));
        QCOMPARE(progress.name, std::string("d.txt"));
        QVERIFY(!run.stopRequested());
        run.requestStop();
        QTRY_VERIFY_WITH_TIMEOUT(outcome.finishedCalls == 1, 60000);
        QVERIFY(outcome.result->stopped);
    }

    // A box that fails on the GUI thread fails in the worker, where the run's
    // error handling ends the run with it.
    void anErrorOfABoxReachesTheWorker()
    {
        auto windows = std::make_unique<WindowSide>();
        windows->duringFailure = [] { throw std::runtime_error("box broke"); };
        std::atomic<bool> goneOn{false};
        auto work = [&goneOn](RunObserver& observer) {
            RunResult result;
            try {
                observer.itemFailed(Message{MessageKind::NoSuccess, {"a"}});
                goneOn = true;
            } catch (const std::runtime_error&) {
                result.error = std::current_exception();
            }
            return result;
        };
        Outcome outcome;
        BackgroundRun run(work, std::move(windows), [&outcome](const RunResult& result) {
            outcome.result = result;
            ++outcome.finishedCalls;
        });
        run.start();
        QTRY_VERIFY_WITH_TIMEOUT(outcome.finishedCalls == 1, 60000);
        QVERIFY(!goneOn.load());
        QVERIFY(outcome.result->error);
    }

    // Dropped while its worker waits for an answer that the GUI thread has not
    // given yet (no event was processed): the worker is told No, stops, and is
    // gone when the destructor returns; the windows hear nothing more.
    void aRunDroppedWhileItWaitsLetsItsWorkerGo()
    {
        // The windows' side goes with the run; what it heard is kept outside.
        struct Heard : WindowSide {
            Strings* heard = nullptr;
            ~Heard() override { *heard = events; }
        };
        Strings heard = {"<not destroyed>"};
        auto windows = std::make_unique<Heard>();
        windows->heard = &heard;
        std::atomic<int> answer{-1};
        std::atomic<bool> stopSeen{false};
        std::atomic<bool> workerEnded{false};
        auto work = [&](RunObserver& observer) {
            observer.resultLine("before");
            answer = observer.confirm(PlainMessage("Go?"), vantor::RunPreview{}) ? 1 : 0;
            stopSeen = observer.stopRequested();
            observer.notice(PlainMessage("after"));
            workerEnded = true;
            return RunResult();
        };
        int finishedCalls = 0;
        {
            BackgroundRun run(work, std::move(windows), [&finishedCalls](const RunResult&) { ++finishedCalls; });
            run.start();
        }
        QVERIFY(workerEnded.load());
        QCOMPARE(answer.load(), 0);
        QVERIFY(stopSeen.load());
        QCoreApplication::processEvents();
        QCOMPARE(heard, Strings{});
        QCOMPARE(finishedCalls, 0);
    }
};

QTEST_MAIN(BackgroundRunTest)
#include "background_run_test.moc"
