#include "operations/TextReplace.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/Folder.h"
#include "platform/TextCase.h"
#include "util/Errors.h"

namespace vantor {

namespace {

// Output is handed to the temporary file in pieces of this size.
constexpr std::size_t kWriteChunk = 256 * 1024;

// Finds one old text in lines, exactly or by the locale's upper case, and builds
// the replaced lines. Keeps its scratch storage between lines.
class Replacer {
public:
    Replacer(std::string_view oldText, std::string_view newText, bool caseInsensitive)
        : old_(oldText), new_(newText), caseInsensitive_(caseInsensitive)
    {
        if (caseInsensitive_ && !old_.empty()) {
            CaseUnits units;
            ToCaseUnits(old_, units);
            oldUnits_ = std::move(units.units);
        }
    }

    bool occursIn(std::string_view line)
    {
        if (old_.empty())
            return false;
        if (!caseInsensitive_)
            return line.find(old_) != std::string_view::npos;
        ToCaseUnits(line, lineUnits_);
        return FindCaseUnits(lineUnits_, oldUnits_) != kNoMatch;
    }

    // Appends line, with every occurrence replaced, to out; true when one was found.
    bool appendReplaced(std::string& out, std::string_view line)
    {
        if (old_.empty()) {
            out.append(line);
            return false;
        }
        bool found = false;
        std::size_t done = 0;
        if (!caseInsensitive_) {
            for (std::size_t hit; (hit = line.find(old_, done)) != std::string_view::npos;) {
                out.append(line.substr(done, hit - done)).append(new_);
                done = hit + old_.size();
                found = true;
            }
        } else {
            ToCaseUnits(line, lineUnits_);
            for (std::size_t unit = 0; (unit = FindCaseUnits(lineUnits_, oldUnits_, unit)) != kNoMatch;) {
                const std::size_t start = lineUnits_.offsets[unit];
                out.append(line.substr(done, start - done)).append(new_);
                unit += oldUnits_.size();
                done = lineUnits_.offsets[unit];
                found = true;
            }
        }
        out.append(line.substr(done));
        return found;
    }

private:
    std::string_view old_;
    std::string_view new_;
    bool caseInsensitive_;
    std::vector<char32_t> oldUnits_;
    CaseUnits lineUnits_;
};

// The whole file, with a NUL after the last byte so that strcspn can find line
// ends (the text itself holds no NUL, or it is not treated as text).
struct FileBytes {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
};

FileBytes ReadWhole(File& file, std::size_t expectedSize, const std::string& fileName)
{
    FileBytes bytes;
    // One byte more than expected, so that the end is seen without growing.
    std::size_t capacity = expectedSize + 1;
    if (capacity < 4096)
        capacity = 4096;
    bytes.data = std::make_unique_for_overwrite<char[]>(capacity + 1);
    for (;;) {
        if (bytes.size == capacity) {   // the file grew while being read
            auto larger = std::make_unique_for_overwrite<char[]>(capacity * 2 + 1);
            std::memcpy(larger.get(), bytes.data.get(), bytes.size);
            bytes.data = std::move(larger);
            capacity *= 2;
        }
        const std::int64_t got = file.read(bytes.data.get() + bytes.size, capacity - bytes.size);
        if (got < 0)
            throw InOutError::fromErrno(errno, fileName);
        if (got == 0)
            break;
        bytes.size += static_cast<std::size_t>(got);
    }
    bytes.data[bytes.size] = '\0';
    return bytes;
}

// One line of the text: [start, start + length), the next line starting at next.
struct Line {
    std::size_t start;
    std::size_t length;
    std::size_t next;
};

// The line starting at 'start' (< size). LF, CR LF and a lone CR end a line.
Line LineAt(const char* text, std::size_t size, std::size_t start)
{
    const std::size_t length = std::strcspn(text + start, "\r\n");
    std::size_t next = start + length;
    if (next < size) {
        if (text[next] == '\r' && next + 1 < size && text[next + 1] == '\n')
            ++next;
        ++next;
    }
    return {start, length, next};
}

// The new content goes to a temporary file beside the target, which replaces the
// target by rename() only when everything is written and synced. Any failure
// removes the temporary file and leaves the target as it was.
class SafeRewrite {
public:
    SafeRewrite(const Folder& folder, const std::string& name, const EntryStatus& original)
        : shownPath_(folder.pathOf(name)), original_(original)
    {
        // A link is followed: the file it points to is replaced in its own folder.
        Folder::Resolved resolved = folder.resolveLinks(name);
        if (!resolved.folder.valid())
            fail(resolved.folder.openError());
        folder_ = std::move(resolved.folder);
        target_ = std::move(resolved.name);

        // A file without write permission is read-only; it is not replaced through
        // its folder, even where the folder would allow it (or for root).
        if (!folder_.writable(target_))
            fail(errno);
        if (!original_.anyWriteBit())
            fail(EACCES);

        file_ = folder_.createTemporary(".vantor-replace-", temporary_);
        if (!file_.valid())
            fail(errno);
        buffer_.reserve(kWriteChunk + 4096);
    }

    ~SafeRewrite()
    {
        if (!temporary_.empty()) {
            file_.close();
            folder_.remove(temporary_);
        }
    }

    SafeRewrite(const SafeRewrite&) = delete;
    SafeRewrite& operator=(const SafeRewrite&) = delete;

    std::string& buffer() { return buffer_; }

    void flushIfFull()
    {
        if (buffer_.size() >= kWriteChunk)
            flush();
    }

    void commit()
    {
        flush();
        // Owner and group only where allowed; the group alone is often still possible.
        if (!file_.setOwner(original_.owner, original_.group))
            (void)file_.setGroup(original_.group);
        // After the owner, whose change may clear set-user-ID bits.
        if (!file_.setMode(original_.mode))
            fail(errno);
        if (!file_.sync())
            fail(errno);
        if (const int error = file_.close())
            fail(error);
        if (const int error = folder_.renameReplacing(temporary_, target_))
            fail(error);
        temporary_.clear();
        // The rename itself is made durable by syncing the folder; a failure here
        // changes nothing about the result.
        (void)folder_.sync();
    }

private:
    void flush()
    {
        if (!file_.writeAll(buffer_.data(), buffer_.size()))
            fail(errno);
        buffer_.clear();
    }

    [[noreturn]] void fail(int errorNumber)
    {
        if (!temporary_.empty()) {
            file_.close();
            folder_.remove(temporary_);
            temporary_.clear();
        }
        throw FileCreateError(shownPath_, errorNumber);
    }

    std::string shownPath_;
    EntryStatus original_;
    Folder folder_;
    std::string target_;
    std::string temporary_;
    File file_;
    std::string buffer_;
};

}  // namespace

std::string ReplaceInLine(std::string_view line, std::string_view oldText,
                          std::string_view newText, bool caseInsensitive, bool* replaced)
{
    Replacer replacer(oldText, newText, caseInsensitive);
    std::string result;
    result.reserve(line.size());
    const bool found = replacer.appendReplaced(result, line);
    if (replaced != nullptr)
        *replaced = found;
    return result;
}

// The whole file is held in memory; when it does not fit, the error names the
// file, and the temporary file is gone before the handler runs.
bool ReplaceInFile(const Folder& folder, const std::string& name, const std::string& oldText,
                   const std::string& newText, bool caseInsensitive)
try {
    File in = folder.openForReading(name);
    if (!in.valid())
        throw InOutError::fromErrno(errno, name);
    const EntryStatus info = in.status();
    if (info.error != 0)
        throw InOutError::fromErrno(info.error, name);
    if (info.kind == EntryKind::Folder)
        throw InOutError::fromErrno(EISDIR, name);
    // Pipes and devices hold no text file to rewrite. An old text holding a line
    // end can never occur inside a line.
    if (info.kind != EntryKind::RegularFile || oldText.empty()
        || oldText.find_first_of("\r\n") != std::string::npos)
        return false;
    in.setBlocking();

    const FileBytes bytes = ReadWhole(in, static_cast<std::size_t>(info.size), name);
    in.close();
    const char* const text = bytes.data.get();
    const std::size_t size = bytes.size;
    // A NUL byte marks a binary file: its "lines" are not text and must not be
    // rewritten, whatever they hold.
    if (std::memchr(text, '\0', size) != nullptr)
        return false;

    Replacer replacer(oldText, newText, caseInsensitive);

    // The first line with an occurrence; a file without one stays untouched.
    std::size_t first = size;
    if (!caseInsensitive) {
        const void* hit = ::memmem(text, size, oldText.data(), oldText.size());
        if (hit == nullptr)
            return false;
        first = static_cast<std::size_t>(static_cast<const char*>(hit) - text);
        while (first > 0 && text[first - 1] != '\r' && text[first - 1] != '\n')
            --first;
    } else {
        for (std::size_t start = 0; start < size;) {
            const Line line = LineAt(text, size, start);
            if (replacer.occursIn(std::string_view(text + line.start, line.length))) {
                first = start;
                break;
            }
            start = line.next;
        }
        if (first == size)
            return false;
    }

    SafeRewrite rewrite(folder, name, info);
    std::string& out = rewrite.buffer();
    for (std::size_t start = 0; start < size;) {
        const Line line = LineAt(text, size, start);
        const std::string_view lineText(text + line.start, line.length);
        if (start < first)
            out.append(lineText);
        else
            replacer.appendReplaced(out, lineText);
        out.append("\r\n", 2);
        rewrite.flushIfFull();
        start = line.next;
    }
    rewrite.commit();
    return true;
} catch (const std::bad_alloc&) {
    throw OutOfMemoryError(folder.pathOf(name));
}

}  // namespace vantor
