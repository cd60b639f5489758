#pragma once
// Copying one file into the target folder unless a file of that name is present.
#include <cstdint>
#include <string>

#include "operations/UserInterface.h"

namespace vantor {

// Copies source to target unless an entry that is not a folder exists at target
// ("* Fresh file found, no copy *"). The target is created exclusively; a failed
// read or write removes the half-written target and throws. counter grows by one
// for each completed copy. Throws FileOpenError (source) or FileCreateError (target);
// OutOfMemoryError (naming the source) when no copy buffer can be had.
void CopyIfMissing(const std::string& source, const std::string& target,
                   std::int32_t& counter, TimedMessages& messages);

}  // namespace vantor
