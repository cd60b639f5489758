/*
 * Repeats a search on a single file and collects the line numbers that the run reports to an
 * observer.
 */
#include "windows/FoundLineNumbers.h"

#include "operations/UserInterface.h"

namespace {

// Keeps the numbers in the order reported, ignores the other output and answers no to any
// question.
class NumberRecorder final : public vantor::RunObserver {
public:
    std::vector<std::int64_t> numbers;
    void resultLine(std::string_view) override {}
    void resultLineNumber(std::int64_t number) override { numbers.push_back(number); }
    void summaryLine(const vantor::Message&) override {}
    void notice(const vantor::Message&) override {}
    void itemFailed(const vantor::Message&) override {}
    bool confirm(const vantor::Message&, const vantor::RunPreview&) override { return false; }
};

}  // namespace

std::vector<std::int64_t> FoundLineNumbers(const vantor::RunRequest& search, const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    vantor::RunRequest request;
    request.option = vantor::Option::FindInFiles;
    // For /x the slash is at 0 and substr would give an empty folder, so the root is named
    // outright.
    request.folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    request.items = {{path.substr(slash + 1), true}};
    request.label = "*.*";
    request.searchText = search.searchText;
    request.searchPattern = search.searchPattern;
    request.numbersFoundLines = true;
    NumberRecorder recorder;
    const vantor::RunResult result = vantor::RunBatch(request, recorder);
    // Numbers recorded before an error are dropped, so no partial list is returned as complete.
    if (result.error)
        return {};
    return recorder.numbers;
}
