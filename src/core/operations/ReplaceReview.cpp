#include "operations/ReplaceReview.h"

#include <set>
#include <utility>

#include "operations/Participation.h"
#include "operations/PatternMatching.h"
#include "operations/RunBatch.h"
#include "operations/ShownLines.h"
#include "operations/TextReplace.h"
#include "platform/Folder.h"
#include "util/Errors.h"

namespace vantor {

namespace {

// The last 'limit' bytes of text, cut at a character's start.
std::string TailOf(std::string text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    std::size_t from = text.size() - limit;
    while (from < text.size() && (static_cast<unsigned char>(text[from]) & 0xC0u) == 0x80u)
        ++from;
    return text.substr(from);
}

std::string HeadOf(const std::string& text, std::size_t limit)
{
    return std::string(CutAtCharacter(text.data(), text.size(), limit));
}

}  // namespace

std::size_t ReplaceReview::occurrences() const
{
    std::size_t count = 0;
    for (const ReviewFile& file : files)
        count += file.occurrences.size();
    return count;
}

ReplaceReview ReviewReplacements(const RunRequest& request)
{
    ReplaceReview review;
    std::shared_ptr<const TextPattern> pattern;
    std::shared_ptr<const Replacement> replacement;
    if (request.replacePattern.any() && !request.oldText.empty()) {
        pattern = std::make_shared<const TextPattern>(request.oldText, request.replacePattern,
                                                      request.caseInsignificant, /*rawBytes=*/true);
        replacement = std::make_shared<const Replacement>(request.newText, *pattern,
                                                          request.replacePattern.regularExpression);
    }
    const Folder folder = Folder::Open(request.folder);
    if (!folder.valid())
        throw VantorError(Message{MessageKind::DirectoryError, {}});
    std::set<std::pair<std::uint64_t, std::uint64_t>> seen;
    for (const RunItem& item : request.items) {
        if (!TakesPart(item.name, item.selected, request.label))
            continue;
        const EntryStatus identity = folder.status(item.name, /*followLinks=*/true);
        if (identity.kind == EntryKind::RegularFile && !seen.insert({identity.device, identity.inode}).second)
            continue;   // the same file under another name
        ReviewFile file;
        file.name = item.name;
        const EntryStatus status = ListOccurrences(
            folder, item.name, request.oldText, request.newText, request.caseInsignificant, pattern.get(),
            replacement.get(),
            [&file](std::int64_t line, std::string before, std::string occurrence, std::string newText,
                    std::string after) {
                file.occurrences.push_back(ReviewOccurrence{line, TailOf(std::move(before), kReviewContext),
                                                            std::move(occurrence), std::move(newText),
                                                            HeadOf(after, kReviewContext)});
            });
        if (file.occurrences.empty())
            continue;
        file.size = status.size;
        file.modifiedNs = status.modifiedNs;
        review.files.push_back(std::move(file));
    }
    return review;
}

std::shared_ptr<ReviewedFiles> AllTicked(const ReplaceReview& review)
{
    auto files = std::make_shared<ReviewedFiles>();
    for (const ReviewFile& file : review.files)
        (*files)[file.name] = ReviewedFile{file.size, file.modifiedNs, std::vector<bool>(file.occurrences.size(), true)};
    return files;
}

}  // namespace vantor
