// The real windows on a German or Finnish desktop (the test runs under
// LC_ALL=de_DE.UTF-8 and under LC_ALL=fi_FI.UTF-8): captions, the summary line's
// plural and decimal separator, a run's summary and question, an error text and
// Qt's own Yes/No buttons all in the one language; file names and file contents
// stay as they are.
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QStandardPaths>
#include <QRadioButton>
#include <QAccessible>
#include <QAction>
#include <QTimer>
#include <QXmlStreamReader>
#include <QtTest>

#include <cerrno>
#include <clocale>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "RecordingDialogs.h"
#include "MainWindowDriver.h"
#include "TempFolder.h"
#include "mainwindow/ProgramWindows.h"
#include "app/MessageText.h"
#include "app/SettingsFolder.h"
#include "app/Translations.h"
#include "app/VantorApplication.h"
#include "mainwindow/MainWindow.h"
#include "windows/CopyTargetWindow.h"
#include "windows/ReplaceDialog.h"
#include "windows/MessageWindow.h"
#include "platform/LocalTime.h"
#include "platform/SystemErrors.h"
#include "platform/TextCase.h"
#include "util/Errors.h"
#include "widgets/DirectoryListBox.h"
#include "widgets/FileListBox.h"
#include "windows/ResultViewer.h"

using vantor::Option;
using vantor::testing::TempFolder;
using vantor::testing::ShowMainWindow;
using vantor::testing::PressOk;
using vantor::testing::Choose;
using vantor::testing::RefreshList;
using vantor::testing::OpenFolder;

namespace {

// What each shipped language shows.
struct Expected {
    // Matched as a prefix of LC_ALL and put into the names of the .ts and qtbase .qm files, so it
    // must be spelled as those files spell it.
    const char* language;
    const char* findInFiles;
    const char* close;
    const char* options;
    const char* groupCaption;
    const char* copyWindow;
    const char* twoFiles;      // the summary line: two files of 1234 KB
    // The singular form: the test behind it finds exactly one line.
    const char* oneLineFound;
    const char* searchFinished;   // Number of Line's word for each file
    const char* stringNotFound;
    const char* taskPerformed;
    const char* question;
    const char* heading;
    const char* errorText;
    const char* yes;           // Qt's buttons, without their mnemonic
    const char* no;
    // The title of the question box, not a button.
    const char* confirm;
};

// Rows are filled by position, so a new field in Expected needs its value at the same place in
// both rows. The texts are UTF-8: QString comparisons go through text(), std::string ones use them
// as they are. A locale without a row here fails initTestCase.
const Expected kExpected[] = {
    {"de", "In Dateien suchen", "&Schließen", " Optionen ", "Gruppe", "Kopieren nach",
     "2 Dateien  (1,2 MB)", "1 Zeile gefunden", "Suche beendet", "Text nicht gefunden", "Aufgabe ausgeführt",
     "Namen der ausgewählten Dateien ändern?",
     "1 Name ändert sich:", "Die Datei „/nowhere/x.txt“ kann nicht angelegt werden. Keine Berechtigung",
     "Ja", "Nein", "Bestätigen"},
    {"fi", "Etsi tiedostoista", "&Sulje", " Valinnat ", "Ryhmä", "Kopioi kohteeseen",
     "2 tiedostoa  (1,2 Mt)", "1 rivi löytyi", "Haku valmis", "Merkkijonoa ei löytynyt", "Tehtävä suoritettu",
     "Muutetaanko valittujen tiedostojen nimet?",
     "1 nimi muuttuu:", "Tiedostoa \"/nowhere/x.txt\" ei voi luoda. Lupa evätty",
     "Kyllä", "Ei", "Vahvista"},
};

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The English texts that the language's translation file words differently.
QSet<QString> TranslatedSources(const char* language)
{
    // The .ts source is read rather than the compiled .qm, because it holds the English text
    // beside its translation. For "de" the name ends in vantor_de.ts.
    QFile file(QStringLiteral(VANTOR_SOURCE_DIR "/translations/vantor_%1.ts").arg(QLatin1String(language)));
    QSet<QString> sources;
    // An unreadable file gives an empty set, in which no English text could be found; the caller
    // therefore first checks that a known text is in it.
    if (!file.open(QIODevice::ReadOnly))
        return sources;
    // A <source> comes before its <translation>, so the last source read belongs to the
    // translation that follows.
    QXmlStreamReader xml(&file);
    QString source;
    while (!xml.atEnd()) {
        // False here means an end tag as well as the end of the file, so the loop goes on and
        // leaves stopping to atEnd(), which is also true after a parse error.
        if (!xml.readNextStartElement())
            continue;
        if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation") || xml.name() == QLatin1String("numerusform")) {
            // A plural translation holds <numerusform> children. Without IncludeChildElements they
            // would raise a parse error, and the loop would end with the rest of the file unread.
            const QString translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            // Left out are texts not yet translated, words that are the same in both languages,
            // and texts with a placeholder: a window shows "2 files", not the pattern with its %,
            // so comparing whole texts could not find them.
            if (!translation.isEmpty() && translation != source && !source.contains(QLatin1String("%")))
                sources.insert(source);
        }
    }
    return sources;
}

// Every text a window shows or a screen reader reads, with where it is.
QList<QPair<QString, QString>> ShownTexts(QWidget* window)
{
    QList<QPair<QString, QString>> texts;
    // Empty texts are dropped. The place is given as object name and property, such as
    // "okButton.toolTip" for an object of that name, so that a failure names the widget.
    const auto add = [&texts](const QObject* object, const char* what, const QString& text) {
        if (!text.isEmpty())
            texts.append({object->objectName() + QLatin1Char('.') + QLatin1String(what), text});
    };
    // findChildren goes down through all levels but leaves out the window itself, hence the
    // prepend.
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        // A child widget's title is not shown, so it counts for top-level windows alone.
        add(widget, "windowTitle", widget->isWindow() ? widget->windowTitle() : QString());
        add(widget, "toolTip", widget->toolTip());
        add(widget, "accessibleName", widget->accessibleName());
        if (auto* label = qobject_cast<QLabel*>(widget))
            add(widget, "text", label->text());
        // The base class takes in push buttons, radio buttons and check boxes alike.
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            add(widget, "text", button->text());
        if (auto* group = qobject_cast<QGroupBox*>(widget))
            add(widget, "title", group->title());
        for (QAction* action : widget->actions())
            add(action, "text", action->text());
    }
    return texts;
}

// Every ampersand goes, so "&Schließen" becomes "Schließen"; a doubled one, which stands for a
// literal ampersand, would vanish too.
QString withoutMnemonic(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

// The texts of the message window, one for each time it is shown.
QStringList timedMessages;

// Installed as the message window's accessibility hook. It is a plain function without a capture,
// which is why the texts gather in a global list that a test must clear first. Events from other
// objects are ignored.
void TimedMessageShown(QAccessibleEvent* alert)
{
    if (auto* window = qobject_cast<MessageWindow*>(alert->object()))
        timedMessages << window->messageText->text();
}

}  // namespace

// All tests share one set of windows, opened once in initTestCase, while each test gets a folder
// of its own. A chosen option therefore outlives its test, and tests that choose another one go
// back to Find in Files at their end.
class TranslatedWindowsTest : public QObject {
    Q_OBJECT

private:
    // The windows are given a pointer to this recorder. It is declared before them, so it is
    // destroyed after them.
    RecordingDialogs dialogs;
    // Holds the settings and is also where the main window stands between tests, when the test's
    // own folder is deleted.
    TempFolder settings;
    std::unique_ptr<ProgramWindows> windows;
    std::unique_ptr<TempFolder> folder;
    // Points into kExpected; null until initTestCase has found the row for the locale.
    const Expected* expected = nullptr;





    void typeLabel(const QString& label)
    {
        typeInto(windows->main->labelBox->lineEdit(), label);
        QCOMPARE(windows->main->labelBox->currentText(), label);
    }

    // Sends key events instead of calling setText, so the field reacts as it does to a user's
    // typing. The old text is selected and deleted first; otherwise the new one would be added to
    // it.
    void typeInto(QLineEdit* edit, const QString& value)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, value);
    }

private slots:
    void initTestCase()
    {
        // QApplication has set the process's locale from the environment; a locale
        // that is not installed leaves it at C.
        const QByteArray wanted = qgetenv("LC_ALL");
        // A null second argument asks for the locale in force without changing it.
        const char* messages = std::setlocale(LC_MESSAGES, nullptr);
        // With LC_ALL unset, wanted is empty and differs from "C", so the test is skipped. A skip
        // in initTestCase skips the whole class.
        if (messages == nullptr || QByteArray(messages) != wanted)
            QSKIP(qPrintable(QStringLiteral("the locale %1 is not installed (tools/generate-locales.sh makes it)")
                                 .arg(QString::fromLatin1(wanted))));
        // "de_DE.UTF-8" starts with "de" and picks the first row, "fi_FI.UTF-8" the second.
        for (const Expected& row : kExpected) {
            if (wanted.startsWith(row.language))
                expected = &row;
        }
        // LC_ALL=C gets this far, since it does match the locale in force, and then fails here
        // instead of being skipped.
        QVERIFY2(expected, "the test runs under a locale with a shipped translation");
        const QString qtBase = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_")
            + QLatin1String(expected->language) + QStringLiteral(".qm");
        // Looked for before the translations are installed, so that a missing package skips the
        // test instead of failing the qtBase check below.
        if (!QFile::exists(qtBase))
            QSKIP(qPrintable(qtBase + QStringLiteral(" is missing (Debian package qt6-translations-l10n)")));

        // Comes before ShowMainWindow, so that captions set while the windows are built are
        // already translated.
        const InstalledTranslations installed = InstallTranslations(*qApp);
        QVERIFY2(installed.language.startsWith(QLatin1String(expected->language)), qPrintable(installed.language));
        QVERIFY(installed.qtBase);

        vantor::UseSystemLocale();
        ShowMainWindow(windows, &dialogs, settings.path());
    }

    void cleanupTestCase()
    {
        // The windows go first, while the dialogs they may call are still registered; then the
        // recorder is unregistered before it is destroyed with this object.
        windows.reset();
        SetDialogs(nullptr);
    }

    void init()
    {
        dialogs.clear();
        folder = std::make_unique<TempFolder>();
        // The folder is still empty here, so a test that writes files has to call RefreshList
        // before it looks at the list.
        OpenFolder(*windows->main, folder->path());
        typeLabel(QStringLiteral("*.*"));
    }

    void cleanup()
    {
        // Stands before the check below, because a failing QVERIFY2 returns at once and would
        // leave the hook in place for the next test.
        SetMessageAccessibilityUpdateForTesting(nullptr);
        // An error that a test provokes on purpose must be cleared by that test. front() is
        // reached only when there is an error, as it is undefined on an empty vector.
        QVERIFY2(dialogs.errors.empty(), dialogs.errors.empty() ? "" : dialogs.errors.front().c_str());
        // Moves the window out of the test's folder before that folder is deleted.
        OpenFolder(*windows->main, settings.path());
        folder.reset();
    }

    void captionsAreTranslated()
    {
        QCOMPARE(windows->main->optionButton(Option::FindInFiles)->text(), text(expected->findInFiles));
        QCOMPARE(windows->main->closeButton->text(), text(expected->close));
        QCOMPARE(windows->main->optionGroup->title(), text(expected->options));
        // The caption above the search field depends on the option, so the option must be chosen
        // before the caption is read.
        Choose(windows->main->optionButton(Option::FileNameGroup));
        QCOMPARE(windows->main->searchCaption->text(), text(expected->groupCaption));
        QCOMPARE(windows->main->searchField->accessibleName(), text(expected->groupCaption));
        Choose(windows->main->optionButton(Option::FindInFiles));
        QCOMPARE(windows->copyWindow->windowTitle(), text(expected->copyWindow));
    }

    // Every button says what its accessible name says, in one word, and its text
    // and icon fit it without touching the next button.
    void buttonsReadAsTheyAreNamed()
    {
        // In their order from left to right: the overlap check below compares each button with the
        // next one in this array.
        QPushButton* const buttons[] = {windows->main->closeButton, windows->main->undoButton,
                                        windows->main->selectAllButton, windows->main->jobsButton,
                                        windows->main->okButton};
        QCOMPARE(QString(windows->main->undoButton->text()).remove(QLatin1Char('&')),
                 windows->main->undoButton->accessibleName());
        for (std::size_t i = 0; i < std::size(buttons); ++i) {
            QPushButton* button = buttons[i];
            const QString shown = QString(button->text()).remove(QLatin1Char('&'));
            // The text and the icon beside it, inside the button's frame (a clipped
            // text loses its last letters there).
            const int iconWidth = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
            // The frame counts on both sides and is taken as at least 4 pixels: a frame width of 1
            // gives 2, which becomes 4. A 50-pixel text beside a 16-pixel icon then needs 50 + 20
            // + 4 = 74.
            const int frame = 2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
            const int needed = button->fontMetrics().horizontalAdvance(shown) + iconWidth + std::max(frame, 4);
            QVERIFY2(needed <= button->width(),
                     qPrintable(QStringLiteral("%1 needs %2 px, has %3").arg(shown).arg(needed).arg(button->width())));
            // right() is the last pixel column inside the button, so 99 beside a left edge of 100
            // passes and 100 beside 100 fails. The last button has no neighbour to compare.
            if (i + 1 < std::size(buttons))
                QVERIFY2(button->geometry().right() < buttons[i + 1]->geometry().left(), qPrintable(shown));
        }
    }

    // No window keeps an English text that the translation words otherwise.
    void noEnglishLeftInAnyWindow()
    {
        const QSet<QString> english = TranslatedSources(expected->language);
        // Shows that the file was read; with an empty set the loop below would pass whatever the
        // windows show.
        QVERIFY(english.contains(QStringLiteral("Find in Files")));
        for (QWidget* window : std::initializer_list<QWidget*>{windows->main, windows->replaceDialog, windows->viewer, windows->copyWindow, windows->messageWindow}) {
            QVERIFY(window);
            // Whole texts are compared, mnemonic included, so an English word inside a longer text
            // is not noticed.
            for (const auto& [where, shown] : ShownTexts(window))
                QVERIFY2(!english.contains(shown), qPrintable(where + QStringLiteral(": ") + shown));
        }
    }

    // The plural of the language and the locale's decimal separator.
    void summaryLineFollowsTheLocale()
    {
        // The empty file raises the count to two and adds nothing to the size.
        folder->write("a.txt", "");
        const std::string big = folder->write("b.bin", "");
        std::filesystem::resize_file(big, 1234000);   // sparse: 1234 KB, shown as 1.2 MB
        RefreshList(*windows->main);
        QCOMPARE(windows->main->summaryLabel->text(), text(expected->twoFiles));
    }

    // A run's summary is translated; the found line and its file name are not.
    void resultLinesKeepTheFilesText()
    {
        folder->write("Bericht.txt", "Found the key here\n");
        RefreshList(*windows->main);
        Choose(windows->main->optionButton(Option::FindInFiles));
        typeInto(windows->main->searchField, QStringLiteral("key"));
        PressOk(*windows->main);
        // The found line comes first, then the name of its file, then the summary in the singular.
        QCOMPARE(windows->viewer->lines(), QStringList({QStringLiteral("Found the key here"), QStringLiteral("Bericht.txt"),
                                              text(expected->oneLineFound)}));
    }

    // Over two files or more the files are searched ahead on other threads; what
    // each search says reaches the message window in the language all the same.
    void numberOfLineOverSeveralFilesSpeaksTheLanguage()
    {
        // One file with the text and one without, so that both outcomes of a search are reported,
        // followed by the message for the whole run.
        folder->write("a.txt", "the key\n");
        folder->write("b.txt", "nothing\n");
        RefreshList(*windows->main);
        Choose(windows->main->optionButton(Option::NumberOfLine));
        typeInto(windows->main->searchField, QStringLiteral("key"));
        timedMessages.clear();
        SetMessageAccessibilityUpdateForTesting(&TimedMessageShown);
        PressOk(*windows->main);
        QCOMPARE(timedMessages, QStringList({text(expected->searchFinished), text(expected->stringNotFound),
                                             text(expected->taskPerformed)}));
        // The viewer shows the line number and the line; the file without a match adds nothing.
        QCOMPARE(windows->viewer->lines(), QStringList({QStringLiteral("1: the key")}));
        Choose(windows->main->optionButton(Option::FindInFiles));
    }

    void theRunsQuestionIsTranslated()
    {
        folder->write("NAME.TXT", "");
        RefreshList(*windows->main);
        Choose(windows->main->optionButton(Option::LowerCaseNames));
        // The run is answered with No, so the question and its list are recorded and the file must
        // still be called NAME.TXT afterwards.
        dialogs.answers = {false};
        PressOk(*windows->main);
        QCOMPARE(dialogs.questions, std::vector<std::string>{expected->question});
        QCOMPARE(dialogs.lists.size(), std::size_t(1));
        QCOMPARE(dialogs.lists[0].first, std::string(expected->heading));
        QCOMPARE(dialogs.lists[0].second, std::vector<std::string>{"NAME.TXT \u2192 name.txt"});
        QCOMPARE(windows->main->fileList->names(), std::vector<std::string>{"NAME.TXT"});
        Choose(windows->main->optionButton(Option::FindInFiles));
    }

    // The date picker and the date listing write a date alike, in the locale's
    // order with a four-digit year.
    void pickerAndListingShareTheDateFormat()
    {
        // The day and the month differ, so swapping them in one of the two texts would make the
        // comparison fail.
        QCOMPARE(windows->main->datePicker->date(), QDate(1999, 12, 2));
        const std::string listed = vantor::ShortDateText(vantor::DateTime{1999, 12, 2});
        QCOMPARE(windows->main->datePicker->text(), QString::fromStdString(listed));
        QVERIFY2(windows->main->datePicker->text().contains(QStringLiteral("1999")), qPrintable(windows->main->datePicker->text()));
    }

    // The listing printed to a PDF in the language's date format, with the printer's
    // own font: every size ends before its date begins, as the words' boxes that
    // pdftotext reads back show ("3 KB" ran into a German date before).
    void printedSizesAndDatesStandApart()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed (Debian package poppler-utils)");
        // One short and one long size, both expected in KB, and both dates in 2026: the checks
        // below find their words by "KB" and "2026".
        folder->write("alpha.txt", std::string(2500, 'a'));
        vantor::testing::SetLocalModificationTime(folder->file("alpha.txt"), 2026, 12, 28, 12, 0, 0);
        folder->write("Quarterly Summary 2026.txt", std::string(123456, 'q'));
        vantor::testing::SetLocalModificationTime(folder->file("Quarterly Summary 2026.txt"), 2026, 12, 16, 12, 0, 0);
        RefreshList(*windows->main);
        // Gives the recorder the file to print to; pdftotext reads the same path afterwards.
        dialogs.pdfPath = QString::fromStdString(folder->file("listing.pdf"));
        Choose(windows->main->optionButton(Option::PrintNames));
        QCOMPARE(dialogs.printDialogs, 1);
        QProcess pdftotext;
        // With -bbox the output is XHTML with one <word> element for each word and its edges as
        // attributes; "-" sends it to standard output.
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), dialogs.pdfPath, QStringLiteral("-")});
        QVERIFY(pdftotext.waitForFinished(30000));
        // The words of each line, left to right, with their left and right edges.
        struct Word {
            double left, right;
            QString text;
        };
        std::map<int, std::vector<Word>> lines;
        QXmlStreamReader xml(pdftotext.readAllStandardOutput());
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("word")) {
                // Taken before readElementText, which moves the reader on past the start tag and
                // its attributes.
                const auto attributes = xml.attributes();
                const Word word{attributes.value(QLatin1String("xMin")).toDouble(),
                                attributes.value(QLatin1String("xMax")).toDouble(), QString()};
                const int line = qRound(attributes.value(QLatin1String("yMin")).toDouble());
                lines[line].push_back({word.left, word.right, xml.readElementText()});
            }
        }
        int checked = 0;
        for (const auto& [top, words] : lines) {
            // Written as i + 1 < size because size() - 1 would wrap around for an empty line. A
            // "KB" at the end of a line is not checked here, but the count below then falls short.
            for (std::size_t i = 0; i + 1 < words.size(); ++i) {
                if (words[i].text != QLatin1String("KB"))
                    continue;
                const Word& date = words[i + 1];
                QVERIFY2(date.text.contains(QStringLiteral("2026")), qPrintable(date.text));
                // Asks for a gap of more than 2 points: with KB ending at 300, a date at 302.5
                // passes and one at 302 fails.
                QVERIFY2(words[i].right + 2 < date.left,
                         qPrintable(QStringLiteral("KB ends at %1, %2 begins at %3").arg(words[i].right).arg(date.text).arg(date.left)));
                ++checked;
            }
        }
        // One size for each file. Without this count the test would pass if no "KB" were found at
        // all.
        QCOMPARE(checked, 2);
        Choose(windows->main->optionButton(Option::FindInFiles));
    }

    // The system's reason in the program's words, never the C library's English.
    void errorTextsAreInOneLanguage()
    {
        // The error is thrown directly with the code for a denied permission, so no file is
        // touched and the result does not depend on the rights of the user running the test.
        RunGuarded([] { throw vantor::FileCreateError("/nowhere/x.txt", vantor::SystemErrorFromCode(EACCES)); });
        QCOMPARE(dialogs.errors, std::vector<std::string>{expected->errorText});
        // Expected here, so it is taken away before cleanup, which fails on any recorded error.
        dialogs.errors.clear();
    }

    // Qt's own message box buttons come from Qt's translation.
    void qtsYesAndNoAreTranslated()
    {
        QStringList buttons;
        QString title;
        QString shown;
        // Reads the box and then clicks No, which ends askYesNo below. It returns false while no
        // message box is up, so that the timer tries again.
        const auto answer = [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return false;
            title = box->windowTitle();
            shown = box->text();
            for (QAbstractButton* button : box->buttons())
                buttons << withoutMnemonic(button->text());
            box->button(QMessageBox::No)->click();
            return true;
        };
        // askYesNo blocks in the box's own event loop, so the box can be answered only from
        // something that loop runs, such as this timer. It must be started before the call.
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, [&] {
            if (answer())
                poll.stop();
        });
        poll.start();
        const std::string question = MessageString(vantor::Message{vantor::MessageKind::DeleteFilesQuestion, {}});
        // The real dialogs instead of the recorder, since the recorder shows no box whose buttons
        // could be read.
        QtDialogs real;
        QVERIFY(!real.askYesNo(question));
        // The order of the buttons depends on the platform's style, so both lists are sorted
        // before they are compared.
        buttons.sort();
        QStringList wanted{text(expected->yes), text(expected->no)};
        wanted.sort();
        QCOMPARE(buttons, wanted);
        QCOMPARE(title, text(expected->confirm));
        QCOMPARE(shown, QString::fromStdString(question));
    }
};

QTEST_MAIN(TranslatedWindowsTest)
#include "translated_windows.moc"
