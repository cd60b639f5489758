#pragma once
// At start-up: tells the user what a run that ended uncleanly (the program was
// killed, the computer lost power) left behind, and offers to tidy it up:
// - a file whose in-place rewrite was cut short: where its original content is,
//   and whether to put it back now;
// - the new contents of rewrites that were still waiting beside their files
//   (".vantor-rewrite-…" temporaries) and backups that no rewrite will use:
//   listed, with the offer to remove them.
#include <string>
#include <vector>

// historyFolder is the undo history (its unfinished runs name the folders they
// worked in); backupFolders default to the program's own backup folders. Looks
// only: nothing is made that is not there.
void ReportLeftovers(const std::string& historyFolder, std::vector<std::string> backupFolders = {});
