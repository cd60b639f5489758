#include "run/FoundLineSources.h"

#include <utility>

FoundLineSources::FoundLineSources(vantor::Option option, bool subfolders, std::string folder)
    : option_(option), subfolders_(subfolders), folder_(std::move(folder))
{
    if (!folder_.empty() && folder_.back() != '/')
        folder_ += '/';
}

bool FoundLineSources::Tracks(vantor::Option option)
{
    return option == vantor::Option::FindInFiles || option == vantor::Option::NumberOfLine
        || option == vantor::Option::LineByNumber;
}

void FoundLineSources::progress(const std::string& name)
{
    if (name == current_ && currentFile_ != 0)
        return;
    current_ = name;
    currentFile_ = ++files_;
    announced_ = false;
    named_ = false;
    secondOfPair_ = false;
    foundInFile_ = 0;
}

FoundLineSources::Origin FoundLineSources::resultLine(std::string_view line, std::string& newFile)
{
    newFile.clear();
    if (!Tracks(option_) || currentFile_ == 0)
        return {};
    if (!announced_) {
        newFile = folder_ + current_;
        announced_ = true;
    }
    if (option_ == vantor::Option::FindInFiles) {
        // Each found line, then its file's name: both lead to the found line.
        if (!secondOfPair_) {
            ++foundInFile_;
            pairNumber_ = pendingNumber_ > 0 ? pendingNumber_ : -foundInFile_;
            pendingNumber_ = 0;
        }
        secondOfPair_ = !secondOfPair_;
        return {currentFile_, pairNumber_, !secondOfPair_};
    }
    // Number of Line and Line by Number: "number: line"; a tree run names each
    // file first on a line of its own.
    if (subfolders_ && !named_) {
        named_ = true;
        return {currentFile_, 0, true};
    }
    std::int64_t number = 0;
    std::size_t at = 0;
    while (at < line.size() && at < 19 && line[at] >= '0' && line[at] <= '9')
        number = number * 10 + (line[at++] - '0');
    if (at == 0 || line.substr(at, 2) != ": ")
        number = 0;
    return {currentFile_, number};
}
