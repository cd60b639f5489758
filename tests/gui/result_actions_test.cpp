// What a found line in the result viewer leads to: its file and line number
// from each of the three searches, opening it in an editor (a recording fake
// editor script: every argument arrives whole, nothing passes a shell), showing
// it in its folder over D-Bus (a private session bus with a recording file
// manager, and the fallback), and saving the lines as text, CSV and JSON Lines
// read back by real readers.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sys/stat.h>

#include "MainWindowDriver.h"
#include "RecordingDialogs.h"
#include "TempFolder.h"
#include "app/SettingsFolder.h"
#include "platform/ProfileFile.h"
#include "widgets/ResultTextArea.h"
#include "windows/EditorCommand.h"
#include "windows/EditorCommandDialog.h"
#include "windows/MessageWindow.h"
#include "windows/ResultViewer.h"

using vantor::Option;
using vantor::testing::TempFolder;
using namespace vantor::testing;

namespace {

// The private session bus this test starts for itself (dbus-daemon forks and
// prints its address and process id); empty where there is no dbus-daemon.
QByteArray g_busAddress;
// Stays 0 when no daemon was started; cleanupTestCase sends its signal only for a value above 0.
long g_busPid = 0;

// Reads the two lines the daemon prints, address first and process id second. Both globals are set
// only when both lines arrive; otherwise the environment is left alone and showInFolderOverDBus
// skips itself because the address is empty.
void StartPrivateBus()
{
    // popen starts a shell, so it succeeds even where dbus-daemon is missing; that case shows up
    // as no output at the fgets below.
    FILE* daemon = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
    if (!daemon)
        return;
    char address[1024] = {};
    char pid[64] = {};
    // fgets keeps the line break. trimmed() takes it off the address, and atol stops at it after
    // the digits.
    if (std::fgets(address, sizeof address, daemon) && std::fgets(pid, sizeof pid, daemon)) {
        g_busAddress = QByteArray(address).trimmed();
        g_busPid = std::atol(pid);
        qputenv("DBUS_SESSION_BUS_ADDRESS", g_busAddress);
    }
    // With --fork the started process exits once the daemon runs in the background, so pclose does
    // not wait for the bus to end.
    pclose(daemon);
}

// Records the URLs the desktop is asked to open (QDesktopServices' handler for file:).
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // setUrlHandler finds this slot by the name "open", so it has to remain a slot taking one
    // QUrl.
    void open(const QUrl& url) { urls.append(url); }
};

// A file manager on the private bus that records what it is asked to show.
class FileManagerRecorder : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    // One entry for each call, holding that call's URIs: the outer size counts calls, the inner
    // size counts files.
    QList<QStringList> shown;
public slots:
    // QtDBus matches an incoming call by name and parameter types, here a string list and a
    // string. The second parameter therefore has to stay although its value is not used.
    void ShowItems(const QStringList& uris, const QString& startupId)
    {
        (void)startupId;
        shown.append(uris);
    }
};

// Answers the file and editor dialogs as the test says.
class ActionDialogs : public RecordingDialogs {
public:
    // Gets the dialog unshown, may fill it in, and returns whether it counts as accepted. With no
    // function set every dialog is declined.
    std::function<bool(QDialog&)> answer;
    bool runDialog(QDialog& dialog) override { return answer ? answer(dialog) : false; }
};

// The marker text keeps a missing file apart from an empty one in a failed comparison.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

}  // namespace

// One set of program windows serves all tests, while each test and each data row gets a fresh
// folder from init. Whatever else a test changes, such as the stored editor command, the viewer's
// lines or the subfolders box, stays for the next one, so tests set up what they depend on.
class ResultActionsTest : public QObject {
    Q_OBJECT

private:
    // Declared before the windows, which are given a pointer to it, so it is destroyed after them.
    ActionDialogs dialogs;
    // Lives for the whole run and also holds the fake editor, its record and the saved files,
    // which have to outlast a single test's folder.
    TempFolder settings;
    std::unique_ptr<ProgramWindows> windows;
    std::unique_ptr<TempFolder> folder;
    UrlRecorder urls;
    QString editor;       // the fake editor script
    QString record;       // where it writes its arguments

    // Tests read this right after triggering an action, without waiting, so the message has to be
    // set before the trigger returns.
    QString timedMessage() const { return windows->messageWindow->messageText->text(); }
    ResultViewer& viewer() { return *windows->viewer; }
    // Gives the path inside the current test's folder; the result is of no use after cleanup has
    // removed that folder.
    QString path(const std::string& name) const { return QString::fromStdString(folder->file(name)); }

    // The fake editor's arguments, once it has run.
    QStringList editorArguments()
    {
        // The script renames its finished record into place, so once the file exists it is
        // complete and can be read at once.
        if (!QTest::qWaitFor([this] { return QFile::exists(record); }, 10000))
            return {QStringLiteral("<the editor did not run>")};
        const QByteArray bytes = ReadBytes(record);
        // Removing the record lets the next wait notice a new run, and lets a test check that no
        // editor ran by looking for the file.
        QFile::remove(record);
        QStringList arguments;
        for (const QByteArray& argument : bytes.split('\0'))
            arguments << QString::fromUtf8(argument);
        // Each argument ends with a NUL, so "+6", NUL, "n.txt", NUL splits into three pieces, the
        // last one empty. Only that piece is dropped; an empty argument in the middle would be
        // kept.
        arguments.removeLast();   // after the last NUL
        return arguments;
    }

    // The command is written to the shared settings and is still there in later tests.
    void setEditor(const QString& command) { StoreEditorCommand(command); }

    // A viewer line found at 'line' of 'file', the caret on it.
    void showFoundLine(const QString& file, qint64 line)
    {
        viewer().clearLines();
        viewer().addLine("typed before");
        viewer().addLine("found text", LineSource{viewer().addSourceFile(file), line});
        viewer().flushLines();
        viewer().resultText->setCaretPosition({1, 3});
    }

    // Callers read the viewer straight afterwards, so PressOk must not return before the search
    // has delivered its lines.
    void runSearch(Option option, const QString& text)
    {
        Choose(windows->main->optionButton(option));
        windows->main->searchField->setText(text);
        PressOk(*windows->main);
    }

    QString describeSources()
    {
        QStringList parts;
        const ResultTextArea& area = *viewer().resultText;
        for (qsizetype i = 0; i < area.lineCount(); ++i) {
            const LineSource source = area.sourceOf(i);
            QString file = area.store().sourceFile(source.file);
            // Takes off the temporary folder, whose name differs from run to run, so that the
            // expected strings can be fixed. A file in a subfolder keeps its relative path, as in
            // docs/in.txt.
            file.remove(QString::fromStdString(folder->path()) + QLatin1Char('/'));
            parts << area.store().line(i) + QLatin1Char('@')
                    + (source.valid() ? file + QLatin1Char(':') + QString::number(viewer().lineNumberOf(source))
                                              + (source.namesFile ? QStringLiteral("(name)") : QString())
                                      : QStringLiteral("-"));
        }
        return parts.join(QLatin1Char('|'));
    }

private slots:
    void initTestCase()
    {
        ShowMainWindow(windows, &dialogs, settings.path());
        // From here on file: URLs go to the recorder and start no program on the desktop. The
        // handler holds a pointer to urls, so it is unset in cleanupTestCase.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &urls, "open");
        // The fake editor: every argument it is given, each ended by a NUL, in one go.
        editor = QString::fromStdString(settings.write("fake editor",
            "#!/bin/sh\n"
            "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$VANTOR_FAKE_EDITOR_RECORD.part\"\n"
            "mv \"$VANTOR_FAKE_EDITOR_RECORD.part\" \"$VANTOR_FAKE_EDITOR_RECORD\"\n"));
        // The script is started directly as a program, so it needs the execute bit.
        QVERIFY(QFile::setPermissions(editor, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        record = QString::fromStdString(settings.file("editor-record"));
        // The editor process inherits this variable, so it has to be set before the first editor
        // starts.
        qputenv("VANTOR_FAKE_EDITOR_RECORD", QFile::encodeName(record));
    }

    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        CloseMainWindow(windows);
        // The test on the id matters: kill with 0 would signal this process's whole group, the
        // test program included.
        if (g_busPid > 0)
            kill(static_cast<pid_t>(g_busPid), SIGTERM);
    }

    // QtTest calls this before each test function and before each row of a data-driven one.
    void init()
    {
        dialogs.clear();
        dialogs.answer = nullptr;
        urls.urls.clear();
        QFile::remove(record);   // what a failed test's editor left is not the next one's
        // Replaces the previous pointer, so a folder left behind by a cleanup that returned early
        // is released here.
        folder = std::make_unique<TempFolder>();
        OpenFolder(*windows->main, folder->path());
    }

    void cleanup()
    {
        // The message may be evaluated even when the check passes, so front() is guarded by a
        // second test for an empty list.
        QVERIFY2(dialogs.errors.empty(), dialogs.errors.empty() ? "" : dialogs.errors.front().c_str());
        // The main window moves to the settings folder first, so that it does not stand in a
        // folder that is about to be deleted.
        OpenFolder(*windows->main, settings.path());
        folder.reset();
    }

    // Each line of the three searches knows its file and line; summary lines none.
    void theSearchesGiveEachLineItsSource()
    {
        // The files mix line ends. In a.txt the empty third line counts, which puts "TOTAL z" at
        // 4; in b.txt a lone CR ends a line, which puts "total" at 1.
        folder->write("a.txt", "one\r\nx total\r\n\r\nTOTAL z\n");
        folder->write("b.txt", "total\rno\r");
        RefreshList(*windows->main);
        runSearch(Option::FindInFiles, QStringLiteral("total"));
        QCOMPARE(describeSources(), QStringLiteral("x total@a.txt:2|a.txt@a.txt:2(name)|TOTAL z@a.txt:4|a.txt@a.txt:4(name)|"
                                                   "total@b.txt:1|b.txt@b.txt:1(name)|3 lines found@-"));
        runSearch(Option::NumberOfLine, QStringLiteral("total"));
        QCOMPARE(describeSources(), QStringLiteral("2: x total@a.txt:2|4: TOTAL z@a.txt:4|1: total@b.txt:1"));
        runSearch(Option::LineByNumber, QStringLiteral("3"));
        QCOMPARE(describeSources(), QStringLiteral("4: TOTAL z@a.txt:4"));
    }

    // A Find in Files line opens at its number, worked out from its file; its
    // file's name line leads to the same line.
    void findInFilesLineOpensAtItsNumber()
    {
        // CR LF counts as one line end and a lone CR as another: a is 1, b is 2, "key one" is 3, c
        // is 4, the empty line is 5 and "key two" is 6.
        folder->write("n.txt", "a\r\nb\rkey one\nc\n\nkey two\n");
        RefreshList(*windows->main);
        runSearch(Option::FindInFiles, QStringLiteral("KEY"));
        QCOMPARE(viewer().lines(), (QStringList{"key one", "n.txt", "key two", "n.txt", "2 lines found"}));
        // arg() replaces only the numbered %1; %l and %f pass through it and are filled in when
        // the editor is started.
        setEditor(QStringLiteral("'%1' +%l %f").arg(editor));
        for (const auto& [line, number] : {std::pair{2, "6"}, std::pair{1, "3"}, std::pair{3, "6"}}) {
            viewer().resultText->setCaretPosition({line, 0});
            viewer().openAction->trigger();
            QCOMPARE(editorArguments(), (QStringList{QStringLiteral("+") + QLatin1String(number), path("n.txt")}));
        }
    }

    // The ready entries: the desktop's default first, then only the editors
    // found on PATH, then $VISUAL where its program is found.
    void readyEntries()
    {
        // PATH will consist of this folder alone, so editors installed on the machine cannot
        // change the expected list.
        TempFolder bin;
        for (const char* program : {"gedit", "code", "myvisual"}) {
            const std::string file = bin.write(program, "#!/bin/sh\n");
            QVERIFY(chmod(file.c_str(), 0755) == 0);
        }
        // qgetenv gives a null array for an unset variable and an empty one for a variable set to
        // nothing. The restoring below uses that difference to unset or set it again.
        const QByteArray path = qgetenv("PATH");
        const QByteArray visual = qgetenv("VISUAL");
        const QByteArray editorVariable = qgetenv("EDITOR");
        qputenv("PATH", QByteArray::fromStdString(bin.path()));
        qputenv("VISUAL", "myvisual -f");
        qputenv("EDITOR", "not-on-path");
        const std::vector<EditorChoice> choices = ReadyEditorChoices();
        // The variables are put back before the comparison, because a failing QCOMPARE returns
        // from the function at once.
        qputenv("PATH", path);
        visual.isNull() ? qunsetenv("VISUAL") : qputenv("VISUAL", visual);
        editorVariable.isNull() ? qunsetenv("EDITOR") : qputenv("EDITOR", editorVariable);
        QStringList commands;
        for (const EditorChoice& choice : choices)
            commands << choice.command;
        // "myvisual -f" keeps its own switch and gets the line and file placeholders added. The
        // program named in EDITOR is not in the folder, so it yields no entry.
        QCOMPARE(commands, (QStringList{"", "gedit +%l %f", "code -g %f:%l:%c", "myvisual -f +%l %f"}));
    }

    // In a tree, Number of Line names each file on a line of its own first.
    void aTreeNamesEachFileFirst()
    {
        folder->write("top.txt", "key\n");
        folder->write("docs/in.txt", "a\nb key\n");
        RefreshList(*windows->main);
        // Changing the box makes the list read the folder again in the background; a search
        // started before reading() turns false could miss files.
        windows->main->subfoldersBox->click();
        QTRY_VERIFY(!windows->main->fileList->reading());
        runSearch(Option::NumberOfLine, QStringLiteral("key"));
        // The box is set back because the window is shared with the tests that follow. The viewer
        // still holds the results, so they are compared afterwards.
        windows->main->subfoldersBox->click();
        QTRY_VERIFY(!windows->main->fileList->reading());
        // A name line that precedes its file's matches stands for the file as a whole and has the
        // number 0, unlike the name lines of Find in Files.
        QCOMPARE(describeSources(), QStringLiteral("top.txt@top.txt:0(name)|1: key@top.txt:1|"
                                                   "docs/in.txt@docs/in.txt:0(name)|2: b key@docs/in.txt:2"));
    }

    // QtTest pairs this table with splitCommand by its name and runs that test once for each row.
    void splitCommand_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("plain") << "kate --line %l %f" << QStringList{"kate", "--line", "%l", "%f"};
        QTest::newRow("blanks around") << "  gedit   +%l  %f " << QStringList{"gedit", "+%l", "%f"};
        QTest::newRow("double quotes") << "\"/opt/My Editor/ed\" %f" << QStringList{"/opt/My Editor/ed", "%f"};
        // Without the C++ escapes the command is ed '\$x "y"'. Between single quotes the backslash
        // and the double quotes are ordinary characters and stay.
        QTest::newRow("single quotes keep everything") << "ed '\\$x \"y\"'" << QStringList{"ed", "\\$x \"y\""};
        // The command reads ed "a\"b\\c". Inside double quotes a backslash protects a quote or
        // another backslash and disappears itself, which leaves a"b\c.
        QTest::newRow("escapes in double quotes") << "ed \"a\\\"b\\\\c\"" << QStringList{"ed", "a\"b\\c"};
        QTest::newRow("a backslash outside quotes") << "ed a\\ b" << QStringList{"ed", "a b"};
        // Quotes with nothing between them still make a word, so an intentionally empty argument
        // is not lost.
        QTest::newRow("an empty quoted word") << "ed '' %f" << QStringList{"ed", "", "%f"};
        // Quotes do not end a word: the quoted "a b" joins the text on both sides to give the
        // single word --x=a bc.
        QTest::newRow("quotes inside a word") << "ed --x=\"a b\"c" << QStringList{"ed", "--x=a bc"};
    }

    void splitCommand()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, words);
        const std::optional<QStringList> split = SplitCommand(command);
        // A failed QVERIFY returns, so the optional is dereferenced only when it holds a value.
        QVERIFY(split.has_value());
        QCOMPARE(*split, words);
    }

    // The result is an empty optional and not a list of the words read so far, so a caller can
    // tell a broken command from a short one.
    void anUnclosedQuoteIsNoCommand()
    {
        QVERIFY(!SplitCommand(QStringLiteral("ed \"%f")).has_value());
        QVERIFY(!SplitCommand(QStringLiteral("ed 'x")).has_value());
    }

    void placeholders()
    {
        const QStringList put = SubstitutePlaceholders(
            {QStringLiteral("-g"), QStringLiteral("%f:%l:%c"), QStringLiteral("100%%"), QStringLiteral("%x%"),
             QStringLiteral("%l%l")},
            QStringLiteral("/a b/%l.txt"), 12, 3);
        // A file name's own % signs are not read again.
        QCOMPARE(put, (QStringList{"-g", "/a b/%l.txt:12:3", "100%", "%x%", "1212"}));
    }

    // Names that a shell would split, expand or read as a switch each reach the
    // editor as one argument, byte for byte.
    void editorGetsTheNameWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("blanks") << QStringLiteral("with  two blanks.txt");
        QTest::newRow("quotes") << QStringLiteral("it's \"quoted\".txt");
        QTest::newRow("dollar and backquote") << QStringLiteral("$HOME `id` $(id).txt");
        QTest::newRow("leading dash") << QStringLiteral("-rf --help");
        QTest::newRow("non-ASCII") << QStringLiteral("\u00c4\u00e4kk\u00f6set \u00df \u65e5\u672c.txt");
        QTest::newRow("semicolon and pipe") << QStringLiteral("a; rm x | y &.txt");
    }

    void editorGetsTheNameWhole()
    {
        QFETCH(QString, name);
        const QString file = path(name.toStdString());
        folder->write(name.toStdString(), "x\n");
        setEditor(QStringLiteral("'%1' --line %l -- %f").arg(editor));
        // The file has a single line, yet 42 is expected: a number held by the source is passed on
        // as it is and not checked against the file.
        showFoundLine(file, 42);
        viewer().openAction->trigger();
        QCOMPARE(editorArguments(), (QStringList{"--line", "42", "--", file}));
        QVERIFY(dialogs.errors.empty());
    }

    // The keys and the mouse that open a found line; a line without a source
    // selects a word on a double click as in any editor.
    void keysAndDoubleClickOpen()
    {
        folder->write("f.txt", "x\n");
        setEditor(QStringLiteral("'%1' %f:%l:%c").arg(editor));
        viewer().showViewer();   // a hidden viewer is cleared when shown
        // Real key and mouse events follow, so the window has to be on screen before they are
        // sent.
        QVERIFY(QTest::qWaitForWindowExposed(&viewer()));
        showFoundLine(path("f.txt"), 7);
        viewer().resultText->setFocus();
        QTest::keyClick(viewer().resultText, Qt::Key_Return, Qt::ControlModifier);
        // The column passed for %c is 1 although the caret stands at column 3.
        QCOMPARE(editorArguments(), (QStringList{path("f.txt") + QStringLiteral(":7:1")}));
        // Plain Enter stays a line break.
        viewer().resultText->setCaretPosition({1, 5});
        // At column 5 the line break splits "found text" into "found" and " text", and the record
        // must still be absent afterwards.
        QTest::keyClick(viewer().resultText, Qt::Key_Return);
        QCOMPARE(viewer().lines(), (QStringList{"typed before", "found", " text"}));
        QVERIFY(!QFile::exists(record));

        // The line break has just changed the text, so the area is brought up to date before
        // character positions are taken from it for the mouse.
        viewer().resultText->updateNow();
        QWidget* port = viewer().resultText->viewport();
        const QPoint onFound = viewer().resultText->characterRect({1, 2}).center();
        QTest::mouseDClick(port, Qt::LeftButton, {}, onFound);
        QCOMPARE(editorArguments(), (QStringList{path("f.txt") + QStringLiteral(":7:1")}));
        // On a found line the double click opens the file and leaves no word selected; on the
        // typed line below it selects "typed".
        QVERIFY(!viewer().resultText->hasSelection());
        const QPoint onTyped = viewer().resultText->characterRect({0, 2}).center();
        QTest::mouseDClick(port, Qt::LeftButton, {}, onTyped);
        QCOMPARE(viewer().resultText->selectedText(), QStringLiteral("typed"));
        QVERIFY(!QFile::exists(record));

        // Show in Folder and Save Results... by their keys.
        viewer().resultText->setCaretPosition({1, 1});   // "found", which kept its source
        QTest::keyClick(viewer().resultText, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
        // The folder's URL is expected, not the file's, as this test puts no file manager on the
        // bus. The wait allows for an answer that comes later.
        QTRY_COMPARE(urls.urls, QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(folder->path()))});
        int fileDialogs = 0;
        // Counts file dialogs only and declines them, so nothing is saved. The function refers to
        // a local counter; init drops it before the next test.
        dialogs.answer = [&fileDialogs](QDialog& dialog) {
            fileDialogs += dynamic_cast<QFileDialog*>(&dialog) != nullptr;
            return false;
        };
        QTest::keyClick(viewer().resultText, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(fileDialogs, 1);
        viewer().hideViewer();
    }

    // The editor dialog's fields have names and keys of their own.
    void editorDialogForKeyboardAndReaders()
    {
        EditorCommandDialog dialog(QStringLiteral("kate --line %l %f"), ReadyEditorChoices());
        QCOMPARE(dialog.choiceBox->accessibleName(), QStringLiteral("Ready entries"));
        QCOMPARE(dialog.commandField->accessibleName(), QStringLiteral("Editor command"));
        // A label with a buddy passes its access key on to that field, so it needs a "&"; labels
        // without a buddy are left out.
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label->buddy())
                QVERIFY2(label->text().contains(QLatin1Char('&')), qPrintable(label->text()));
        }
        QCOMPARE(dialog.command(), QStringLiteral("kate --line %l %f"));
        // Choosing the desktop's default empties the command.
        dialog.choiceBox->setCurrentIndex(0);
        // QComboBox emits activated only when a user chooses an entry, not for setCurrentIndex, so
        // the signal is sent by hand.
        emit dialog.choiceBox->activated(0);
        QCOMPARE(dialog.command(), QString());
    }

    // The context menu offers both actions first, named for assistive tools.
    void contextMenuOffersTheActions()
    {
        // The caller owns the menu, hence the unique_ptr. The two actions are the viewer's own
        // objects and not copies, so their pointers can be compared.
        std::unique_ptr<QMenu> menu(viewer().resultText->createContextMenu(nullptr));
        const QList<QAction*> actions = menu->actions();
        // Guards the indexing below and also shows that further entries follow the two actions.
        QVERIFY(actions.size() > 3);
        QCOMPARE(actions[0], viewer().openAction);
        QCOMPARE(actions[1], viewer().showFolderAction);
        QCOMPARE(actions[0]->text(), QStringLiteral("&Open at Line"));
        QCOMPARE(actions[1]->text(), QStringLiteral("Show in &Folder"));
        QVERIFY(actions[0]->shortcuts().contains(QKeySequence(Qt::ControlModifier | Qt::Key_Return)));
        QCOMPARE(viewer().saveAction->shortcut(), QKeySequence(Qt::ControlModifier | Qt::Key_S));
    }

    // The menu opened with the mouse acts on the line clicked, not the caret's.
    void contextMenuActsOnTheClickedLine()
    {
        folder->write("m.txt", "x\n");
        setEditor(QStringLiteral("'%1' %l").arg(editor));
        viewer().showViewer();   // a hidden viewer is cleared when shown
        QVERIFY(QTest::qWaitForWindowExposed(&viewer()));
        showFoundLine(path("m.txt"), 12);
        ResultTextArea& area = *viewer().resultText;
        area.updateNow();
        // The caret is put on the other line, so a result of 1 can only come from the point
        // clicked.
        area.setCaretPosition({0, 1});   // the typed line
        const QPoint onFound(ResultTextArea::kMargin + 4, static_cast<int>(area.lineTop(1)) + 3);
        QCOMPARE(area.positionAt(onFound).line, 1);
        QContextMenuEvent event(QContextMenuEvent::Mouse, onFound, area.viewport()->mapToGlobal(onFound));
        // sendEvent returns only after the event is handled, so the menu has to be opened without
        // blocking or the steps below would not be reached.
        QApplication::sendEvent(area.viewport(), &event);
        QCOMPARE(area.actionLine(), 1);
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        menu->actions().constFirst()->trigger();
        QCOMPARE(editorArguments(), QStringList{"12"});
        menu->close();
        QTRY_COMPARE(area.actionLine(), 0);   // the menu gone, the caret's line again
        viewer().hideViewer();
    }

    void namedErrors()
    {
        folder->write("gone.txt", "x\n");
        setEditor(QStringLiteral("'%1' %f").arg(editor));
        showFoundLine(path("gone.txt"), 1);
        // Removed only after the line is shown, so it is the opening itself that has to notice the
        // missing file.
        QFile::remove(path("gone.txt"));
        viewer().openAction->trigger();
        QCOMPARE(timedMessage(), QStringLiteral("The file %1 does not exist.").arg(path("gone.txt")));

        folder->write("here.txt", "x\n");
        showFoundLine(path("here.txt"), 1);
        setEditor(QStringLiteral("no-such-editor-of-vantor --line %l %f"));
        viewer().openAction->trigger();
        QCOMPARE(timedMessage(), QStringLiteral("The editor no-such-editor-of-vantor was not found."));
        // The double quote before %f is left open, so SplitCommand gives no value and the user
        // gets a message about the quote.
        setEditor(QStringLiteral("'%1' \"%f").arg(editor));
        viewer().openAction->trigger();
        QVERIFY2(timedMessage().contains(QStringLiteral("quote that is not closed")), qPrintable(timedMessage()));

        viewer().resultText->setCaretPosition({0, 0});   // the typed line
        viewer().openAction->trigger();
        QCOMPARE(timedMessage(), QStringLiteral("This line was not found in a file."));
        // Covers all the attempts above: not one of them started the fake editor.
        QVERIFY(!QFile::exists(record));
    }

    // Never set, the command is the desktop's default, without a line, and no
    // key is written; the dialog stores what the user accepts.
    void defaultAndTheDialog()
    {
        // Earlier tests leave their command in the shared settings. An empty value is treated like
        // a missing one and leads to the desktop's default.
        vantor::ProfileFile(SettingsFilePath()).WriteString("Form3_1", "EditorCommand", "");
        folder->write("d.txt", "x\n");
        showFoundLine(path("d.txt"), 3);
        viewer().openAction->trigger();
        QCOMPARE(urls.urls, QList<QUrl>{QUrl::fromLocalFile(path("d.txt"))});

        dialogs.answer = [](QDialog& dialog) {
            // The cast to a reference throws if another kind of dialog appears, so a wrong dialog
            // cannot pass unnoticed.
            auto& editorDialog = dynamic_cast<EditorCommandDialog&>(dialog);
            // The first entry is the desktop's default; the field takes what is typed.
            if (editorDialog.choiceBox->count() < 1 || editorDialog.choiceBox->itemText(0).isEmpty())
                return false;
            // The blanks at both ends are there to be trimmed: the settings must hold "gedit +%l
            // %f" without them.
            editorDialog.commandField->setText(QStringLiteral("  gedit +%l %f  "));
            return true;
        };
        viewer().chooseEditor();
        QCOMPARE(vantor::ProfileFile(SettingsFilePath()).ReadString("Form3_1", "EditorCommand", "<none>"),
                 std::string("gedit +%l %f"));
        // The field is changed and the dialog then declined, so the command stored before has to
        // survive.
        dialogs.answer = [](QDialog& dialog) {
            dynamic_cast<EditorCommandDialog&>(dialog).commandField->setText(QStringLiteral("other %f"));
            return false;   // Cancel
        };
        viewer().chooseEditor();
        QCOMPARE(StoredEditorCommand(), QStringLiteral("gedit +%l %f"));
    }

    void settingsUntouchedUntilSet()
    {
        TempFolder fresh;
        // A folder without any stored command; the shared one already holds the key from other
        // tests.
        SetSettingsFolderForTesting(fresh.path());
        QCOMPARE(StoredEditorCommand(), QString());
        const std::string ini = fresh.file("settings.ini");
        const std::string before = QFile::exists(QString::fromStdString(ini)) ? vantor::testing::ReadAll(ini) : std::string();
        folder->write("d.txt", "x\n");
        showFoundLine(path("d.txt"), 3);
        viewer().openAction->trigger();
        const std::string after = QFile::exists(QString::fromStdString(ini)) ? vantor::testing::ReadAll(ini) : std::string();
        // The shared settings folder is set again before the last checks, because a failing check
        // would return and leave later tests with the fresh one.
        SetSettingsFolderForTesting(settings.path());
        QVERIFY(after.find("EditorCommand") == std::string::npos);
        QCOMPARE(after, before);
    }

    // ShowItems reaches the file manager on the bus with the file's URL; without
    // one the folder is opened.
    void showInFolderOverDBus()
    {
        if (g_busAddress.isEmpty())
            QSKIP("no dbus-daemon: the private session bus cannot be started");
        // A connection of its own makes the recorder a separate peer on the bus, apart from this
        // program's sessionBus().
        QDBusConnection recorderBus = QDBusConnection::connectToBus(QString::fromLatin1(g_busAddress),
                                                                    QStringLiteral("file-manager-recorder"));
        QVERIFY(recorderBus.isConnected());
        FileManagerRecorder recorder;
        // The object is registered before the service name is claimed, so whoever sees the name
        // also finds the object behind it.
        QVERIFY(recorderBus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &recorder,
                                           QDBusConnection::ExportAllSlots));
        QVERIFY(recorderBus.registerService(QStringLiteral("org.freedesktop.FileManager1")));

        // The blank, "#" and "%" have special meaning in a URL or are not allowed there. They have
        // to be encoded in the URI and come back unchanged through toLocalFile.
        const std::string name = "a b \u00e4 #%.txt";
        folder->write(name, "x\n");
        showFoundLine(path(name), 2);
        viewer().showFolderAction->trigger();
        // The call reaches the recorder through the event loop, so the test waits for it.
        QTRY_COMPARE(recorder.shown.size(), 1);
        QCOMPARE(recorder.shown[0].size(), 1);
        const QUrl shown(recorder.shown[0][0]);
        QCOMPARE(shown.scheme(), QStringLiteral("file"));
        QCOMPARE(shown.toLocalFile(), path(name));
        QVERIFY(urls.urls.isEmpty());

        QVERIFY(recorderBus.unregisterService(QStringLiteral("org.freedesktop.FileManager1")));
        // Waits until the bus no longer lists the service, as the second attempt has to find no
        // file manager and open the folder instead.
        QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(
            QStringLiteral("org.freedesktop.FileManager1")));
        viewer().showFolderAction->trigger();
        QTRY_COMPARE(urls.urls.size(), 1);
        QCOMPARE(urls.urls[0], QUrl::fromLocalFile(QString::fromStdString(folder->path())));
        QCOMPARE(recorder.shown.size(), 1);
        // The recorder is a local object, so it is taken off the bus before it goes out of scope.
        recorderBus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
        QDBusConnection::disconnectFromBus(QStringLiteral("file-manager-recorder"));
    }

    // The three formats, read back by QJsonDocument and Python's csv module.
    void saveInThreeFormats()
    {
        // The comma and the quotes in the file name force the CSV writer to quote and to double
        // the quotes, and the JSON writer to escape.
        folder->write("a,\"b\".txt", "say \"hi\", then go\n\u00e4\u00df total\n");
        RefreshList(*windows->main);
        runSearch(Option::FindInFiles, QStringLiteral("\u00e4\u00df"));
        viewer().addLine("typed, by hand");
        viewer().flushLines();
        const QString found = path("a,\"b\".txt");
        const QStringList shown = viewer().lines();
        QCOMPARE(shown, (QStringList{"\u00e4\u00df total", "a,\"b\".txt", "1 lines found", "typed, by hand"}));

        // Chooses the format by its position in the dialog's filter list: 0 is plain text, 1 is
        // CSV and 2 is JSON Lines. A changed order of the filters has to be followed here.
        const auto save = [this](const QString& target, int filter) {
            dialogs.answer = [target, filter](QDialog& dialog) {
                auto& fileDialog = dynamic_cast<QFileDialog&>(dialog);
                fileDialog.selectNameFilter(fileDialog.nameFilters().value(filter));
                fileDialog.selectFile(target);
                return true;
            };
            viewer().saveResults();
            // Saving goes on after saveResults returns, so the file may be read only once saving()
            // is false. A timeout here leaves only the lambda; the test itself continues.
            QTRY_VERIFY(!viewer().saving());
        };
        const QString saved = QString::fromStdString(settings.path()) + QStringLiteral("/saved");
        QDir().mkpath(saved);

        save(saved + QStringLiteral("/plain.txt"), 0);
        // Plain text keeps each of the four lines, the file name line too, and ends each with a
        // line feed.
        QCOMPARE(ReadBytes(saved + QStringLiteral("/plain.txt")), (shown.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        QCOMPARE(timedMessage(), QStringLiteral("Saved: %1").arg(saved + QStringLiteral("/plain.txt")));

        save(saved + QStringLiteral("/lines.jsonl"), 2);
        // The four viewer lines give three records, since the name line is dropped and its file
        // appears in the match's own record. Splitting at the line feeds adds an empty fourth
        // piece.
        const QList<QByteArray> jsonLines = ReadBytes(saved + QStringLiteral("/lines.jsonl")).split('\n');
        QCOMPARE(jsonLines.size(), 4);   // three records and the end after the last
        QVERIFY(jsonLines.last().isEmpty());
        QJsonParseError error;
        const QJsonObject first = QJsonDocument::fromJson(jsonLines[0], &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(first, (QJsonObject{{"type", "match"}, {"file", found}, {"line", 2}, {"text", "\u00e4\u00df total"}}));
        const QJsonObject summary = QJsonDocument::fromJson(jsonLines[1], &error).object();
        // A line without a source keeps all four keys, with an empty file and a null line, so a
        // reader finds the same keys in each record.
        QCOMPARE(summary, (QJsonObject{{"type", "text"}, {"file", ""}, {"line", QJsonValue()}, {"text", "1 lines found"}}));
        const QJsonObject typed = QJsonDocument::fromJson(jsonLines[2], &error).object();
        QCOMPARE(typed.value("text").toString(), QStringLiteral("typed, by hand"));

        save(saved + QStringLiteral("/lines"), 1);   // the filter's suffix is added
        // The CSV part comes last, so the text and JSON files have already been checked when a
        // missing python3 skips the rest.
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty())
            QSKIP("python3 is missing: the CSV file cannot be read back");
        QProcess reader;
        // newline='' hands the line ends to the csv module untouched, and strict=True turns
        // malformed quoting into an error, seen here as a nonzero exit code. json.dumps writes
        // plain ASCII by default, so the locale cannot alter the output.
        reader.start(python, {QStringLiteral("-c"),
                              QStringLiteral("import csv, json, sys\n"
                                             "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                             "    print(json.dumps(list(csv.reader(f, strict=True))))\n"),
                              saved + QStringLiteral("/lines.csv")});
        QVERIFY(reader.waitForFinished(30000));
        QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
        const QJsonArray rows = QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
        // The first row is the header. CSV has no types, so the line number comes back as the
        // string "2", and lines without a source have two empty fields.
        QCOMPARE(rows, (QJsonArray{QJsonArray{"file", "line", "text"}, QJsonArray{found, "2", "\u00e4\u00df total"},
                                   QJsonArray{"", "", "1 lines found"}, QJsonArray{"", "", "typed, by hand"}}));
        QVERIFY(ReadBytes(saved + QStringLiteral("/lines.csv")).endsWith("\r\n"));
    }

    // An existing file is replaced only after Yes, and keeps its mode then; a
    // folder that is not there is a named error.
    void replacingAsksFirst()
    {
        viewer().clearLines();
        // Not flushed here, so saving also has to include lines that are still waiting.
        viewer().addLine("new content");
        const std::string target = settings.write("existing.txt", "old content\n");
        QVERIFY(chmod(target.c_str(), 0640) == 0);
        const QString path = QString::fromStdString(target);
        dialogs.answer = [path](QDialog& dialog) {
            dynamic_cast<QFileDialog&>(dialog).selectFile(path);
            return true;
        };
        // Answers the question about replacing the file, while dialogs.answer picks the file name;
        // here the name is accepted and the replacement refused.
        dialogs.answers = {false};
        viewer().saveResults();
        QTRY_VERIFY(!viewer().saving());
        QCOMPARE(dialogs.questions.size(), std::size_t{1});
        QVERIFY2(dialogs.questions[0].find("already exists") != std::string::npos, dialogs.questions[0].c_str());
        QCOMPARE(ReadBytes(path), QByteArray("old content\n"));

        dialogs.answers = {true};
        viewer().saveResults();
        QTRY_VERIFY(!viewer().saving());
        QCOMPARE(ReadBytes(path), QByteArray("new content\n"));
        struct stat info {};
        QVERIFY(stat(target.c_str(), &info) == 0);
        // Writing the new content must not reset the file to default permissions.
        QCOMPARE(info.st_mode & 0777, 0640u);

        const QString nowhere = QString::fromStdString(settings.path()) + QStringLiteral("/no-such-folder/x.txt");
        dialogs.answer = [nowhere](QDialog& dialog) {
            dynamic_cast<QFileDialog&>(dialog).selectFile(nowhere);
            return true;
        };
        viewer().saveResults();
        QTRY_VERIFY(!viewer().saving());
        // The failure is reported in the message window. An error dialog would be recorded in
        // dialogs.errors and make cleanup fail.
        QVERIFY2(timedMessage().startsWith(QStringLiteral("Cannot create file \"%1\"").arg(nowhere)), qPrintable(timedMessage()));
    }
};

// Written out by hand because QTEST_MAIN would create the application before the bus could be
// started.
int main(int argc, char** argv)
{
    // Before the application: its session bus is the private one.
    StartPrivateBus();
    QApplication app(argc, argv);
    // Created after the application and so destroyed before it, as widgets must not outlive the
    // QApplication.
    ResultActionsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "result_actions_test.moc"
