#include "operations/TextReplace.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "operations/PatternMatching.h"
#include "operations/RewriteQueue.h"
#include "platform/CaseRules.h"
#include "platform/FileRewrite.h"
#include "platform/Folder.h"
#include "platform/SystemErrors.h"
#include "undo/UndoJournal.h"
#include "util/Errors.h"
#include "util/TextCodec.h"
#include "util/Utf8.h"

namespace vantor {

namespace {

// Output is handed to the temporary file in pieces of this size.
constexpr std::size_t kWriteChunk = 256 * 1024;

// Thrown by Replacer when an occurrence is found but the new text has no form in
// the file's encoding.
struct NewTextNotEncodable {};

// Finds one old text in lines of a file's encoding, exactly or by Unicode case
// folding, and builds the replaced lines: every byte outside an occurrence is
// copied as it was, the new text is written in the file's encoding. Keeps its
// scratch storage between lines.
class Replacer {
public:
    Replacer(std::string_view oldText, std::string_view newText, bool caseInsensitive, TextEncoding encoding,
             const TextPattern* pattern = nullptr, const Replacement* replacement = nullptr)
        : old_(oldText), new_(newText), caseInsensitive_(caseInsensitive), encoding_(encoding),
          byBytes_(encoding == TextEncoding::Utf8 && !caseInsensitive && pattern == nullptr),
          pattern_(pattern), replacement_(replacement)
    {
        if (!byBytes_ && !old_.empty() && pattern_ == nullptr) {
            oldUnits_ = CharactersOf(old_);
            if (caseInsensitive_)
                FoldCharacters(oldUnits_);
        }
        if (encoding_ == TextEncoding::Utf8)
            newEncoded_ = std::string(newText);
        else
            newEncodable_ = EncodeText(newText, encoding_, newEncoded_);
    }

    // Appends line, with every occurrence replaced, to out; true when one was found.
    bool appendReplaced(std::string& out, std::string_view line)
    {
        if (old_.empty()) {
            out.append(line);
            return false;
        }
        if (pattern_ != nullptr)
            return appendPatternReplaced(out, line);
        bool found = false;
        std::size_t done = 0;
        if (byBytes_) {
            for (std::size_t hit; (hit = line.find(old_, done)) != std::string_view::npos;) {
                out.append(line.substr(done, hit - done)).append(newEncoded_);
                done = hit + old_.size();
                found = true;
            }
        } else {
            DecodeUnits(line, encoding_, lineUnits_);
            if (caseInsensitive_)
                FoldCharacters(lineUnits_.units);
            const auto& units = lineUnits_.units;
            for (std::size_t unit = 0; unit + oldUnits_.size() <= units.size();) {
                const auto at = units.begin() + static_cast<std::ptrdiff_t>(unit);
                if (!std::equal(oldUnits_.begin(), oldUnits_.end(), at)) {
                    ++unit;
                    continue;
                }
                if (!newEncodable_)
                    throw NewTextNotEncodable{};
                const std::size_t start = lineUnits_.offsets[unit];
                out.append(line.substr(done, start - done)).append(newEncoded_);
                unit += oldUnits_.size();
                done = lineUnits_.offsets[unit];
                found = true;
            }
        }
        out.append(line.substr(done));
        return found;
    }

    // With a pattern: the line's matches replaced. A line of UTF-8 is matched as it
    // is (bytes that are no UTF-8 match nothing and stay as they are); a line of
    // another encoding is matched as UTF-8, and every byte outside a match is still
    // copied from the line itself.
    bool appendPatternReplaced(std::string& out, std::string_view line)
    {
        // The stream's first line begins with the byte order mark, if any; it is
        // no part of the text (a ^ or an empty match goes after it).
        if (atStart_) {
            atStart_ = false;
            const std::size_t mark = ByteOrderMarkLength(line, encoding_);
            if (mark > 0) {
                out.append(line.substr(0, mark));
                line.remove_prefix(mark);
            }
        }
        if (encoding_ == TextEncoding::Utf8)
            return ReplaceMatches(line, *pattern_, *replacement_, out) > 0;
        DecodeUnits(line, encoding_, lineUnits_);
        utf8_.clear();
        utf8Offsets_.clear();
        char character[4];
        for (std::size_t unit = 0; unit < lineUnits_.units.size(); ++unit) {
            const char32_t c = lineUnits_.units[unit];
            utf8Offsets_.push_back(utf8_.size());
            if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
                utf8_.push_back('\xFF');   // no character: matches nothing
            else
                utf8_.append(character, EncodeUtf8(c, character));
        }
        utf8Offsets_.push_back(utf8_.size());
        // The line's byte offset of a character boundary of the UTF-8 text.
        const auto original = [this](std::size_t at) {
            const auto found = std::lower_bound(utf8Offsets_.begin(), utf8Offsets_.end(), at);
            return lineUnits_.offsets[static_cast<std::size_t>(found - utf8Offsets_.begin())];
        };
        std::size_t done = 0;   // bytes of the line dealt with
        std::size_t from = 0;   // where the next match is looked for (UTF-8)
        bool afterMatch = false;
        bool found = false;
        while (from <= utf8_.size() && pattern_->find(utf8_, from, afterMatch, spans_)) {
            const std::size_t begin = original(spans_[0]);
            const std::size_t end = original(spans_[1]);
            replaced_.clear();
            replacement_->appendTo(replaced_, utf8_, spans_);
            encoded_.clear();
            if (!EncodeText(replaced_, encoding_, encoded_))
                throw NewTextNotEncodable{};
            out.append(line.substr(done, begin - done)).append(encoded_);
            done = end;
            found = true;
            if (spans_[1] == spans_[0]) {
                if (spans_[1] >= utf8_.size())
                    break;
                from = NextCharacter(utf8_, spans_[1]);
                afterMatch = false;
            } else {
                from = spans_[1];
                afterMatch = true;
            }
        }
        out.append(line.substr(done));
        return found;
    }

    const std::string& newEncoded() const { return newEncoded_; }
    // Exact bytes of UTF-8 are compared; otherwise decoded characters, line by line.
    bool byBytes() const { return byBytes_; }

private:
    std::string_view old_;
    std::string_view new_;
    bool caseInsensitive_;
    TextEncoding encoding_;
    bool byBytes_;
    std::vector<char32_t> oldUnits_;
    std::string newEncoded_;
    bool newEncodable_ = true;
    TextUnits lineUnits_;
    const TextPattern* pattern_;
    const Replacement* replacement_;
    bool atStart_ = true;   // no line has been replaced yet
    std::string utf8_;
    std::vector<std::size_t> utf8Offsets_;
    std::vector<std::size_t> spans_;
    std::string replaced_;
    std::string encoded_;
};

// Bytes read per step; the output is handed on in pieces of about kWriteChunk.
constexpr std::size_t kReadBlock = 1024 * 1024;

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Replaces the old text in a stream of blocks and passes every other byte on as
// it was: line ends of every kind, a last line without one, invalid sequences.
// An occurrence can never span a line end (the old text holds none), so the exact
// comparison of UTF-8 needs only the last old-size-1 bytes carried from one block
// to the next; the others work on whole lines. Lines of UTF-16 end at the code
// units CR and LF, counted from the start of the stream.
class StreamReplacer {
public:
    StreamReplacer(Replacer& replacer, std::string_view oldText, TextEncoding encoding, bool pattern = false)
        : replacer_(replacer), old_(oldText), encoding_(encoding),
          unit_(encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE ? 2 : 1),
          // An empty old text matches nothing, and one holding a line end can never
          // occur inside a line (a pattern is matched line by line in any case).
          passThrough_(oldText.empty() || (!pattern && oldText.find_first_of("\r\n") != std::string_view::npos))
    {
    }

    // Adds a block; the bytes that are settled are appended to out.
    void feed(std::string_view block, std::string& out)
    {
        pending_.append(block);
        settle(out, false);
    }

    void finish(std::string& out) { settle(out, true); }

    bool replacedAny() const { return replacedAny_; }

private:
    bool lineEndAt(std::string_view text, std::size_t at) const
    {
        if (unit_ == 1)
            return IsLineEnd(text[at]);
        const char low = encoding_ == TextEncoding::Utf16LE ? text[at] : text[at + 1];
        const char high = encoding_ == TextEncoding::Utf16LE ? text[at + 1] : text[at];
        return high == '\0' && IsLineEnd(low);
    }

    void settle(std::string& out, bool atEnd)
    {
        const std::string_view text(pending_);
        std::size_t done = 0;
        if (passThrough_) {
            out.append(text);
            done = text.size();
        } else if (replacer_.byBytes()) {
            for (std::size_t hit; (hit = text.find(old_, done)) != std::string_view::npos;) {
                out.append(text.substr(done, hit - done)).append(replacer_.newEncoded());
                done = hit + old_.size();
                replacedAny_ = true;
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
                while (end + unit_ <= text.size() && !lineEndAt(text, end))
                    end += unit_;
                const bool ended = end + unit_ <= text.size();
                if (!ended && !atEnd)
                    break;   // a line not yet complete
                if (!ended)
                    end = text.size();
                replacedAny_ = replacer_.appendReplaced(out, text.substr(pos, end - pos)) || replacedAny_;
                if (ended) {
                    out.append(text.substr(end, unit_));
                    end += unit_;
                }
                pos = end;
                done = pos;
            }
        }
        pending_.erase(0, done);
    }

    Replacer& replacer_;
    std::string_view old_;
    TextEncoding encoding_;
    std::size_t unit_;
    bool passThrough_;
    bool replacedAny_ = false;
    std::string pending_;
};

}  // namespace

struct ReplacingStream::State {
    State(std::string_view oldText, std::string_view newText, bool caseInsensitive, TextEncoding encoding)
        : oldText(oldText), newText(newText), replacer(this->oldText, this->newText, caseInsensitive, encoding),
          stream(replacer, this->oldText, encoding)
    {
    }
    std::string oldText;
    std::string newText;
    Replacer replacer;
    StreamReplacer stream;
};

ReplacingStream::ReplacingStream(std::string_view oldText, std::string_view newText, bool caseInsensitive,
                                 TextEncoding encoding)
    : state_(std::make_unique<State>(oldText, newText, caseInsensitive, encoding))
{
}

bool ReplacingStream::replacedAny() const
{
    return state_->stream.replacedAny();
}

ReplacingStream::~ReplacingStream() = default;

void ReplacingStream::feed(std::string_view piece, std::string& out)
try {
    state_->stream.feed(piece, out);
} catch (const NewTextNotEncodable&) {
    throw VantorError(Message{MessageKind::TextNotEncodable, {}});
}

void ReplacingStream::finish(std::string& out)
try {
    state_->stream.finish(out);
} catch (const NewTextNotEncodable&) {
    throw VantorError(Message{MessageKind::TextNotEncodable, {}});
}

namespace {

// What a first pass over the file found: its encoding, a NUL byte outside UTF-16
// (not text) and whether the old text occurs at all. Reads in blocks and runs the
// replacement without keeping its output, so memory stays small whatever the
// size. Throws NewTextNotEncodable when an occurrence is found whose new text the
// file's encoding cannot hold.
struct Survey {
    TextEncoding encoding = TextEncoding::Utf8;
    bool binary = false;
    bool occurs = false;
};

Survey SurveyFile(File& in, const std::string& oldText, const std::string& newText, bool caseInsensitive,
                  const std::string& fileName, const TextPattern* pattern, const Replacement* replacement)
{
    Survey survey;
    const auto block = std::make_unique_for_overwrite<char[]>(kReadBlock);
    std::optional<Replacer> replacer;
    std::optional<StreamReplacer> stream;
    std::string discarded;
    for (;;) {
        const std::int64_t got = in.read(block.get(), kReadBlock);
        if (got < 0)
            throw InOutError::from(in.lastError(), fileName);
        const std::string_view data(block.get(), static_cast<std::size_t>(got));
        if (!stream) {
            const bool wholeFile = data.size() < kReadBlock && data.size() <= kEncodingSampleSize;
            survey.encoding = DetectEncoding(data.substr(0, kEncodingSampleSize), wholeFile);
            replacer.emplace(oldText, newText, caseInsensitive, survey.encoding, pattern, replacement);
            stream.emplace(*replacer, oldText, survey.encoding, pattern != nullptr);
        }
        const bool utf16 = survey.encoding == TextEncoding::Utf16LE || survey.encoding == TextEncoding::Utf16BE;
        if (!utf16 && std::memchr(data.data(), '\0', data.size()) != nullptr) {
            survey.binary = true;
            return survey;
        }
        if (got == 0)
            stream->finish(discarded);
        else
            stream->feed(data, discarded);
        discarded.clear();
        if (got == 0) {
            survey.occurs = stream->replacedAny();
            return survey;
        }
    }
}

}  // namespace

std::string ReplaceInLine(std::string_view line, std::string_view oldText,
                          std::string_view newText, bool caseInsensitive, bool* replaced)
{
    Replacer replacer(oldText, newText, caseInsensitive, TextEncoding::Utf8);
    std::string result;
    result.reserve(line.size());
    const bool found = replacer.appendReplaced(result, line);
    if (replaced != nullptr)
        *replaced = found;
    return result;
}

namespace {

// One file's rewrite together with what it works on (its folder, the open
// original), so that it can wait in a RewriteQueue after the call that made it.
class ReplaceRewrite final : public RewriteQueue::Job {
public:
    ReplaceRewrite(Folder folder, const std::string& fileName, File original, const EntryStatus& info,
                   std::string shownPath, std::string listedName, UndoJournal* journal)
        : folder_(std::move(folder)), fileName_(fileName), original_(std::move(original)), info_(info),
          shownPath_(std::move(shownPath)), listedName_(std::move(listedName)), journal_(journal),
          rewrite_(folder_, fileName_, original_, info_)
    {
    }

    FileRewrite& rewrite() { return rewrite_; }

    // Before the first byte changes. A journal that cannot be written throws; the
    // rewrite, not committed, leaves the file as it was.
    void writeJournal()
    {
        if (journal_ != nullptr && !journalWritten_)
            journal_->willRewrite(folder_, fileName_, original_, info_, rewrite_.way() == FileRewrite::Way::Beside);
        journalWritten_ = true;
    }

    // Gives the rewrite up and throws the error, or the failure to put the file back.
    [[noreturn]] void fail(const SystemError& error)
    {
        if (rewrite_.abandon() || rewrite_.restoreFailed())
            throw VantorError(
                SystemFailure(MessageKind::CannotCreateFileKept, {shownPath_, rewrite_.backupPath()}, error));
        throw FileCreateError(shownPath_, error);
    }

    SystemError makeDurable() override { return rewrite_.makeDurable(); }

    void commit(const SystemError& durableError) override
    {
        if (durableError)
            fail(durableError);
        // A rewrite beside the file changes it only with the rename, so its record
        // may come this late: the records of a run stay in the order of its changes.
        writeJournal();
        if (const SystemError error = rewrite_.commit())
            fail(error);
        if (journal_ != nullptr)
            journal_->didRewrite(folder_, fileName_);
    }

    const std::string& name() const override { return listedName_; }

private:
    Folder folder_;
    std::string fileName_;
    File original_;
    EntryStatus info_;
    std::string shownPath_;
    std::string listedName_;
    UndoJournal* journal_;
    bool journalWritten_ = false;
    FileRewrite rewrite_;   // last: it refers to the members above
};

}  // namespace

// Two passes in blocks: a survey (a NUL byte leaves the file untouched, as does a
// file without the old text), then the rewrite, which streams the old content
// through the replacement into the file's new content.
bool ReplaceInFile(const Folder& folder, const std::string& name, const std::string& oldText,
                   const std::string& newText, bool caseInsensitive, UndoJournal* journal, RewriteQueue* queue,
                   const TextPattern* pattern, const Replacement* replacement)
try {
    File in = folder.openForReading(name);
    if (!in.valid())
        throw InOutError::from(in.lastError(), name);
    const EntryStatus info = in.status();
    if (info.error)
        throw InOutError::from(info.error, name);
    if (info.kind == EntryKind::Folder)
        throw InOutError::from(SystemErrorOf(SystemErrorKind::IsAFolder), name);
    // Pipes and devices hold no text file to rewrite. An old text holding a line
    // end can never occur inside a line.
    if (info.kind != EntryKind::RegularFile || oldText.empty()
        || (pattern == nullptr && oldText.find_first_of("\r\n") != std::string::npos))
        return false;
    in.setBlocking();

    Survey survey;
    try {
        survey = SurveyFile(in, oldText, newText, caseInsensitive, name, pattern, replacement);
    } catch (const NewTextNotEncodable&) {
        throw VantorError(Message{MessageKind::TextNotEncodableInFile, {name}});
    } catch (const PatternTooComplex&) {
        throw VantorError(Message{MessageKind::PatternTooComplexInFile, {name}});
    }
    if (survey.binary || !survey.occurs)
        return false;

    const std::string shownPath = folder.pathOf(name);
    // A link is followed: the file it points to is rewritten in its own folder.
    Folder::Resolved resolved = folder.resolveLinks(name);
    if (!resolved.folder.valid())
        throw FileCreateError(shownPath, resolved.folder.openError());
    // A file without write permission is read-only; it is not rewritten, even
    // where its folder would allow a replace (or for root).
    if (const SystemError error = resolved.folder.whyNotWritable(resolved.name))
        throw FileCreateError(shownPath, error);
    if (!info.anyWriteBit())
        throw FileCreateError(shownPath, SystemErrorOf(SystemErrorKind::AccessDenied));

    const bool throughLink = folder.status(name, false).kind == EntryKind::Symlink;
    auto job = std::make_unique<ReplaceRewrite>(std::move(resolved.folder), resolved.name, std::move(in), info,
                                                shownPath, name, journal);
    FileRewrite& rewrite = job->rewrite();
    // With a queue the caller syncs the listed folder once it is done with it; a
    // file reached through a link still syncs its own folder.
    if (queue != nullptr && !throughLink)
        rewrite.leaveFolderSyncToCaller();
    if (const SystemError error = rewrite.start())
        job->fail(error);
    // A rewrite in place changes the file from its first write on: the files
    // waiting before it are done first, so that the changes stay in the list's
    // order (and none is made after a file that failed).
    if (rewrite.way() == FileRewrite::Way::InPlace) {
        if (queue != nullptr)
            queue->finish();
        job->writeJournal();
    }

    Replacer replacer(oldText, newText, caseInsensitive, survey.encoding, pattern, replacement);
    StreamReplacer stream(replacer, oldText, survey.encoding, pattern != nullptr);
    const auto block = std::make_unique_for_overwrite<char[]>(kReadBlock);
    std::string out;
    out.reserve(kReadBlock + kWriteChunk);
    File& source = rewrite.source();
    for (;;) {
        const std::int64_t got = source.read(block.get(), kReadBlock);
        if (got < 0) {
            const SystemError error = source.lastError();
            if (rewrite.abandon())
                job->fail(error);
            throw InOutError::from(error, name);
        }
        try {
            if (got == 0)
                stream.finish(out);
            else
                stream.feed(std::string_view(block.get(), static_cast<std::size_t>(got)), out);
        } catch (const NewTextNotEncodable&) {
            // The file changed since the survey; it is left as it was.
            if (rewrite.abandon())
                job->fail(SystemErrorOf(SystemErrorKind::InputOutput));
            throw VantorError(Message{MessageKind::TextNotEncodableInFile, {name}});
        } catch (const PatternTooComplex&) {
            if (rewrite.abandon())
                job->fail(SystemErrorOf(SystemErrorKind::InputOutput));
            throw VantorError(Message{MessageKind::PatternTooComplexInFile, {name}});
        }
        if (out.size() >= kWriteChunk || got == 0) {
            if (const SystemError error = rewrite.write(out.data(), out.size()))
                job->fail(error);
            out.clear();
        }
        if (got == 0)
            break;
    }
    if (queue == nullptr)
        job->commit(job->makeDurable());
    else if (rewrite.way() == FileRewrite::Way::Beside && !throughLink)
        queue->add(std::move(job));
    else
        queue->commitNow(std::move(job));
    return true;
} catch (const std::bad_alloc&) {
    throw OutOfMemoryError(folder.pathOf(name));
}

}  // namespace vantor
