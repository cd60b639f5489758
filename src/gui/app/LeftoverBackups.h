#pragma once
// At start-up: tells the user about files whose in-place rewrite did not finish
// because the program ended during it, and where their original content is.
#include <string>

// One message box per such file; each is told once. backupFolder defaults to the
// program's own backup folder.
void ReportLeftoverBackups(const std::string& backupFolder = {});
