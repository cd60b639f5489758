#pragma once
// The executable's version block: fixed file information embedded by the build
// in the ELF section ".vantor_version" (see cmake/VersionBlock.cmake).
#include <cstdint>
#include <memory>
#include <string>

namespace vantor {

struct VersionFixedInfo {
    std::uint32_t signature = 0;       // 0xFEEF04BD
    std::uint32_t structVersion = 0;
    std::uint32_t fileVersionMS = 0;   // major << 16 | minor
    std::uint32_t fileVersionLS = 0;   // patch << 16 | build
    std::uint32_t productVersionMS = 0;
    std::uint32_t productVersionLS = 0;
};

struct VersionBlock;   // opaque bytes read from the file
using VersionBlockPtr = VersionBlock*;

// The version block of the file at path, or nullptr when it has none or cannot be read.
VersionBlockPtr ReadVersionBlock(const std::string& path);
void FreeVersionBlock(VersionBlockPtr block);
// Throws VantorError("Fixed file info not available") when block is null or holds no fixed part.
VersionFixedInfo FixedFileInfo(const VersionBlock* block);

// "Version: %d.%d.%d.%d" of a fixed file info.
std::string VersionText(const VersionFixedInfo& info);
// The number alone, "%d.%d.%d.%d", for a text in another language.
std::string VersionNumber(const VersionFixedInfo& info);

}  // namespace vantor
