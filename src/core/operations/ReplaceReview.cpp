/*
 * Walks a Replace String request's taking items in list order and gathers, per file, the
 * occurrences with their surrounding text, sorting each item into listed, skipped or left out for
 * having none. The pattern and its replacement are built once and shared by every file. Errors go
 * through RunSkips, the same decision the run makes, so review and run agree on what is skipped
 * and what ends them. The finished review is then turned into a map by file name, holding the
 * ticks and the skipped files.
 */
#include "operations/ReplaceReview.h"

#include <set>
#include <utility>

#include "operations/Participation.h"
#include "operations/PatternMatching.h"
#include "operations/RunBatch.h"
#include "operations/RunContext.h"
#include "operations/ShownLines.h"
#include "operations/TextReplace.h"
#include "operations/UserInterface.h"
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
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the start moves forward past them
    // and the result can be shorter than the limit: with 300 bytes and a limit of 200, a character
    // lying on bytes 99 to 101 moves the start from 100 to 102, leaving 198 bytes.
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

ReplaceReview ReviewReplacements(const RunRequest& request, RunObserver* observer)
{
    ReplaceReview review;
    std::shared_ptr<const TextPattern> pattern;
    std::shared_ptr<const Replacement> replacement;
    // Without a pattern option, or with an empty old text, both pointers stay null and are passed
    // on so. The replacement is built from the compiled pattern, so it must come second.
    if (request.replacePattern.any() && !request.oldText.empty()) {
        pattern = std::make_shared<const TextPattern>(request.oldText, request.replacePattern,
                                                      request.caseInsignificant, /*rawBytes=*/true);
        replacement = std::make_shared<const Replacement>(request.newText, *pattern,
                                                          request.replacePattern.regularExpression);
    }
    const Folder folder = Folder::Open(request.folder);
    if (!folder.valid())
        throw VantorError(Message{MessageKind::DirectoryError, {}});
    // Device and inode of the files met so far; links are followed for it, so a symbolic or hard
    // link counts as the file it leads to.
    std::set<std::pair<std::uint64_t, std::uint64_t>> seen;
    // Gathered before any file is read, so that progress has its total. The pointers lead into
    // request.items.
    std::vector<const RunItem*> taking;
    for (const RunItem& item : request.items)
        if (TakesPart(item.name, item.selected, request.label))
            taking.push_back(&item);
    for (std::size_t done = 0; done < taking.size(); ++done) {
        const RunItem& item = *taking[done];
        if (observer != nullptr) {
            if (observer->stopRequested()) {
                review.stopped = true;
                return review;
            }
            observer->progress(done, taking.size(), item.name);
        }
        // Made anew for each item: when reading fails halfway, the occurrences already gathered go
        // with it and no partial file is listed.
        ReviewFile file;
        file.name = item.name;
        EntryStatus status;
        try {
            // A file of a tree is read in its subfolder, opened afresh through the
            // listed folder, as the run reaches it.
            const std::size_t slash = request.subfolders ? item.name.rfind('/') : std::string::npos;
            Folder own;
            const Folder* place = &folder;
            std::string name = item.name;
            // For "a/b/c.txt" the folder opened is "a/b" and the name looked up in it "c.txt".
            if (slash != std::string::npos) {
                own = folder.openSubfolder(item.name.substr(0, slash));
                if (!own.valid())
                    throw SkippedItem{SkipReason::FolderGone};
                place = &own;
                name = item.name.substr(slash + 1);
            }
            if (request.subfolders && !place->status(name, /*followLinks=*/false).exists())
                throw SkippedItem{SkipReason::Vanished};
            // The pair is noted before the file is read, so a file that is then skipped is not
            // tried again under a second name.
            const EntryStatus identity = place->status(name, /*followLinks=*/true);
            if (identity.kind == EntryKind::RegularFile && !seen.insert({identity.device, identity.inode}).second)
                continue;   // the same file under another name
            status = ListOccurrences(
                *place, name, request.oldText, request.newText, request.caseInsignificant, pattern.get(),
                replacement.get(),
                [&file](std::int64_t line, std::string before, std::string occurrence, std::string newText,
                        std::string after) {
                    // Only the surrounding text is cut, on the side away from the occurrence; the
                    // occurrence and its new text stay whole.
                    file.occurrences.push_back(ReviewOccurrence{line, TailOf(std::move(before), kReviewContext),
                                                                std::move(occurrence), std::move(newText),
                                                                HeadOf(after, kReviewContext)});
                });
        } catch (...) {
            // What the run would skip is left out and named; anything else ends
            // the review as it would end the run.
            const std::optional<SkipReason> reason = RunSkips(request, std::current_exception());
            if (!reason)
                throw;
            review.skipped.push_back({item.name, *reason});
            continue;
        }
        if (file.occurrences.empty())
            continue;
        file.size = status.size;
        file.modifiedNs = status.modifiedNs;
        review.files.push_back(std::move(file));
    }
    if (observer != nullptr) {
        // A stop asked for while the last file was read ends the review as well.
        if (observer->stopRequested()) {
            // Returning here also leaves out the final progress and the skip report.
            review.stopped = true;
            return review;
        }
        observer->progress(taking.size(), taking.size(), std::string());
        if (!review.skipped.empty()) {
            Message report{MessageKind::SkipReport, {}};
            // The first twenty by name, as a run's report names them; the rest counted.
            for (const LeftOutEntry& entry : review.skipped) {
                // Each entry adds two arguments, reason then path, so 40 arguments are 20 files;
                // with 23 skipped, the number ends at 3.
                if (report.args.size() >= 2 * 20) {
                    ++report.number;
                    continue;
                }
                report.args.push_back(std::to_string(static_cast<int>(entry.reason)));
                report.args.push_back(entry.path);
            }
            observer->notice(report);
        }
    }
    return review;
}

std::shared_ptr<ReviewedFiles> AllTicked(const ReplaceReview& review)
{
    auto files = std::make_shared<ReviewedFiles>();
    for (const ReviewFile& file : review.files)
        (*files)[file.name] =
            ReviewedFile{file.size, file.modifiedNs, std::vector<bool>(file.occurrences.size(), true), std::nullopt};
    // Needed so that the run can count these files with their reasons, since the loop above covers
    // only listed ones.
    AddSkipped(review, *files);
    return files;
}

void AddSkipped(const ReplaceReview& review, ReviewedFiles& files)
{
    for (const LeftOutEntry& entry : review.skipped) {
        // Size, time and ticks keep their defaults; the reason alone marks the entry as skipped.
        ReviewedFile skipped;
        skipped.skipped = entry.reason;
        files[entry.path] = std::move(skipped);
    }
}

}  // namespace vantor
