#pragma once
// A recorder for the core's reporting interface: it keeps what a run or an
// operation told the user, and answers questions without a person.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "operations/UserInterface.h"

namespace vantor::testing {

// What the run says is kept in English (EnglishText), and as the Message it came as.
struct RecordingObserver : vantor::RunObserver {
    std::vector<std::string> lines;       // result lines and summary lines
    std::vector<std::string> notices;     // timed messages
    std::vector<std::string> failures;    // item failures ("No success: ...")
    std::vector<std::string> questions;
    std::vector<vantor::Message> messages;   // every Message said, in order
    bool answer = true;
    // Every observer call in order, prefixed "line: ", "notice: ", "failed: ", "ask: ".
    std::vector<std::string> events;

    void resultLine(std::string_view line) override
    {
        lines.emplace_back(line);
        events.push_back("line: " + std::string(line));
    }
    void summaryLine(const vantor::Message& message) override
    {
        messages.push_back(message);
        resultLine(vantor::EnglishText(message));
    }
    void notice(const vantor::Message& message) override
    {
        messages.push_back(message);
        const std::string text = vantor::EnglishText(message);
        notices.push_back(text);
        events.push_back("notice: " + text);
    }
    void itemFailed(const vantor::Message& message) override
    {
        messages.push_back(message);
        const std::string text = vantor::EnglishText(message);
        failures.push_back(text);
        events.push_back("failed: " + text);
    }
    bool confirm(const vantor::Message& question, const vantor::RunPreview&) override
    {
        messages.push_back(question);
        const std::string text = vantor::EnglishText(question);
        questions.push_back(text);
        events.push_back("ask: " + text);
        return answer;
    }
};

// Stops the run when asked for the n-th time (1: before the first item).
class StopAtAsking : public RecordingObserver {
public:
    explicit StopAtAsking(int stopAt) : stopAt_(stopAt) {}
    bool stopRequested() override { return ++asked_ >= stopAt_; }

private:
    int stopAt_;
    int asked_ = 0;
};

}  // namespace vantor::testing
