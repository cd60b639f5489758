#pragma once
// Replace String with a review first: every occurrence the run would replace,
// listed without changing anything, and the choice of those to write.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vantor {

struct RunRequest;
class RunObserver;

// One occurrence in its line (UTF-8): the text before it, the occurrence, its new
// text and the text after it; the texts around it cut to kReviewContext bytes
// (at a character's start).
struct ReviewOccurrence {
    std::int64_t line = 0;
    std::string before;
    std::string occurrence;
    std::string replacement;
    std::string after;
};

constexpr std::size_t kReviewContext = 200;

// A file with at least one occurrence, as it was when it was read: its size and
// modification time, so that Apply can tell whether it changed since.
struct ReviewFile {
    std::string name;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::vector<ReviewOccurrence> occurrences;
};

// What a review of a Replace String request found, in the order of the list.
struct ReplaceReview {
    std::vector<ReviewFile> files;
    // Files the pattern took too many steps on: not listed, and so left as they are.
    std::vector<std::string> tooComplex;
    // The review was stopped at the observer's wish before its end.
    bool stopped = false;
    std::size_t occurrences() const;
};

// Lists every occurrence a Replace String run of 'request' would replace: its
// taking items in order, each file (device and inode) once. Changes nothing.
// Throws VantorError for a pattern that does not compile, a folder that cannot
// be opened (DirectoryError) and a file that cannot be read, as the run would.
// A file the pattern takes too many steps on is left out and named in
// 'tooComplex'. With an observer, it is asked before each file whether to stop
// (then the review ends there, 'stopped'), told the progress, and given a
// SkipReport notice of the files left out for the pattern at the end.
ReplaceReview ReviewReplacements(const RunRequest& request, RunObserver* observer = nullptr);

// The reviewed files with the occurrences the user ticked, which a Replace String
// run then replaces instead of every occurrence: a file not listed is not
// touched, nor is one whose size or modification time differs from the review's
// (the run names it: MessageKind::FileChangedSinceReview).
struct ReviewedFile {
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::vector<bool> chosen;   // per occurrence, in the file's order
};
using ReviewedFiles = std::map<std::string, ReviewedFile>;

// The review with every occurrence ticked.
std::shared_ptr<ReviewedFiles> AllTicked(const ReplaceReview& review);

}  // namespace vantor
