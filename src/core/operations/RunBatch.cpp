#include "operations/RunBatch.h"

#include <chrono>
#include <optional>

#include "operations/Participation.h"
#include "operations/Preview.h"
#include "operations/RewriteQueue.h"
#include "operations/RunContext.h"
#include "operations/SearchAhead.h"
#include "operations/WalkedItems.h"
#include "undo/UndoJournal.h"
#include "util/Errors.h"

namespace vantor {

namespace {

// A run stopped by the user sums up what it did, marked " (cancelled)".
void Summarise(const OptionDescription& option, const RunResult& result, RunObserver& observer)
{
    const auto summary = [&result](MessageKind kind) {
        Message message{kind, {}, result.count};
        message.cancelled = result.stopped;
        message.skipped = static_cast<std::int64_t>(result.skipped.size());
        return message;
    };
    switch (option.run.summary) {
    case Summary::LinesFound:
        observer.summaryLine(summary(MessageKind::LinesFound));
        break;
    case Summary::FilesFound:
        observer.summaryLine(summary(MessageKind::FilesFound));
        break;
    case Summary::FilesCopied:
        observer.notice(summary(MessageKind::FilesCopied));
        break;
    case Summary::TaskPerformed:
        observer.notice(summary(MessageKind::TaskPerformed));
        break;
    case Summary::None:
        break;
    }
}

// The entries of a tree run's report the message window shows at most; the rest
// are counted.
constexpr std::size_t kReportedInNotice = 20;

// A tree run names what it skipped, then what its walk left out, each with its
// reason: in the result viewer for an option that shows it, else in the message
// window.
void ReportSkips(const OptionDescription& option, const RunRequest& request, const RunResult& result,
                 const std::vector<LeftOutEntry>& leftOut, RunObserver& observer)
{
    // A folder run names only the files it skipped (a pattern too complex there).
    if (result.skipped.empty() && (!request.subfolders || leftOut.empty()))
        return;
    const bool viewer = option.run.showsAndClearsViewer || option.window.resultViewer == Visibility::Shown;
    Message report{MessageKind::SkipReport, {}};
    std::size_t shown = 0;
    for (const auto* list : {&result.skipped, &leftOut}) {
        for (const LeftOutEntry& entry : *list) {
            if (viewer) {
                observer.summaryLine(Message{MessageKind::Skipped, {entry.path}, static_cast<int>(entry.reason)});
            } else if (shown < kReportedInNotice) {
                report.args.push_back(std::to_string(static_cast<int>(entry.reason)));
                report.args.push_back(entry.path);
                ++shown;
            } else {
                ++report.number;
            }
        }
    }
    if (!viewer)
        observer.notice(report);
}

// Why a tree run skips an item whose step ended in this error; nullopt for an
// error that ends the run as in a folder run (a file that cannot be written, a
// full disk, an undo journal that cannot be written). A folder run skips only a
// file the pattern took too many steps on (see FolderRunSkips).
std::optional<SkipReason> SkipReasonOf(const OptionDescription& option, const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SkippedItem& skipped) {
        return skipped.reason;
    } catch (const PatternTooComplexError&) {
        return SkipReason::PatternTooComplex;
    } catch (const VantorError& failure) {
        const Message& message = failure.message();
        if (message.systemError.kind == SystemErrorKind::NoSpace)
            return std::nullopt;
        switch (message.kind) {
        case MessageKind::OutOfMemoryInFile: return SkipReason::TooLarge;
        case MessageKind::TextNotEncodableInFile: return SkipReason::NotEncodable;
        case MessageKind::CannotOpenFile:
        case MessageKind::IoError:
            // A copy's read failures name its source; its write failures end the run.
            if (message.kind == MessageKind::IoError && option.alters == Alters::Copies)
                return std::nullopt;
            return message.systemError.kind == SystemErrorKind::NotFound ? SkipReason::Vanished
                                                                         : SkipReason::NotReadable;
        default: return std::nullopt;
        }
    } catch (...) {
        return std::nullopt;
    }
}

// A folder run ends at an item's error, except where the pattern took too many
// steps on the file: that file is left as it was, named, and the run goes on.
bool FolderRunSkips(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const PatternTooComplexError&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Whether an item of this name, not selected, takes part in a run of the option
// over a tree.
bool TakesPartUnselected(const OptionDescription& option, const RunRequest& request, const std::string& path)
{
    return option.run.participation == Participation::EveryItem
        || (option.run.participation == Participation::TakingItems
            && TakesPart(path.substr(path.rfind('/') + 1), false, request.label));
}

// A run that walks its tree itself searches while the walk goes on when its
// option searches ahead over every taking item; any other walks first.
bool SearchesWhileWalking(const OptionDescription& option)
{
    return option.run.searchAhead != nullptr && !option.run.stopsAfterFirstItem
        && option.run.participation != Participation::NoItems && option.run.confirmation == std::nullopt;
}

// How long the run waits for the walk at most before it asks again whether to stop.
constexpr std::chrono::milliseconds kWalkLookAgain{10};

// The items the walk hands to the action, in the list's order.
std::vector<std::size_t> ItemsToHandle(const OptionDescription& option, const RunRequest& request)
{
    std::vector<std::size_t> items;
    for (std::size_t index = 0; index < request.items.size(); ++index) {
        const RunItem& item = request.items[index];
        if (option.run.participation == Participation::EveryItem
            || (option.run.participation == Participation::TakingItems
                && TakesPart(request.subfolders ? item.name.substr(item.name.rfind('/') + 1) : item.name,
                             item.selected, request.label))) {
            items.push_back(index);
            if (option.run.stopsAfterFirstItem)
                break;
        }
    }
    return items;
}

// The bytes a run that rewrites contents may have to keep for its undo: the
// taking files' sizes.
std::int64_t BytesToKeep(const Folder& folder, const RunRequest& request, const std::vector<std::size_t>& items)
{
    std::int64_t bytes = 0;
    for (const std::size_t item : items) {
        const std::string& name = request.items[item].name;
        const std::size_t slash = request.subfolders ? name.rfind('/') : std::string::npos;
        if (slash != std::string::npos) {
            // A file of a tree, through its own folder.
            const Folder sub = folder.openSubfolder(name.substr(0, slash));
            const EntryStatus status = sub.valid() ? sub.status(name.substr(slash + 1), true) : EntryStatus{};
            if (status.kind == EntryKind::RegularFile)
                bytes += status.size;
            continue;
        }
        const EntryStatus status = folder.status(name, /*followLinks=*/true);
        if (status.kind == EntryKind::RegularFile)
            bytes += status.size;
    }
    return bytes;
}

// A run that rewrites contents renames each new file over its original without
// syncing the folder each time; the folder is synced once when the run ends.
// A tree run syncs each subfolder it rewrote in once, too.
void SyncRewrittenFolder(const OptionDescription& option, const RunContext& run)
{
    if (option.alters == Alters::Contents && !run.result.changes.empty()) {
        (void)run.folder.sync();
        for (const std::string& part : run.foldersToSync) {
            const Folder sub = run.folder.openSubfolder(part.substr(0, part.size() - 1));
            if (sub.valid())
                (void)sub.sync();
        }
    }
}

// When the undo history could not keep the run, the message window says so last,
// after the summary, so that it is what stays in view.
void TellWhyNotUndoable(UndoJournal& journal, RunObserver& observer)
{
    if (const std::optional<Message> notice = journal.takeNotice())
        observer.notice(*notice);
}

}  // namespace

std::optional<SkipReason> RunSkips(const RunRequest& request, const std::exception_ptr& error)
{
    if (!request.subfolders && !FolderRunSkips(error))
        return std::nullopt;
    return SkipReasonOf(Describe(request.option), error);
}

RunResult RunBatch(const RunRequest& request, RunObserver& observer)
{
    const OptionDescription& option = Describe(request.option);
    if (request.walk && !SearchesWhileWalking(option)) {
        // The whole tree is listed first, then run as a listed tree.
        RunRequest listed = request;
        listed.walk.reset();
        listed.subfolders = true;
        TreeListing listing = ListTree(request.folder, request.walk->label, request.walk->scope);
        listed.items.reserve(listing.files.size());
        for (std::string& path : listing.files)
            listed.items.push_back(RunItem{std::move(path), false});
        listed.leftOut = std::move(listing.leftOut);
        return RunBatch(listed, observer);
    }
    RunResult result;
    RunContext run(request, observer, result);

    // Prepare, then confirm: the question comes before any item is looked at, even
    // when no item will take part.
    // A pattern that does not compile ends the run here, before anything is read.
    bool go = true;
    try {
        go = option.run.prepare == nullptr || option.run.prepare(run);
        if (option.run.confirmation) {
            const Message question{run.question.value_or(*option.run.confirmation), {}};
            RunPreview preview = PreviewRun(request, ItemsToHandle(option, request));
            if (!preview.renames.empty())
                preview.ticked = std::make_shared<std::vector<bool>>(preview.renames.size(), true);
            go = observer.confirm(question, preview);
            if (go && preview.ticked) {
                for (std::size_t i = 0; i < preview.renames.size() && i < preview.ticked->size(); ++i) {
                    if (!(*preview.ticked)[i])
                        run.untickedRenames.insert(preview.renames[i].from);
                }
            }
        }
    } catch (const VantorError&) {
        result.error = std::current_exception();
        return result;
    }
    if (!go)
        return result;
    result.wentAhead = true;

    // The listed folder is opened once; every item is reached through it, so the
    // run can never work in another folder, even if this one is renamed meanwhile.
    run.folder = Folder::Open(request.folder);
    if (!run.folder.valid()) {
        observer.notice(Message{MessageKind::DirectoryError, {}});
        return result;
    }
    result.folderOpened = true;

    const std::vector<std::size_t> items = ItemsToHandle(option, request);
    // A run that changes files is written to the undo journal.
    const bool rewrites = option.alters == Alters::Contents;
    UndoJournal journal(option.alters != Alters::Nothing ? request.undoHistory : std::string(), option.id,
                        run.folder.path(), request.undoSizeLimit);
    if (journal.enabled()) {
        run.journal = &journal;
        if (rewrites) {
            // Larger than the whole history: the run goes ahead without it.
            const std::int64_t bytes = BytesToKeep(run.folder, request, items);
            if (bytes > request.undoSizeLimit) {
                journal.keepNothing();
            } else {
                journal.makeRoomFor(bytes);
                journal.prepare();
            }
        }
    }
    // A search that only reads may run ahead on the machine's cores; its results
    // are still handed over here, at each item's turn, in the list's order.
    // A run that walks its tree itself: the files as the walk finds them (kept
    // until the searches are over), and the walk, stopped and waited for first.
    std::optional<WalkedItems> walked;
    std::optional<SearchAhead> ahead;
    std::optional<TreeRunWalk> walking;
    // New contents are flushed several at once and renamed in the list's order.
    std::optional<RewriteQueue> rewriteQueue;
    if (rewrites) {
        rewriteQueue.emplace([&run](const std::string& name) { run.recordRewritten(name); });
        run.rewrites = &*rewriteQueue;
    }
    // The items there are so far: all of them, unless the walk still adds.
    const auto total = [&] { return walked ? walked->available() : items.size(); };
    std::size_t done = 0;
    try {
        if (request.walk) {
            walked.emplace();
            run.walked = &*walked;
            ahead.emplace(run, *walked, option.run.searchAhead);
            walked->whenAdded([&ahead] { ahead->moreItems(); });
            walking.emplace(request.folder, request.walk->label, request.walk->scope, *walked,
                            [&option, &request](const std::string& path) {
                                return TakesPartUnselected(option, request, path);
                            });
        } else if (option.run.searchAhead != nullptr && items.size() > 1) {
            ahead.emplace(run, items, option.run.searchAhead);
        }
        for (;; ++done) {
            if (walked) {
                // The next item may not be found yet: waited for, a stop asked for
                // meanwhile ending the run (and the walk) there.
                while (done >= walked->available() && !walked->finished() && !result.stopped) {
                    if (observer.stopRequested())
                        result.stopped = true;
                    else
                        walked->waitBeyond(done, kWalkLookAgain);
                }
                if (result.stopped || done >= walked->available())
                    break;
            } else if (done >= items.size()) {
                break;
            }
            if (observer.stopRequested()) {
                result.stopped = true;
                break;
            }
            const std::size_t item = walked ? done : items[done];
            observer.progress(done, total(), run.nameOf(item));
            // A tree run counts a file it cannot search or change and goes on; a
            // folder run does so only for a pattern too complex on the file.
            try {
                if (ahead)
                    result.count += ahead->handOver(done, observer);
                else
                    option.run.action(run, item);
                if (request.subfolders)
                    ++result.taken;
            } catch (...) {
                const std::exception_ptr error = std::current_exception();
                const std::optional<SkipReason> reason = RunSkips(request, error);
                if (!reason)
                    throw;
                result.skipped.push_back({run.nameOf(item), *reason});
                // The lines a search found in the file before it gave up were shown.
                try {
                    std::rethrow_exception(error);
                } catch (const PatternTooComplexError& tooComplex) {
                    result.count += tooComplex.found();
                } catch (...) {
                }
            }
        }
        if (walking) {
            walking->stop();
            if (walked->error())
                std::rethrow_exception(walked->error());
            if (!walked->opened()) {
                // The folder was there for the run, and not for its walk a moment later.
                result.folderOpened = false;
                observer.notice(Message{MessageKind::DirectoryError, {}});
                return result;
            }
        }
        if (rewriteQueue)
            rewriteQueue->finish();
    } catch (...) {
        // The error ends the run at this item, without its summary; what was done
        // before stays done and recorded. Rewrites of earlier items still waiting
        // are made first; if one of them fails, that earlier error is the run's.
        result.error = std::current_exception();
        try {
            if (rewriteQueue)
                rewriteQueue->finish();
        } catch (...) {
            result.error = std::current_exception();
        }
        SyncRewrittenFolder(option, run);
        journal.finish();
        TellWhyNotUndoable(journal, observer);
        return result;
    }
    SyncRewrittenFolder(option, run);
    journal.finish();
    walking.reset();
    ahead.reset();
    observer.progress(done, total(), std::string());
    Summarise(option, result, observer);
    ReportSkips(option, request, result, walked ? walked->leftOut() : request.leftOut, observer);
    TellWhyNotUndoable(journal, observer);
    return result;
}

}  // namespace vantor
