#pragma once
// Answers the program's modal boxes without a person and records what they said.
#include <QPrinter>
#include <QString>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Dialogs.h"

class RecordingDialogs : public GuiDialogs {
public:
    std::vector<std::string> messages;    // plain message boxes
    std::vector<std::string> questions;   // Yes/No questions asked
    std::vector<std::string> errors;      // standard error boxes
    std::deque<bool> answers;             // next answers to questions; Yes when empty
    bool acceptPrintDialog = true;
    QString pdfPath;                      // where an accepted print dialog sends the job
    int printDialogs = 0;

    void showMessage(const std::string& text) override { messages.push_back(text); }
    bool askYesNo(const std::string& question) override
    {
        questions.push_back(question);
        if (answers.empty())
            return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // The heading and rows of each confirmation that came with a list, each row its
    // cells joined by " → " ("old → new"); 'previews' keeps the lists whole.
    std::vector<std::pair<std::string, std::vector<std::string>>> lists;
    std::vector<PreviewList> previews;
    bool askYesNoWithList(const std::string& question, const PreviewList& list) override
    {
        std::vector<std::string> lines;
        for (const PreviewList::Row& row : list.rows) {
            std::string line;
            for (std::size_t i = 0; i < row.cells.size(); ++i)
                line += (i == 0 ? "" : " \u2192 ") + row.cells[i];
            lines.push_back(std::move(line));
        }
        lists.emplace_back(list.heading, std::move(lines));
        previews.push_back(list);
        return askYesNo(question);
    }
    std::vector<std::string> textQuestions;           // the labels of texts asked for
    std::deque<std::optional<std::string>> texts;     // next texts typed; cancelled when empty
    std::optional<std::string> askText(const std::string&, const std::string& label, const std::string&) override
    {
        textQuestions.push_back(label);
        if (texts.empty())
            return std::nullopt;
        std::optional<std::string> text = texts.front();
        texts.pop_front();
        return text;
    }
    void showError(const std::string& text) override { errors.push_back(text); }
    bool runPrintDialog(QPrinter& printer, QWidget*) override
    {
        ++printDialogs;
        if (!acceptPrintDialog)
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(600);
        printer.setOutputFileName(pdfPath);
        return true;
    }
    void clear()
    {
        messages.clear();
        questions.clear();
        lists.clear();
        previews.clear();
        errors.clear();
        answers.clear();
        textQuestions.clear();
        texts.clear();
        printDialogs = 0;
    }
};
