#pragma once
// A temporary folder for one test, removed with everything in it at the end.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace vantor::testing {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + name
    std::string file(const std::string& name) const;
    // Writes bytes to path()/name, creating parent folders.
    std::string write(const std::string& name, const std::string& bytes) const;
    std::string makeFolder(const std::string& name) const;

private:
    std::string path_;
};

std::string ReadAll(const std::string& path);
// The names of a folder's entries as raw bytes, sorted bytewise.
std::vector<std::string> EntryNames(const std::string& folder);
// The moment of a local date and time.
std::time_t LocalTimeOf(int year, int month, int day, int hour, int minute, int second);
// Sets the last-write time of path to the given local time.
void SetLocalModificationTime(const std::string& path, int year, int month, int day,
                              int hour, int minute, int second);

// Changes the process's current folder for the lifetime of the object.
class CurrentFolderGuard {
public:
    explicit CurrentFolderGuard(const std::string& folder);
    ~CurrentFolderGuard();
private:
    std::string previous_;
};

}  // namespace vantor::testing
