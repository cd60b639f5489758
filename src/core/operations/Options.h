#pragma once
// The options, each described in one place: its id, what it needs and what it
// changes, its button and what choosing it does to the window, how a run of it
// goes, and what its undo is called. The table is in Options.cpp, a row per
// option; how to add one is in docs/architecture.md ("Adding an option").
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "util/Messages.h"

namespace vantor {

// The options as the code names them. Nothing depends on the order of these
// names: the table's rows give the buttons' order, and what is stored (the undo
// journal) names an option by its id.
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

// What the shared text field holds for an option; its caption says which.
enum class TextInput { None, SearchText, GroupName, LineNumber };

// What an option needs besides the listed items, taken from the window when OK
// is pressed. The window shows the inputs an option needs and hides the others.
struct OptionNeeds {
    TextInput text = TextInput::None;
    bool replaceTexts = false;   // the Replace dialog's old and new text
    bool caseBox = false;        // the Replace dialog's "case insignificant" box
    bool date = false;           // the date picker
    bool copyTarget = false;     // the copy window's folder
    // The pattern switches (whole word, regular expression) beside the text field
    // and in the Replace dialog.
    bool searchPattern = false;
    bool replacePattern = false;
};

// What a run of an option changes on disk: what its undo journal records and
// what an undo takes back.
enum class Alters { Nothing, Names, Contents, Copies, Deletions };

// An option's radio button in the " Options " frame, one row each, top to
// bottom in the table's order.
struct OptionButton {
    const char* name;            // the object name, e.g. "rbFind"
    const char* caption;
    const char* hint = nullptr;  // nullptr: the panel's hint
    int rowHeight = 17;          // pixels from this button's top to the next one's
};

// What choosing an option does to one part of the window.
enum class Visibility { Shown, Hidden, Unchanged };

// What choosing an option does to the window, besides showing the inputs it
// needs and hiding the others.
struct OptionWindow {
    bool keepsTextField = false;    // the text field stays shown or hidden, though the option reads none
    bool emptiesTextField = false;
    Visibility resultViewer = Visibility::Unchanged;
    bool clearsResultViewer = false;// empties the result viewer even when it stays shown
    bool printsListing = false;     // prints the file-name listing at once
};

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
struct RunRequest;

// How OK runs an option.
struct OptionRun {
    bool showsAndClearsViewer = false; // the viewer is shown and emptied before the run
    bool rereadsListFirst = false;     // the file list reads its folder again first (which drops the selection)
    // The Yes/No question before anything is done, with a preview of the renames
    // or deletions.
    std::optional<MessageKind> confirmation;
    Participation participation = Participation::TakingItems;
    bool stopsAfterFirstItem = false;
    Summary summary = Summary::TaskPerformed;
    // Gets the run ready (keys, parsed numbers); false: the run does not go
    // ahead. nullptr: nothing to get ready.
    bool (*prepare)(RunContext&) = nullptr;
    // Handles one item; the run's folder is open.
    void (*action)(RunContext&, std::size_t item) = nullptr;
    // For a search that reads and changes nothing, or nullptr: the same work as a
    // step that may run ahead of the item's turn on another thread (see
    // SearchAhead), telling its results to the observer it is given and
    // returning what it adds to the run's count.
    std::int64_t (*searchAhead)(const RunContext&, std::size_t item, RunObserver&, SearchBuffers&) = nullptr;
    // For an option that renames by a rule of the name alone: the new name, or
    // nullopt when the name stays. The confirmation's preview shows these.
    std::optional<std::string> (*newName)(const RunRequest&, const std::string& name) = nullptr;
};

// What the Undo button and the undo's notice call a run of the option, for one
// change and for more ("%1" is the count); nullptr for an option that changes
// nothing.
struct UndoWording {
    const char* one = nullptr;
    const char* many = nullptr;
};

struct OptionDescription {
    Option option;
    // The option's name where it is stored or typed: the undo journal, the
    // command line. Never changes once released.
    const char* id;
    OptionNeeds needs;
    Alters alters = Alters::Nothing;
    OptionButton button;
    OptionWindow window;
    OptionRun run;
    UndoWording undo;
};

// The table, in the order of the buttons on screen.
std::span<const OptionDescription> OptionTable();
const OptionDescription& Describe(Option option);
// The option with this id, or nullptr (a journal of a later version may name
// one this version does not have).
const OptionDescription* FindOption(std::string_view id);
// The caption of the text field for what it holds; nullptr for None.
const char* TextInputCaption(TextInput input);

}  // namespace vantor
