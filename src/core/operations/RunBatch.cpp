#include "operations/RunBatch.h"

#include <optional>

#include "operations/Participation.h"
#include "operations/Preview.h"
#include "operations/RunContext.h"
#include "operations/SearchAhead.h"

namespace vantor {

namespace {

// A run stopped by the user sums up what it did, marked " (cancelled)".
void Summarise(const OptionDescription& option, const RunResult& result, RunObserver& observer)
{
    const std::string count = std::to_string(result.count);
    const std::string mark = result.stopped ? " (cancelled)" : "";
    switch (option.summary) {
    case Summary::LinesFound:
        observer.resultLine(count + " lines found" + mark);
        break;
    case Summary::FilesFound:
        observer.resultLine(count + " files found" + mark);
        break;
    case Summary::FilesCopied:
        observer.notice("* " + count + " files copied *" + mark);
        break;
    case Summary::TaskPerformed:
        observer.notice("Task performed" + mark);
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
        const std::string question = run.question.empty() ? std::string(option.confirmation) : run.question;
        go = observer.confirm(question, PreviewRun(request, ItemsToHandle(option, request)));
    }
    if (!go)
        return result;
    result.wentAhead = true;

    // The listed folder is opened once; every item is reached through it, so the
    // run can never work in another folder, even if this one is renamed meanwhile.
    run.folder = Folder::Open(request.folder);
    if (!run.folder.valid()) {
        observer.notice("Directory Error");
        return result;
    }
    result.folderOpened = true;

    const std::vector<std::size_t> items = ItemsToHandle(option, request);
    // A search that only reads may run ahead on the machine's cores; its results
    // are still handed over here, at each item's turn, in the list's order.
    std::optional<SearchAhead> ahead;
    std::size_t done = 0;
    try {
        if (option.searchAhead != nullptr && items.size() > 1)
            ahead.emplace(run, items, option.searchAhead);
        for (; done < items.size(); ++done) {
            if (observer.stopRequested()) {
                result.stopped = true;
                break;
            }
            observer.progress(done, items.size(), run.nameOf(items[done]));
            if (ahead)
                result.count += ahead->handOver(done, observer);
            else
                option.action(run, items[done]);
        }
    } catch (...) {
        // The error ends the run at this item, without its summary; what was done
        // before stays done and recorded.
        result.error = std::current_exception();
        return result;
    }
    ahead.reset();
    observer.progress(done, items.size(), std::string());
    Summarise(option, result, observer);
    return result;
}

}  // namespace vantor
