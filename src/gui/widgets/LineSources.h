#pragma once
// Where each line of the result viewer came from: a file and a line number in
// it, kept beside the LineStore's lines (never in their text). A line the user
// typed has no source; a found line the user edits keeps its own. The store
// calls the edit hooks as its lines split and join, so the sources move with
// the text. No widgets here.
#include <QString>

#include <cstdint>
#include <span>
#include <vector>

#include "platform/LargeMemory.h"
#include "util/ChunkedArray.h"

struct LineSource {
    std::uint32_t file = 0;   // 0: no source; else LineSources::file(file)
    // From 1; 0 where it names a file as a whole; -k for the k-th line Find in
    // Files found in the file, its number worked out when it is needed.
    std::int64_t line = 0;
    // The line names the file of the found line before it, or (line 0) the
    // file of the lines after it: saved records leave it out.
    bool namesFile = false;
    bool valid() const { return file != 0; }
    friend bool operator==(const LineSource&, const LineSource&) = default;
};

class LineSources {
public:
    // A file's id for sources; the same path as the last one added gets the same id.
    std::uint32_t addFile(const QString& path);
    // The path of a file id; empty for 0.
    QString file(std::uint32_t id) const;
    std::uint32_t fileCount() const { return static_cast<std::uint32_t>(files_.size()); }

    void clear();
    // Whether any line was ever given a source since the last clear.
    bool any() const { return !lines_.empty(); }
    LineSource at(qsizetype line) const;

    // Hooks of the store, called with its line count before the change.
    void appended(qsizetype linesBefore, LineSource source);
    // Lines appended at once, one source each (none: no line has a source).
    void appended(qsizetype linesBefore, std::span<const LineSource> sources);
    // 'breaks' new lines at 'line', 'column': the source goes with the place
    // where the line began (to the last of the new lines when inserted at its start).
    void inserted(qsizetype lineCount, qsizetype line, qsizetype column, qsizetype breaks);
    // Lines fromLine..toLine are joined into one: it keeps the first line's
    // source when the join keeps that line's start (fromColumn > 0), else the
    // last one's. Returns the sources the lines had, for an undo to put back.
    std::vector<LineSource> removed(qsizetype fromLine, qsizetype fromColumn, qsizetype toLine);
    // The lines from 'line' on get these sources again (an undone removal).
    void restore(qsizetype line, const std::vector<LineSource>& sources);
    // The store became empty.
    void emptied() { lines_.clear(); }

private:
    // A line's source in 12 bytes instead of 24: a million found lines keep
    // their sources in 12 MB. The file id's top bit says namesFile.
    struct Stored {
        std::uint32_t file = 0;
        std::uint32_t lineLow = 0;
        std::int32_t lineHigh = 0;
    };
    static constexpr std::uint32_t kNamesFile = 0x80000000u;
    static Stored Pack(LineSource source);
    static LineSource Unpack(Stored stored);

    void fillTo(qsizetype lineCount);
    std::vector<QString> files_;
    vantor::ChunkedArray<Stored, vantor::LargeMemoryAllocator<Stored>> lines_;   // empty while no line has a source
};
