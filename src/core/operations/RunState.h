#pragma once
// The values of one press of OK, read and updated by the per-file operations.
#include <cstdint>
#include <string>

#include "platform/LocalTime.h"

namespace vantor {

struct RunState {
    std::string LabelText;     // the label box's text
    std::string SearchText;    // the text field: search text or group name
    std::string OldText;       // Replace dialog: text to find
    std::string NewText;       // Replace dialog: replacement
    bool CaseInsignificant = false;  // Replace dialog's check box (Replace String only)
    std::int32_t LineNumber = 0;
    DateTime Threshold;        // date picker's value (Modified after Date)
    std::int32_t RunCounter = 0;
};

}  // namespace vantor
