/*
 * Holds the text as lines of UTF-8 bytes packed into large blocks, each line found through an
 * entry of block, offset and size. Appended lines bypass the undo history; edits go through
 * insertText and removeText, which change the lines with rawInsert and rawRemove and then record a
 * step that undo and redo replay through apply. Beside the text, runs note in what order its
 * characters arrived, which decides the removals that share an undo step. A sparse index of line
 * offsets, extended when asked for, converts between positions and character offsets. Line
 * sources, character count, runs and index must all follow each change.
 */
#include "widgets/LineStore.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "util/ByteScan.h"

namespace {

// Lines are copied into blocks of this size; a longer line gets a block of its own.
constexpr std::size_t kBlockBytes = vantor::kLargeMemoryAlignment;
// Edits leave the replaced bytes behind; they are given back once they are both
// this many and more than the lines themselves.
constexpr std::size_t kMostWasted = 8u << 20;

// Where the text ends when inserted at 'from'.
TextPosition EndOf(TextPosition from, const QString& text)
{
    const qsizetype breaks = text.count(QLatin1Char('\n'));
    if (breaks == 0)
        return {from.line, from.column + text.size()};
    return {from.line + breaks, text.size() - text.lastIndexOf(QLatin1Char('\n')) - 1};
}

}  // namespace

LineStore::LineStore() = default;
LineStore::~LineStore() = default;

qsizetype LineStore::lengthOf(const Entry& entry, const char* bytes)
{
    // The flag shares the size field, so it has to be masked off wherever the byte count is used.
    // Without the flag the line is ASCII and its bytes are its UTF-16 units.
    const std::uint32_t size = entry.size & ~kWide;
    if (!(entry.size & kWide))
        return size;
    // UTF-16 units of valid UTF-8: one per sequence, two for those of four bytes.
    qsizetype units = 0;
    for (std::uint32_t i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // Continuation bytes (10xxxxxx) are skipped. A two-byte letter counts 1; a four-byte
        // sequence counts 1 here and 1 more below, for its surrogate pair.
        if ((byte & 0xC0) != 0x80)
            ++units;
        if (byte >= 0xF0)
            ++units;
    }
    return units;
}

QString LineStore::line(qsizetype index) const
{
    const Entry& entry = entries_[static_cast<std::size_t>(index)];
    const char* bytes = blocks_[entry.block].data + entry.offset;
    const auto size = static_cast<qsizetype>(entry.size & ~kWide);
    // A line without the flag is ASCII, which Latin-1 decodes to the same text without the work of
    // parsing UTF-8.
    return (entry.size & kWide) ? QString::fromUtf8(bytes, size) : QString::fromLatin1(bytes, size);
}

// The view points into the block itself, so it must not be kept across clear() or an edit: an edit
// may compact the store, which copies the lines to new blocks and drops the old ones.
std::string_view LineStore::utf8Line(qsizetype index) const
{
    const Entry& entry = entries_[static_cast<std::size_t>(index)];
    return {blocks_[entry.block].data + entry.offset, entry.size & ~kWide};
}

qsizetype LineStore::lineLength(qsizetype index) const
{
    const Entry& entry = entries_[static_cast<std::size_t>(index)];
    return lengthOf(entry, blocks_[entry.block].data + entry.offset);
}

QStringList LineStore::lines() const
{
    QStringList result;
    result.reserve(lineCount());
    for (qsizetype i = 0; i < lineCount(); ++i)
        result.append(line(i));
    return result;
}

// Copies the bytes to the end of the last block, or to a new one, and counts them as live. The
// caller must put the entry into entries_, and must have taken a replaced line out of live_
// itself.
LineStore::Entry LineStore::store(const char* bytes, std::size_t size, bool wide)
{
    // A size that reached the flag's bit would read back as a shorter line with the flag flipped,
    // so it is refused before anything is copied.
    if (size >= kWide)
        throw std::length_error("a line of 2 GB or more");
    if (size > kBlockBytes / 4) {
        blocks_.emplace_back(size);
        std::memcpy(blocks_.back().data, bytes, size);
        // Lines over a quarter of a block are kept apart so that an ordinary line that doesn't fit
        // leaves less than a quarter of the block unused.
        lastUsed_ = size;   // full: the next line starts a new block
    } else if (blocks_.empty() || lastUsed_ + size > blocks_.back().size) {
        blocks_.emplace_back(kBlockBytes);
        lastUsed_ = 0;
    }
    Entry entry{static_cast<std::uint32_t>(blocks_.size() - 1), static_cast<std::uint32_t>(lastUsed_),
                static_cast<std::uint32_t>(size) | (wide ? kWide : 0u)};
    if (size <= kBlockBytes / 4) {
        if (size > 0)
            std::memcpy(blocks_.back().data + lastUsed_, bytes, size);
        lastUsed_ += size;
    } else {
        // The entry above was given lastUsed_, which is now the line's own size; a line with its
        // own block starts at 0.
        entry.offset = 0;
    }
    live_ += size;
    return entry;
}

LineStore::Entry LineStore::storeText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // Any UTF-16 unit beyond ASCII takes more than one byte.
    return store(utf8.constData(), static_cast<std::size_t>(utf8.size()), utf8.size() != text.size());
}

void LineStore::appendLine(std::string_view local8Bit, LineSource source)
{
    // Found lines are nearly always ASCII, which is the same in every 8-bit
    // encoding the program runs under: copied as they are.
    if (vantor::IsAscii(local8Bit.data(), local8Bit.size())
        && std::memchr(local8Bit.data(), '\n', local8Bit.size()) == nullptr) {
        // The hook takes the line count before the change, so it must run before the entry is
        // added.
        sources_.appended(lineCount(), source);
        entries_.push_back(store(local8Bit.data(), local8Bit.size(), false));
        // characters_ is the length of the whole text with its breaks. The first line adds none,
        // each later one adds the break before it: "ab" and then "c" make 2 + 2 = 4, as in
        // "ab\nc".
        characters_ += static_cast<qint64>(local8Bit.size()) + (entries_.size() > 1 ? 1 : 0);
        return;
    }
    appendLine(QString::fromLocal8Bit(local8Bit.data(), static_cast<qsizetype>(local8Bit.size())), source);
}

// ends[i] is where line i stops in the buffer, and the next line starts there, with no separator
// between. The ends must not decrease, the last one must be the buffer's size, and 'sources' holds
// either nothing or one source per line.
void LineStore::appendLines(std::string_view local8Bit, std::span<const std::size_t> ends,
                            std::span<const LineSource> sources)
{
    const bool sourced = !sources.empty();
    // One test covers the whole buffer: a single byte beyond ASCII or a line break sends every
    // line through appendLine, which converts and splits as needed.
    if (!vantor::IsAscii(local8Bit.data(), local8Bit.size())
        || std::memchr(local8Bit.data(), '\n', local8Bit.size()) != nullptr) {
        std::size_t start = 0;
        for (std::size_t i = 0; i < ends.size(); ++i) {
            appendLine(local8Bit.substr(start, ends[i] - start), sourced ? sources[i] : LineSource{});
            start = ends[i];
        }
        return;
    }
    // ASCII lines: runs of lines that fit in the last block are copied at once.
    sources_.appended(lineCount(), sources);
    // Three lines make 2 breaks in an empty store but 3 after existing lines. With no lines at all
    // the first case gives -1, which the max below turns into 0.
    const qint64 joins = entries_.empty() ? static_cast<qint64>(ends.size()) - 1 : static_cast<qint64>(ends.size());
    characters_ += static_cast<qint64>(local8Bit.size()) + std::max<qint64>(joins, 0);
    std::size_t line = 0;
    while (line < ends.size()) {
        const std::size_t start = line == 0 ? 0 : ends[line - 1];
        const std::size_t size = ends[line] - start;
        if (size > kBlockBytes / 4) {
            entries_.push_back(store(local8Bit.data() + start, size, false));   // a block of its own
            ++line;
            continue;
        }
        if (blocks_.empty() || lastUsed_ + size > blocks_.back().size) {
            blocks_.emplace_back(kBlockBytes);
            lastUsed_ = 0;
        }
        // The block now has room for the line at 'line', so the loop below takes at least that
        // one; without this ends[after - 1] could lie before the run and the outer loop would not
        // advance.
        const std::size_t room = blocks_.back().size - lastUsed_;
        std::size_t after = line;
        // Both tests are needed: the first keeps the run inside the block, the second stops it
        // before a long line, which must get its own block in the next round.
        while (after < ends.size() && ends[after] - start <= room
               && ends[after] - (after == 0 ? 0 : ends[after - 1]) <= kBlockBytes / 4)
            ++after;
        const std::size_t runBytes = ends[after - 1] - start;
        const auto block = static_cast<std::uint32_t>(blocks_.size() - 1);
        if (runBytes > 0)
            std::memcpy(blocks_.back().data + lastUsed_, local8Bit.data() + start, runBytes);
        for (std::size_t i = line; i < after; ++i) {
            const std::size_t from = i == 0 ? 0 : ends[i - 1];
            // A line's place in the block is its distance from the run's start. With lastUsed_ 100
            // and ends 3, 5 and 9 the offsets are 100, 103 and 105. The size carries no flag
            // because the buffer is ASCII.
            entries_.push_back({block, static_cast<std::uint32_t>(lastUsed_ + from - start),
                                static_cast<std::uint32_t>(ends[i] - from)});
        }
        lastUsed_ += runBytes;
        live_ += runBytes;
        line = after;
    }
}

// Each piece gets the same source. An empty text still appends one empty line, and a break at the
// end appends an empty line after it.
void LineStore::appendLine(const QString& text, LineSource source)
{
    // A line break inside (a file name may hold one) makes several lines, as the
    // text shows it.
    qsizetype start = 0;
    for (;;) {
        const qsizetype lineBreak = text.indexOf(QLatin1Char('\n'), start);
        const QString piece = text.mid(start, lineBreak < 0 ? -1 : lineBreak - start);
        sources_.appended(lineCount(), source);
        entries_.push_back(storeText(piece));
        characters_ += piece.size() + (entries_.size() > 1 ? 1 : 0);
        if (lineBreak < 0)
            break;
        start = lineBreak + 1;
    }
}

void LineStore::clear()
{
    blocks_.clear();
    blocks_.shrink_to_fit();
    entries_.clear();
    sources_.clear();
    lastUsed_ = wasted_ = live_ = 0;
    characters_ = 0;
    index_.clear();
    indexValid_ = 0;
    undo_.clear();
    redo_.clear();
    mergeable_ = false;
    runs_.clear();
    runsEnd_ = 0;
    // Each stretch of appended text gets origins from its own multiple of 2^41, so the origins of
    // two stretches shorter than that never adjoin and their runs are not joined.
    appendedOrigin_ = ++appendedRuns_ << 41;
}

TextPosition LineStore::end() const
{
    if (entries_.empty())
        return {};
    return {lineCount() - 1, lineLength(lineCount() - 1)};
}

// Gives the nearest position that exists: a negative line becomes the start, a line past the last
// becomes the end of the text, and a column is kept between 0 and the line's length in UTF-16
// units.
TextPosition LineStore::clamp(TextPosition position) const
{
    if (entries_.empty() || position.line < 0)
        return {};
    if (position.line >= lineCount())
        return end();
    position.column = std::clamp<qsizetype>(position.column, 0, lineLength(position.line));
    return position;
}

QString LineStore::text(TextPosition from, TextPosition to) const
{
    from = clamp(from);
    to = clamp(to);
    // Clamping comes before the comparison, since two positions past the end are the same place
    // once clamped.
    if (to < from)
        std::swap(from, to);
    if (entries_.empty())
        return {};
    if (from.line == to.line)
        return line(from.line).mid(from.column, to.column - from.column);
    QString result = line(from.line).mid(from.column);
    for (qsizetype i = from.line + 1; i < to.line; ++i) {
        result += QLatin1Char('\n');
        result += line(i);
    }
    result += QLatin1Char('\n');
    result += line(to.line).left(to.column);
    return result;
}

// Replaces one line's bytes: the old ones stay in their block and count as wasted, the new ones
// are stored at the end. It leaves characters_ and the sources alone, so rawInsert and rawRemove
// must settle those.
void LineStore::setLine(qsizetype index, const QString& text)
{
    lineChanged(index);
    Entry& entry = entries_[static_cast<std::size_t>(index)];
    wasted_ += entry.size & ~kWide;
    live_ -= entry.size & ~kWide;
    const Entry replacement = storeText(text);
    entries_[static_cast<std::size_t>(index)] = replacement;
}

// Changes lines, sources and the character count but neither runs nor history; insertText and
// apply see to those. Returns the position after the inserted text.
TextPosition LineStore::rawInsert(TextPosition at, const QString& text)
{
    // An empty text has no entries, but the code below needs a line to insert into.
    if (entries_.empty()) {
        lineChanged(0);
        entries_.push_back(storeText(QString()));
    }
    at = clamp(at);
    const QString current = line(at.line);
    const QStringList pieces = text.split(QLatin1Char('\n'));
    // The breaks are part of the text's size and each counts as one character, so this holds for
    // one line or many.
    characters_ += text.size();
    if (pieces.size() == 1) {
        setLine(at.line, current.left(at.column) + text + current.mid(at.column));
        compactIfWasteful();
        return {at.line, at.column + text.size()};
    }
    // Inserting "x\ny\nz" at column 2 of "abcd" gives "abx", "y" and "zcd", and the returned
    // position is two lines down at column 1, before the tail.
    const QString tail = current.mid(at.column);
    setLine(at.line, current.left(at.column) + pieces.first());
    std::vector<Entry> added;
    added.reserve(static_cast<std::size_t>(pieces.size() - 1));
    for (qsizetype i = 1; i + 1 < pieces.size(); ++i)
        added.push_back(storeText(pieces[i]));
    added.push_back(storeText(pieces.last() + tail));
    lineChanged(at.line);
    // Told before the entries go in, while lineCount() is still the count before the change.
    sources_.inserted(lineCount(), at.line, at.column, pieces.size() - 1);
    entries_.insert(static_cast<std::size_t>(at.line + 1), added.begin(), added.end());
    // Compacting rewrites only what is in entries_. Done any earlier, it would leave the entries
    // in 'added' pointing into blocks that are gone.
    compactIfWasteful();
    return {at.line + pieces.size() - 1, pieces.last().size()};
}

// Removes what lies between the positions, in either order, and returns it with '\n' for each
// break. 'sources' may be null; otherwise it receives what the joined lines had, or nothing when
// the removal stays on one line.
QString LineStore::rawRemove(TextPosition from, TextPosition to, std::vector<LineSource>* sources)
{
    from = clamp(from);
    to = clamp(to);
    if (to < from)
        std::swap(from, to);
    if (entries_.empty() || from == to)
        return {};
    const QString removed = text(from, to);
    // Built before anything changes, because both lines are read through their entries.
    const QString joined = line(from.line).left(from.column) + line(to.line).mid(to.column);
    // The first line is left out: setLine moves its old bytes from live to wasted further down.
    for (qsizetype i = from.line + 1; i <= to.line; ++i) {
        const std::uint32_t size = entries_[static_cast<std::size_t>(i)].size & ~kWide;
        wasted_ += size;
        live_ -= size;
    }
    lineChanged(from.line);
    // The sources are joined while line numbers still mean the lines before the removal, as the
    // hook expects.
    std::vector<LineSource> before = sources_.removed(from.line, from.column, to.line);
    if (sources)
        *sources = std::move(before);
    entries_.erase(static_cast<std::size_t>(from.line + 1), static_cast<std::size_t>(to.line + 1));
    setLine(from.line, joined);
    characters_ -= removed.size();
    // One empty line is an empty text.
    if (entries_.size() == 1 && joined.isEmpty()) {
        // Both forms have no characters, but only the one without entries counts as empty, and the
        // next append then adds no break before its line.
        lineChanged(0);
        entries_.clear();
        sources_.emptied();
        characters_ = 0;
    }
    compactIfWasteful();
    return removed;
}

// Copies the lines into fresh blocks once waste has reached both 8 MB and the size of the lines.
// The second limit means a copy moves no more bytes than edits have wasted since the last one, so
// its cost stays in proportion to the editing.
void LineStore::compactIfWasteful()
{
    if (wasted_ < kMostWasted || wasted_ < live_)
        return;
    std::vector<Block> oldBlocks;
    // The old blocks live until the function returns, as store() copies from them. The counters
    // start at 0 because store() adds up lastUsed_ and live_ again.
    oldBlocks.swap(blocks_);
    lastUsed_ = wasted_ = live_ = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = entries_[i];
        const bool wide = entry.size & kWide;
        entry = store(oldBlocks[entry.block].data + entry.offset, entry.size & ~kWide, wide);
    }
}

namespace {

// Joins neighbouring runs whose characters arrived side by side.
template <typename Runs>
void JoinRuns(Runs& runs)
{
    // Works in place: 'kept' never passes 'i', so no unread run is overwritten. Runs of 3
    // characters at 0 with origin 10 and 2 at 3 with origin 13 become 5 at 0; with origin 20 the
    // second would stay apart. Empty runs are dropped.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].length == 0)
            continue;
        if (kept > 0 && runs[kept - 1].at + runs[kept - 1].length == runs[i].at
            && runs[kept - 1].origin + runs[kept - 1].length == runs[i].origin)
            runs[kept - 1].length += runs[i].length;
        else
            runs[kept++] = runs[i];
    }
    runs.resize(kept);
}

}  // namespace

// Appending keeps no runs; all text appended since the last edit becomes one run here. Every edit
// must call this before it changes the text, or its own characters would pass for appended ones.
void LineStore::takeAppendedRuns()
{
    if (characters_ > runsEnd_) {
        runs_.push_back({runsEnd_, characters_ - runsEnd_, appendedOrigin_});
        runsEnd_ = characters_;
        JoinRuns(runs_);
        // Lines appended after this edit arrive apart from those before it.
        appendedOrigin_ = ++appendedRuns_ << 41;
    }
}

// Makes a run boundary at the offset and returns the index of the first run from there on, which
// is the number of runs when the offset is at the end. Runs must be sorted by position.
std::size_t LineStore::splitRunsAt(qint64 at)
{
    // The first run that starts at or after 'at', splitting the one across it.
    auto run = std::upper_bound(runs_.begin(), runs_.end(), at,
                                [](qint64 offset, const Run& r) { return offset < r.at; });
    if (run != runs_.begin() && std::prev(run)->at == at)
        return static_cast<std::size_t>(run - runs_.begin()) - 1;
    if (run != runs_.begin() && std::prev(run)->at + std::prev(run)->length > at) {
        Run& across = *std::prev(run);
        // A run of 10 at 0 with origin 100, split at 4, becomes 4 with origin 100 and 6 at 4 with
        // origin 104. The front part is shortened before the insert, which may move the runs and
        // leave 'across' dangling.
        const Run after{at, across.at + across.length - at, across.origin + (at - across.at)};
        across.length = at - across.at;
        run = runs_.insert(run, after);
    }
    return static_cast<std::size_t>(run - runs_.begin());
}

// The given runs count from the start of the inserted text, so they are moved by 'at'; those
// behind are moved by 'length' first to make room.
void LineStore::insertRuns(qint64 at, const std::vector<Run>& runs, qint64 length)
{
    const std::size_t first = splitRunsAt(at);
    for (std::size_t i = first; i < runs_.size(); ++i)
        runs_[i].at += length;
    std::vector<Run> placed = runs;
    for (Run& run : placed)
        run.at += at;
    runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(first), placed.begin(), placed.end());
    runsEnd_ += length;
    // Putting removed text back where it was makes its runs meet their old neighbours again, and
    // this closes the split.
    JoinRuns(runs_);
}

// Cuts the runs of the removed text out and returns them counted from its start, the form
// insertRuns takes when an undo puts the text back.
std::vector<LineStore::Run> LineStore::removeRuns(qint64 at, qint64 length)
{
    const std::size_t first = splitRunsAt(at);
    // The second split lies behind the first, so it cannot shift the index in 'first'.
    const std::size_t last = splitRunsAt(at + length);
    std::vector<Run> removed(runs_.begin() + static_cast<std::ptrdiff_t>(first),
                             runs_.begin() + static_cast<std::ptrdiff_t>(last));
    for (Run& run : removed)
        run.at -= at;
    runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(first), runs_.begin() + static_cast<std::ptrdiff_t>(last));
    for (std::size_t i = first; i < runs_.size(); ++i)
        runs_[i].at -= length;
    runsEnd_ -= length;
    JoinRuns(runs_);
    return removed;
}

// Tries to add the edit to the step's last one and says whether it did; on false the step is
// unchanged. An insertion must start where the last one ended, with no other insertion between; a
// removal must touch the last one both in the text and in arrival order.
bool LineStore::joins(Step& step, const Edit& edit) const
{
    Edit& last = step.edits.back();
    if (edit.insert) {
        // record() has already counted this insertion, hence the + 1. Text after a line break
        // starts a new step.
        if (!last.insert || last.text.endsWith(QLatin1Char('\n')) || step.insertions + 1 != insertions_
            || EndOf(last.from, last.text) != edit.from)
            return false;
        for (Run run : edit.runs) {
            run.at += last.text.size();
            last.runs.push_back(run);
        }
        JoinRuns(last.runs);
        last.text += edit.text;   // typing on
        step.insertions = insertions_;
        return true;
    }
    if (!step.typed || last.insert || edit.runs.empty() || last.runs.empty())
        return false;
    // Removals join when the characters they took had arrived side by side.
    const auto endOf = [](const Run& run) { return run.origin + run.length; };
    // After "abc" was typed with origins 0 to 2, Backspace takes c and then b. The origin of b
    // ends at 2, where c begins, so they become one removal of "bc" starting at b.
    if (EndOf(edit.from, edit.text) == last.from && last.runs.size() == 1
        && endOf(edit.runs.back()) == last.runs.front().origin) {
        for (Run& run : last.runs)
            run.at += edit.text.size();
        last.runs.insert(last.runs.begin(), edit.runs.begin(), edit.runs.end());
        JoinRuns(last.runs);
        last.text = edit.text + last.text;   // Backspace again
        last.from = edit.from;
        return true;
    }
    // Delete leaves the position in place, so the newly taken text follows the earlier text and
    // 'from' stays as it is.
    if (edit.from == last.from && endOf(last.runs.back()) == edit.runs.front().origin) {
        for (Run run : edit.runs) {
            run.at += last.text.size();
            last.runs.push_back(run);
        }
        JoinRuns(last.runs);
        last.text += edit.text;   // Delete again
        return true;
    }
    return false;
}

// Files an edit already made to the text: into the open group, into the last step if typing allows
// it, or as a new step. Any new edit ends what could be redone.
void LineStore::record(Edit edit, Merge merge)
{
    redo_.clear();
    if (edit.insert)
        ++insertions_;
    if (groupDepth_ > 0) {
        // The group's step is made with its first edit, so a group without edits leaves no empty
        // step to undo.
        if (!groupStarted_) {
            undo_.push_back(Step{});
            groupStarted_ = true;
        }
        if (edit.insert)
            undo_.back().insertions = insertions_;
        undo_.back().edits.push_back(std::move(edit));
        return;
    }
    // Joins that moved sources stay steps of their own, so that each undo puts
    // its lines' sources back.
    // A line break taken out by Backspace or Delete is a step of its own, as
    // in Qt's text documents: it joins neither the step before nor the next.
    const bool lineBreak = !edit.insert && edit.text.contains(QLatin1Char('\n'));
    // Backspace or Delete taking characters of several origins at once (a
    // letter and a mark typed onto it, one character to the caret) is an undo
    // step for each, as in Qt's documents; the first may join the step before.
    if (merge == Merge::Typing && !edit.insert && !lineBreak && edit.runs.size() > 1) {
        for (const Run& run : edit.runs) {
            const QString part = edit.text.mid(run.at, run.length);
            // Each part is recorded at the same place, since the parts before it are already gone
            // by then. Undoing puts the last part back first and the earlier ones in front of it,
            // which restores the order. A part has a single run, so the call goes no deeper.
            record(Edit{false, edit.from, EndOf(edit.from, part), part, {}, {{0, run.length, run.origin}}}, merge);
        }
        return;
    }
    if (merge == Merge::Typing && mergeable_ && !lineBreak && !undo_.empty() && edit.sources.empty()
        && undo_.back().edits.back().sources.empty() && joins(undo_.back(), edit))
        return;
    Step step{{}, merge == Merge::Typing, edit.insert ? insertions_ : 0};
    step.edits.push_back(std::move(edit));
    undo_.push_back(std::move(step));
    mergeable_ = !lineBreak;
}

TextPosition LineStore::insertText(TextPosition at, const QString& text, Merge merge)
{
    if (text.isEmpty())
        return clamp(at);
    // The clamped position is what gets recorded, so that undo finds the text where it really
    // went.
    at = clamp(at);
    takeAppendedRuns();
    const qint64 offset = offsetOf(at);
    const TextPosition endAt = rawInsert(at, text);
    // An insertion's text arrives after the last insertion's.
    std::vector<Run> runs{{0, text.size(), insertedOrigin_}};
    // Consecutive insertions get adjoining origins, which lets Backspace over letters typed one by
    // one join into one step.
    insertedOrigin_ += text.size();
    insertRuns(offset, runs, text.size());
    record(Edit{true, at, endAt, text, {}, std::move(runs)}, merge);
    return endAt;
}

QString LineStore::removeText(TextPosition from, TextPosition to, Merge merge)
{
    from = clamp(from);
    to = clamp(to);
    if (to < from)
        std::swap(from, to);
    std::vector<LineSource> sources;
    takeAppendedRuns();
    const qint64 offset = offsetOf(from);
    const QString removed = rawRemove(from, to, &sources);
    // When nothing was removed nothing is recorded, so the steps to redo survive.
    if (!removed.isEmpty())
        record(Edit{false, from, to, removed, std::move(sources), removeRuns(offset, removed.size())}, merge);
    return removed;
}

void LineStore::beginGroup()
{
    if (groupDepth_++ == 0)
        groupStarted_ = false;
}

void LineStore::endGroup()
{
    // An endGroup without a beginGroup is ignored, and in nested groups only the outermost one
    // closes the step.
    if (groupDepth_ > 0 && --groupDepth_ == 0)
        mergeable_ = groupStarted_;   // typing on may join the group's last insertion
}

// Replays one edit without recording it. Text goes in when an insertion is redone or a removal
// undone, and comes out in the other two cases. Returns where the caret belongs.
TextPosition LineStore::apply(const Edit& edit, bool forward)
{
    takeAppendedRuns();
    const qint64 offset = offsetOf(edit.from);
    // Each change is noted with its offset at that moment, so a reader has to apply them in the
    // order listed.
    lastChanges_.push_back({edit.insert == forward, offset, edit.text});
    if (edit.insert == forward) {
        const TextPosition caret = rawInsert(edit.from, edit.text);
        // The lines must exist again before they can get their sources back; rawInsert gave the
        // new ones none.
        if (!edit.insert)
            sources_.restore(edit.from.line, edit.sources);   // the joined lines' own sources
        insertRuns(offset, edit.runs, edit.text.size());   // with the origins they had
        return caret;
    }
    rawRemove(edit.from, EndOf(edit.from, edit.text));
    removeRuns(offset, edit.text.size());
    return edit.from;
}

TextPosition LineStore::undo()
{
    // Typing on after an undo may join the step before, as in Qt's documents.
    mergeable_ = true;
    if (undo_.empty())
        return clamp(end());
    lastChanges_.clear();
    Step step = std::move(undo_.back());
    undo_.pop_back();
    TextPosition caret;
    // Newest first: an edit's positions hold for the text as it was when the edit was made, so the
    // later ones must be undone before it.
    for (auto edit = step.edits.rbegin(); edit != step.edits.rend(); ++edit)
        caret = apply(*edit, false);
    redo_.push_back(std::move(step));
    return clamp(caret);
}

TextPosition LineStore::redo()
{
    mergeable_ = true;
    if (redo_.empty())
        return clamp(end());
    lastChanges_.clear();
    Step step = std::move(redo_.back());
    redo_.pop_back();
    TextPosition caret;
    // Oldest first, as the edits were made, for the same reason.
    for (const Edit& edit : step.edits)
        caret = apply(edit, true);
    undo_.push_back(std::move(step));
    return clamp(caret);
}

void LineStore::lineChanged(qsizetype index) const
{
    // Entries up to and including the one that holds the line stay true.
    indexValid_ = std::min(indexValid_, index / kIndexStride + 1);
}

// Extends the index from its last true entry by adding line lengths, each with 1 for the break.
// Line entry * kIndexStride must not lie past the end of the text. Appending needs no call to
// lineChanged, as it moves no earlier start.
void LineStore::indexUpTo(qsizetype entry) const
{
    if (entry < indexValid_)
        return;
    index_.resize(static_cast<std::size_t>(entry + 1));
    qsizetype line = 0;
    qint64 offset = 0;
    if (indexValid_ == 0) {
        index_[0] = 0;
        indexValid_ = 1;
    }
    line = (indexValid_ - 1) * kIndexStride;
    offset = index_[static_cast<std::size_t>(indexValid_ - 1)];
    for (qsizetype at = indexValid_; at <= entry; ++at) {
        for (const qsizetype end = at * kIndexStride; line < end; ++line)
            offset += lineLength(line) + 1;
        index_[static_cast<std::size_t>(at)] = offset;
    }
    indexValid_ = entry + 1;
}

// Starts from the nearest index entry at or before the line, so fewer than kIndexStride lengths
// are added up. In an empty text the position clamps to the start and gives 0.
qint64 LineStore::offsetOf(TextPosition position) const
{
    position = clamp(position);
    const qsizetype entry = position.line / kIndexStride;
    indexUpTo(entry);
    qint64 offset = index_[static_cast<std::size_t>(entry)];
    for (qsizetype i = entry * kIndexStride; i < position.line; ++i)
        offset += lineLength(i) + 1;
    return offset + position.column;
}

TextPosition LineStore::positionAt(qint64 offset) const
{
    if (offset <= 0 || entries_.empty())
        return {};
    const qsizetype entries = (lineCount() - 1) / kIndexStride + 1;
    indexUpTo(entries - 1);
    // The last entry that starts at or before the offset.
    const auto first = index_.begin();
    // Only the first 'entries' values are searched: after a removal the index may still hold old
    // ones behind them.
    const auto after = std::upper_bound(first, first + entries, offset);
    const qsizetype entry = (after - first) - 1;
    offset -= index_[static_cast<std::size_t>(entry)];
    for (qsizetype i = entry * kIndexStride; i < lineCount(); ++i) {
        const qsizetype length = lineLength(i);
        if (offset <= length)
            return {i, static_cast<qsizetype>(offset)};
        offset -= length + 1;
    }
    return end();
}

// Counts blocks at full size, used or not, and the room reserved for entries; sources, index, runs
// and undo steps are not included.
std::size_t LineStore::storageBytes() const
{
    std::size_t bytes = entries_.capacityBytes();
    for (const Block& block : blocks_)
        bytes += block.size;
    return bytes;
}
