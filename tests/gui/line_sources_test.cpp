// Where the result viewer's lines came from, under the user's edits: a table of
// insertions and removals around found lines, each undone and done again; and
// lines appended a batch at a time, which must come out as appended one by one.
#include <QtTest>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "widgets/LineStore.h"

Q_DECLARE_METATYPE(TextPosition)

namespace {

// The store's lines as "text@line" (the found line's number) or "text@-" (no source).
QString Describe(const LineStore& store)
{
    QStringList parts;
    for (qsizetype i = 0; i < store.lineCount(); ++i) {
        const LineSource source = store.sourceOf(i);
        parts << store.line(i) + QLatin1Char('@')
                + (source.valid() ? QString::number(source.line) : QStringLiteral("-"));
    }
    return parts.join(QLatin1Char('|'));
}

// alpha, beta and gamma found at lines 10, 20 and 30 of one file.
void Fill(LineStore& store)
{
    store.clear();
    const std::uint32_t file = store.addSourceFile(QStringLiteral("/data/found.txt"));
    store.appendLine(std::string_view("alpha"), LineSource{file, 10});
    store.appendLine(std::string_view("beta"), LineSource{file, 20});
    store.appendLine(std::string_view("gamma"), LineSource{file, 30});
}

const char kFilled[] = "alpha@10|beta@20|gamma@30";

}  // namespace

class LineSourcesTest : public QObject {
    Q_OBJECT

private slots:
    void edits_data()
    {
        QTest::addColumn<bool>("insert");
        QTest::addColumn<TextPosition>("from");
        QTest::addColumn<TextPosition>("to");   // removals only
        QTest::addColumn<QString>("text");      // insertions only
        QTest::addColumn<QString>("expected");
        const auto insert = [](const char* name, TextPosition at, const char* text, const char* expected) {
            QTest::newRow(name) << true << at << TextPosition{} << QString::fromUtf8(text) << QString::fromUtf8(expected);
        };
        const auto remove = [](const char* name, TextPosition from, TextPosition to, const char* expected) {
            QTest::newRow(name) << false << from << to << QString() << QString::fromUtf8(expected);
        };
        insert("typing inside a found line", {0, 2}, "ZZ", "alZZpha@10|beta@20|gamma@30");
        insert("Enter at a found line's start", {1, 0}, "\n", "alpha@10|@-|beta@20|gamma@30");
        insert("Enter inside a found line", {1, 2}, "\n", "alpha@10|be@20|ta@-|gamma@30");
        insert("a typed line after a found line", {0, 5}, "\nnew", "alpha@10|new@-|beta@20|gamma@30");
        insert("two lines pasted before a found line", {1, 0}, "p\nq\n", "alpha@10|p@-|q@-|beta@20|gamma@30");
        insert("a line typed after the last", {2, 5}, "\nlast", "alpha@10|beta@20|gamma@30|last@-");
        insert("non-ASCII typed at a start", {2, 0}, "\u00e4\u00df", "alpha@10|beta@20|\u00e4\u00dfgamma@30");
        remove("Backspace at a found line's start", {0, 5}, {1, 0}, "alphabeta@10|gamma@30");
        remove("a whole found line", {1, 0}, {2, 0}, "alpha@10|gamma@30");
        remove("from inside one found line into another", {0, 2}, {2, 3}, "alma@10");
        remove("from a line's start into the next", {0, 0}, {1, 2}, "ta@20|gamma@30");
        remove("the end of the last line", {2, 3}, {2, 5}, "alpha@10|beta@20|gam@30");
        remove("everything", {0, 0}, {2, 5}, "");
    }

    void edits()
    {
        QFETCH(bool, insert);
        QFETCH(TextPosition, from);
        QFETCH(TextPosition, to);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        LineStore store;
        Fill(store);
        if (insert)
            store.insertText(from, text);
        else
            store.removeText(from, to);
        QCOMPARE(Describe(store), expected);
        store.undo();
        QCOMPARE(Describe(store), QString::fromLatin1(kFilled));
        store.redo();
        QCOMPARE(Describe(store), expected);
    }

    // A typed line joined to a found line and split off again, step by step.
    void stepsUndoneInTurn()
    {
        LineStore store;
        Fill(store);
        store.insertText({2, 5}, QStringLiteral("\n"), LineStore::Merge::No);
        store.insertText({3, 0}, QStringLiteral("x"), LineStore::Merge::Typing);
        QCOMPARE(Describe(store), QStringLiteral("alpha@10|beta@20|gamma@30|x@-"));
        store.removeText({2, 5}, {3, 0}, LineStore::Merge::Typing);   // Backspace
        QCOMPARE(Describe(store), QStringLiteral("alpha@10|beta@20|gammax@30"));
        store.removeText({1, 4}, {2, 0}, LineStore::Merge::Typing);   // Backspace again
        QCOMPARE(Describe(store), QStringLiteral("alpha@10|betagammax@20"));
        store.undo();
        QCOMPARE(Describe(store), QStringLiteral("alpha@10|beta@20|gammax@30"));
        store.undo();
        QCOMPARE(Describe(store), QStringLiteral("alpha@10|beta@20|gamma@30|x@-"));
        while (store.canUndo())
            store.undo();
        QCOMPARE(Describe(store), QString::fromLatin1(kFilled));
    }

    // Lines added after the user's edits keep their own sources, and undoing the
    // edits leaves them alone.
    void linesAppendedAfterAnEdit()
    {
        LineStore store;
        Fill(store);
        store.insertText({0, 0}, QStringLiteral("typed\n"));
        const std::uint32_t other = store.addSourceFile(QStringLiteral("/data/other.txt"));
        store.appendLine(std::string_view("delta"), LineSource{other, 7});
        QCOMPARE(Describe(store), QStringLiteral("typed@-|alpha@10|beta@20|gamma@30|delta@7"));
        QCOMPARE(store.sourceFile(store.sourceOf(4).file), QStringLiteral("/data/other.txt"));
        QCOMPARE(store.sourceFile(store.sourceOf(1).file), QStringLiteral("/data/found.txt"));
        store.undo();
        QCOMPARE(Describe(store), QStringLiteral("alpha@10|beta@20|gamma@30|delta@7"));
    }

    // A store without sources keeps none, whatever is typed, and clearing drops them.
    void noSources()
    {
        LineStore store;
        store.appendLine(std::string_view("summary"));
        store.insertText({0, 0}, QStringLiteral("a\nb\n"));
        QCOMPARE(Describe(store), QStringLiteral("a@-|b@-|summary@-"));
        Fill(store);
        store.clear();
        store.appendLine(std::string_view("again"));
        QCOMPARE(Describe(store), QStringLiteral("again@-"));
        QCOMPARE(store.sourceFileCount(), 0u);
    }

    // Batches as the run hands them over, against the same lines appended one by
    // one: the text, the character count, offsets and every line's source agree.
    // The lines cross the store's 2 MB blocks, one is longer than a quarter of a
    // block, and some take the slow way (beyond ASCII, a line break inside).
    void batchesAgreeWithLineByLine_data()
    {
        QTest::addColumn<int>("batchLines");
        QTest::addColumn<bool>("sourced");
        QTest::addColumn<bool>("plainOnly");
        for (const int lines : {1, 7, 2000, 100000}) {
            for (const bool sourced : {false, true}) {
                for (const bool plainOnly : {false, true}) {
                    const QByteArray name = QByteArray::number(lines) + (sourced ? " sourced" : " no sources")
                                            + (plainOnly ? " ASCII" : " mixed");
                    QTest::newRow(name.constData()) << lines << sourced << plainOnly;
                }
            }
        }
    }

    void batchesAgreeWithLineByLine()
    {
        QFETCH(int, batchLines);
        QFETCH(bool, sourced);
        QFETCH(bool, plainOnly);
        std::vector<std::string> lines;
        std::vector<LineSource> sources;
        for (int i = 0; i < 6000; ++i) {
            std::string line = "line " + std::to_string(i) + ' ' + std::string(static_cast<std::size_t>(i % 900), 'x');
            if (!plainOnly && i % 997 == 3)
                line += "\xc3\xa4 \xe6\x97\xa5";   // a UTF-8 \u00e4 and a CJK character
            if (!plainOnly && i == 2500)
                line = "two\nlines";
            if (i % 1500 == 0)
                line = "";
            if (i == 4000)
                line = std::string(600 * 1024, 'L');   // more than a quarter of a block
            lines.push_back(line);
            // Line numbers past 32 bits and below zero (Find in Files' k-th line) survive.
            const std::int64_t number = i % 3 == 0 ? -(i + 1) : (std::int64_t{1} << 40) + i;
            sources.push_back(LineSource{static_cast<std::uint32_t>(1 + i / 1000), number, i % 2 == 1});
        }
        sources[10] = LineSource{};   // a line without a source among them

        LineStore oneByOne;
        LineStore batched;
        for (int file = 1; file <= 6; ++file) {
            oneByOne.addSourceFile(QStringLiteral("/data/f%1").arg(file));
            batched.addSourceFile(QStringLiteral("/data/f%1").arg(file));
        }
        for (std::size_t i = 0; i < lines.size(); ++i)
            oneByOne.appendLine(lines[i], sourced ? sources[i] : LineSource{});
        for (std::size_t first = 0; first < lines.size(); first += static_cast<std::size_t>(batchLines)) {
            const std::size_t after = std::min(lines.size(), first + static_cast<std::size_t>(batchLines));
            std::string text;
            std::vector<std::size_t> ends;
            for (std::size_t i = first; i < after; ++i) {
                text += lines[i];
                ends.push_back(text.size());
            }
            std::vector<LineSource> batchSources;
            if (sourced)
                batchSources.assign(sources.begin() + static_cast<std::ptrdiff_t>(first),
                                    sources.begin() + static_cast<std::ptrdiff_t>(after));
            batched.appendLines(text, ends, batchSources);
        }

        QCOMPARE(batched.lineCount(), oneByOne.lineCount());
        QCOMPARE(batched.characterCount(), oneByOne.characterCount());
        QCOMPARE(batched.lines(), oneByOne.lines());
        for (qsizetype i = 0; i < oneByOne.lineCount(); ++i) {
            if (batched.sourceOf(i) != oneByOne.sourceOf(i))
                QFAIL(qPrintable(QStringLiteral("line %1: source %2 against %3").arg(i)
                                     .arg(batched.sourceOf(i).line).arg(oneByOne.sourceOf(i).line)));
        }
        if (sourced) {
            QCOMPARE(batched.sourceOf(3).line, std::int64_t{-4});
            QCOMPARE(batched.sourceOf(5).line, (std::int64_t{1} << 40) + 5);
            QVERIFY(batched.sourceOf(5).namesFile);
            QVERIFY(!batched.sourceOf(10).valid());
        }
        for (const qint64 offset : {qint64{0}, qint64{12345}, oneByOne.characterCount() / 2, oneByOne.characterCount()})
            QCOMPARE(batched.positionAt(offset), oneByOne.positionAt(offset));
        QCOMPARE(batched.offsetOf(batched.end()), batched.characterCount());
        // Edits after batches keep both stores alike.
        for (LineStore* store : {&oneByOne, &batched}) {
            store->insertText({4500, 2}, QStringLiteral("typed\n"));
            store->removeText({10, 0}, {12, 3});
        }
        QCOMPARE(batched.lines(), oneByOne.lines());
        QCOMPARE(batched.characterCount(), oneByOne.characterCount());
        for (qsizetype i = 0; i < oneByOne.lineCount(); ++i)
            QVERIFY(batched.sourceOf(i) == oneByOne.sourceOf(i));
    }

    // Sources keep their whole line number and the file-name mark at the limits.
    void sourcesKeepTheirLimits()
    {
        LineStore store;
        const std::uint32_t file = store.addSourceFile(QStringLiteral("/data/found.txt"));
        const std::vector<LineSource> kept = {
            {file, std::numeric_limits<std::int64_t>::max(), false},
            {file, std::numeric_limits<std::int64_t>::min(), true},
            {file, -1, true},
            {file, std::int64_t{0xFFFFFFFF}, false},
            {file, 0, true},
        };
        for (const LineSource& source : kept)
            store.appendLine(std::string_view("x"), source);
        for (std::size_t i = 0; i < kept.size(); ++i)
            QVERIFY2(store.sourceOf(static_cast<qsizetype>(i)) == kept[i], qPrintable(QString::number(i)));
    }

    // A text with a line break (a file name may hold one) gives each piece the source.
    void aLineBreakInsideAnAppendedLine()
    {
        LineStore store;
        const std::uint32_t file = store.addSourceFile(QStringLiteral("/data/a\nb"));
        store.appendLine(QStringLiteral("a\nb"), LineSource{file, 3, true});
        QCOMPARE(Describe(store), QStringLiteral("a@3|b@3"));
        QVERIFY(store.sourceOf(1).namesFile);
    }
};

QTEST_GUILESS_MAIN(LineSourcesTest)
#include "line_sources_test.moc"
