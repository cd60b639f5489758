#pragma once
// The small interfaces through which the core's operations reach the user.
// The GUI implements them with its windows; tests implement them with recorders.
#include <string>
#include <string_view>

namespace vantor {

// The result viewer's list of lines: operations only append.
class ResultLines {
public:
    virtual ~ResultLines() = default;
    virtual void addLine(std::string_view line) = 0;
};

// The message window that hides itself after a short pause.
class TimedMessages {
public:
    virtual ~TimedMessages() = default;
    virtual void showTimedMessage(const std::string& text) = 0;
};

// Modal boxes: a plain message with an OK button, and a Yes/No confirmation
// (caption "Confirm"). askYesNo answers true only for Yes.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual void showMessage(const std::string& text) = 0;
    virtual bool askYesNo(const std::string& question) = 0;
};

// A print target in device pixels. The GUI implements it over QPainter/QPrinter;
// layout tests record the calls.
class PrintCanvas {
public:
    virtual ~PrintCanvas() = default;
    virtual void beginDocument(const std::string& jobTitle) = 0;
    virtual void endDocument() = 0;
    virtual void newPage() = 0;
    // Font for following text; the face may be empty (keep the current face).
    virtual void setFont(const std::string& face, int pointSize) = 0;
    virtual void textOut(int x, int y, std::string_view text) = 0;
    virtual int textWidth(std::string_view text) = 0;
    virtual int pageHeight() = 0;        // printable height in device pixels
    virtual int resolutionX() = 0;       // dots per inch
    virtual int resolutionY() = 0;
};

}  // namespace vantor
