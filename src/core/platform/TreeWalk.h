#pragma once
// Reading a folder tree once for the file list: every file below a folder that
// matches the label, as a path relative to that folder, and every entry the walk
// left out, with its reason.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "util/Messages.h"

namespace vantor {

// What a walk of a tree leaves out besides hidden entries, special files and
// folder links (which it always leaves out).
struct TreeScope {
    // ";"-separated masks of folder names not entered, such as ".git;node_modules;build".
    std::string excludedFolders;
    // .gitignore, .ignore and .git/info/exclude are honoured as git reads them.
    bool useIgnoreFiles = false;
};

struct LeftOutEntry {
    std::string path;      // relative to the walked folder; a folder's without a trailing "/"
    SkipReason reason;
    bool operator==(const LeftOutEntry&) const = default;
};

struct TreeListing {
    bool opened = false;                 // the walked folder itself could be read
    // The files, folder by folder: a folder's own files in the file list's order
    // (NameLessIgnoringCase), then its subfolders' trees in that order.
    std::vector<std::string> files;
    // The bytes of every entry that is not a folder in the folders walked (hidden
    // entries too; a link as the link).
    std::int64_t bytes = 0;
    // In the walk's order. Files (hidden, special, excluded) are named only where
    // their names match the label; folders (hidden, links, excluded, unreadable)
    // always.
    std::vector<LeftOutEntry> leftOut;
    // The walk was stopped (TreeWalkCalls::stop) before its end: what it holds is
    // only a part of the tree.
    bool stopped = false;
};

// For a walk whose files are used while it goes on.
struct TreeWalkCalls {
    // Given each folder's files, in the listing's order, as soon as that folder is
    // read; they are then not kept in TreeListing::files. Empty: they are kept.
    std::function<void(std::vector<std::string>& files)> filesRead;
    // Once *stop is true, the walk ends before its next folder. nullptr: never.
    const std::atomic<bool>* stop = nullptr;
    // False: TreeListing::bytes is not counted, and an entry's kind is taken from
    // its folder's own record where that tells it, without a status of each entry.
    bool countBytes = true;
    // More than 1: the subfolders of the walked folder are walked on up to this
    // many threads, each subfolder's tree by one; the files are still handed on
    // (or kept) in the listing's order, and every string handed on or kept is
    // made on the calling thread.
    unsigned threads = 1;
};

// The threads the file list reads a tree with (TreeWalkCalls::threads).
inline constexpr unsigned kTreeListingThreads = 4;

// Walks the tree below 'folder'. Links to folders are never followed and hidden
// folders never entered, so a walk always ends; links to files are listed as
// files. Ignore files of the folders above 'folder' are read too, up to the
// folder that holds ".git".
TreeListing ListTree(const std::string& folder, const std::string& label, const TreeScope& scope);
TreeListing ListTree(const std::string& folder, const std::string& label, const TreeScope& scope,
                     const TreeWalkCalls& calls);

}  // namespace vantor
