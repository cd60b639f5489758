#pragma once
// Replace String with a review first: every occurrence the run would replace,
// listed without changing anything, and the choice of those to write.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/TreeWalk.h"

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
    // Files not listed, and so left as they are, with the reason, in the list's
    // order: those the pattern took too many steps on, and in a tree those that
    // could not be read (not readable, vanished, too large, a new text their
    // encoding cannot hold, their folder gone), as a tree run skips them.
    std::vector<LeftOutEntry> skipped;
    // The review was stopped at the observer's wish before its end.
    bool stopped = false;
    std::size_t occurrences() const;
};

// Lists every occurrence a Replace String run of 'request' would replace: its
// taking items in order, each file (device and inode) once, a file of a tree
// read in its own subfolder. Changes nothing. Throws VantorError for a pattern
// that does not compile, a folder that cannot be opened (DirectoryError) and,
// in a folder run, a file that cannot be read, as the run would. A file the run
// would skip is left out and named in 'skipped', and the review goes on. With an
// observer, it is asked before each file whether to stop (then the review ends
// there, 'stopped'), told the progress, and given a SkipReport notice of the
// skipped files at the end.
ReplaceReview ReviewReplacements(const RunRequest& request, RunObserver* observer = nullptr);

// The reviewed files with the occurrences the user ticked, which a Replace String
// run then replaces instead of every occurrence: a file not listed is not
// touched, nor is one whose size or modification time differs from the review's
// (the run names it: MessageKind::FileChangedSinceReview).
struct ReviewedFile {
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::vector<bool> chosen;   // per occurrence, in the file's order
    // A file the review skipped: the run leaves it alone and counts it as
    // skipped for this reason (size, time and 'chosen' unused).
    std::optional<SkipReason> skipped;
};
using ReviewedFiles = std::map<std::string, ReviewedFile>;

// The review with every occurrence ticked, and its skipped files.
std::shared_ptr<ReviewedFiles> AllTicked(const ReplaceReview& review);

// Adds the files the review skipped to a choice made from its files.
void AddSkipped(const ReplaceReview& review, ReviewedFiles& files);

}  // namespace vantor
