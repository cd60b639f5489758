#include "operations/TextReplace.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/Paths.h"
#include "platform/ReadBlocks.h"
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

FileBytes ReadWhole(int fd, std::size_t expectedSize, const std::string& fileName)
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
        const ssize_t got = ReadBlock(fd, bytes.data.get() + bytes.size, capacity - bytes.size);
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
    SafeRewrite(const std::string& fileName, const struct stat& original)
        : shownPath_(AbsolutePath(fileName)), original_(original)
    {
        // A link is followed: the file it points to is replaced in its own folder.
        char resolved[PATH_MAX];
        if (::realpath(fileName.c_str(), resolved) == nullptr)
            fail(errno);
        target_ = resolved;

        // A file without write permission is read-only; it is not replaced through
        // its folder, even where the folder would allow it (or for root).
        if (::access(target_.c_str(), W_OK) != 0)
            fail(errno);
        if ((original_.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            fail(EACCES);

        const std::size_t slash = target_.rfind('/');
        folder_ = slash == 0 ? std::string("/") : target_.substr(0, slash);
        std::string pattern = (slash == 0 ? std::string() : folder_) + "/.vantor-replace-XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            fail(errno);
        fd_ = UniqueFd(fd);
        tempPath_ = pattern;
        buffer_.reserve(kWriteChunk + 4096);
    }

    ~SafeRewrite()
    {
        if (!tempPath_.empty()) {
            fd_.close();
            ::unlink(tempPath_.c_str());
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
        if (::fchown(fd_.get(), original_.st_uid, original_.st_gid) != 0)
            (void)::fchown(fd_.get(), static_cast<uid_t>(-1), original_.st_gid);
        // After fchown, which may clear set-user-ID bits.
        if (::fchmod(fd_.get(), original_.st_mode & 07777) != 0)
            fail(errno);
        if (::fsync(fd_.get()) != 0)
            fail(errno);
        if (fd_.close() != 0)
            fail(errno);
        if (::rename(tempPath_.c_str(), target_.c_str()) != 0)
            fail(errno);
        tempPath_.clear();
        // The rename itself is made durable by syncing the folder; a failure here
        // changes nothing about the result.
        UniqueFd folder(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.valid())
            (void)::fsync(folder.get());
    }

private:
    void flush()
    {
        if (!WriteAll(fd_.get(), buffer_.data(), buffer_.size()))
            fail(errno);
        buffer_.clear();
    }

    [[noreturn]] void fail(int errorNumber)
    {
        if (!tempPath_.empty()) {
            fd_.close();
            ::unlink(tempPath_.c_str());
            tempPath_.clear();
        }
        throw FileCreateError(shownPath_, errorNumber);
    }

    std::string shownPath_;
    struct stat original_;
    std::string target_;
    std::string folder_;
    std::string tempPath_;
    UniqueFd fd_;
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
bool ReplaceInFile(const std::string& fileName, const std::string& oldText,
                   const std::string& newText, bool caseInsensitive)
try {
    UniqueFd in(OpenForReading(fileName.c_str()));
    if (!in.valid())
        throw InOutError::fromErrno(errno, fileName);
    struct stat info {};
    if (::fstat(in.get(), &info) != 0)
        throw InOutError::fromErrno(errno, fileName);
    if (S_ISDIR(info.st_mode))
        throw InOutError::fromErrno(EISDIR, fileName);
    // Pipes and devices hold no text file to rewrite. An old text holding a line
    // end can never occur inside a line.
    if (!S_ISREG(info.st_mode) || oldText.empty()
        || oldText.find_first_of("\r\n") != std::string::npos)
        return false;

    const FileBytes bytes = ReadWhole(in.get(), static_cast<std::size_t>(info.st_size), fileName);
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

    SafeRewrite rewrite(fileName, info);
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
    throw OutOfMemoryError(AbsolutePath(fileName));
}

}  // namespace vantor
