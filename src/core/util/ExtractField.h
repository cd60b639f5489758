#pragma once
#include <string>

namespace vantor {

// Field 'index' (first is 1) of text split by separator, and the count-1 fields
// after it, joined by the separator; empty when the field does not exist.
std::string ExtractField(const std::string& text, const std::string& separator, int index, int count);

}  // namespace vantor
