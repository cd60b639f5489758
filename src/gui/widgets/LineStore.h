#pragma once
// The result viewer's text: lines kept as UTF-8 in large blocks with one small
// entry per line, so a million lines cost their bytes and a dozen more each
// instead of an editor's blocks, fragments and formats. Appending is a copy and
// one entry; the user's edits go through insertText/removeText, which record
// them for undo. Positions are line and column, the column counting UTF-16
// units of the line as QString holds it. No widgets here.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/LargeMemory.h"
#include "util/ChunkedArray.h"
#include "widgets/LineSources.h"

struct TextPosition {
    qsizetype line = 0;
    qsizetype column = 0;
    friend auto operator<=>(const TextPosition&, const TextPosition&) = default;
};

class LineStore {
public:
    LineStore();
    ~LineStore();
    LineStore(const LineStore&) = delete;
    LineStore& operator=(const LineStore&) = delete;

    qsizetype lineCount() const { return static_cast<qsizetype>(entries_.size()); }
    QString line(qsizetype index) const;
    // The line's bytes in UTF-8, valid until the next change.
    std::string_view utf8Line(qsizetype index) const;
    qsizetype lineLength(qsizetype index) const;
    // The lines joined by '\n', in UTF-16 units; kept as lines change.
    qint64 characterCount() const { return characters_; }
    QStringList lines() const;

    // A result line as the run found it, in the process's 8-bit encoding.
    // 'source' tells where it came from (none by default); a text holding line
    // breaks gives each of its lines the same source.
    void appendLine(std::string_view local8Bit, LineSource source = {});
    void appendLine(const QString& text, LineSource source = {});
    // Result lines packed in one text, each ending at its 'ends' entry, with a
    // source each or none: as appendLine line by line, in a few copies.
    void appendLines(std::string_view local8Bit, std::span<const std::size_t> ends,
                     std::span<const LineSource> sources);
    // Where a line came from; no source for a line the user typed.
    LineSource sourceOf(qsizetype line) const { return sources_.at(line); }
    QString sourceFile(std::uint32_t file) const { return sources_.file(file); }
    // A file for the sources of lines appended next.
    std::uint32_t addSourceFile(const QString& path) { return sources_.addFile(path); }
    std::uint32_t sourceFileCount() const { return sources_.fileCount(); }
    // Drops every line, their sources and the undo history.
    void clear();

    // The last position; (0, 0) in an empty store.
    TextPosition end() const;
    // The nearest position that exists.
    TextPosition clamp(TextPosition position) const;
    QString text(TextPosition from, TextPosition to) const;

    // How an edit joins the one before it in the undo history, as in Qt's text
    // documents: a Typing edit (typed text, Backspace, Delete) joins the step before when it goes on where that step's last edit
    // ended: an insertion after inserted text that did not end a line, with no
    // other insertion since, also after a step of several edits or a No edit;
    // a removal after removals of the same kind, when the characters of both
    // came side by side into the text (in the same appended lines or the same
    // insertion, and not since parted by a removal); one that takes characters
    // of several origins at once is a step for each. A No edit starts a step of
    // its own; typing on may join it. Moving the caret breaks nothing.
    enum class Merge { No, Typing };
    // The user's edits. insertText returns the position after the text; '\n'
    // in the text starts a new line. removeText returns the removed text. An
    // edit that leaves one empty line leaves no line at all: an empty text.
    TextPosition insertText(TextPosition at, const QString& text, Merge merge = Merge::No);
    QString removeText(TextPosition from, TextPosition to, Merge merge = Merge::No);
    // Edits between these undo as one step (a selection replaced by a paste).
    void beginGroup();
    void endGroup();
    // The next edit starts a new undo step even where it could join the last.
    void breakMerge() { mergeable_ = false; }

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    // Take back / do again one step; return where the caret belongs after it.
    TextPosition undo();
    TextPosition redo();
    // What the last undo or redo changed, in order: text inserted or removed at an offset.
    struct Change {
        bool inserted;
        qint64 offset;
        QString text;
    };
    const std::vector<Change>& lastChanges() const { return lastChanges_; }

    // Offsets into the text as one string (the lines joined by '\n').
    qint64 offsetOf(TextPosition position) const;
    TextPosition positionAt(qint64 offset) const;

    // Bytes held for lines, including those edits left behind.
    std::size_t storageBytes() const;
    // Lines per entry of the offset index.
    static constexpr qsizetype kIndexStride = 1024;

private:
    struct Entry {
        std::uint32_t block;
        std::uint32_t offset;
        std::uint32_t size;   // bytes; the top bit marks a line beyond ASCII
    };
    static constexpr std::uint32_t kWide = 0x80000000u;

    // Where characters came into the text from: a run of them that came side
    // by side, at an offset ('at'; into an edit's text for an edit's runs), and
    // the place of its first character in the order of arrival ('origin').
    // Appended lines arrive after each other, and so does each insertion's
    // text after the last insertion's. An undo puts back the origins it took away.
    struct Run {
        qint64 at;
        qint64 length;
        qint64 origin;
    };
    struct Edit {
        bool insert;
        TextPosition from;
        TextPosition to;
        QString text;
        std::vector<LineSource> sources;   // a removal's joined lines' sources, for its undo
        std::vector<Run> runs;             // the origins of the text's characters
    };
    // One undo step: its edits, whether it is a single edit made by typing
    // (which a removal may join), and the insertion count after its last
    // insertion (an insertion joins it only when none came between).
    struct Step {
        std::vector<Edit> edits;
        bool typed = false;
        quint64 insertions = 0;
    };
    bool joins(Step& step, const Edit& edit) const;

    Entry store(const char* bytes, std::size_t size, bool wide);
    Entry storeText(const QString& text);
    void setLine(qsizetype index, const QString& text);
    TextPosition rawInsert(TextPosition at, const QString& text);
    QString rawRemove(TextPosition from, TextPosition to, std::vector<LineSource>* sources = nullptr);
    // Makes an edit again (forward) or takes it back; returns where the caret goes.
    TextPosition apply(const Edit& edit, bool forward);
    void record(Edit edit, Merge merge);
    void compactIfWasteful();
    // The runs of origins: lines appended since the last edit become a run of
    // their own first; then runs are put in at an offset or taken out.
    void takeAppendedRuns();
    void insertRuns(qint64 at, const std::vector<Run>& runs, qint64 length);
    std::vector<Run> removeRuns(qint64 at, qint64 length);
    std::size_t splitRunsAt(qint64 at);
    // The offset index: where every kIndexStride-th line starts, made lazily
    // and valid up to 'indexValid_' entries; an edit at a line drops the entries after it.
    void indexUpTo(qsizetype entry) const;
    void lineChanged(qsizetype index) const;
    static qsizetype lengthOf(const Entry& entry, const char* bytes);

    // Lines are copied into blocks of large memory (few page faults as they fill).
    struct Block {
        explicit Block(std::size_t bytes)
            : data(static_cast<char*>(vantor::AllocateLargeMemory(bytes))), size(bytes)
        {
        }
        Block(Block&& other) noexcept : data(std::exchange(other.data, nullptr)), size(other.size) {}
        Block& operator=(Block&&) = delete;
        ~Block() { vantor::FreeLargeMemory(data, size); }
        char* data;
        std::size_t size;
    };

    std::vector<Block> blocks_;
    std::size_t lastUsed_ = 0;     // bytes used in the last block
    std::size_t wasted_ = 0;       // bytes of lines since replaced
    std::size_t live_ = 0;         // bytes of the current lines
    // Half a million entries a chunk: 6 MB, three pieces of large memory.
    vantor::ChunkedArray<Entry, vantor::LargeMemoryAllocator<Entry>> entries_;
    qint64 characters_ = 0;
    mutable std::vector<qint64> index_;
    mutable qsizetype indexValid_ = 0;

    LineSources sources_;
    std::vector<Change> lastChanges_;
    std::vector<Step> undo_;
    std::vector<Step> redo_;
    int groupDepth_ = 0;
    bool groupStarted_ = false;
    bool mergeable_ = false;
    quint64 insertions_ = 0;   // insertions recorded, undo and redo not counted
    // The runs of origins from offset 0 to 'runsEnd_'; the text beyond, the
    // lines appended since, has origins from 'appendedOrigin_' on.
    std::vector<Run> runs_;
    qint64 runsEnd_ = 0;
    qint64 appendedOrigin_ = 0;
    qint64 appendedRuns_ = 0;
    qint64 insertedOrigin_ = qint64(1) << 62;   // the next insertion's
};
