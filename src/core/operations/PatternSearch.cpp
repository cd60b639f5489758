#include "operations/PatternSearch.h"

#include <new>
#include <string>
#include <string_view>

#include "operations/CollectedLines.h"
#include "operations/DecodingReader.h"
#include "operations/ShownLines.h"
#include "platform/SystemErrors.h"
#include "util/Errors.h"

namespace vantor {

namespace {

// Cuts decoded text into lines at CR, LF and CR LF, also across blocks, and hands
// each line to 'line(text)'; a line inside one block is handed in place, one that
// a block leaves unfinished is carried in 'carried'. Find in Files compacts each
// line first (its collected characters).
template <typename LineHandler>
class LineSplitter {
public:
    LineSplitter(bool compacts, std::string& carried, LineHandler handler)
        : compacts_(compacts), carried_(carried), handler_(handler)
    {
        carried_.clear();
    }

    // The block may be changed in place.
    void feed(char* p, char* const end)
    {
        if (p < end && afterCr_) {
            afterCr_ = false;
            if (*p == '\n')
                ++p;
        }
        while (p < end) {
            char* lineEnd = p;
            while (lineEnd < end && *lineEnd != '\n' && *lineEnd != '\r')
                ++lineEnd;
            const std::size_t length = compacts_ ? Compact(p, static_cast<std::size_t>(lineEnd - p), p)
                                                 : static_cast<std::size_t>(lineEnd - p);
            if (lineEnd == end) {
                carried_.append(p, length);
                pending_ = true;
                return;
            }
            if (pending_) {
                carried_.append(p, length);
                handler_(std::string_view(carried_));
                carried_.clear();
                pending_ = false;
            } else {
                handler_(std::string_view(p, length));
            }
            p = lineEnd + 1;
            if (*lineEnd == '\r') {
                if (p == end)
                    afterCr_ = true;
                else if (*p == '\n')
                    ++p;
            }
        }
    }

    // Text after the last line end is a line.
    void finish()
    {
        if (pending_)
            handler_(std::string_view(carried_));
        carried_.clear();
        pending_ = false;
    }

private:
    const bool compacts_;
    std::string& carried_;
    LineHandler handler_;
    bool pending_ = false;   // carried_ holds the start of an unfinished line
    bool afterCr_ = false;   // the last block ended with a CR: an LF next belongs to it
};

template <typename LineHandler>
void SearchLines(File& file, std::int64_t size, bool compacts, SearchBuffers& buffers, LineHandler handler,
                 const auto& readFailed)
{
    SearchBuffers::Storage& room = buffers.storage();
    DecodingReader reader(file, kReadBlockSize, room.raw, size);
    char* const buffer = room.shown.room(reader.room());
    LineSplitter<LineHandler> splitter(compacts, room.carried, handler);
    for (;;) {
        buffers.checkAbandoned();
        const std::int64_t got = reader.next(buffer);
        if (got < 0)
            readFailed();
        if (got == 0)
            break;
        splitter.feed(buffer, buffer + got);
    }
    splitter.finish();
    room.afterFile();
}

}  // namespace

std::int64_t FindPatternInFile(const Folder& folder, const std::string& name, const TextPattern& pattern,
                               RunObserver& observer, SearchBuffers& buffers, bool numbersLines)
try {
    std::int64_t size = -1;
    const EntryToSearch entry = ClassifyEntry(folder, name, size);
    if (entry == EntryToSearch::Missing || entry == EntryToSearch::Folder || entry == EntryToSearch::Other)
        return 0;
    File file = folder.openForReading(name);
    if (!file.valid())
        throw InOutError::from(file.lastError(), name);
    std::int64_t found = 0;
    const std::string shownName = folder.shownName(name);
    std::string shown;
    std::int64_t number = 0;   // the splitter's lines are Number of Line's
    const auto line = [&](std::string_view text) {
        ++number;
        if (!pattern.matches(text))
            return;
        if (numbersLines)
            observer.resultLineNumber(number);
        if (text.size() > kShownLineLength) {
            shown.assign(CutAtCharacter(text.data(), text.size(), kShownLineLength)).append(kCutMark);
            observer.resultLine(shown);
        } else {
            observer.resultLine(text);
        }
        observer.resultLine(shownName);
        ++found;
    };
    try {
        SearchLines(file, size, /*compacts=*/true, buffers, line,
                    [&] { throw InOutError::from(file.lastError(), name); });
    } catch (const PatternTooComplex&) {
        buffers.storage().afterFile();
        throw VantorError(Message{MessageKind::PatternTooComplexInFile, {shownName}});
    }
    return found;
} catch (const std::bad_alloc&) {
    throw OutOfMemoryError(folder.pathOf(name));
}

void NumberPatternLines(const Folder& folder, const std::string& name, const TextPattern& pattern,
                        RunObserver& observer, SearchBuffers& buffers)
try {
    const std::string path = folder.pathOf(name);
    EntryStatus status;
    File file = OpenToNumberLines(folder, name, status);
    bool anyFound = false;
    long long number = 0;
    const auto line = [&](std::string_view text) {
        ++number;
        if (pattern.matches(text)) {
            AddNumberedLine(observer, number, text);
            anyFound = true;
        }
    };
    // A pipe or device is not read: it could block or never end.
    if (status.kind == EntryKind::RegularFile) {
        try {
            SearchLines(file, status.size, /*compacts=*/false, buffers, line,
                        [&] { throw FileOpenError(path, file.lastError()); });
        } catch (const PatternTooComplex&) {
            buffers.storage().afterFile();
            throw VantorError(Message{MessageKind::PatternTooComplexInFile, {folder.shownName(name)}});
        }
    }
    file.close();
    observer.notice(Message{anyFound ? MessageKind::SearchFinished : MessageKind::StringNotFound, {}});
} catch (const std::bad_alloc&) {
    throw OutOfMemoryError(folder.pathOf(name));
}

}  // namespace vantor
