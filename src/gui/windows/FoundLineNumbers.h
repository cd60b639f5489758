#pragma once
// The line numbers of Find in Files' found lines, worked out when they are
// needed (opening a line, saving records) rather than during the run, which so
// never counts the lines it passes: the one file is searched again with the
// run's search, its numbers counted, and the k-th found line's number taken.
#include <cstdint>
#include <string>
#include <vector>

#include "operations/RunBatch.h"

// The numbers of the lines the search finds in the file at 'path', in order;
// empty when the file cannot be searched now.
std::vector<std::int64_t> FoundLineNumbers(const vantor::RunRequest& search, const std::string& path);
