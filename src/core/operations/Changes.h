#pragma once
// What a run changed on disk, one record per changing step, in the order done.
#include <string>
#include <variant>
#include <vector>

namespace vantor {

// A file of the listed folder got a new name.
struct Renamed {
    std::string from;
    std::string to;
    bool operator==(const Renamed&) const = default;
};

// A file's content was written anew (Replace String); name as listed.
struct Rewritten {
    std::string name;
    bool operator==(const Rewritten&) const = default;
};

// A new file was written to the copy target folder under this name.
struct Copied {
    std::string name;
    bool operator==(const Copied&) const = default;
};

// A file of the listed folder was deleted: moved to the trash (where it went and
// its .trashinfo record), or deleted for good (both empty).
struct Deleted {
    std::string name;
    std::string trashedAs;
    std::string trashInfo;
    bool operator==(const Deleted&) const = default;
};

using Change = std::variant<Renamed, Rewritten, Copied, Deleted>;
using Changes = std::vector<Change>;

}  // namespace vantor
