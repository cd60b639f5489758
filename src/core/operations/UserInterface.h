#pragma once
// The small interfaces through which the core reaches the user. The GUI
// implements them with its windows; tests implement them with recorders.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "util/Messages.h"

namespace vantor {

// One name a run would change, as its confirmation shows it. 'clashes' marks a
// new name that is taken when the turn of this file comes (by a file already
// there, or by an earlier file of the same run): that file will keep its name.
struct NameChange {
    std::string from;
    std::string to;
    bool clashes = false;
    bool operator==(const NameChange&) const = default;
};

// What a run that asks first is about to do, in the order it will do it.
struct RunPreview {
    std::vector<NameChange> renames;      // names that change; unchanged ones left out
    std::vector<std::string> deletions;   // files that will be deleted
    // For renames: one entry per rename, all true; an observer that shows the
    // list with check boxes clears the entries the user unticks, and the run then
    // leaves those names as they are. Null where nothing can be unticked.
    std::shared_ptr<std::vector<bool>> ticked;
    // Names the pattern took too many steps on: not renamed, and named by the run.
    std::vector<std::string> tooComplex;
};

// Everything a run tells the user, and the questions it asks. The run calls
// these from the thread it runs on and waits for each call to return. What the
// run says comes as a Message (a kind and its arguments): the observer words it,
// in the user's language or, with EnglishText, in English.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    // A line added at the end of the result viewer: found data, shown as it is.
    virtual void resultLine(std::string_view line) = 0;
    // Find in Files, when the run was asked to number its found lines
    // (RunRequest::numbersFoundLines): the number of the found line whose two
    // resultLine calls (the line, then its file) follow, counted as Number of
    // Line counts (from 1; CR, LF and CR LF each end one line). Ignored by default.
    virtual void resultLineNumber(std::int64_t number) { (void)number; }
    // A summary line of the result viewer ("3 lines found").
    virtual void summaryLine(const Message& message) = 0;
    // A short outcome in the message window that hides itself.
    virtual void notice(const Message& message) = 0;
    // A failure of one item ("No success: " + name, "File not found"): shown at
    // once in a box with an OK button; the run goes on once it is closed.
    virtual void itemFailed(const Message& message) = 0;
    // A Yes/No confirmation (caption "Confirm"), with the list of what the run
    // will do (an empty preview: nothing to list); true only for Yes.
    virtual bool confirm(const Message& question, const RunPreview& preview) = 0;
    // 'done' of 'total' taking items are finished; 'name' is the one at hand.
    virtual void progress(std::size_t done, std::size_t total, const std::string& name)
    {
        (void)done;
        (void)total;
        (void)name;
    }
    // Asked between two items; true ends the run there.
    virtual bool stopRequested() { return false; }
};

// Passes every call on to another observer. A wrapper derives from it and
// overrides only what it adds, so that no call is lost on the way.
class ForwardingRunObserver : public RunObserver {
public:
    explicit ForwardingRunObserver(RunObserver& inner) : inner_(inner) {}

    void resultLine(std::string_view line) override { inner_.resultLine(line); }
    void resultLineNumber(std::int64_t number) override { inner_.resultLineNumber(number); }
    void summaryLine(const Message& message) override { inner_.summaryLine(message); }
    void notice(const Message& message) override { inner_.notice(message); }
    void itemFailed(const Message& message) override { inner_.itemFailed(message); }
    bool confirm(const Message& question, const RunPreview& preview) override
    {
        return inner_.confirm(question, preview);
    }
    void progress(std::size_t done, std::size_t total, const std::string& name) override
    {
        inner_.progress(done, total, name);
    }
    bool stopRequested() override { return inner_.stopRequested(); }

private:
    RunObserver& inner_;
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
    // As textOut, for a row of a right-to-left paragraph: its runs are ordered
    // right to left. x is still the text's left edge.
    virtual void textOutRightToLeft(int x, int y, std::string_view text) = 0;
    virtual int textWidth(std::string_view text) = 0;
    virtual int pageHeight() = 0;        // printable height in device pixels
    virtual int pageWidth() = 0;         // printable width in device pixels
    virtual int resolutionX() = 0;       // dots per inch
    virtual int resolutionY() = 0;
};

}  // namespace vantor
