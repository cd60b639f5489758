// The result viewer: clearing on show, its place and size in settings.ini, the
// displayed lines, and a real printout to PDF read back with pdftotext.
#include <QAction>
#include <QFile>
#include <QFontDatabase>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QScrollBar>
#include <QXmlStreamReader>
#include <QtTest>

#include <map>
#include <memory>

#include "PdfText.h"
#include "RecordingDialogs.h"
#include "TempFolder.h"
#include "app/SettingsFolder.h"
#include "app/VantorApplication.h"
#include "platform/Paths.h"
#include "platform/ProfileFile.h"
#include "util/Errors.h"
#include "widgets/DirectoryListBox.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ProgramWindows.h"
#include "run/WindowRunObserver.h"
#include "widgets/ResultTextArea.h"
#include "windows/QtPrintCanvas.h"
#include "windows/ResultViewer.h"

using vantor::Option;
using vantor::testing::CurrentFolderGuard;
using vantor::testing::TempFolder;

namespace {

const char* const kMissing = "<missing>";

QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A word of a PDF as pdftotext -bbox reads it back, in points from the paper's
// top-left corner.
struct PdfWord {
    QString text;
    double left = 0;
    double right = 0;
    double top = 0;
};

std::vector<PdfWord> PdfWords(const QString& pdf)
{
    std::vector<PdfWord> words;
    QXmlStreamReader xml(RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("word"))
            continue;
        const auto attributes = xml.attributes();
        PdfWord word;
        word.left = attributes.value(QLatin1String("xMin")).toDouble();
        word.right = attributes.value(QLatin1String("xMax")).toDouble();
        word.top = attributes.value(QLatin1String("yMin")).toDouble();
        word.text = xml.readElementText();
        words.push_back(word);
    }
    return words;
}

}  // namespace

class ResultViewerTest : public QObject {
    Q_OBJECT

private:
    RecordingDialogs dialogs;
    std::unique_ptr<TempFolder> settings;

    std::string storedGeometry() const
    {
        return vantor::ProfileFile(SettingsFilePath()).ReadString("Form3_1", "fMemo", kMissing);
    }
    void storeGeometry(const std::string& value)
    {
        vantor::ProfileFile(SettingsFilePath()).WriteString("Form3_1", "fMemo", value);
    }

    // The viewer as start-up creates it: construction, then its creation handler.
    std::unique_ptr<ResultViewer> createViewer(std::string* error = nullptr)
    {
        auto viewer = std::make_unique<ResultViewer>();
        try {
            viewer->restoreSettings();
        } catch (const vantor::VantorError& e) {
            if (error)
                *error = e.what();
        }
        return viewer;
    }

    static QRect outer(const ResultViewer& viewer) { return viewer.frameGeometry(); }

private slots:
    void initTestCase()
    {
        SetDialogs(&dialogs);
    }

    void init()
    {
        settings = std::make_unique<TempFolder>();
        SetSettingsFolderForTesting(settings->path());
        dialogs.clear();
    }

    void cleanup()
    {
        SetSettingsFolderForTesting("");
        settings.reset();
    }

    void cleanupTestCase()
    {
        SetDialogs(nullptr);
    }

    void showingFromHiddenClearsTheLines()
    {
        auto viewer = createViewer();
        viewer->addLine("left from an earlier run");
        viewer->showViewer();
        QVERIFY(viewer->isVisible());
        QVERIFY(viewer->lines().isEmpty());

        viewer->addLine("a");
        viewer->addLine("b");
        viewer->showViewer();   // already shown: nothing is cleared
        QCOMPARE(viewer->lines(), (QStringList{"a", "b"}));

        viewer->hideViewer();
        QVERIFY(!viewer->isVisible());
        QCOMPARE(viewer->lines(), (QStringList{"a", "b"}));   // hiding keeps the lines
        viewer->showViewer();
        QVERIFY(viewer->lines().isEmpty());
    }

    void aRunReachesTheWindowsThroughItsObserver()
    {
        auto viewer = createViewer();
        viewer->showViewer();
        RecordingDialogs dialogs;
        dialogs.answers = {false};
        WindowRunObserver run(*viewer, nullptr, dialogs);
        vantor::RunObserver& observer = run;
        observer.resultLine("first");
        observer.resultLine("");
        observer.resultLine("third, with   blanks ");
        observer.itemFailed(vantor::Message{vantor::MessageKind::NoSuccess, {"a.txt"}});
        QVERIFY(!observer.confirm(vantor::Message{vantor::MessageKind::DeleteFilesQuestion, {}}, vantor::RunPreview{}));
        QCOMPARE(viewer->lines(), (QStringList{"first", "", "third, with   blanks "}));
        QCOMPARE(dialogs.messages, (std::vector<std::string>{"No success: a.txt"}));
        QCOMPARE(dialogs.questions, (std::vector<std::string>{"Delete all Selected Files?"}));
        viewer->clearLines();
        QVERIFY(viewer->lines().isEmpty());
    }

    void manyLinesAreKept()
    {
        auto viewer = createViewer();
        viewer->showViewer();
        constexpr int kCount = 20000;
        for (int i = 0; i < kCount; ++i)
            viewer->addLine("line " + std::to_string(i));
        const QStringList lines = viewer->lines();
        QCOMPARE(lines.size(), kCount);
        QCOMPARE(lines.first(), QStringLiteral("line 0"));
        QCOMPARE(lines[12345], QStringLiteral("line 12345"));
        QCOMPARE(lines.last(), QStringLiteral("line 19999"));
    }

    void linesKeepTheirOrderAcrossBatches_data()
    {
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<int>("flushAfter");   // the text takes the lines so far after this many, -1: never
        QTest::addColumn<QStringList>("expected");
        const QStringList three{"a", "b", "c"};
        QTest::newRow("one batch") << three << -1 << three;
        QTest::newRow("two batches") << three << 1 << three;
        QTest::newRow("empty line at the end") << QStringList{"a", ""} << -1 << QStringList{"a", ""};
        QTest::newRow("empty line ending a batch") << QStringList{"a", "", "b"} << 2 << QStringList{"a", "", "b"};
        QTest::newRow("empty line first") << QStringList{"", "x"} << -1 << QStringList{"", "x"};
        QTest::newRow("beyond ASCII") << QStringList{"ä ö", "\u4e2d", "e\u0301"} << 1
                                      << QStringList{"ä ö", "\u4e2d", "e\u0301"};
    }

    // The text gets the lines in batches; whatever the batches, it holds every
    // line once, in the order added.
    void linesKeepTheirOrderAcrossBatches()
    {
        QFETCH(QStringList, added);
        QFETCH(int, flushAfter);
        QFETCH(QStringList, expected);
        auto viewer = createViewer();
        viewer->showViewer();
        for (int i = 0; i < added.size(); ++i) {
            if (i == flushAfter)
                viewer->flushLines();
            viewer->addLine(added[i].toStdString());
        }
        QCOMPARE(viewer->lines(), expected);
    }

    // A line is in the text as soon as it is added; the scroll bar and the view
    // catch up once per turn of the event loop, not once per line, and without
    // anyone asking.
    void linesAreKeptAtOnceAndTheViewCatchesUp()
    {
        auto viewer = createViewer();
        viewer->showViewer();
        QVERIFY(QTest::qWaitForWindowExposed(viewer.get()));
        const ResultTextArea* memo = viewer->resultText;
        QScrollBar* bar = memo->verticalScrollBar();
        constexpr int kCount = 3000;
        for (int i = 0; i < kCount; ++i)
            viewer->addLine("line " + std::to_string(i));
        QCOMPARE(memo->lineCount(), kCount);
        QCOMPARE(memo->store().line(kCount - 1), QStringLiteral("line 2999"));
        QCOMPARE(bar->maximum(), 0);   // not yet
        QTRY_VERIFY(bar->maximum() > kCount - 200);
        QVERIFY(bar->maximum() < kCount);
        QCOMPARE(bar->value(), bar->maximum());   // it followed the end

        // Clearing drops the lines and the range.
        viewer->clearLines();
        QCOMPARE(memo->lineCount(), 0);
        QCOMPARE(bar->maximum(), 0);
        QVERIFY(viewer->lines().isEmpty());
    }

    // While the last line is in view, the view follows the new lines; once the
    // user has scrolled away from the end, it stays where the user put it.
    void theViewFollowsNewLinesOnlyFromTheEnd()
    {
        auto viewer = createViewer();
        viewer->showViewer();
        QVERIFY(QTest::qWaitForWindowExposed(viewer.get()));
        ResultTextArea* memo = viewer->resultText;
        const auto blockAt = [memo](int y) { return static_cast<int>(memo->positionAt(QPoint(2, y)).line); };
        for (int i = 0; i < 500; ++i)
            viewer->addLine("line " + std::to_string(i));
        viewer->flushLines();
        QTRY_COMPARE(blockAt(memo->viewport()->height() - 2), 499);

        memo->verticalScrollBar()->setValue(0);
        QCOMPARE(blockAt(1), 0);
        for (int i = 500; i < 1000; ++i)
            viewer->addLine("line " + std::to_string(i));
        viewer->flushLines();
        QCOMPARE(blockAt(1), 0);
        QCOMPARE(viewer->lines().size(), 1000);
    }

    // Result lines are not edits: Undo takes back what the user typed, never a
    // result line, also when results arrived between the edits.
    void undoTakesBackEditsNotResults()
    {
        auto viewer = createViewer();
        viewer->showViewer();
        QVERIFY(QTest::qWaitForWindowExposed(viewer.get()));
        viewer->activateWindow();
        ResultTextArea* memo = viewer->resultText;
        memo->setFocus();
        viewer->addLine("one");
        viewer->addLine("two");
        QCOMPARE(viewer->lines(), (QStringList{"one", "two"}));
        QVERIFY(!memo->canUndo());

        memo->setCaretPosition({0, 0});
        QTest::keyClicks(memo, QStringLiteral("my "));
        viewer->addLine("three");   // a result arriving after the edit
        QCOMPARE(viewer->lines(), (QStringList{"my one", "two", "three"}));
        memo->setCaretPosition({0, 6});   // elsewhere than the typing ended: a new step
        QTest::keyClicks(memo, QStringLiteral(" own"));
        QCOMPARE(viewer->lines(), (QStringList{"my one own", "two", "three"}));
        memo->undo();
        QCOMPARE(viewer->lines(), (QStringList{"my one", "two", "three"}));
        memo->undo();
        QCOMPARE(viewer->lines(), (QStringList{"one", "two", "three"}));
        QVERIFY(!memo->canUndo());
        memo->redo();
        QCOMPARE(viewer->lines(), (QStringList{"my one", "two", "three"}));

        // Clearing drops the history with the lines.
        viewer->clearLines();
        QVERIFY(!memo->canUndo());
        QVERIFY(!memo->canRedo());
    }

    void designPlaceWithoutSettings()
    {
        auto viewer = createViewer();
        QCOMPARE(viewer->lines(), QStringList{"Memo1"});   // the placeholder text, until shown
        viewer->showViewer();
        QVERIFY(viewer->lines().isEmpty());
        QVERIFY(QTest::qWaitForWindowExposed(viewer.get()));
        QTRY_COMPARE(outer(*viewer), QRect(349, 248, 395, 337));
        QCOMPARE(viewer->windowTitle(), QStringLiteral("Vantor"));
        QCOMPARE(viewer->closeAction->text(), QStringLiteral("&Close"));
        QCOMPARE(viewer->printAction->text(), QStringLiteral("&Print"));
        QVERIFY(!viewer->resultText->isReadOnly());
        // Lines wrap at the window's width: nothing to scroll sideways, though
        // both bars are there.
        QCOMPARE(viewer->resultText->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(viewer->resultText->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(viewer->resultText->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // The font the lines ask for is the one the viewer chose for this machine;
        // which family that is depends on the fonts installed.
        QCOMPARE(viewer->resultText->font(), ResultViewer::ViewerFont());
    }

    void viewerFontChoice_data()
    {
        QTest::addColumn<bool>("courierNew");
        QTest::addColumn<QFont>("systemFixed");
        QTest::addColumn<QString>("family");
        // "Noto Sans Mono" is the system's fixed font with fonts-noto-mono; Qt
        // reports it as not fixed pitch, which must not matter.
        QTest::newRow("Courier New installed") << true << QFont(QStringLiteral("Noto Sans Mono"), 10)
                                               << QStringLiteral("Courier New");
        QTest::newRow("Noto Sans Mono") << false << QFont(QStringLiteral("Noto Sans Mono"), 10)
                                        << QStringLiteral("Noto Sans Mono");
        QTest::newRow("DejaVu Sans Mono") << false << QFont(QStringLiteral("DejaVu Sans Mono"), 11)
                                          << QStringLiteral("DejaVu Sans Mono");
    }

    void viewerFontChoice()
    {
        QFETCH(bool, courierNew);
        QFETCH(QFont, systemFixed);
        QFETCH(QString, family);
        const QFont font = ResultViewer::ViewerFont(courierNew, systemFixed);
        QCOMPARE(font.family(), family);
        QCOMPARE(font.pointSize(), 9);
        QVERIFY(font.fixedPitch());
        QCOMPARE(font.styleHint(), QFont::TypeWriter);
    }

    void placeAndSizeFromSettings_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QRect>("expected");
        QTest::addColumn<QString>("error");
        QTest::newRow("all four") << "100,200,300,400" << QRect(200, 100, 400, 300) << "";
        QTest::newRow("negative place") << "-20,-30,250,260" << QRect(-30, -20, 260, 250) << "";
        QTest::newRow("top only") << "100" << QRect(349, 100, 395, 337) << "'' is not a valid integer value";
        QTest::newRow("bad left") << "5,x,300,400" << QRect(349, 5, 395, 337) << "'x' is not a valid integer value";
        QTest::newRow("bad width") << "5,6,300,4o0" << QRect(6, 5, 395, 300) << "'4o0' is not a valid integer value";
    }

    void placeAndSizeFromSettings()
    {
        QFETCH(QString, stored);
        QFETCH(QRect, expected);
        QFETCH(QString, error);
        storeGeometry(stored.toStdString());
        std::string raised;
        auto viewer = createViewer(&raised);
        QCOMPARE(QString::fromStdString(raised), error);
        // The fields before a bad one stay applied, the rest keep their standard values.
        QCOMPARE(outer(*viewer), expected);
        // The sizes are those of the outer frame, also once the frame is there.
        // (Where a window may stand off the screen is the window system's choice.)
        viewer->showViewer();
        QVERIFY(QTest::qWaitForWindowExposed(viewer.get()));
        QTRY_COMPARE(outer(*viewer).size(), expected.size());

        // The window works all the same.
        viewer->addLine("works");
        QCOMPARE(viewer->lines(), QStringList{"works"});
    }

    void geometryIsSavedOnlyInNormalState_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("saved");
        QTest::newRow("normal") << int(Qt::WindowNoState) << true;
        QTest::newRow("minimised") << int(Qt::WindowMinimized) << false;
        QTest::newRow("maximised") << int(Qt::WindowMaximized) << false;
    }

    void geometryIsSavedOnlyInNormalState()
    {
        QFETCH(int, state);
        QFETCH(bool, saved);
        storeGeometry("1,2,300,400");
        auto viewer = createViewer();
        viewer->showViewer();
        QVERIFY(QTest::qWaitForWindowExposed(viewer.get()));
        viewer->move(50, 60);
        viewer->resize(320, 210);
        const QRect frame = outer(*viewer);
        QCOMPARE(frame.topLeft(), QPoint(50, 60));
        viewer->setWindowState(Qt::WindowState(state));
        QCOMPARE(int(viewer->windowState()), state);

        viewer->closeAction->trigger();
        QVERIFY(!viewer->isVisible());
        QVERIFY(dialogs.errors.empty());
        // Top, left, height, width of the outer frame.
        const std::string normalValue = "60,50," + std::to_string(frame.height()) + "," + std::to_string(frame.width());
        QCOMPARE(storedGeometry(), saved ? normalValue : std::string("1,2,300,400"));
    }

    void hidingDoesNotSave()
    {
        auto viewer = createViewer();
        viewer->showViewer();
        viewer->move(10, 20);
        viewer->hideViewer();
        QCOMPARE(storedGeometry(), std::string(kMissing));
    }

    void savedPlaceComesBackAtTheNextStart()
    {
        QRect closedAt;
        {
            auto viewer = createViewer();
            viewer->showViewer();
            QVERIFY(QTest::qWaitForWindowExposed(viewer.get()));
            viewer->move(77, 88);
            viewer->resize(333, 222);
            closedAt = outer(*viewer);
            viewer->close();
        }
        QCOMPARE(storedGeometry(), "88,77," + std::to_string(closedAt.height()) + "," + std::to_string(closedAt.width()));
        // The next start puts the window exactly there: the frame is not added twice.
        auto next = createViewer();
        next->showViewer();
        QVERIFY(QTest::qWaitForWindowExposed(next.get()));
        QTRY_COMPARE(outer(*next), closedAt);
        next->close();
        QCOMPARE(storedGeometry(), "88,77," + std::to_string(closedAt.height()) + "," + std::to_string(closedAt.width()));
    }

    void failedSaveIsShownOnceAndTheWindowStillCloses_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("menu command") << "Close1";
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("Esc in the text") << "Esc in the text";
        QTest::newRow("window close") << "close";
    }

    void failedSaveIsShownOnceAndTheWindowStillCloses()
    {
        QFETCH(QString, how);
        auto viewer = createViewer();
        viewer->showViewer();
        QVERIFY(QTest::qWaitForWindowExposed(viewer.get()));
        viewer->addLine("kept");
        // A settings folder below a plain file cannot hold settings.ini.
        const std::string blocker = settings->write("blocker", "x");
        SetSettingsFolderForTesting(blocker + "/sub");
        if (how == QLatin1String("Close1"))
            viewer->closeAction->trigger();
        else if (how == QLatin1String("Esc"))
            QTest::keyClick(viewer.get(), Qt::Key_Escape);
        else if (how == QLatin1String("Esc in the text"))
            QTest::keyClick(viewer->resultText, Qt::Key_Escape);   // the text passes it on to the window
        else
            QVERIFY(viewer->close());
        QCOMPARE(dialogs.errors, std::vector<std::string>{"Unable to write to " + blocker + "/sub/settings.ini"});
        QVERIFY(!viewer->isVisible());
        QCOMPARE(vantor::testing::ReadAll(blocker), std::string("x"));

        // Shown again, it works and closes again (one more error for that close).
        viewer->showViewer();
        viewer->addLine("again");
        QCOMPARE(viewer->lines(), QStringList{"again"});
        viewer->close();
        QVERIFY(!viewer->isVisible());
        QCOMPARE(dialogs.errors.size(), std::size_t{2});
    }

    void longLinesAreDisplayedAndPrintedAsSeveral()
    {
        auto viewer = createViewer();
        viewer->showViewer();
        QVERIFY(QTest::qWaitForWindowExposed(viewer.get()));
        std::string longLine;
        for (int i = 0; i < 40; ++i)
            longLine += "word" + std::to_string(i) + " ";
        viewer->addLine("short");
        viewer->addLine(longLine);
        viewer->addLine("");
        viewer->addLine("end");

        const std::vector<std::string> shown = viewer->displayedLines();
        QVERIFY2(shown.size() >= 6, qPrintable(QString::number(shown.size())));
        QCOMPARE(shown.front(), std::string("short"));
        QCOMPARE(shown[shown.size() - 2], std::string());
        QCOMPARE(shown.back(), std::string("end"));
        // The rows of the long line, put together again, are the line itself.
        std::string joined;
        for (std::size_t i = 1; i + 2 < shown.size(); ++i) {
            QVERIFY(!shown[i].empty());
            joined += shown[i];
        }
        QCOMPARE(joined, longLine);

        // A wider window shows fewer rows.
        viewer->resize(1400, viewer->height());
        QTRY_VERIFY(viewer->displayedLines().size() < shown.size());
    }

    void printingCancelledPrintsNothing()
    {
        TempFolder output;
        dialogs.acceptPrintDialog = false;
        dialogs.pdfPath = QString::fromStdString(output.file("never.pdf"));
        auto viewer = createViewer();
        viewer->showViewer();
        viewer->addLine("x");
        viewer->printAction->trigger();
        dialogs.acceptPrintDialog = true;
        QCOMPARE(dialogs.printDialogs, 1);
        QVERIFY(!QFile::exists(dialogs.pdfPath));
        QVERIFY(dialogs.errors.empty());
    }

    void printsEveryLineOnAsManyPagesAsNeeded()
    {
        TempFolder output;
        TempFolder heading;   // the printout's heading is the main folder: here the current one
        CurrentFolderGuard inHeading(heading.path());
        dialogs.pdfPath = QString::fromStdString(output.file("result.pdf"));

        auto viewer = createViewer();
        viewer->showViewer();
        QStringList expected;
        for (int i = 1; i <= 150; ++i) {
            const QString line = QStringLiteral("result line %1").arg(i, 3, 10, QLatin1Char('0'));
            expected.append(line);
            viewer->addLine(line.toStdString());
        }
        viewer->printAction->trigger();
        QVERIFY(dialogs.errors.empty());
        QVERIFY(QFile::exists(dialogs.pdfPath));

        const QString info = RunTool(QStringLiteral("pdfinfo"), {dialogs.pdfPath});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b"))), qPrintable(info));

        const QString firstPage = vantor::test::ReadPdfText(
            dialogs.pdfPath, {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1")});
        const QString headingText = QString::fromStdString(vantor::CurrentFolder());
        QVERIFY2(firstPage.contains(headingText), qPrintable(firstPage.left(400)));
        QVERIFY(firstPage.contains(QStringLiteral("result line 001")));

        const QString all = vantor::test::ReadPdfText(dialogs.pdfPath);
        QCOMPARE(all.count(headingText), 1);   // the heading is on the first page only
        for (const QString& line : expected)
            QVERIFY2(all.count(line) == 1, qPrintable(line));
        // Page order follows line order.
        QVERIFY(all.indexOf(QStringLiteral("result line 070")) < all.indexOf(QStringLiteral("result line 140")));
    }

    // There is one printer font for the whole program: the viewer's printout sets
    // "Courier New" (or the viewer's fixed-pitch fallback), and the file-name listing,
    // which sets only the size, prints in whatever face the printer was left with.
    void listingPrintsInTheFaceTheViewerLeft_data()
    {
        QTest::addColumn<QStringList>("printouts");   // in order: "viewer", "viewer cancelled", "listing"
        QTest::addColumn<bool>("fixedFace");           // the last listing in the viewer's face
        QTest::newRow("listing alone") << QStringList{"listing"} << false;
        QTest::newRow("viewer, then listing") << QStringList{"viewer", "listing"} << true;
        QTest::newRow("listing, viewer, listing") << QStringList{"listing", "viewer", "listing"} << true;
        QTest::newRow("viewer cancelled, then listing") << QStringList{"viewer cancelled", "listing"} << false;
        QTest::newRow("viewer, listing, listing") << QStringList{"viewer", "listing", "listing"} << true;
    }

    void listingPrintsInTheFaceTheViewerLeft()
    {
        QFETCH(QStringList, printouts);
        QFETCH(bool, fixedFace);
        const QString courier = QStringLiteral("Courier New");
        const QString viewerFace = QFontDatabase::hasFamily(courier)
            ? courier : QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
        const QString defaultFace = QFont().family();

        ResetPrinterFontForTesting();
        TempFolder output;
        TempFolder data;
        data.write("a.txt", "abc");
        auto viewer = createViewer();
        viewer->showViewer();
        viewer->addLine("a line");
        QCOMPARE(viewer->resultText->font().family(), viewerFace);   // the face on screen is the face on paper

        MainWindow main;
        main.restoreSettings();
        main.folderList->setDirectory(data.path());
        int printed = 0;
        for (const QString& printout : printouts) {
            dialogs.pdfPath = QString::fromStdString(output.file(std::to_string(++printed) + ".pdf"));
            dialogs.acceptPrintDialog = printout != QLatin1String("viewer cancelled");
            if (printout == QLatin1String("listing")) {
                main.optionButton(Option::DeleteFiles)->click();   // choosing the option again prints nothing
                main.optionButton(Option::PrintNames)->click();
            } else {
                viewer->printAction->trigger();
            }
            dialogs.acceptPrintDialog = true;
            QCOMPARE(QFile::exists(dialogs.pdfPath), printout != QLatin1String("viewer cancelled"));
            if (printout == QLatin1String("viewer"))
                QCOMPARE(PrinterFont().family(), viewerFace);
        }
        QVERIFY(dialogs.errors.empty());
        QCOMPARE(dialogs.printDialogs, printouts.size());
        QCOMPARE(PrinterFont().family(), fixedFace ? viewerFace : defaultFace);
        QCOMPARE(PrinterFont().pointSize(), 9);
    }

    // A line that runs right to left (its first strong character is Hebrew,
    // Arabic or a right-to-left mark) prints right-aligned, every row of it,
    // and its runs in right-to-left order; other lines start at the left margin.
    // The Latin words are the ones measured, as they read back in any font.
    void rightToLeftLinesPrintRightAligned()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed (Debian package poppler-utils)");
        TempFolder output;
        dialogs.pdfPath = QString::fromStdString(output.file("rtl.pdf"));
        auto viewer = createViewer();
        viewer->showViewer();
        viewer->resize(400, viewer->height());
        const QString hebrew = QStringLiteral("\u05e9\u05dc\u05d5\u05dd");
        viewer->addLine(QStringLiteral("alpha left").toStdString());
        viewer->addLine(QStringLiteral("\u200fbravo").toStdString());
        viewer->addLine((hebrew + QStringLiteral(" charlie")).toStdString());
        viewer->addLine((QStringLiteral("delta ") + hebrew).toStdString());
        // A right-to-left line wrapped into rows; its later rows hold Latin words only.
        QString wrapped = QStringLiteral("\u200f");
        for (int i = 0; i < 40; ++i)
            wrapped += QStringLiteral("w%1 ").arg(i, 2, 10, QLatin1Char('0'));
        viewer->addLine(wrapped.trimmed().toStdString());
        viewer->flushLines();
        const std::vector<std::string> rows = viewer->displayedLines();
        QVERIFY2(rows.size() >= 7, "the long line wraps into several rows");
        viewer->printAction->trigger();
        QVERIFY(dialogs.errors.empty());

        // Where the printable area is on the paper, for the dialog's printer settings.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(600);
        const QRectF area = printer.pageRect(QPrinter::Point);
        const double margin = 200.0 / 300.0 * 72.0;   // 200 units of 1/300 inch
        const double left = area.left() + margin;
        const double right = area.right() - margin;

        const std::vector<PdfWord> words = PdfWords(dialogs.pdfPath);
        const auto find = [&words](const QString& text) -> const PdfWord* {
            for (const PdfWord& word : words)
                if (word.text.contains(text))
                    return &word;
            return nullptr;
        };
        for (const char* name : {"alpha", "bravo", "charlie", "delta"})
            QVERIFY2(find(QLatin1String(name)), name);
        QVERIFY2(qAbs(find(QStringLiteral("alpha"))->left - left) < 1.5, "a left-to-right line starts at the margin");
        QVERIFY2(qAbs(find(QStringLiteral("delta"))->left - left) < 1.5, "a left-to-right line with Hebrew in it too");
        QVERIFY2(qAbs(find(QStringLiteral("bravo"))->right - right) < 1.5,
                 qPrintable(QStringLiteral("bravo ends at %1, the margin is at %2").arg(find(QStringLiteral("bravo"))->right).arg(right)));
        // The Hebrew word comes first in the text, so it is the rightmost: the Latin
        // word ends left of it, well past the middle of the page.
        const PdfWord* charlie = find(QStringLiteral("charlie"));
        QVERIFY2(charlie->right < right - 5 && charlie->left > (left + right) / 2,
                 qPrintable(QStringLiteral("charlie at %1..%2, margins %3, %4").arg(charlie->left).arg(charlie->right).arg(left).arg(right)));
        // Each row of the wrapped line ends at the right margin.
        std::map<int, double> rowEnds;
        for (const PdfWord& word : words)
            if (word.text.size() == 3 && word.text.startsWith(QLatin1Char('w')) && word.text.at(1).isDigit()) {
                const int top = qRound(word.top);
                rowEnds[top] = std::max(rowEnds.count(top) ? rowEnds[top] : 0.0, word.right);
            }
        QVERIFY2(rowEnds.size() >= 2, "the wrapped line prints as several rows");
        for (const auto& [top, end] : rowEnds)
            QVERIFY2(qAbs(end - right) < 1.5, qPrintable(QStringLiteral("the row at %1 ends at %2, the margin is at %3").arg(top).arg(end).arg(right)));
    }

    void printingAnEmptyViewerGivesTheHeadingAlone()
    {
        TempFolder output;
        TempFolder heading;
        CurrentFolderGuard inHeading(heading.path());
        dialogs.pdfPath = QString::fromStdString(output.file("empty.pdf"));
        auto viewer = createViewer();
        viewer->showViewer();
        viewer->printAction->trigger();
        const QString text = vantor::test::ReadPdfText(dialogs.pdfPath);
        QCOMPARE(text.trimmed(), QString::fromStdString(vantor::CurrentFolder()));
    }

    // The program's viewer prints under the folder the main window shows at the
    // time of printing, not under the process's current folder.
    void theProgramsViewerPrintsUnderTheMainWindowsFolder()
    {
        TempFolder output;
        TempFolder current;
        CurrentFolderGuard elsewhere(current.path());
        TempFolder shown;
        dialogs.pdfPath = QString::fromStdString(output.file("heading.pdf"));
        const ProgramWindows windows;
        windows.main->folderList->setDirectory(shown.path());
        windows.viewer->showViewer();
        windows.viewer->printAction->trigger();
        const QString text = vantor::test::ReadPdfText(dialogs.pdfPath);
        QCOMPARE(text.trimmed(), QString::fromStdString(shown.path()));
    }
};

QTEST_MAIN(ResultViewerTest)
#include "result_viewer_test.moc"
