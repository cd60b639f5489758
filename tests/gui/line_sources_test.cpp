// Where the result viewer's lines came from, under the user's edits: a table of
// insertions and removals around found lines, each undone and done again.
#include <QtTest>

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
