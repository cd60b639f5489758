#pragma once
// Replace String: replacing a text in every line of a file, written back safely.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/EntryStatus.h"
#include "platform/Folder.h"
#include "util/EncodingDetection.h"

namespace vantor {

class Replacement;
class RewriteQueue;
class TextPattern;
class UndoJournal;

// Every occurrence of oldText in line (UTF-8), left to right without overlap,
// replaced by newText. caseInsensitive compares characters by Unicode simple case
// folding (bytes that are not UTF-8 only equal themselves); an empty oldText
// matches nothing. 'replaced' is set when at least one occurrence was found.
std::string ReplaceInLine(std::string_view line, std::string_view oldText,
                          std::string_view newText, bool caseInsensitive, bool* replaced = nullptr);

// Replace String over a text handed in pieces of any size: feed() appends to out
// every byte that is settled, finish() the rest. The result is the same however
// the text is cut: the old text replaced as ReplaceInLine does in each line, every
// other byte (line ends included) passed on as it was. The text is in 'encoding'
// (old and new text are UTF-8): it is compared by its characters and the new text
// is written in that encoding. When an occurrence is found in a text whose
// encoding cannot hold the new text, feed() or finish() throws VantorError.
class ReplacingStream {
public:
    ReplacingStream(std::string_view oldText, std::string_view newText, bool caseInsensitive,
                    TextEncoding encoding = TextEncoding::Utf8);
    ~ReplacingStream();
    ReplacingStream(const ReplacingStream&) = delete;
    ReplacingStream& operator=(const ReplacingStream&) = delete;

    void feed(std::string_view piece, std::string& out);
    void finish(std::string& out);
    // At least one occurrence was replaced so far.
    bool replacedAny() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Rewrites the file 'name' of the folder with every occurrence replaced, in the
// file's own encoding (decided as DetectEncoding does from its first bytes; a
// byte order mark is kept). Nothing else changes: every line keeps its own line end (LF, CR LF, a lone CR...), a
// last line without one stays without one. A file without any occurrence, or
// holding a NUL byte without being UTF-16, is not touched; so is a file whose
// encoding cannot hold the new text, which throws VantorError "Cannot write the
// new text in the encoding of file "<name>"". The file is read in blocks, so its size
// does not matter. Returns true when the file was rewritten. Throws InOutError /
// FileCreateError, and OutOfMemoryError (full path) when memory runs out.
//
// A symbolic link is followed: the file it points to is rewritten in its own
// folder and the link stays. The file stays what it was (owner, group, mode,
// extended attributes, hard links) as FileRewrite describes. With an undo journal
// the previous content is kept there before the file is changed.
//
// With a queue, a new content written beside the file waits there for its flush
// and its rename, and the caller syncs 'folder' once it is done with it (a file
// reached through a link, or rewritten in place, is done at once and syncs its
// own folder). The queue's 'committed' then tells when the new content is the
// file's, and true only says that the file went to the queue; a failure found
// in the queue may be thrown by a later call.
//
// With 'chosen', only the occurrences whose place in the file's order (from 0)
// is true there are replaced; the file is not touched when none is.
//
// With a pattern (compiled from oldText, see PatternMatching) its matches are
// replaced by 'replacement' line by line (lines end at CR and LF); a line the
// pattern takes too many steps on throws VantorError
// (MessageKind::PatternTooComplexInFile) and leaves the file as it was.
bool ReplaceInFile(const Folder& folder, const std::string& name, const std::string& oldText,
                   const std::string& newText, bool caseInsensitive, UndoJournal* journal = nullptr,
                   RewriteQueue* queue = nullptr, const TextPattern* pattern = nullptr,
                   const Replacement* replacement = nullptr, const std::vector<bool>* chosen = nullptr);

// Whether ReplaceInFile would rewrite the file, found by the same survey without
// changing anything: true when it holds an occurrence and would be rewritten;
// throws what ReplaceInFile would throw before its first change (a file that
// cannot be read or written, a new text its encoding cannot hold). With a
// pattern and its replacement, the survey is that of ReplaceInFile with them.
bool WouldReplaceInFile(const Folder& folder, const std::string& name, const std::string& oldText,
                        const std::string& newText, bool caseInsensitive, const TextPattern* pattern = nullptr,
                        const Replacement* replacement = nullptr);

// Decides, occurrence by occurrence in the file's order, which are replaced: the
// line (in the file's encoding, without its line end) and its number counted as
// the searches count lines (from 1; CR, LF and CR LF end a line), where the
// occurrence is in it, and its new text in the file's encoding.
class OccurrenceChoice {
public:
    virtual ~OccurrenceChoice() = default;
    virtual bool take(TextEncoding encoding, std::int64_t lineNumber, std::string_view line, std::size_t begin,
                      std::size_t end, std::string_view replacement) = 0;
};

// What ReplaceInFile would replace, one occurrence at a time in the file's order,
// in UTF-8: the line number, the text before the occurrence in its line, the
// occurrence, its new text and the rest of the line.
using OccurrenceList = std::function<void(std::int64_t line, std::string before, std::string occurrence,
                                          std::string replacement, std::string after)>;

// Lists every occurrence ReplaceInFile would replace (with 'chosen' all ticked),
// reading the file as it does and changing nothing; returns the file's status
// when it was opened (its size and modification time tell a later Apply whether
// it changed). Throws as ReplaceInFile does for the reading.
EntryStatus ListOccurrences(const Folder& folder, const std::string& name, const std::string& oldText,
                            const std::string& newText, bool caseInsensitive, const TextPattern* pattern,
                            const Replacement* replacement, const OccurrenceList& list);

}  // namespace vantor
