// Line by Number: the first non-empty line of one file at or after a number.
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "operations/DecodingReader.h"
#include "operations/SearchBuffers.h"
#include "operations/ShownLines.h"
#include "operations/TextSearch.h"
#include "util/Errors.h"

namespace vantor {

namespace {

// Line by Number reads in blocks of this size.
constexpr std::size_t kLineReadBlock = 64 * 1024;

// Appends [begin, end) to line without its carriage returns.
void AppendWithoutCr(std::string& line, const char* begin, const char* end)
{
    while (begin < end) {
        const void* cr = std::memchr(begin, '\r', static_cast<std::size_t>(end - begin));
        const char* stop = cr != nullptr ? static_cast<const char*>(cr) : end;
        line.append(begin, stop);
        begin = stop + (cr != nullptr ? 1 : 0);
    }
}

}  // namespace

void LineByNumber(const Folder& folder, const std::string& name, std::int32_t lineNumber,
                  RunObserver& observer)
try {
    std::int64_t size = -1;
    const EntryToSearch entry = ClassifyEntry(folder, name, size);
    if (entry == EntryToSearch::Missing || entry == EntryToSearch::Folder) {
        observer.itemFailed(Message{MessageKind::FileNotFound, {}});
        return;
    }
    if (entry == EntryToSearch::Other)
        return;
    File file = folder.openForReading(name);
    if (!file.valid())
        throw InOutError::from(file.lastError(), name);

    // Lines end at LF; every CR is left out. Lines before the wanted number are
    // only counted.
    const long long wanted = lineNumber;
    long long number = 1;
    std::string line;
    Scratch raw;
    DecodingReader reader(file, BlockSizeFor(file, kLineReadBlock), raw);
    auto buffer = std::make_unique_for_overwrite<char[]>(reader.room());
    for (;;) {
        const std::int64_t got = reader.next(buffer.get());
        if (got < 0)
            throw InOutError::from(file.lastError(), name);
        if (got == 0)
            break;
        const char* p = buffer.get();
        const char* const end = p + got;
        while (p < end) {
            const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
            const char* lineEnd = found != nullptr ? static_cast<const char*>(found) : end;
            if (number >= wanted)
                AppendWithoutCr(line, p, lineEnd);
            if (found == nullptr)
                break;
            if (!line.empty()) {
                AddNumberedLine(observer, number, line);
                return;
            }
            ++number;
            p = lineEnd + 1;
        }
    }
    if (!line.empty())
        AddNumberedLine(observer, number, line);
} catch (const std::bad_alloc&) {
    throw OutOfMemoryError(folder.pathOf(name));
}

}  // namespace vantor
