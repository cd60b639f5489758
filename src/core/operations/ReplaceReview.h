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
    std::size_t occurrences() const;
};

// Lists every occurrence a Replace String run of 'request' would replace: its
// taking items in order, each file (device and inode) once. Changes nothing.
// Throws VantorError for a pattern that does not compile, a folder that cannot
// be opened (DirectoryError) and a file that cannot be read, as the run would.
ReplaceReview ReviewReplacements(const RunRequest& request);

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
