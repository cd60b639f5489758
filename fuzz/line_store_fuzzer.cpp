// The result viewer's line store under a fuzzed sequence of appends and edits,
// against the same edits on one plain string: after every step the store's text,
// its character count and its offsets agree with the string, and Undo and Redo
// bring back exactly the earlier and later texts.
//
// Input: first the appended lines (count, then each a FuzzedDataProvider string),
// then steps until the bytes run out: an operation (insert, remove, undo, redo),
// an offset and, for an insertion, pieces of a small alphabet that holds line
// breaks, a letter beyond ASCII and a surrogate pair.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzSupport.h"
#include "widgets/LineStore.h"

using namespace vantor::fuzz;

namespace {

void CheckSame(const LineStore& store, const QString& reference, const char* after)
{
    const QString text = store.text({}, store.end());
    Check(text == reference, after, text.toStdString() + " | expected | " + reference.toStdString());
    Check(store.characterCount() == reference.size(), "character count differs");
    const qsizetype lines = store.lineCount();
    Check(reference.isEmpty() ? lines <= 1 : lines == reference.count(QLatin1Char('\n')) + 1,
          "line count differs");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    LineStore store;
    QString reference;
    const int appended = input.ConsumeIntegralInRange<int>(0, 8);
    for (int i = 0; i < appended; ++i) {
        const std::string line = input.ConsumeRandomLengthString(64);
        const bool hadLines = store.lineCount() > 0;
        store.appendLine(std::string_view(line));
        // The store takes the process's 8-bit text (UTF-8 here) as QString does.
        const QString text = QString::fromLocal8Bit(line.data(), static_cast<qsizetype>(line.size()));
        reference += hadLines ? QLatin1Char('\n') + text : text;
        CheckSame(store, reference, "append");
    }
    Check(!store.canUndo(), "appending made an undo step");

    static const QString kPieces[] = {QStringLiteral("a"), QStringLiteral("\n"), QStringLiteral("\u00e4"),
                                      QStringLiteral("\U0001F600"), QStringLiteral(" "), QStringLiteral("\t")};
    std::vector<QString> history{reference};
    std::size_t now = 0;
    while (input.remaining_bytes() > 0) {
        const int operation = input.ConsumeIntegralInRange<int>(0, 3);
        const qsizetype length = reference.size();
        const auto at = static_cast<qsizetype>(input.ConsumeIntegralInRange<std::uint32_t>(0, length));
        // The caret never stands inside a surrogate pair; neither do these offsets.
        const auto inPair = [&reference](qsizetype offset) {
            return offset < reference.size() && reference.at(offset).isLowSurrogate();
        };
        if (operation == 0) {
            QString text;
            const int pieces = input.ConsumeIntegralInRange<int>(1, 6);
            for (int i = 0; i < pieces; ++i)
                text += kPieces[input.ConsumeIntegralInRange<int>(0, 5)];
            if (inPair(at))
                continue;
            const TextPosition end = store.insertText(store.positionAt(at), text);
            reference.insert(at, text);
            Check(store.offsetOf(end) == at + text.size(), "insertion ends elsewhere");
        } else if (operation == 1) {
            const qsizetype to = std::min(length, at + input.ConsumeIntegralInRange<qsizetype>(1, 20));
            if (to == at || inPair(at) || inPair(to))
                continue;
            const QString removed = store.removeText(store.positionAt(at), store.positionAt(to));
            Check(removed == reference.mid(at, to - at), "removed other text");
            reference.remove(at, to - at);
        } else if (operation == 2) {
            Check(store.canUndo() == (now > 0), "undo offered wrongly");
            if (now == 0)
                continue;
            store.undo();
            reference = history[--now];
            CheckSame(store, reference, "undo");
            continue;
        } else {
            Check(store.canRedo() == (now + 1 < history.size()), "redo offered wrongly");
            if (now + 1 >= history.size())
                continue;
            store.redo();
            reference = history[++now];
            CheckSame(store, reference, "redo");
            continue;
        }
        history.resize(now + 1);
        history.push_back(reference);
        ++now;
        CheckSame(store, reference, operation == 0 ? "insert" : "remove");
        const qsizetype probe = at <= reference.size() ? at : reference.size();
        Check(store.offsetOf(store.positionAt(probe)) == probe, "offset and position disagree");
    }
    return 0;
}
