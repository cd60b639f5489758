#include "operations/Participation.h"

#include "util/ExtractField.h"

namespace vantor {

bool TakesPart(const std::string& name, bool selected, const std::string& label)
{
    if (label.empty())
        return selected;
    if (label == "*.*")
        return true;
    // Only the part between the first and the second dot counts, so "data.tar.gz"
    // is taken by ".tar", and a name without a dot by any label holding a dot.
    return label.find("." + ExtractField(name, ".", 2, 1)) != std::string::npos;
}

}  // namespace vantor
