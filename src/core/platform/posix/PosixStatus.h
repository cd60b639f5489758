#pragma once
// Entry statuses from the system's own records; for the platform layer only.
#include <sys/stat.h>

#include "platform/EntryStatus.h"

namespace vantor {

// The status a stat record describes.
EntryStatus StatusOf(const struct stat& info);
// The status of an entry that could not be looked at, for the errno of the look.
EntryStatus FailedStatus(int errorCode);

}  // namespace vantor
