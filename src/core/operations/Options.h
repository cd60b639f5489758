#pragma once
// The thirteen options and the one table that describes each: its button, the
// window state it asks for when chosen, and how a run of it goes (preparation,
// confirmation, who takes part, the per-item action and the summary).
#include <array>
#include <cstddef>
#include <cstdint>

#include "util/Messages.h"

namespace vantor {

// In the order of the buttons on screen.
enum class Option {
    FindInFiles,
    FindInFileNames,
    FileNameGroup,
    ReplaceString,
    ReplaceInFileNames,
    LowerCaseNames,
    FirstLetterUpper,
    ModifiedAfterDate,
    CopyFiles,
    DeleteFiles,
    PrintNames,
    LineByNumber,
    NumberOfLine,
};
inline constexpr std::size_t kOptionCount = 13;

// What choosing an option does to one part of the window.
enum class Visibility { Shown, Hidden, Unchanged };

// Who a run hands to the option's action.
enum class Participation {
    TakingItems,   // the items that take part (selection or label)
    EveryItem,     // every listed item, taking part or not
    NoItems,       // the option runs nothing on OK
};

// How a finished run sums up.
enum class Summary {
    LinesFound,    // result line "<n> lines found"
    FilesFound,    // result line "<n> files found"
    FilesCopied,   // timed message "* <n> files copied *"
    TaskPerformed, // timed message "Task performed"
    None,          // the option never runs on OK (Print Names of Files)
};

class RunContext;   // one run's state, inside the run (RunBatch.cpp)
class RunObserver;
class SearchBuffers;

struct OptionDescription {
    Option option;
    const char* buttonName;      // the button's object name, e.g. "rbFind"
    const char* caption;         // the button's caption
    const char* hint;            // the button's own hint, or nullptr for the panel's

    // The window when the option is chosen.
    Visibility textField;        // the shared text field and its caption label
    const char* textCaption;     // the caption label's new text, or nullptr to keep it
    Visibility datePicker;
    Visibility replaceDialog;
    bool caseBox;                // the Replace dialog's check box, when the dialog is shown
    Visibility copyWindow;
    Visibility resultViewer;
    bool clearsViewerWhenChosen; // empties the result viewer even when it stays shown
    bool emptiesTextField;
    bool printsWhenChosen;       // prints the file-name listing at once

    // The run.
    bool showsAndClearsViewer;   // the viewer is shown and emptied before the run
    bool rereadsListFirst;       // the file list reads its folder again first (which drops the selection)
    bool needsReplaceTexts;      // the Replace dialog's texts are read
    const MessageKind* confirmation;  // the Yes/No question before anything is done, or nullptr
    Participation participation;
    bool stopsAfterFirstItem;
    Summary summary;
    // Gets the run ready (keys, parsed numbers); false: the run does not go ahead.
    bool (*prepare)(RunContext&);
    // Handles one item; the run's folder is open.
    void (*action)(RunContext&, std::size_t item);
    // For a search that reads and changes nothing, or nullptr: the same work as a
    // step that may run ahead of the item's turn on another thread (see
    // SearchAhead), telling its results to the observer it is given and
    // returning what it adds to the run's count.
    std::int64_t (*searchAhead)(const RunContext&, std::size_t item, RunObserver&, SearchBuffers&) = nullptr;
};

// The table, in the order of Option.
const std::array<OptionDescription, kOptionCount>& OptionTable();
const OptionDescription& Describe(Option option);

}  // namespace vantor
