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

// Replaces the occurrences whose place in the file's order is ticked.
class ChosenOccurrences final : public OccurrenceChoice {
public:
    explicit ChosenOccurrences(const std::vector<bool>* chosen) : chosen_(chosen) {}
    bool take(TextEncoding, std::int64_t, std::string_view, std::size_t, std::size_t, std::string_view) override
    {
        const std::size_t index = next_++;
        return chosen_ != nullptr && index < chosen_->size() && (*chosen_)[index];
    }

private:
    const std::vector<bool>* chosen_;
    std::size_t next_ = 0;
};

// Finds one old text in lines of a file's encoding, exactly or by Unicode case
// folding, and builds the replaced lines: every byte outside an occurrence is
// copied as it was, the new text is written in the file's encoding. Keeps its
// scratch storage between lines.
class Replacer {
public:
    Replacer(std::string_view oldText, std::string_view newText, bool caseInsensitive, TextEncoding encoding,
             const TextPattern* pattern = nullptr, const Replacement* replacement = nullptr,
             OccurrenceChoice* choice = nullptr)
        : old_(oldText), new_(newText), caseInsensitive_(caseInsensitive), encoding_(encoding),
          byBytes_(encoding == TextEncoding::Utf8 && !caseInsensitive && pattern == nullptr && choice == nullptr),
          pattern_(pattern), replacement_(replacement), choice_(choice)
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
                const std::size_t start = lineUnits_.offsets[unit];
                const std::size_t end = lineUnits_.offsets[unit + oldUnits_.size()];
                unit += oldUnits_.size();
                if (choice_ != nullptr && !choice_->take(encoding_, lineNumber, line, start, end, newEncoded_))
                    continue;   // left as it is
                if (!newEncodable_)
                    throw NewTextNotEncodable{};
                out.append(line.substr(done, start - done)).append(newEncoded_);
                done = end;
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
        if (encoding_ == TextEncoding::Utf8 && choice_ == nullptr)
            return ReplaceMatches(line, *pattern_, *replacement_, out) > 0;
        if (encoding_ == TextEncoding::Utf8)
            return replaceMatchesIn(out, line, line, [](std::size_t at) { return at; });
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
        return replaceMatchesIn(out, line, utf8_, [this](std::size_t at) {
            const auto found = std::lower_bound(utf8Offsets_.begin(), utf8Offsets_.end(), at);
            return lineUnits_.offsets[static_cast<std::size_t>(found - utf8Offsets_.begin())];
        });
    }

    // The matches in 'subject' (the line as UTF-8) replaced in 'line'; 'original'
    // gives the line's offset of a character boundary of the subject.
    template <typename Original>
    bool replaceMatchesIn(std::string& out, std::string_view line, std::string_view subject, Original original)
    {
        std::size_t done = 0;   // bytes of the line dealt with
        std::size_t from = 0;   // where the next match is looked for (UTF-8)
        bool afterMatch = false;
        bool found = false;
        while (from <= subject.size() && pattern_->find(subject, from, afterMatch, spans_)) {
            const std::size_t begin = original(spans_[0]);
            const std::size_t end = original(spans_[1]);
            replaced_.clear();
            replacement_->appendTo(replaced_, subject, spans_);
            encoded_.clear();
            const bool encodable = encoding_ == TextEncoding::Utf8 ? (encoded_ = replaced_, true)
                                                                   : EncodeText(replaced_, encoding_, encoded_);
            if (choice_ == nullptr || choice_->take(encoding_, lineNumber, line, begin, end, encoded_)) {
                if (!encodable)
                    throw NewTextNotEncodable{};
                out.append(line.substr(done, begin - done)).append(encoded_);
                done = end;
                found = true;
            }
            if (spans_[1] == spans_[0]) {
                if (spans_[1] >= subject.size())
                    break;
                from = NextCharacter(subject, spans_[1]);
                afterMatch = false;
            } else {
                from = spans_[1];
                afterMatch = true;
            }
        }
        out.append(line.substr(done));
        return found;
    }

    // The number of the line being replaced, from 1 (set by the stream).
    std::int64_t lineNumber = 0;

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
    OccurrenceChoice* choice_;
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
          passThrough_(oldText.empty() || (!pattern && oldText.find_first_of("\r\n") != std::string_view::npos)),
          pattern_(pattern)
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

    // The code unit at 'at' is the ASCII character c.
    bool unitIs(std::string_view text, std::size_t at, char c) const
    {
        if (unit_ == 1)
            return text[at] == c;
        const char low = encoding_ == TextEncoding::Utf16LE ? text[at] : text[at + 1];
        const char high = encoding_ == TextEncoding::Utf16LE ? text[at + 1] : text[at];
        return high == '\0' && low == c;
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
                // A pattern takes CR LF as one line end, so that nothing it
                // matches (an empty match, $) goes between the two.
                std::size_t endLength = ended ? unit_ : 0;
                if (ended && pattern_ && unitIs(text, end, '\r')) {
                    if (end + 2 * unit_ <= text.size()) {
                        if (unitIs(text, end + unit_, '\n'))
                            endLength += unit_;
                    } else if (!atEnd) {
                        break;   // the next block may begin with its LF
                    }
                }
                // The lines are numbered as the searches number them: CR LF is one
                // line end (in the literal replacement, the empty text between the two
                // is no line of its own).
                const bool secondOfPair = endLength == unit_ && end == pos && afterCr_ && unitIs(text, end, '\n');
                if (!secondOfPair)
                    ++lines_;
                replacer_.lineNumber = lines_;
                replacedAny_ = replacer_.appendReplaced(out, text.substr(pos, end - pos)) || replacedAny_;
                afterCr_ = endLength == unit_ && unitIs(text, end, '\r');
                out.append(text.substr(end, endLength));
                end += endLength;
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
    bool pattern_;
    std::int64_t lines_ = 0;   // lines begun so far
    bool afterCr_ = false;     // the last line ended with a lone CR (so far)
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
// With 'kept', the output is kept there instead while it stays within
// kKeptContent bytes (survey.kept then tells that it is the whole new content).
struct Survey {
    TextEncoding encoding = TextEncoding::Utf8;
    bool binary = false;
    bool occurs = false;
    bool kept = false;
};

// The most new content a pattern's survey keeps for the rewrite, which then
// need not read the file a second time.
constexpr std::size_t kKeptContent = 8 * 1024 * 1024;

Survey SurveyFile(File& in, const std::string& oldText, const std::string& newText, bool caseInsensitive,
                  const std::string& fileName, const TextPattern* pattern, const Replacement* replacement,
                  OccurrenceChoice* choice, std::string* kept = nullptr)
{
    Survey survey;
    bool keeping = kept != nullptr;
    if (keeping)
        kept->clear();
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
            replacer.emplace(oldText, newText, caseInsensitive, survey.encoding, pattern, replacement, choice);
            stream.emplace(*replacer, oldText, survey.encoding, pattern != nullptr);
        }
        const bool utf16 = survey.encoding == TextEncoding::Utf16LE || survey.encoding == TextEncoding::Utf16BE;
        if (!utf16 && std::memchr(data.data(), '\0', data.size()) != nullptr) {
            survey.binary = true;
            return survey;
        }
        std::string& out = keeping ? *kept : discarded;
        if (got == 0)
            stream->finish(out);
        else
            stream->feed(data, out);
        discarded.clear();
        if (keeping && kept->size() > kKeptContent) {
            keeping = false;
            std::string().swap(*kept);
        }
        if (got == 0) {
            survey.occurs = stream->replacedAny();
            survey.kept = keeping;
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

    // Before the first byte changes (in place), or before the rename (beside).
    void writeJournal()
    {
        if (journal_ != nullptr && !journalWritten_)
            journal_->willRewrite(folder_, fileName_, original_, info_, rewrite_);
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
        // In place, the backup goes only after the "did": until then it tells the
        // undo that a file found changed is the one this rewrite left.
        if (journal_ != nullptr)
            rewrite_.holdBackupAfterCommit();
        if (const SystemError error = rewrite_.commit())
            fail(error);
        if (journal_ != nullptr)
            journal_->didRewrite(folder_, fileName_);
        rewrite_.releaseBackup();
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
namespace {

// What ReplaceInFile looks at before it changes anything: the file opened, its
// status, the survey and where a link leads; nullopt when the file is left as it
// is (no occurrence, binary, not a regular file). Throws as ReplaceInFile does,
// for a file that cannot be read, a new text its encoding cannot hold, or a file
// that may not be written.
struct ReplaceCheck {
    File in;
    EntryStatus info;
    Survey survey;
    Folder::Resolved resolved;
    std::string newContent;   // with survey.kept: the whole new content
};

std::optional<ReplaceCheck> CheckReplace(const Folder& folder, const std::string& name, const std::string& oldText,
                                         const std::string& newText, bool caseInsensitive, const TextPattern* pattern,
                                         const Replacement* replacement, const std::vector<bool>* chosen,
                                         bool keepsContent = false)
{
    ReplaceCheck check;
    check.in = folder.openForReading(name);
    File& in = check.in;
    if (!in.valid())
        throw InOutError::from(in.lastError(), name);
    check.info = in.status();
    const EntryStatus& info = check.info;
    if (info.error)
        throw InOutError::from(info.error, name);
    if (info.kind == EntryKind::Folder)
        throw InOutError::from(SystemErrorOf(SystemErrorKind::IsAFolder), name);
    // Pipes and devices hold no text file to rewrite. An old text holding a line
    // end can never occur inside a line.
    if (info.kind != EntryKind::RegularFile || oldText.empty()
        || (pattern == nullptr && oldText.find_first_of("\r\n") != std::string::npos))
        return std::nullopt;
    in.setBlocking();

    try {
        ChosenOccurrences surveyed(chosen);
        // A pattern's survey keeps the new content of a file of moderate size.
        check.survey = SurveyFile(in, oldText, newText, caseInsensitive, name, pattern, replacement,
                                  chosen != nullptr ? &surveyed : nullptr,
                                  pattern != nullptr && keepsContent ? &check.newContent : nullptr);
    } catch (const NewTextNotEncodable&) {
        throw VantorError(Message{MessageKind::TextNotEncodableInFile, {name}});
    } catch (const PatternTooComplex&) {
        throw PatternTooComplexError(name);
    }
    if (check.survey.binary || !check.survey.occurs)
        return std::nullopt;

    const std::string shownPath = folder.pathOf(name);
    // A link is followed: the file it points to is rewritten in its own folder.
    check.resolved = folder.resolveLinks(name);
    if (!check.resolved.folder.valid())
        throw FileCreateError(shownPath, check.resolved.folder.openError());
    // A file without write permission is read-only; it is not rewritten, even
    // where its folder would allow a replace (or for root).
    if (const SystemError error = check.resolved.folder.whyNotWritable(check.resolved.name))
        throw FileCreateError(shownPath, error);
    if (!info.anyWriteBit())
        throw FileCreateError(shownPath, SystemErrorOf(SystemErrorKind::AccessDenied));
    return check;
}

}  // namespace

bool WouldReplaceInFile(const Folder& folder, const std::string& name, const std::string& oldText,
                        const std::string& newText, bool caseInsensitive, const TextPattern* pattern,
                        const Replacement* replacement)
try {
    return CheckReplace(folder, name, oldText, newText, caseInsensitive, pattern, replacement, nullptr).has_value();
} catch (const std::bad_alloc&) {
    throw OutOfMemoryError(folder.pathOf(name));
}

bool ReplaceInFile(const Folder& folder, const std::string& name, const std::string& oldText,
                   const std::string& newText, bool caseInsensitive, UndoJournal* journal, RewriteQueue* queue,
                   const TextPattern* pattern, const Replacement* replacement, const std::vector<bool>* chosen)
try {
    std::optional<ReplaceCheck> check =
        CheckReplace(folder, name, oldText, newText, caseInsensitive, pattern, replacement, chosen,
                     /*keepsContent=*/true);
    if (!check)
        return false;
    File& in = check->in;
    const EntryStatus& info = check->info;
    const Survey& survey = check->survey;
    Folder::Resolved& resolved = check->resolved;
    const std::string shownPath = folder.pathOf(name);

    const bool throughLink = folder.status(name, false).kind == EntryKind::Symlink;
    auto job = std::make_unique<ReplaceRewrite>(std::move(resolved.folder), resolved.name, std::move(in), info,
                                                shownPath, folder.shownName(name), journal);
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

    // The survey's new content is written as it is where the rewrite goes beside
    // the file (whose source is the very file the survey read) and the file is
    // still as the survey found it; otherwise the old content is read again.
    if (survey.kept && rewrite.way() == FileRewrite::Way::Beside) {
        const EntryStatus now = rewrite.source().status();
        if (!now.error && now.size == info.size && now.modifiedNs == info.modifiedNs) {
            const std::string& content = check->newContent;
            for (std::size_t at = 0; at < content.size() || at == 0; at += kWriteChunk) {
                const std::size_t piece = std::min(kWriteChunk, content.size() - at);
                if (const SystemError error = rewrite.write(content.data() + at, piece))
                    job->fail(error);
                if (content.empty())
                    break;
            }
            if (queue == nullptr)
                job->commit(job->makeDurable());
            else if (!throughLink)
                queue->add(std::move(job));
            else
                queue->commitNow(std::move(job));
            return true;
        }
    }
    ChosenOccurrences rewritten(chosen);
    Replacer replacer(oldText, newText, caseInsensitive, survey.encoding, pattern, replacement,
                      chosen != nullptr ? &rewritten : nullptr);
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
            throw PatternTooComplexError(name);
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

namespace {

// Hands every occurrence to the caller's list, in UTF-8, and replaces none.
class ListingChoice final : public OccurrenceChoice {
public:
    explicit ListingChoice(const OccurrenceList& list) : list_(list) {}
    bool take(TextEncoding encoding, std::int64_t lineNumber, std::string_view line, std::size_t begin,
              std::size_t end, std::string_view replacement) override
    {
        list_(lineNumber, ToUtf8(encoding, line.substr(0, begin)), ToUtf8(encoding, line.substr(begin, end - begin)),
              ToUtf8(encoding, replacement), ToUtf8(encoding, line.substr(end)));
        // Taken, as with every occurrence ticked: a new text the file's encoding
        // cannot hold ends the listing as it would end the rewrite.
        return true;
    }

private:
    static std::string ToUtf8(TextEncoding encoding, std::string_view encoded)
    {
        std::string out(TextDecoder::MaxOutput(encoded.size()), '\0');
        TextDecoder decoder(encoding);
        std::size_t length = decoder.decode(encoded.data(), encoded.size(), out.data());
        length += decoder.finish(out.data() + length);
        out.resize(length);
        return out;
    }

    const OccurrenceList& list_;
};

}  // namespace

EntryStatus ListOccurrences(const Folder& folder, const std::string& name, const std::string& oldText,
                            const std::string& newText, bool caseInsensitive, const TextPattern* pattern,
                            const Replacement* replacement, const OccurrenceList& list)
try {
    File in = folder.openForReading(name);
    if (!in.valid())
        throw InOutError::from(in.lastError(), name);
    const EntryStatus info = in.status();
    if (info.error)
        throw InOutError::from(info.error, name);
    if (info.kind == EntryKind::Folder)
        throw InOutError::from(SystemErrorOf(SystemErrorKind::IsAFolder), name);
    if (info.kind != EntryKind::RegularFile || oldText.empty()
        || (pattern == nullptr && oldText.find_first_of("\r\n") != std::string::npos))
        return info;
    in.setBlocking();
    ListingChoice choice(list);
    try {
        (void)SurveyFile(in, oldText, newText, caseInsensitive, name, pattern, replacement, &choice);
    } catch (const NewTextNotEncodable&) {
        throw VantorError(Message{MessageKind::TextNotEncodableInFile, {name}});
    } catch (const PatternTooComplex&) {
        throw PatternTooComplexError(name);
    }
    return info;
} catch (const std::bad_alloc&) {
    throw OutOfMemoryError(folder.pathOf(name));
}

}  // namespace vantor
