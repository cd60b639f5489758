#pragma once
// A run's change records as short texts ("renamed a -> b"), for comparing a run's
// changes with a table of expected ones.
#include <string>
#include <variant>
#include <vector>

#include "operations/Changes.h"

namespace vantor::testing {

inline std::string ChangeText(const Change& change)
{
    if (const auto* renamed = std::get_if<Renamed>(&change))
        return "renamed " + renamed->from + " -> " + renamed->to;
    if (const auto* rewritten = std::get_if<Rewritten>(&change))
        return "rewritten " + rewritten->name;
    if (const auto* copied = std::get_if<Copied>(&change))
        return "copied " + copied->name;
    return "deleted " + std::get<Deleted>(change).name;
}

inline std::vector<std::string> Described(const Changes& changes)
{
    std::vector<std::string> described;
    for (const Change& change : changes)
        described.push_back(ChangeText(change));
    return described;
}

}  // namespace vantor::testing
