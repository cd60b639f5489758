#pragma once
// One run of an option over the listed items: what OK starts.
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "operations/Changes.h"
#include "operations/Options.h"
#include "operations/PatternMatching.h"
#include "operations/ReplaceReview.h"
#include "operations/UserInterface.h"
#include "platform/LocalTime.h"
#include "platform/TreeWalk.h"
#include "undo/UndoHistory.h"

namespace vantor {

// One item of the file list as it was when OK was pressed.
struct RunItem {
    std::string name;
    bool selected = false;
};

// Everything a run needs, taken from the window when OK is pressed; nothing of
// the window is read again while the run goes on.
struct RunRequest {
    Option option = Option::FindInFiles;
    std::string folder;            // the listed folder
    std::vector<RunItem> items;    // in the list's order
    std::string label;         // the label box
    std::string searchText;        // the text field: search text, group name or line number
    std::string oldText;           // the Replace dialog's texts (the two replace options)
    std::string newText;
    bool caseInsignificant = false;// the Replace dialog's check box (Replace String)
    // The switches beside the text field (Find in Files, Number of Line, Find in
    // File Names) and in the Replace dialog (both replace options); off: literal text.
    PatternSwitches searchPattern;
    PatternSwitches replacePattern;
    // Find in Files tells each found line's number (RunObserver::resultLineNumber)
    // before the line. Off: the search does not count the lines it passes.
    bool numbersFoundLines = false;
    // Replace String after a review: only these files, each only if unchanged
    // since, and in each only the ticked occurrences; a file the review skipped
    // is counted and named as skipped with its reason. Empty: every occurrence.
    std::shared_ptr<const ReviewedFiles> reviewed;
    DateTime threshold;            // the date picker (Modified after Date)
    std::string copyTarget;        // the copy window's folder (Copy Selected Files)
    // The undo history to journal the run's changes in; empty: none is kept.
    std::string undoHistory;
    std::int64_t undoSizeLimit = kUndoSizeLimit;
    // A run over the folder tree below 'folder': the items' names are paths
    // relative to it ("docs/2024/report.txt", as ListTree gives them), and a file
    // that cannot be searched or changed is skipped, counted and named instead of
    // ending the run. false: a run over the folder's own files.
    bool subfolders = false;
    // What the tree's walk left out of the list, named again after the run.
    std::vector<LeftOutEntry> leftOut;
    // A tree run whose list is not read yet: the run walks the tree below 'folder'
    // itself, as ListTree lists it with this label and scope, and the searches of
    // an option that searches ahead start on the first files while the walk goes
    // on. The items are then every file the walk lists, none selected ('items'
    // and 'leftOut' stay empty); results, skips and the report come as for the
    // listed tree, in its order.
    struct TreeToWalk {
        std::string label;
        TreeScope scope;
    };
    std::optional<TreeToWalk> walk;
};


struct RunResult {
    // The run went past its preparation and confirmation.
    bool wentAhead = false;
    // The listed folder could be opened ("Directory Error" otherwise; no file touched).
    bool folderOpened = false;
    // The run was stopped between two items at the observer's wish.
    bool stopped = false;
    // Lines found (Find in Files), names found (Find in File Names), files copied.
    std::int64_t count = 0;
    // What was changed on disk, in order.
    Changes changes;
    // A run over a tree: the items handed to the option's action that it ran to
    // their end, and those it skipped (with the reason), in order; together they
    // are every item handed over before the run ended.
    std::int64_t taken = 0;
    std::vector<LeftOutEntry> skipped;
    // The error that ended the run at an item (rethrown by the caller for the
    // error box); the summary was then not given.
    std::exception_ptr error;
};

// Steps of a run after the window has been prepared: confirm, open the listed
// folder, walk the items handing each taking one to the option's action, and
// sum up. Never throws for a file's error: that ends the run and is in
// RunResult::error.
RunResult RunBatch(const RunRequest& request, RunObserver& observer);

}  // namespace vantor
