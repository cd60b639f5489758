#pragma once
// What a run that changes names or deletes files will do, worked out before it
// asks, by the same rules and the same code as the run itself.
#include <cstddef>
#include <vector>

#include "operations/RunBatch.h"
#include "operations/UserInterface.h"

namespace vantor {

// 'items' are the indexes of the request's taking items, in the order the run
// takes them. File Name Group's new names come with their running numbers. A rename whose new name is taken at its turn is marked as clashing
// and keeps its old name for the later ones, as the run's no-replace rename does.
RunPreview PreviewRun(const RunRequest& request, const std::vector<std::size_t>& items);

}  // namespace vantor
