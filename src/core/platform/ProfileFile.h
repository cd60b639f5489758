#pragma once
// The INI profile file: read one key with a default, write one key changing only
// that key's line. Sections and keys match without regard to case.
#include <string>

namespace vantor {

class ProfileFile {
public:
    explicit ProfileFile(std::string path);
    const std::string& path() const { return path_; }

    // The trimmed value without one pair of double quotes around it (at most 2047
    // characters), or the default when the file, section or key is missing.
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    // Writes through a temporary file and an atomic rename; every other byte of
    // the file stays. A value with blanks at an end, or in double quotes itself, is
    // written in double quotes, so ReadString gives it back as it was. Throws
    // ProfileWriteError("Unable to write to <path>"), also for a value holding a
    // line break (nothing is written then).
    void WriteString(const std::string& section, const std::string& key, const std::string& value);

    static constexpr std::size_t kMaxValueLength = 2047;

private:
    std::string path_;
};

}  // namespace vantor
