// The file list with subfolders reads its tree on a worker thread: the event loop
// keeps running meanwhile, the list lands complete and in order, a newer refresh
// supersedes an older one (whose result never lands), and without subfolders the
// list is read at once as before.
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <mutex>
#include <vector>
#include <condition_variable>

#include "TempFolder.h"
#include "widgets/FileListBox.h"

using vantor::testing::TempFolder;

namespace {

QStringList Names(const FileListBox& list)
{
    QStringList names;
    for (int i = 0; i < list.count(); ++i)
        names << QString::fromStdString(list.name(i));
    return names;
}

// Holds the walks of chosen folders on the worker thread until released.
class WalkGate {
public:
    explicit WalkGate(std::string held) : held_(std::move(held))
    {
        SetBeforeTreeWalkForTesting([this](const std::string& folder) {
            std::unique_lock lock(mutex_);
            ++started_;
            if (folder == held_)
                opened_.wait(lock, [this] { return open_; });
        });
    }
    ~WalkGate()
    {
        release();
        SetBeforeTreeWalkForTesting({});
    }
    WalkGate(const WalkGate&) = delete;
    WalkGate& operator=(const WalkGate&) = delete;

    void release()
    {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    int started()
    {
        std::lock_guard lock(mutex_);
        return started_;
    }

private:
    std::string held_;
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
    int started_ = 0;
};

std::string Numbered(const char* format, int number)
{
    char text[32];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

}  // namespace

class TreeListingTest : public QObject {
    Q_OBJECT

private:
    TempFolder big;        // 100 folders of 100 files, one of them with a subfolder
    QStringList bigNames;  // in the list's order
    TempFolder small;

private slots:
    void initTestCase()
    {
        big.write("top.txt", "");
        bigNames << "top.txt";
        for (int folder = 0; folder < 100; ++folder) {
            const std::string name = Numbered("d%03d", folder);
            for (int file = 0; file < 100; ++file) {
                const std::string path = name + Numbered("/f%03d.txt", file);
                big.write(path, "x");
                bigNames << QString::fromStdString(path);
            }
            if (folder == 0) {
                big.write("d000/sub/x.txt", "");
                bigNames << "d000/sub/x.txt";
            }
        }
        small.write("one.txt", "");
        small.write("inner/two.txt", "");
    }

    // While the walk runs the list is empty and says it is being read, timers
    // fire; then the whole tree lands once, folder by folder.
    void theEventLoopRunsWhileTheTreeIsRead()
    {
        WalkGate gate(big.path());
        FileListBox list;
        list.setDirectory(big.path());
        QSignalSpy finished(&list, &FileListBox::listingFinished);
        list.setSubfolders(true, {});
        QVERIFY(list.reading());
        QCOMPARE(list.count(), 0);

        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start(1);
        QTRY_VERIFY(ticks >= 3);
        QVERIFY(list.reading());
        QCOMPARE(finished.count(), 0);

        gate.release();
        QTRY_VERIFY(!list.reading());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(Names(list), bigNames);
        QCOMPARE(list.treeBytes(), std::int64_t{10000});
        QTRY_VERIFY(!list.walking());
        QCOMPARE(finished.count(), 1);
    }

    // A refresh while an older walk is held: the newer list lands, and the older
    // result, handed over first, changes nothing; a refresh superseded while it
    // still waits its turn is never walked. Case by case, the newer refresh is
    // another tree, the tree again with a new label, both one after the other,
    // or Subfolders off (read at once, as a folder always is).
    void aNewerRefreshSupersedesAnOlder_data()
    {
        QTest::addColumn<QString>("newer");
        QTest::addColumn<int>("walks");   // walks started in all
        QTest::newRow("another tree") << "another tree" << 2;
        QTest::newRow("a new label") << "a new label" << 2;
        QTest::newRow("another tree, then a new label") << "both" << 2;
        QTest::newRow("subfolders off") << "subfolders off" << 1;
    }

    void aNewerRefreshSupersedesAnOlder()
    {
        QFETCH(QString, newer);
        QFETCH(int, walks);
        WalkGate gate(big.path());
        // Whether each walk ended early, in order.
        std::mutex endsMutex;
        std::vector<bool> stoppedWalks;
        SetAfterTreeWalkForTesting([&](const std::string&, bool stopped) {
            const std::lock_guard lock(endsMutex);
            stoppedWalks.push_back(stopped);
        });
        const auto ends = qScopeGuard([] { SetAfterTreeWalkForTesting({}); });
        FileListBox list;
        list.setDirectory(big.path());
        list.setSubfolders(true, {});
        QTRY_COMPARE(gate.started(), 1);   // the older walk is under way, and held
        QSignalSpy finished(&list, &FileListBox::listingFinished);

        QStringList expected;
        QStringList f007;
        for (int folder = 0; folder < 100; ++folder)
            f007 << QString::fromStdString(Numbered("d%03d/f007.txt", folder));
        if (newer == "another tree") {
            list.setDirectory(small.path());
            expected = {"one.txt", "inner/two.txt"};
        } else if (newer == "a new label") {
            list.setLabel("f007.*");
            expected = f007;
        } else if (newer == "both") {
            list.setDirectory(small.path());
            list.setDirectory(big.path());
            list.setLabel("f007.*");
            expected = f007;
        } else {
            list.setSubfolders(false, {});
            QVERIFY(!list.reading());
            expected = {"top.txt"};
            QCOMPARE(Names(list), expected);
        }
        QCOMPARE(list.reading(), newer != "subfolders off");
        QCOMPARE(list.count(), newer == "subfolders off" ? 1 : 0);

        gate.release();
        QTRY_VERIFY(!list.reading());
        QCOMPARE(Names(list), expected);
        QTRY_VERIFY(!list.walking());
        QTest::qWait(20);   // anything still queued is delivered
        QCOMPARE(Names(list), expected);
        QCOMPARE(finished.count(), newer == "subfolders off" ? 0 : 1);
        QCOMPARE(gate.started(), walks);
        // The older walk, superseded while it ran, ended before its first folder
        // instead of reading the whole tree; the newer one went to its end.
        const std::lock_guard lock(endsMutex);
        const std::vector<bool> expectedEnds
            = newer == "subfolders off" ? std::vector<bool>{true} : std::vector<bool>{true, false};
        QVERIFY(stoppedWalks == expectedEnds);
    }

    // What must have the whole list now waits for it: the list is complete when
    // waitForListing returns, and the result does not land a second time.
    void waitingForTheListing()
    {
        FileListBox list;
        QSignalSpy finished(&list, &FileListBox::listingFinished);
        list.setDirectory(big.path());
        list.setSubfolders(true, {});
        list.waitForListing();
        QVERIFY(!list.reading());
        QCOMPARE(Names(list), bigNames);
        QCOMPARE(finished.count(), 1);
        QTRY_VERIFY(!list.walking());
        QTest::qWait(20);
        QCOMPARE(finished.count(), 1);
        list.waitForListing();   // nothing being read: returns at once
        QCOMPARE(Names(list), bigNames);
    }
};

QTEST_MAIN(TreeListingTest)
#include "tree_listing_test.moc"
