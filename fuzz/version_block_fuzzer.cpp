// The version-block reader on fuzzed files (ELF or not): ReadVersionBlock returns
// a block or nullptr and never throws; FixedFileInfo of what it returned gives the
// fixed part with its signature, or throws VantorError, and nothing else.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/VersionBlock.h"
#include "util/Errors.h"

using namespace vantor;
using namespace vantor::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = ScratchFolder() + "/program";
    WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(data), size));

    VersionBlockPtr block = ReadVersionBlock(path);
    try {
        const VersionFixedInfo info = FixedFileInfo(block);
        Check(block != nullptr, "fixed file info without a block");
        Check(info.signature == 0xFEEF04BDu, "fixed file info with a wrong signature");
        Check(VersionText(info).rfind("Version: ", 0) == 0, "version text without its caption");
    } catch (const VantorError& error) {
        if (std::string(error.what()) != "Fixed file info not available")
            Fail("unexpected error text", error.what());
    }
    FreeVersionBlock(block);
    return 0;
}
