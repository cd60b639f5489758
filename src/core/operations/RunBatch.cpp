#include "operations/RunBatch.h"

#include "operations/Participation.h"
#include "operations/Preview.h"
#include "operations/RunContext.h"

namespace vantor {

namespace {

// A run stopped by the user sums up what it did, marked " (cancelled)".
void Summarise(const OptionDescription& option, const RunResult& result, RunObserver& observer)
{
    const auto summary = [&result](MessageKind kind) {
        Message message{kind, {}, result.count};
        message.cancelled = result.stopped;
        return message;
    };
    switch (option.summary) {
    case Summary::LinesFound:
        observer.summaryLine(summary(MessageKind::LinesFound));
        break;
    case Summary::FilesFound:
        observer.summaryLine(summary(MessageKind::FilesFound));
        break;
    case Summary::FilesCopied:
        observer.noticeMessage(summary(MessageKind::FilesCopied));
        break;
    case Summary::TaskPerformed:
        observer.noticeMessage(summary(MessageKind::TaskPerformed));
        break;
    case Summary::None:
        break;
    }
}

// The items the walk hands to the action, in the list's order.
std::vector<std::size_t> ItemsToHandle(const OptionDescription& option, const RunRequest& request)
{
    std::vector<std::size_t> items;
    for (std::size_t index = 0; index < request.items.size(); ++index) {
        const RunItem& item = request.items[index];
        if (option.participation == Participation::EveryItem
            || (option.participation == Participation::TakingItems
                && TakesPart(item.name, item.selected, request.labelText))) {
            items.push_back(index);
            if (option.stopsAfterFirstItem)
                break;
        }
    }
    return items;
}

}  // namespace

RunResult RunBatch(const RunRequest& request, RunObserver& observer)
{
    RunResult result;
    const OptionDescription& option = Describe(request.option);
    RunContext run(request, observer, result);

    // Prepare, then confirm: the question comes before any item is looked at, even
    // when no item will take part.
    bool go = option.prepare(run);
    if (option.confirmation != nullptr) {
        const Message question{run.question.value_or(*option.confirmation), {}};
        go = observer.confirmMessage(question, PreviewRun(request, ItemsToHandle(option, request)));
    }
    if (!go)
        return result;
    result.wentAhead = true;

    // The listed folder is opened once; every item is reached through it, so the
    // run can never work in another folder, even if this one is renamed meanwhile.
    run.folder = Folder::Open(request.folder);
    if (!run.folder.valid()) {
        observer.noticeMessage(Message{MessageKind::DirectoryError, {}});
        return result;
    }
    result.folderOpened = true;

    const std::vector<std::size_t> items = ItemsToHandle(option, request);
    std::size_t done = 0;
    try {
        for (; done < items.size(); ++done) {
            if (observer.stopRequested()) {
                result.stopped = true;
                break;
            }
            observer.progress(done, items.size(), run.nameOf(items[done]));
            option.action(run, items[done]);
        }
    } catch (...) {
        // The error ends the run at this item, without its summary; what was done
        // before stays done and recorded.
        result.error = std::current_exception();
        return result;
    }
    observer.progress(done, items.size(), std::string());
    Summarise(option, result, observer);
    return result;
}

}  // namespace vantor
