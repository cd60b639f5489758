// Printing through the system's printing: a private CUPS scheduler with a PDF queue
// (cups-pdf), the queue seen in Qt's printer list, and the file-name listing printed
// from the real main window to that queue. The PDF that comes out must have the
// pages the layout gives, the same as the listing printed by QPrinter to a file.
//
// Needs root (cupsd and the cups-pdf backend run as root), /usr/sbin/cupsd, the
// cups-pdf backend and its PPD, lpadmin and pdfinfo; skips otherwise. The scheduler
// runs on its own socket with its configuration, spool and logs in a temporary
// folder, so a system scheduler, if any, is left alone. cups-pdf reads its settings
// only from /etc/cups: the queue's own settings file there (cups-pdf-<name>.conf,
// chosen by the device URI cups-pdf:/<name>) sends the PDFs to the temporary folder
// instead of a home folder, and is removed at the end.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "PdfText.h"
#include "RecordingDialogs.h"
#include "MainWindowDriver.h"
#include "TempFolder.h"
#include "mainwindow/ProgramWindows.h"
#include "app/SettingsFolder.h"
#include "mainwindow/MainWindow.h"
#include "platform/TextCase.h"
#include "widgets/DirectoryListBox.h"
#include "widgets/FileListBox.h"

using vantor::Option;
using vantor::testing::TempFolder;
using vantor::testing::Choose;
using vantor::testing::OpenFolder;
namespace fs = std::filesystem;

namespace {

const QString kQueue = QStringLiteral("VantorPDF");
const QString kCupsd = QStringLiteral("/usr/sbin/cupsd");
const QString kBackend = QStringLiteral("/usr/lib/cups/backend/cups-pdf");
const QStringList kPpdFiles = {QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"),
                               QStringLiteral("/usr/share/cups/model/CUPS-PDF_opt.ppd")};
constexpr int kFileCount = 150;          // about 60 lines fit on a Letter or A4 page
constexpr int kStartTimeoutMs = 20000;
constexpr int kPrintTimeoutMs = 60000;

struct Run {
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

Run RunProgram(const QString& program, const QStringList& arguments, int timeoutMs = 30000)
{
    QProcess process;
    process.start(program, arguments);
    Run run;
    if (!process.waitForStarted(timeoutMs)) {
        run.err = process.errorString();
        return run;
    }
    run.finished = process.waitForFinished(timeoutMs);
    if (!run.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

QString ReadText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(file.readAll());
}

QString LastLines(const QString& text, int count)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() > count)
        lines = lines.mid(lines.size() - count);
    return lines.join(QLatin1Char('\n'));
}

struct PdfInfo {
    int pages = -1;
    QSizeF pageSize;   // points
};

// pdfinfo's page count and the size of the first page; pages -1 when the file is
// not (yet) a readable PDF.
PdfInfo ReadPdfInfo(const QString& path)
{
    PdfInfo info;
    const Run run = RunProgram(QStringLiteral("pdfinfo"), {path});
    if (!run.finished || run.exitCode != 0)
        return info;
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption).match(run.out);
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts"), QRegularExpression::MultilineOption)
            .match(run.out);
    if (pages.hasMatch())
        info.pages = pages.captured(1).toInt();
    if (size.hasMatch())
        info.pageSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    return info;
}

// The listing's pages for names lines on a page pageHeight device pixels high at
// resolution dpi. Positions are 1/300 inch scaled to the resolution; every page's
// first file line is at 190, lines are 50 apart, and after each line a new page
// starts when the page is shorter than the line's top + 150. The count line comes
// after the last name, on a page of its own when the last name filled one.
int ExpectedListingPages(int names, int pageHeight, int resolution)
{
    const double factor = resolution / 300.0;
    const auto scaled = [factor](long long units) { return std::llround(units * factor); };
    int linesPerPage = 1;   // the line that finds the page full is still printed on it
    for (long long top = 190; scaled(top + 150) <= pageHeight; top += 50)
        ++linesPerPage;
    return names / linesPerPage + 1;
}

// A print dialog that picks the CUPS queue, or a PDF file with the page setup the
// queue had, and remembers what the printer reported.
class QueueDialogs : public RecordingDialogs {
public:
    enum class Target { Queue, PdfFile };
    Target target = Target::Queue;
    QString queueName;
    QPageLayout queueLayout;
    int queueResolution = 0;
    int queuePageHeight = 0;
    bool queueValid = false;

    bool runPrintDialog(QPrinter& printer, QWidget*) override
    {
        ++printDialogs;
        if (target == Target::Queue) {
            printer.setPrinterName(queueName);
            printer.setOutputFormat(QPrinter::NativeFormat);
            printer.setOutputFileName(QString());
            queueValid = printer.isValid() && printer.printerName() == queueName;
            queueLayout = printer.pageLayout();
            queueResolution = printer.resolution();
            queuePageHeight = static_cast<int>(std::floor(printer.pageRect(QPrinter::DevicePixel).height()));
        } else {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdfPath);
            printer.setPageLayout(queueLayout);
            printer.setResolution(queueResolution);
        }
        return true;
    }
};

// A CUPS scheduler of this test's own: configuration, spool, state and logs under
// root, listening only on root/cups.sock.
class PrivateCups {
public:
    explicit PrivateCups(const QString& root) : root_(root) {}
    ~PrivateCups() { stop(); }

    QString socket() const { return root_ + QStringLiteral("/cups.sock"); }
    QString errorLog() const { return ReadText(root_ + QStringLiteral("/log/error_log")); }

    // Empty when running; else why it is not.
    QString start()
    {
        // A Unix socket's path holds at most 107 bytes.
        if (socket().toLocal8Bit().size() > 107)
            return QStringLiteral("the socket path %1 is too long; set TMPDIR to a shorter folder").arg(socket());
        for (const char* sub : {"etc/ppd", "spool/tmp", "cache", "state", "log"})
            QDir().mkpath(root_ + QLatin1Char('/') + QLatin1String(sub));
        const QString files = QStringLiteral(
            "ServerRoot %1/etc\n"
            "ServerBin /usr/lib/cups\n"
            "DataDir /usr/share/cups\n"
            "StateDir %1/state\n"
            "CacheDir %1/cache\n"
            "RequestRoot %1/spool\n"
            "TempDir %1/spool/tmp\n"
            "ErrorLog %1/log/error_log\n"
            "AccessLog %1/log/access_log\n"
            "PageLog %1/log/page_log\n"
            "Printcap %1/state/printcap\n"
            "SystemGroup root\n").arg(root_);
        // Only this test's processes reach the socket; no browsing, no web pages.
        const QString daemon = QStringLiteral(
            "Listen %1\n"
            "LogLevel info\n"
            "Browsing No\n"
            "WebInterface No\n"
            "DefaultAuthType None\n"
            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
            "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
            "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n").arg(socket());
        if (!write(root_ + QStringLiteral("/etc/cups-files.conf"), files)
            || !write(root_ + QStringLiteral("/etc/cupsd.conf"), daemon))
            return QStringLiteral("cannot write the scheduler's configuration under ") + root_;

        cupsd_ = std::make_unique<QProcess>();
        cupsd_->setProcessChannelMode(QProcess::MergedChannels);
        cupsd_->start(kCupsd, {QStringLiteral("-f"), QStringLiteral("-c"), root_ + QStringLiteral("/etc/cupsd.conf"),
                               QStringLiteral("-s"), root_ + QStringLiteral("/etc/cups-files.conf")});
        if (!cupsd_->waitForStarted(kStartTimeoutMs))
            return QStringLiteral("cupsd did not start: ") + cupsd_->errorString();

        // Ready when the socket exists and the scheduler answers on it.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < kStartTimeoutMs) {
            if (cupsd_->state() == QProcess::NotRunning)
                return QStringLiteral("cupsd exited: ") + QString::fromLocal8Bit(cupsd_->readAll())
                    + LastLines(errorLog(), 10);
            if (QFileInfo::exists(socket())) {
                const Run status = RunProgram(QStringLiteral("lpstat"), {QStringLiteral("-r")}, 5000);
                if (status.finished && status.exitCode == 0 && status.out.contains(QLatin1String("is running")))
                    return {};
            }
            QTest::qWait(100);
        }
        return QStringLiteral("cupsd did not answer on its socket within %1 s\n").arg(kStartTimeoutMs / 1000)
            + LastLines(errorLog(), 10);
    }

    void stop()
    {
        if (!cupsd_ || cupsd_->state() == QProcess::NotRunning)
            return;
        cupsd_->terminate();
        if (!cupsd_->waitForFinished(10000)) {
            cupsd_->kill();
            cupsd_->waitForFinished(5000);
        }
    }

private:
    static bool write(const QString& path, const QString& text)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toLocal8Bit()) == text.toLocal8Bit().size();
    }

    QString root_;
    std::unique_ptr<QProcess> cupsd_;
};

}  // namespace

class CupsPrintingTest : public QObject {
    Q_OBJECT

private:
    QueueDialogs dialogs;
    TempFolder settings;
    std::unique_ptr<ProgramWindows> windows;
    std::unique_ptr<TempFolder> cupsRoot;
    std::unique_ptr<PrivateCups> cups;
    QString backendConfig;   // /etc/cups/cups-pdf-<name>.conf written for the queue
    QString pdfFolder;
    bool queueAdded = false;
    bool formsCreated = false;

public:
    // Also when initTestCase stopped half-way: the scheduler stops with its object,
    // and the queue's settings file is not left in /etc/cups.
    ~CupsPrintingTest() override
    {
        if (!backendConfig.isEmpty())
            QFile::remove(backendConfig);
    }

private:
    QString skipReason()
    {
        if (geteuid() != 0)
            return QStringLiteral("needs root: cupsd and the cups-pdf backend run as root");
        if (!QFileInfo(kCupsd).isExecutable())
            return kCupsd + QStringLiteral(" is not installed (Debian package cups)");
        if (!QFileInfo::exists(kBackend))
            return kBackend + QStringLiteral(" is not installed (Debian package printer-driver-cups-pdf)");
        for (const char* tool : {"lpadmin", "lpstat", "pdfinfo"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                return QLatin1String(tool) + QStringLiteral(" is not installed");
        }
        if (!QFileInfo(QStringLiteral("/etc/cups")).isWritable())
            return QStringLiteral("/etc/cups is not writable, so the queue's cups-pdf settings cannot be placed");
        return {};
    }

    // lpadmin's driver argument: the cups-pdf PPD file, else its name in the scheduler's list.
    QStringList driverArguments()
    {
        for (const QString& file : kPpdFiles) {
            if (QFileInfo::exists(file))
                return {QStringLiteral("-P"), file};
        }
        const Run models = RunProgram(QStringLiteral("lpinfo"), {QStringLiteral("-m")});
        for (const QString& line : models.out.split(QLatin1Char('\n'))) {
            if (line.contains(QLatin1String("CUPS-PDF"), Qt::CaseInsensitive))
                return {QStringLiteral("-m"), line.section(QLatin1Char(' '), 0, 0)};
        }
        return {};
    }



    // The new PDFs in the queue's output folder once no job of the queue is left
    // unfinished; empty after the timeout.
    QStringList waitForQueuePdfs(int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            const Run pending = RunProgram(QStringLiteral("lpstat"), {QStringLiteral("-o"), kQueue}, 5000);
            const QStringList pdfs = QDir(pdfFolder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
            if (pending.finished && pending.exitCode == 0 && pending.out.trimmed().isEmpty() && !pdfs.isEmpty())
                return pdfs;
            QTest::qWait(200);
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        const QString reason = skipReason();
        if (!reason.isEmpty())
            QSKIP(qPrintable(reason));

        cupsRoot = std::make_unique<TempFolder>();
        const QString root = QString::fromStdString(cupsRoot->path());
        // The scheduler's filters run as the lp user and must reach the spool inside.
        fs::permissions(cupsRoot->path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                                              | fs::perms::others_read | fs::perms::others_exec);
        pdfFolder = root + QStringLiteral("/pdf");
        QVERIFY(QDir().mkpath(pdfFolder));

        // Every CUPS client of this process and its children talks to the private scheduler.
        qputenv("CUPS_SERVER", (root + QStringLiteral("/cups.sock")).toLocal8Bit());
        cups = std::make_unique<PrivateCups>(root);
        const QString failure = cups->start();
        if (!failure.isEmpty())
            QSKIP(qPrintable(QStringLiteral("the private cupsd could not start: ") + failure));

        const QString backendName = QStringLiteral("vantortest%1").arg(getpid());
        backendConfig = QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(backendName);
        QFile config(backendConfig);
        QVERIFY2(config.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(backendConfig));
        config.write(QStringLiteral("Out %1\nSpool %2/cups-pdf-spool\nGSTmp %2/spool/tmp\nLog %2/log\nLogType 3\n")
                         .arg(pdfFolder, root)
                         .toLocal8Bit());
        config.close();

        const QStringList driver = driverArguments();
        QVERIFY2(!driver.isEmpty(), "no cups-pdf PPD found");
        const Run add = RunProgram(QStringLiteral("lpadmin"),
                                   QStringList{QStringLiteral("-p"), kQueue, QStringLiteral("-E"), QStringLiteral("-v"),
                                               QStringLiteral("cups-pdf:/") + backendName}
                                       + driver);
        QVERIFY2(add.finished && add.exitCode == 0, qPrintable(add.err + LastLines(cups->errorLog(), 10)));
        queueAdded = true;

        vantor::UseSystemLocale();
        SetSettingsFolderForTesting(settings.path());
        SetDialogs(&dialogs);
        windows = std::make_unique<ProgramWindows>();
        formsCreated = true;
        windows->main->show();
        QVERIFY(QTest::qWaitForWindowExposed(windows->main));
        // Test executables carry no version block, so the About box's complaint about
        // it is no concern here.
        dialogs.clear();
    }

    void cleanupTestCase()
    {
        if (formsCreated) {
            OpenFolder(*windows->main, settings.path());
            windows.reset();
            SetDialogs(nullptr);
        }
        if (queueAdded) {
            const Run remove = RunProgram(QStringLiteral("lpadmin"), {QStringLiteral("-x"), kQueue});
            QVERIFY2(remove.finished && remove.exitCode == 0, qPrintable(remove.err));
        }
        if (cups)
            cups->stop();
        if (!backendConfig.isEmpty())
            QFile::remove(backendConfig);
    }

    void queueIsInQtsPrinterList()
    {
        const QStringList names = QPrinterInfo::availablePrinterNames();
        QVERIFY2(names.contains(kQueue), qPrintable(names.join(QLatin1String(", "))));
        const QPrinterInfo info = QPrinterInfo::printerInfo(kQueue);
        QVERIFY(!info.isNull());
        QCOMPARE(info.state(), QPrinter::Idle);
        QVERIFY(!info.supportedPageSizes().isEmpty());
    }

    void listingPrintedToTheQueueComesOutAsPdf()
    {
        TempFolder folder;
        for (int i = 1; i <= kFileCount; ++i) {
            // Every third file empty, so that lines without size and date are on the pages too.
            const std::string name = QStringLiteral("doc-%1.txt").arg(i, 3, 10, QLatin1Char('0')).toStdString();
            folder.write(name, i % 3 == 0 ? std::string() : std::string(static_cast<std::size_t>(i) * 40, 'x'));
        }
        OpenFolder(*windows->main, folder.path());
        QCOMPARE(windows->main->fileList->count(), kFileCount);

        dialogs.target = QueueDialogs::Target::Queue;
        dialogs.queueName = kQueue;
        Choose(windows->main->optionButton(Option::FindInFiles));
        QElapsedTimer timer;
        timer.start();
        Choose(windows->main->optionButton(Option::PrintNames));
        QCOMPARE(dialogs.printDialogs, 1);
        QVERIFY2(dialogs.queueValid, "the print dialog could not select the queue");
        QVERIFY2(dialogs.errors.empty(), dialogs.errors.empty() ? "" : dialogs.errors.front().c_str());
        const qint64 submitted = timer.elapsed();

        const QStringList queuePdfs = waitForQueuePdfs(kPrintTimeoutMs);
        QVERIFY2(queuePdfs.size() == 1,
                 qPrintable(QStringLiteral("PDFs from the queue: [%1]\n").arg(queuePdfs.join(QLatin1String(", ")))
                            + LastLines(cups->errorLog(), 20)));
        const qint64 arrived = timer.elapsed();
        const QString queuePdf = pdfFolder + QLatin1Char('/') + queuePdfs.front();
        const PdfInfo fromQueue = ReadPdfInfo(queuePdf);

        // The same listing with the same page setup, written by QPrinter to a file.
        dialogs.target = QueueDialogs::Target::PdfFile;
        dialogs.pdfPath = QString::fromStdString(settings.file("direct.pdf"));
        Choose(windows->main->optionButton(Option::FindInFiles));
        Choose(windows->main->optionButton(Option::PrintNames));
        QCOMPARE(dialogs.printDialogs, 2);
        const PdfInfo direct = ReadPdfInfo(dialogs.pdfPath);

        const int expected = ExpectedListingPages(kFileCount, dialogs.queuePageHeight, dialogs.queueResolution);
        qInfo("queue %s: %d dpi, page %d device pixels high, %s; expected %d pages",
              qPrintable(kQueue), dialogs.queueResolution, dialogs.queuePageHeight,
              qPrintable(dialogs.queueLayout.pageSize().name()), expected);
        qInfo("queue PDF %s: %d pages, %.0f x %.0f pt; submitted after %lld ms, PDF finished after %lld ms",
              qPrintable(queuePdfs.front()), fromQueue.pages, fromQueue.pageSize.width(), fromQueue.pageSize.height(),
              static_cast<long long>(submitted), static_cast<long long>(arrived));
        qInfo("direct PDF: %d pages, %.0f x %.0f pt", direct.pages, direct.pageSize.width(), direct.pageSize.height());

        QVERIFY(expected >= 2);
        QCOMPARE(direct.pages, expected);
        QCOMPARE(fromQueue.pages, expected);
        // The queue kept the paper the printer was set up with.
        QVERIFY(std::abs(fromQueue.pageSize.width() - direct.pageSize.width()) < 2.0);
        QVERIFY(std::abs(fromQueue.pageSize.height() - direct.pageSize.height()) < 2.0);
        // cups-pdf names the file after the job's title.
        QVERIFY2(queuePdfs.front().startsWith(QLatin1String("File_Name_Print")), qPrintable(queuePdfs.front()));

        // The text itself is checked on the file QPrinter wrote (the queue's PDF keeps
        // no extractable text): every page after the first starts with its number, and
        // the count closes the last one.
        if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
            const QString text = vantor::test::ReadPdfText(dialogs.pdfPath, {QStringLiteral("-layout")});
            QVERIFY(!text.isEmpty());
            QStringList pages = text.split(QLatin1Char('\f'));
            if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
                pages.removeLast();
            QCOMPARE(pages.size(), expected);
            QVERIFY2(pages.front().contains(QString::fromStdString(folder.path())), qPrintable(pages.front()));
            QVERIFY2(pages.front().contains(QLatin1String("doc-001.txt")), qPrintable(pages.front()));
            for (int page = 2; page <= expected; ++page)
                QCOMPARE(pages[page - 1].trimmed().section(QLatin1Char('\n'), 0, 0).trimmed(), QString::number(page));
            QVERIFY2(text.contains(QStringLiteral("doc-%1.txt").arg(kFileCount)), qPrintable(pages.back()));
            QCOMPARE(pages.back().trimmed().section(QLatin1Char('\n'), -1).trimmed(), QString::number(kFileCount));
        }
        QVERIFY(QFile::remove(dialogs.pdfPath));
        QVERIFY2(dialogs.errors.empty(), dialogs.errors.empty() ? "" : dialogs.errors.front().c_str());
    }
};

QTEST_MAIN(CupsPrintingTest)
#include "cups_printing_test.moc"
