#include "operations/TextReplace.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/FileRewrite.h"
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

    std::string_view newText() const { return new_; }

private:
    std::string_view old_;
    std::string_view new_;
    bool caseInsensitive_;
    std::vector<char32_t> oldUnits_;
    CaseUnits lineUnits_;
};

// Bytes read per step; the output is handed on in pieces of about kWriteChunk.
constexpr std::size_t kReadBlock = 1024 * 1024;

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Replaces the old text in a stream of blocks and passes every other byte on as
// it was: line ends of every kind, a last line without one, bytes that are not
// text in the locale. An occurrence can never span a line end (the old text holds
// none), so the exact comparison needs only the last old-size-1 bytes carried
// from one block to the next; the case-insensitive one works on whole lines.
class StreamReplacer {
public:
    StreamReplacer(Replacer& replacer, std::string_view oldText, bool caseInsensitive)
        : replacer_(replacer), old_(oldText), caseInsensitive_(caseInsensitive),
          // An empty old text matches nothing, and one holding a line end can never
          // occur inside a line.
          passThrough_(oldText.empty() || oldText.find_first_of("\r\n") != std::string_view::npos)
    {
    }

    // Adds a block; the bytes that are settled are appended to out.
    void feed(std::string_view block, std::string& out)
    {
        pending_.append(block);
        settle(out, false);
    }

    void finish(std::string& out) { settle(out, true); }

private:
    void settle(std::string& out, bool atEnd)
    {
        const std::string_view text(pending_);
        std::size_t done = 0;
        if (passThrough_) {
            out.append(text);
            done = text.size();
        } else if (!caseInsensitive_) {
            for (std::size_t hit; (hit = text.find(old_, done)) != std::string_view::npos;) {
                out.append(text.substr(done, hit - done)).append(replacer_.newText());
                done = hit + old_.size();
            }
            // An occurrence may still begin in the last old-size-1 bytes.
            std::size_t settled = text.size();
            if (!atEnd)
                settled = (text.size() - done >= old_.size()) ? text.size() - (old_.size() - 1) : done;
            out.append(text.substr(done, settled - done));
            done = settled;
        } else {
            for (std::size_t pos = 0; pos < text.size();) {
                std::size_t end = pos;
                while (end < text.size() && !IsLineEnd(text[end]))
                    ++end;
                if (end == text.size() && !atEnd)
                    break;   // a line not yet complete
                replacer_.appendReplaced(out, text.substr(pos, end - pos));
                if (end < text.size())
                    out.push_back(text[end++]);
                pos = end;
                done = pos;
            }
        }
        pending_.erase(0, done);
    }

    Replacer& replacer_;
    std::string_view old_;
    bool caseInsensitive_;
    bool passThrough_;
    std::string pending_;
};

}  // namespace

struct ReplacingStream::State {
    State(std::string_view oldText, std::string_view newText, bool caseInsensitive)
        : oldText(oldText), newText(newText), replacer(this->oldText, this->newText, caseInsensitive),
          stream(replacer, this->oldText, caseInsensitive)
    {
    }
    std::string oldText;
    std::string newText;
    Replacer replacer;
    StreamReplacer stream;
};

ReplacingStream::ReplacingStream(std::string_view oldText, std::string_view newText, bool caseInsensitive)
    : state_(std::make_unique<State>(oldText, newText, caseInsensitive))
{
}

ReplacingStream::~ReplacingStream() = default;

void ReplacingStream::feed(std::string_view piece, std::string& out)
{
    state_->stream.feed(piece, out);
}

void ReplacingStream::finish(std::string& out)
{
    state_->stream.finish(out);
}

namespace {

// What a first pass over the file found: a NUL byte (not text) and whether the
// old text occurs at all. Reads in blocks; memory stays small whatever the size.
struct Survey {
    bool binary = false;
    bool occurs = false;
};

Survey SurveyFile(File& in, Replacer& replacer, std::string_view oldText, bool caseInsensitive,
                  const std::string& fileName)
{
    Survey survey;
    const auto block = std::make_unique_for_overwrite<char[]>(kReadBlock);
    std::string carry;   // the unfinished line (case-insensitive) or the last bytes
    for (;;) {
        const std::int64_t got = in.read(block.get(), kReadBlock);
        if (got < 0)
            throw InOutError::fromErrno(errno, fileName);
        const std::string_view data(block.get(), static_cast<std::size_t>(got));
        if (std::memchr(data.data(), '\0', data.size()) != nullptr) {
            survey.binary = true;
            return survey;
        }
        if (!survey.occurs) {
            carry.append(data);
            if (!caseInsensitive) {
                survey.occurs = carry.find(oldText) != std::string::npos;
                if (carry.size() >= oldText.size())
                    carry.erase(0, carry.size() - (oldText.size() - 1));
            } else {
                std::size_t pos = 0;
                while (!survey.occurs) {
                    std::size_t end = pos;
                    while (end < carry.size() && !IsLineEnd(carry[end]))
                        ++end;
                    if (end == carry.size() && got != 0)
                        break;   // a line not yet complete
                    survey.occurs = replacer.occursIn(std::string_view(carry).substr(pos, end - pos));
                    if (end == carry.size())
                        break;
                    pos = end + 1;
                }
                carry.erase(0, pos);
            }
            if (survey.occurs)
                carry = std::string();
        }
        if (got == 0)
            return survey;
    }
}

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

// Two passes in blocks: a survey (a NUL byte leaves the file untouched, as does a
// file without the old text), then the rewrite, which streams the old content
// through the replacement into the file's new content.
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

    Replacer replacer(oldText, newText, caseInsensitive);
    const Survey survey = SurveyFile(in, replacer, oldText, caseInsensitive, name);
    if (survey.binary || !survey.occurs)
        return false;

    const std::string shownPath = folder.pathOf(name);
    // A link is followed: the file it points to is rewritten in its own folder.
    Folder::Resolved resolved = folder.resolveLinks(name);
    if (!resolved.folder.valid())
        throw FileCreateError(shownPath, resolved.folder.openError());
    // A file without write permission is read-only; it is not rewritten, even
    // where its folder would allow a replace (or for root).
    if (!resolved.folder.writable(resolved.name))
        throw FileCreateError(shownPath, errno);
    if (!info.anyWriteBit())
        throw FileCreateError(shownPath, EACCES);

    FileRewrite rewrite(resolved.folder, resolved.name, in, info);
    const auto fail = [&](int error) {
        if (rewrite.abandon() != 0 || rewrite.restoreFailed())
            throw VantorError("Cannot create file \"" + shownPath + "\". " + SystemReason(error)
                              + ". Its original content is kept in \"" + rewrite.backupPath() + "\".");
        throw FileCreateError(shownPath, error);
    };
    if (const int error = rewrite.start())
        fail(error);

    ReplacingStream stream(oldText, newText, caseInsensitive);
    const auto block = std::make_unique_for_overwrite<char[]>(kReadBlock);
    std::string out;
    out.reserve(kReadBlock + kWriteChunk);
    File& source = rewrite.source();
    for (;;) {
        const std::int64_t got = source.read(block.get(), kReadBlock);
        if (got < 0) {
            const int error = errno;
            if (rewrite.abandon() != 0)
                fail(error);
            throw InOutError::fromErrno(error, name);
        }
        if (got == 0)
            stream.finish(out);
        else
            stream.feed(std::string_view(block.get(), static_cast<std::size_t>(got)), out);
        if (out.size() >= kWriteChunk || got == 0) {
            if (const int error = rewrite.write(out.data(), out.size()))
                fail(error);
            out.clear();
        }
        if (got == 0)
            break;
    }
    if (const int error = rewrite.commit())
        fail(error);
    return true;
} catch (const std::bad_alloc&) {
    throw OutOfMemoryError(folder.pathOf(name));
}

}  // namespace vantor
