#pragma once
#include <string>

namespace vantor {

// Whether a listed item takes part in a run: the selection decides, unless the
// label text is not empty; then "*.*" takes every item and any other label takes
// the items whose "." + second dot-separated field occurs in it (case-sensitive).
bool TakesPart(const std::string& name, bool selected, const std::string& label);

}  // namespace vantor
