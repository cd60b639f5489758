#pragma once
// Recorders for the core's reporting interfaces: they keep what an operation
// told the user, and answer questions without a person.
#include <string>
#include <string_view>
#include <vector>

#include "operations/UserInterface.h"

namespace vantor::testing {

struct RecordingLines : vantor::ResultLines {
    std::vector<std::string> lines;
    void addLine(std::string_view line) override { lines.emplace_back(line); }
};

struct RecordingMessages : vantor::TimedMessages {
    std::vector<std::string> texts;
    void showTimedMessage(const std::string& text) override { texts.push_back(text); }
};

struct RecordingBoxes : vantor::MessageBoxes {
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    bool answer = true;
    void showMessage(const std::string& text) override { messages.push_back(text); }
    bool askYesNo(const std::string& question) override
    {
        questions.push_back(question);
        return answer;
    }
};

}  // namespace vantor::testing
