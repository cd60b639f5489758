// Thousands of result lines through the real main window's run, offscreen: the
// result viewer gets them in batches from the worker, shows the first ones while
// the run goes on, and ends up holding every line once, in order, with the count
// line last. Afterwards it scrolls, takes edits, wraps and prints as a short list
// does.
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>

#include <memory>
#include <string>

#include "PdfText.h"
#include "RecordingDialogs.h"
#include "HeldRuns.h"
#include "MainWindowDriver.h"
#include "TempFolder.h"
#include "mainwindow/ProgramWindows.h"
#include "app/SettingsFolder.h"
#include "mainwindow/MainWindow.h"
#include "platform/TextCase.h"
#include "widgets/DirectoryListBox.h"
#include "widgets/FileListBox.h"
#include "widgets/ResultTextArea.h"
#include "windows/ResultViewer.h"
#include "windows/MessageWindow.h"

using vantor::Option;
using vantor::testing::TempFolder;
using vantor::testing::ShowMainWindow;
using vantor::testing::CloseMainWindow;
using vantor::testing::Choose;
using vantor::testing::HeldRuns;

namespace {

const char kWord[] = "zyxomantic";

QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A data file: its name and its lines.
struct DataFile {
    std::string name;
    std::vector<std::string> lines;
};

}  // namespace

class BigResultsTest : public QObject {
    Q_OBJECT

private:
    RecordingDialogs dialogs;
    TempFolder settings;
    std::unique_ptr<ProgramWindows> windows;
    std::unique_ptr<TempFolder> folder;
    std::vector<DataFile> files;

    // More lines than the viewer takes in one batch, and more than the run hands
    // over in one delivery; one matching line long enough to wrap; a file
    // without the word. Lines are numbered, so each is different.
    void writeData()
    {
        files.clear();
        int serial = 0;
        const auto matching = [&serial] {
            return std::to_string(100000 + serial++) + " the " + kWord + " word, one of many";
        };
        DataFile a{"a.txt", {}};
        for (int i = 0; i < 2500; ++i) {
            a.lines.push_back(matching());
            if (i % 10 == 0)
                a.lines.push_back("nothing to see " + std::to_string(i));
        }
        DataFile b{"b.txt", {}};
        std::string longLine = "long line with the " + std::string(kWord) + " word:";
        for (int i = 0; i < 40; ++i)
            longLine += " piece" + std::to_string(i);
        b.lines.push_back(longLine);
        for (int i = 0; i < 1500; ++i)
            b.lines.push_back(matching());
        DataFile c{"c.txt", {"no match here", "none here either"}};
        files = {a, b, c};
        for (const DataFile& file : files) {
            std::string text;
            for (const std::string& line : file.lines)
                text += line + "\n";
            folder->write(file.name, text);
        }
        windows->main->fileList->reread();
        windows->main->folderChanged();
    }

    QStringList expectedLines(bool numbers) const
    {
        QStringList expected;
        int found = 0;
        for (const DataFile& file : files) {
            for (std::size_t i = 0; i < file.lines.size(); ++i) {
                const QString line = QString::fromStdString(file.lines[i]);
                if (!line.contains(QLatin1String(kWord)))
                    continue;
                ++found;
                if (numbers) {
                    expected.append(QString::number(i + 1) + QStringLiteral(": ") + line);
                } else {
                    expected.append(line);
                    expected.append(QString::fromStdString(file.name));
                }
            }
        }
        if (!numbers)
            expected.append(QString::number(found) + QStringLiteral(" lines found"));
        return expected;
    }


    int blockAtTop() const
    {
        return static_cast<int>(windows->viewer->resultText->positionAt(QPoint(2, 2)).line);
    }

private slots:
    void initTestCase()
    {
        vantor::UseSystemLocale();
        ShowMainWindow(windows, &dialogs, settings.path());
    }

    void cleanupTestCase() { CloseMainWindow(windows); }

    void init()
    {
        dialogs.clear();
        folder = std::make_unique<TempFolder>();
        vantor::testing::OpenFolder(*windows->main, folder->path());
        windows->main->labelBox->setEditText(QStringLiteral("*.*"));
        windows->main->labelChanged();
    }

    void cleanup()
    {
        QVERIFY2(dialogs.errors.empty(), dialogs.errors.empty() ? "" : dialogs.errors.front().c_str());
        QTRY_VERIFY_WITH_TIMEOUT(!windows->main->runInProgress(), 120000);
        windows->main->folderList->setDirectory(settings.path());
        windows->main->folderChanged();
        folder.reset();
    }

    void everyLineArrivesAndTheViewerStaysUsable_data()
    {
        QTest::addColumn<bool>("numbers");
        QTest::newRow("Find in Files") << false;
        QTest::newRow("Number of Line") << true;
    }

    void everyLineArrivesAndTheViewerStaysUsable()
    {
        QFETCH(bool, numbers);
        writeData();
        Choose(windows->main->optionButton(numbers ? Option::FindInFiles : Option::NumberOfLine));
        Choose(windows->main->optionButton(numbers ? Option::NumberOfLine : Option::FindInFiles));
        windows->main->searchField->setText(QString::fromLatin1(kWord));
        windows->messageWindow->messageText->clear();
        const QStringList expected = expectedLines(numbers);
        const ResultTextArea* memo = windows->viewer->resultText;

        {
            // Held at the second file, the run has shown the first file's lines:
            // the viewer holds them without being asked.
            HeldRuns held("b.txt");
            QTest::mouseClick(windows->main->okButton, Qt::LeftButton);
            QTRY_VERIFY(held.gate().reached());
            const int firstFile = numbers ? 2500 : 5000;
            QTRY_COMPARE(memo->lineCount(), firstFile);
            QCOMPARE(memo->store().line(0), expected.first());
            QCOMPARE(memo->store().line(firstFile - 1), expected[firstFile - 1]);
            QVERIFY(windows->main->runInProgress());
            held.gate().release();
            QTRY_VERIFY_WITH_TIMEOUT(!windows->main->runInProgress(), 120000);
        }
        if (numbers)
            QCOMPARE(windows->messageWindow->messageText->text(), QStringLiteral("Task performed"));
        // And again without asking: the last batch reaches the text by itself.
        QTRY_COMPARE(memo->lineCount(), expected.size());
        QCOMPARE(windows->viewer->lines(), expected);

        // Scrolling: to the end and back.
        QScrollBar* bar = windows->viewer->resultText->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > expected.size() - 100);   // the bar catches up by itself
        bar->setValue(bar->maximum());
        QVERIFY2(blockAtTop() > expected.size() - 100, qPrintable(QString::number(blockAtTop())));
        bar->setValue(0);
        QCOMPARE(blockAtTop(), 0);

        // Wrapping: the long line takes several rows, which together are the line.
        QCOMPARE(windows->viewer->resultText->horizontalScrollBar()->maximum(), 0);
        const std::vector<std::string> shown = windows->viewer->displayedLines();
        const int longIndex = static_cast<int>(expected.indexOf(QRegularExpression(QStringLiteral(".*long line.*"))));
        QVERIFY(longIndex > 0);
        QVERIFY2(shown.size() > static_cast<std::size_t>(expected.size()), qPrintable(QString::number(shown.size())));
        std::string joined;
        for (std::size_t row = static_cast<std::size_t>(longIndex); joined.size() < expected[longIndex].size(); ++row)
            joined += shown[row];
        QCOMPARE(QString::fromStdString(joined), expected[longIndex]);

        // Editing: typing into a line in the middle and joining the next line to it.
        const int edited = longIndex + 3;
        windows->viewer->resultText->setCaretPosition({edited, 0});
        windows->viewer->activateWindow();
        windows->viewer->resultText->setFocus();
        QTest::keyClicks(windows->viewer->resultText, QStringLiteral("EDITED "));
        QTest::keyClick(windows->viewer->resultText, Qt::Key_End);
        QTest::keyClick(windows->viewer->resultText, Qt::Key_Delete);
        QStringList after = expected;
        after[edited] = QStringLiteral("EDITED ") + after[edited] + after[edited + 1];
        after.removeAt(edited + 1);
        QCOMPARE(windows->viewer->lines(), after);

        // Printing: every page, in order, with the edit and the end.
        TempFolder output;
        dialogs.pdfPath = QString::fromStdString(output.file("big.pdf"));
        windows->viewer->printAction->trigger();
        QVERIFY(dialogs.errors.empty());
        const QString info = RunTool(QStringLiteral("pdfinfo"), {dialogs.pdfPath});
        const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
        QVERIFY2(pages.hasMatch(), qPrintable(info));
        QVERIFY2(pages.captured(1).toInt() > 20, qPrintable(info));
        const QString printed = vantor::test::ReadPdfText(dialogs.pdfPath);
        qsizetype at = 0;
        for (int i = 0; i < after.size(); i += 97) {
            // Wrapped rows print apart: look for the line's start.
            const qsizetype next = printed.indexOf(after[i].left(30), at);
            QVERIFY2(next >= at, qPrintable(after[i]));
            at = next;
        }
        QVERIFY(printed.indexOf(after.last(), at) >= at);
    }
};

QTEST_MAIN(BigResultsTest)
#include "big_results_test.moc"
