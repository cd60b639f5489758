/*
 * Keeps one packed source per line, in an array that stays empty until some line gets a valid
 * source; a line past its end reads as having none. The edit hooks first fill the array up to the
 * store's lines and then shift, join or overwrite entries, so an index means the same line here as
 * in the store. File ids are places in the path list plus one, which leaves 0 for no file.
 */
#include "widgets/LineSources.h"

#include <algorithm>

LineSources::Stored LineSources::Pack(LineSource source)
{
    // The conversion to unsigned keeps the bit pattern of a negative line: -3 is stored as low
    // half 0xFFFFFFFD and high half -1, and Unpack puts the same 64 bits together again.
    const auto line = static_cast<std::uint64_t>(source.line);
    return {source.file | (source.namesFile ? kNamesFile : 0u), static_cast<std::uint32_t>(line),
            static_cast<std::int32_t>(source.line >> 32)};
}

LineSource LineSources::Unpack(Stored stored)
{
    const std::int64_t line = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(stored.lineHigh)) << 32) | stored.lineLow);
    return {stored.file & ~kNamesFile, line, (stored.file & kNamesFile) != 0};
}

std::uint32_t LineSources::addFile(const QString& path)
{
    // Only the last path is compared, so adding A, B, A gives the ids 1, 2 and 3.
    if (!files_.empty() && files_.back() == path)
        return static_cast<std::uint32_t>(files_.size());
    files_.push_back(path);
    return static_cast<std::uint32_t>(files_.size());
}

QString LineSources::file(std::uint32_t id) const
{
    if (id == 0 || id > files_.size())
        return {};
    return files_[id - 1];
}

void LineSources::clear()
{
    files_.clear();
    files_.shrink_to_fit();
    lines_.clear();
}

LineSource LineSources::at(qsizetype line) const
{
    if (line < 0 || static_cast<std::size_t>(line) >= lines_.size())
        return {};
    return Unpack(lines_[static_cast<std::size_t>(line)]);
}

void LineSources::fillTo(qsizetype lineCount)
{
    lines_.growTo(static_cast<std::size_t>(lineCount));
}

void LineSources::appended(qsizetype linesBefore, LineSource source)
{
    if (!source.valid() && lines_.empty())
        return;   // nothing has a source: nothing to keep
    fillTo(linesBefore);
    lines_.push_back(Pack(source));
}

void LineSources::appended(qsizetype linesBefore, std::span<const LineSource> sources)
{
    // A line past the kept ones has no source: nothing to keep for those without.
    if (lines_.empty() && std::none_of(sources.begin(), sources.end(), [](const LineSource& s) { return s.valid(); }))
        return;
    fillTo(linesBefore);
    for (const LineSource& source : sources)
        lines_.push_back(Pack(source));
}

void LineSources::inserted(qsizetype lineCount, qsizetype line, qsizetype column, qsizetype breaks)
{
    if (lines_.empty() || breaks <= 0)
        return;
    fillTo(lineCount);
    // At the line's start the start moves down with its text: the new lines
    // above have none; else they come after the line.
    const auto at = static_cast<std::size_t>(column == 0 ? line : line + 1);
    lines_.insert(at, static_cast<std::size_t>(breaks), Stored{});
}

std::vector<LineSource> LineSources::removed(qsizetype fromLine, qsizetype fromColumn, qsizetype toLine)
{
    if (lines_.empty() || toLine <= fromLine)
        return {};
    fillTo(toLine + 1);
    const auto first = static_cast<std::size_t>(fromLine);
    const auto last = static_cast<std::size_t>(toLine);
    std::vector<LineSource> before;
    before.reserve(last - first + 1);
    for (std::size_t i = first; i <= last; ++i)
        before.push_back(Unpack(lines_[i]));
    if (fromColumn == 0)
        lines_[first] = lines_[last];
    lines_.erase(first + 1, last + 1);
    return before;
}

void LineSources::restore(qsizetype line, const std::vector<LineSource>& sources)
{
    if (sources.empty())
        return;
    fillTo(line + static_cast<qsizetype>(sources.size()));
    for (std::size_t i = 0; i < sources.size(); ++i)
        lines_[static_cast<std::size_t>(line) + i] = Pack(sources[i]);
}
