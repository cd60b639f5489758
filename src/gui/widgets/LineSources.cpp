#include "widgets/LineSources.h"

#include <algorithm>

std::uint32_t LineSources::addFile(const QString& path)
{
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
    lines_.shrink_to_fit();
}

LineSource LineSources::at(qsizetype line) const
{
    if (line < 0 || static_cast<std::size_t>(line) >= lines_.size())
        return {};
    return lines_[static_cast<std::size_t>(line)];
}

void LineSources::fillTo(qsizetype lineCount)
{
    if (lines_.size() < static_cast<std::size_t>(lineCount))
        lines_.resize(static_cast<std::size_t>(lineCount));
}

void LineSources::appended(qsizetype linesBefore, LineSource source)
{
    if (!source.valid() && lines_.empty())
        return;   // nothing has a source: nothing to keep
    fillTo(linesBefore);
    lines_.push_back(source);
}

void LineSources::inserted(qsizetype lineCount, qsizetype line, qsizetype column, qsizetype breaks)
{
    if (lines_.empty() || breaks <= 0)
        return;
    fillTo(lineCount);
    const auto at = lines_.begin() + line;
    if (column == 0) {
        // The line's start moves down with its text: the new lines above have none.
        lines_.insert(at, static_cast<std::size_t>(breaks), LineSource{});
    } else {
        lines_.insert(at + 1, static_cast<std::size_t>(breaks), LineSource{});
    }
}

std::vector<LineSource> LineSources::removed(qsizetype fromLine, qsizetype fromColumn, qsizetype toLine)
{
    if (lines_.empty() || toLine <= fromLine)
        return {};
    fillTo(toLine + 1);
    const auto first = lines_.begin() + fromLine;
    const auto last = lines_.begin() + toLine;
    std::vector<LineSource> before(first, last + 1);
    if (fromColumn == 0)
        *first = *last;
    lines_.erase(first + 1, last + 1);
    return before;
}

void LineSources::restore(qsizetype line, const std::vector<LineSource>& sources)
{
    if (sources.empty())
        return;
    fillTo(line + static_cast<qsizetype>(sources.size()));
    std::copy(sources.begin(), sources.end(), lines_.begin() + line);
}
