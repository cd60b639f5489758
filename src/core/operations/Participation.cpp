#include "operations/Participation.h"

#include "util/ExtractField.h"

namespace vantor {

bool TakesPart(const std::string& name, bool selected, const std::string& labelText)
{
    if (labelText.empty())
        return selected;
    if (labelText == "*.*")
        return true;
    // Only the part between the first and the second dot counts, so "data.tar.gz"
    // is taken by ".tar", and a name without a dot by any label holding a dot.
    return labelText.find("." + ExtractField(name, ".", 2, 1)) != std::string::npos;
}

}  // namespace vantor
