// Every message the core can give is worded in each shipped language, and in
// English exactly as the core words it; plural forms and the locale's decimal
// separator follow the language.
#include <QDir>
#include <QLocale>
#include <QTranslator>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <memory>
#include <map>

#include "app/MessageText.h"
#include "app/OptionTexts.h"
#include "app/Translations.h"
#include "run/WindowRunObserver.h"
#include "operations/Options.h"
#include "platform/SystemErrors.h"
#include "util/FolderSummary.h"
#include "util/Messages.h"

using vantor::Message;
using vantor::MessageKind;

namespace {

// Every language the build compiled a translation for; German and Finnish at least.
QStringList ShippedLanguages()
{
    // A language can have a file in several of the folders, so each name goes in once, in the
    // order found. The list is empty when no file matches the pattern.
    QStringList languages;
    for (const QString& folder : TranslationFolders()) {
        for (const QString& file : QDir(folder).entryList({QStringLiteral("vantor_*.qm")}, QDir::Files)) {
            // The prefix "vantor_" takes 7 characters and the suffix ".qm" 3: the 12 characters of
            // "vantor_de.qm" leave mid(7, 2), which is "de".
            const QString language = file.mid(7, file.size() - 7 - 3);
            if (!languages.contains(language))
                languages << language;
        }
    }
    return languages;
}

// A name that holds a place marker of its own: it must come through as it is.
const std::string kName = "Bericht %2 ä.txt";
// Differs from kName, so a text that lost one of its two arguments can't pass by showing the
// other. The space must survive as well.
const std::string kBackup = "/tmp/.vantor backup/f";

// One message of each kind, with every argument its wording can show.
std::vector<Message> OneOfEachKind()
{
    std::vector<Message> messages;
    for (int kind = 0; kind < vantor::kMessageKindCount; ++kind) {
        // The 3 is a plural count for most wordings, but for Skipped it is the number of the
        // reason. That is why the loop over the reasons further down passes over 3.
        Message message{static_cast<MessageKind>(kind), {kName, kBackup}, 3};
        message.systemError = vantor::SystemErrorFromCode(EACCES);
        if (message.kind == MessageKind::Plain)
            continue;   // already in the user's language
        messages.push_back(message);
        // Depends on the order of the enum: the kinds from 0 to TaskPerformed are the ones tried
        // in a cancelled form too. push_back stores a copy, so setting the flag afterwards leaves
        // the first message uncancelled.
        if (kind <= static_cast<int>(MessageKind::TaskPerformed)) {
            message.cancelled = true;
            messages.push_back(message);
        }
    }
    // A tree run's summaries with their skipped files, each reason, and the
    // message window's report of several.
    for (int kind = 0; kind <= static_cast<int>(MessageKind::TaskPerformed); ++kind) {
        // Here the texts are empty and the skipped count is set, which the first loop leaves
        // untouched. A new kind placed before TaskPerformed is picked up by both loops.
        Message summary{static_cast<MessageKind>(kind), {}, 3};
        summary.skipped = 2;
        messages.push_back(summary);
    }
    for (int reason = 0; reason < vantor::kSkipReasonCount; ++reason)
        if (reason != 3)   // the one above
            messages.push_back(Message{MessageKind::Skipped, {kName}, reason});
    // The texts alternate between a number and a name, 0 with kName and 9 with kBackup. The count
    // of 5 is larger than the two pairs listed.
    messages.push_back(Message{MessageKind::SkipReport, {"0", kName, "9", kBackup}, 5});
    // The I/O errors: without a file, and the ones with a text of their own.
    Message io{MessageKind::IoError, {}, 0};
    // EACCES is not repeated here, because the loop over the kinds gives its messages that code,
    // along with names.
    for (const int error : {EIO, ENOENT, EPERM}) {
        io.systemError = vantor::SystemErrorFromCode(error);
        messages.push_back(io);
    }
    return messages;
}

// The program's translation for a language, from the build tree.
std::unique_ptr<QTranslator> LoadTranslation(const QString& language)
{
    // The first folder that has the language wins. load() adds the ".qm" itself, so the name is
    // passed without it.
    auto translator = std::make_unique<QTranslator>();
    for (const QString& folder : TranslationFolders()) {
        if (translator->load(QStringLiteral("vantor_") + language, folder))
            return translator;
    }
    // Null means that no folder had a file that could be loaded; use() turns this into a test
    // failure.
    return nullptr;
}

}  // namespace

class MessageTextsTest : public QObject {
    Q_OBJECT

private:
    // The application keeps only a bare pointer to an installed translator, so this member has to
    // own it for as long as it is installed.
    std::unique_ptr<QTranslator> translator_;

    // Makes the given language the active one; an empty name goes back to the untranslated
    // English. Only the words change here: the number format comes from the default QLocale, which
    // a test sets separately.
    void use(const QString& language)
    {
        // The old translator leaves the application before it is destroyed. With one installed at
        // a time, a text missing from the new language falls back to English and not to the
        // language used before.
        if (translator_)
            QCoreApplication::removeTranslator(translator_.get());
        translator_.reset();
        if (language.isEmpty())
            return;
        translator_ = LoadTranslation(language);
        QVERIFY2(translator_, qPrintable(QStringLiteral("no vantor_%1.qm in %2").arg(language, TranslationFolders().join(u' '))));
        QVERIFY(QCoreApplication::installTranslator(translator_.get()));
    }

private slots:
    void cleanup()
    {
        // QtTest calls cleanup() after each data row as well as after each plain test, also when a
        // check failed. So the next row starts in English, which the comparisons with the English
        // texts depend on.
        use(QString());
        QLocale::setDefault(QLocale::c());
    }

    // Without a translation every text is the core's English, byte for byte.
    void englishIsTheCoresWording()
    {
        for (const Message& message : OneOfEachKind())
            QCOMPARE(MessageString(message), vantor::EnglishText(message));
        // OneOfEachKind() leaves Plain out, so it is checked here: its text comes back unchanged,
        // with the "%2" still in it.
        QCOMPARE(MessageString(Message{MessageKind::Plain, {kName}}), kName);
        // Untranslated texts have no plural forms, hence "1 files" for a count of one.
        QCOMPARE(FileListSummary(1, 2), QStringLiteral("1 files  (2 KB)"));
        // The values sit at the edges of the format: 999 and 1000 where the unit changes, 1250 and
        // 1350 halfway between two tenths of the next unit, and 999949 and 999950 on either side
        // of the point where 999.9 rounds up to 1000.0.
        for (const std::int64_t kiloBytes : {0LL, 999LL, 1000LL, 1250LL, 1350LL, 999949LL, 999950LL, 12345678LL})
            QCOMPARE(ShownSizeText(kiloBytes).toStdString(), vantor::FolderSizeText(kiloBytes));
        // The "%2" inside kName must not be taken for the place of one of the two numbers.
        QCOMPARE(ProgressLine(12, 345, kName).toStdString(), "12 of 345 files: " + kName);
        // With an empty name the colon goes too, not just the name.
        QCOMPARE(ProgressLine(1, 1, {}), QStringLiteral("1 of 1 files"));
        // Without a translation the text is what strerror() gives, which is in the encoding of the
        // C locale and so is read with fromLocal8Bit.
        for (const int error : {EACCES, ENOENT, ENOSPC, EHOSTDOWN})
            QCOMPARE(SystemErrorText(vantor::SystemErrorFromCode(error)), QString::fromLocal8Bit(std::strerror(error)));
    }

    void everyKindHasATextInEachLanguage_data()
    {
        QTest::addColumn<QString>("language");
        const QStringList languages = ShippedLanguages();
        // Without this check a build that compiled no translations would have no rows to run, and
        // a missing language would go unnoticed.
        QVERIFY2(languages.contains(QStringLiteral("de")) && languages.contains(QStringLiteral("fi")),
                 qPrintable(languages.join(u' ')));
        for (const QString& language : languages)
            QTest::newRow(qPrintable(language)) << language;
    }

    void everyKindHasATextInEachLanguage()
    {
        QFETCH(QString, language);
        const std::vector<Message> messages = OneOfEachKind();
        // The English texts have to be collected before use() installs the language; afterwards
        // MessageText() would give the translation, and there would be nothing to compare with.
        std::vector<QString> english;
        for (const Message& message : messages)
            english.push_back(MessageText(message));
        use(language);
        // Maps each translated text to the English one it was first seen for.
        std::map<QString, QString> seen;
        for (std::size_t i = 0; i < messages.size(); ++i) {
            const QString text = MessageText(messages[i]);
            const QString what = QStringLiteral("%1: %2").arg(static_cast<int>(messages[i].kind)).arg(english[i]);
            // Qt returns the source text when a translation is missing, so a text equal to the
            // English one counts as untranslated.
            QVERIFY2(text != english[i], qPrintable(what));
            // Texts that differ in English differ in the translation too.
            const auto [known, added] = seen.emplace(text, english[i]);
            // emplace() keeps an existing entry and returns it. If "A" and "B" were both
            // translated as "X", the second would find "X" stored with "A" and fail; two messages
            // that read the same in English may share a translation.
            QVERIFY2(added || known->second == english[i], qPrintable(QStringLiteral("worded like another text: ") + what));
            // Names, paths and numbers come through untouched.
            for (const QString& argument : {QString::fromStdString(kName), QString::fromStdString(kBackup)}) {
                // Many wordings leave out one or both names, so an argument is only required where
                // the English text shows it.
                if (english[i].contains(argument))
                    QVERIFY2(text.contains(argument), qPrintable(what + QStringLiteral(" -> ") + text));
            }
        }
        // The option buttons, their hints, the text field's captions and the undo's
        // wording.
        for (const vantor::OptionDescription& option : vantor::OptionTable()) {
            for (const char* english :
                 {option.button.caption, option.button.hint, vantor::TextInputCaption(option.needs.text)}) {
                // A null pointer means the option has no such text, so there is nothing to
                // translate. On failure the English text itself is printed, which names the
                // missing entry.
                if (english != nullptr)
                    QVERIFY2(OptionText(english) != QLatin1String(english), english);
            }
            // The singular and the plural are two separate source texts here, looked up in the
            // context "Undo", so each needs a translation of its own.
            for (const char* english : {option.undo.one, option.undo.many}) {
                if (english != nullptr)
                    QVERIFY2(QCoreApplication::translate("Undo", english) != QLatin1String(english), english);
            }
        }
        // The common system errors have the program's own text.
        for (const int error : {EACCES, ENOENT, ENOSPC, EROFS, EEXIST, EISDIR, EIO})
            QVERIFY2(SystemErrorText(vantor::SystemErrorFromCode(error)) != QString::fromLocal8Bit(std::strerror(error)),
                     std::strerror(error));
    }

    void pluralForms_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        // The expected texts hold letters such as "ö" and "ä" and are read as UTF-8; the language
        // codes are plain ASCII. The kind travels as an int and is cast back in the test.
        const auto row = [](const char* name, const char* language, MessageKind kind, int count, const char* expected) {
            QTest::newRow(name) << QString::fromLatin1(language) << static_cast<int>(kind) << count
                                << QString::fromUtf8(expected);
        };
        row("de one line", "de", MessageKind::LinesFound, 1, "1 Zeile gefunden");
        row("de two lines", "de", MessageKind::LinesFound, 2, "2 Zeilen gefunden");
        // Zero takes the plural in German, so only a count of exactly one gives "Datei".
        row("de no files", "de", MessageKind::FilesFound, 0, "0 Dateien gefunden");
        row("de one copied", "de", MessageKind::FilesCopied, 1, "* 1 Datei kopiert *");
        row("fi one line", "fi", MessageKind::LinesFound, 1, "1 rivi löytyi");
        row("fi five lines", "fi", MessageKind::LinesFound, 5, "5 riviä löytyi");
        row("fi one file", "fi", MessageKind::FilesFound, 1, "1 tiedosto löytyi");
        // Finnish goes by the whole number and not its last digit: 21 takes the same form as 5,
        // not that of 1.
        row("fi 21 copied", "fi", MessageKind::FilesCopied, 21, "* 21 tiedostoa kopioitu *");
    }

    void pluralForms()
    {
        QFETCH(QString, language);
        QFETCH(int, kind);
        QFETCH(int, count);
        QFETCH(QString, expected);
        use(language);
        QCOMPARE(MessageText(Message{static_cast<MessageKind>(kind), {}, count}), expected);
    }

    // A locale without a translation writes sizes as English does, with a point,
    // whatever its own decimal separator.
    void untranslatedLocalesKeepThePoint_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("fr_FR") << QStringLiteral("fr_FR");
        QTest::newRow("ru_RU") << QStringLiteral("ru_RU");
        QTest::newRow("pt_BR") << QStringLiteral("pt_BR");
    }

    void untranslatedLocalesKeepThePoint()
    {
        QFETCH(QString, locale);
        // Only the default locale changes and use() is not called, so English words meet a locale
        // that writes a comma.
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));   // the fault would show
        QCOMPARE(FileListSummary(4, 1600000), QStringLiteral("4 files  (1.6 GB)"));
        // 1250 KB is 1.25 MB, shown with one decimal as 1.2. The steps between units are 1000, not
        // 1024.
        QCOMPARE(FileListSummary(1, 1250), QStringLiteral("1 files  (1.2 MB)"));
    }

    // The summary line, the progress and the confirmation's list in the locale's
    // words and numbers.
    void listsAndSizes_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("oneFile");
        QTest::addColumn<QString>("twoFiles");
        QTest::addColumn<QString>("progress");
        QTest::addColumn<QString>("renames");
        QTest::addColumn<QString>("deletions");
        QTest::newRow("de") << QStringLiteral("de") << QStringLiteral("1 Datei  (1,2 MB)")
                            << QStringLiteral("2 Dateien  (999 KB)") << QStringLiteral("1 von 2 Dateien: a.txt")
                            << QStringLiteral("1 Name ändert sich, 2 bleiben (Name vergeben):")
                            << QStringLiteral("1 Datei:");
        QTest::newRow("fi") << QStringLiteral("fi") << QStringLiteral("1 tiedosto  (1,2 Mt)")
                            << QStringLiteral("2 tiedostoa  (999 kt)") << QStringLiteral("1/2 tiedostoa: a.txt")
                            << QStringLiteral("1 nimi muuttuu, 2 pysyy (nimi varattu):")
                            << QStringLiteral("1 tiedosto:");
    }

    void listsAndSizes()
    {
        QFETCH(QString, language);
        use(language);
        // Both calls are needed: the translation supplies the words and units, the default locale
        // the comma in "1,2".
        QLocale::setDefault(QLocale(language));
        QTEST(FileListSummary(1, 1250), "oneFile");
        QTEST(FileListSummary(2, 999), "twoFiles");
        QTEST(ProgressLine(1, 2, "a.txt"), "progress");
        vantor::RunPreview preview;
        // The third value marks a new name that is already taken. One rename is free and two
        // clash, which gives the 1 and the 2 in the expected heading.
        preview.renames = {{"a", "b", false}, {"c", "d", true}, {"e", "f", true}};
        QTEST(QString::fromStdString(PreviewListOf(preview).heading), "renames");
        const PreviewList list = PreviewListOf(preview);
        // The input order is a, c, e; the clashing c moves ahead of a, which ends up in row 2.
        QCOMPARE(list.rows[0].cells[0], std::string("c"));   // the clashes first
        // A clashing row adds a note in brackets after the new name. Its wording depends on the
        // language, so only the part before it is compared; a free row, checked next, has the bare
        // name.
        QVERIFY(QString::fromStdString(list.rows[0].cells[1]).startsWith(QStringLiteral("d  (")));
        QCOMPARE(list.rows[2].cells, (std::vector<std::string>{"a", "b"}));
        QCOMPARE(list.columns.size(), std::size_t(2));
        QVERIFY(list.columns[0] != "Old name");
        // A fresh preview without renames, so that the heading can only come from the deletion.
        vantor::RunPreview deletions;
        deletions.deletions = {"x"};
        QTEST(QString::fromStdString(PreviewListOf(deletions).heading), "deletions");
    }
};

QTEST_MAIN(MessageTextsTest)
#include "message_texts_test.moc"
