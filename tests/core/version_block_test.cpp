// The version block: reading it from ELF files (real executables built with one,
// files without one, and damaged files) and formatting the version.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ElfFixture.h"
#include "TempFolder.h"
#include "platform/Paths.h"
#include "platform/VersionBlock.h"
#include "util/Errors.h"

using vantor::testing::ElfSection;
using vantor::testing::ElfWriter;
using vantor::testing::ReadAll;
using vantor::testing::TempFolder;
using vantor::testing::VersionBlockBytes;

namespace {

// The block's version text, or the error's text when there is no fixed part, or
// "no block". Frees the block in every case.
std::string Outcome(const std::string& path)
{
    // The block stays owned by this function until the free at the end. VersionText's result is
    // copied into a local string first, so nothing read from the block is needed after it is
    // released.
    vantor::VersionBlockPtr block = vantor::ReadVersionBlock(path);
    if (block == nullptr)
        return "no block";
    std::string result;
    // Catching the error here lets control go on to the free below. Other exception types are not
    // turned into text, so they fail the calling test.
    try {
        result = vantor::VersionText(vantor::FixedFileInfo(block));
    } catch (const vantor::VantorError& error) {
        result = error.what();
    }
    vantor::FreeVersionBlock(block);
    return result;
}

// Each word packs two 16-bit parts, high half first: 0x0002 and 0x0000 give 2.0, then 0x000D and
// 0xFFFF give 13.65535. The last part is the 16-bit maximum, so a sign or width mistake shows up
// in the text.
constexpr std::uint32_t kMS_2_0 = 0x00020000u;
constexpr std::uint32_t kLS_13_65535 = 0x000DFFFFu;

}  // namespace

TEST(VersionBlock, ReadsTheBlockThatTheBuildEmbedded)
{
#ifdef _WIN32
    GTEST_SKIP() << "the build embeds the block as an ELF section; a Windows executable carries a PE version resource instead";
#else
    struct Case {
        const char* path;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {VANTOR_VERSION_FIXTURE_FULL, "Version: 2.0.13.65535"},
        {VANTOR_VERSION_FIXTURE_PARTIAL, "Version: 7.0.0.0"},   // empty parts count as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Outcome(c.path), c.expected);
    }
#endif
}

TEST(VersionBlock, FilesWithoutABlockGiveNothing)
{
    TempFolder folder;
    // The ELF magic is split into two literals because E is a hex digit and would otherwise be
    // read as part of the \x7F escape. The last case is one character short of the real section
    // name, so it catches a lookup that matches a prefix instead of the whole name.
    const std::vector<std::string> paths = {
        folder.write("notes.txt", "Version: 1.2.3.4\nnot an executable\n"),
        folder.write("empty", ""),
        folder.write("just-magic", "\x7F" "ELF"),
        folder.file("missing"),
        folder.path(),   // a folder
        vantor::ExecutablePath(),   // this test program carries no block
        folder.write("other-sections.elf",
                     ElfWriter(true, false).build({{".text", "code"}, {".vantor_versio", "x"}})),
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_EQ(vantor::ReadVersionBlock(path), nullptr);
    }
}

// Shows the null contract that callers can lean on: asking a null block for its fixed part throws,
// while freeing it is a no-op. FAIL leaves the test at once, so the free is reached after the
// expected exception.
TEST(VersionBlock, NoBlockMeansNoFixedFileInfo)
{
    try {
        vantor::FixedFileInfo(nullptr);
        FAIL() << "no exception";
    } catch (const vantor::VantorError& error) {
        EXPECT_STREQ(error.what(), "Fixed file info not available");
    }
    vantor::FreeVersionBlock(nullptr);   // allowed, like delete
}

TEST(VersionBlock, EveryClassAndByteOrder)
{
    TempFolder folder;
    for (bool is64 : {true, false}) {
        for (bool bigEndian : {false, true}) {
            SCOPED_TRACE(std::string(is64 ? "ELF64 " : "ELF32 ") + (bigEndian ? "MSB" : "LSB"));
            // The block sits between two other sections, and the 100 bytes before it move its
            // offset, so the reader has to follow the section table rather than assume a fixed
            // position or the last section.
            const std::string file = ElfWriter(is64, bigEndian).build({
                {".text", std::string(100, '\x90')},
                {".vantor_version", VersionBlockBytes(kMS_2_0, kLS_13_65535)},
                {".comment", "built for a test"},
            });
            EXPECT_EQ(Outcome(folder.write("v.elf", file)), "Version: 2.0.13.65535");
        }
    }
}

// A section that has bytes counts as a block even when they are damaged. ReadVersionBlock returns
// it, and the problem surfaces later as the error from FixedFileInfo, which is why no case here
// expects "no block".
TEST(VersionBlock, BlockWithoutValidFixedPart)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::uint32_t type;
    };
    const std::string good = VersionBlockBytes(kMS_2_0, kLS_13_65535);
    std::string badMagic = good;
    badMagic[0] = 'X';
    // The third argument of VersionBlockBytes is the signature and the fourth the length claimed
    // for the fixed part. The length cases pass the valid signature 0xFEEF04BD, so that length is
    // the one thing wrong. Cutting a single byte off the end is already enough to lose the fixed
    // part.
    const std::vector<Case> cases = {
        {"wrong signature", VersionBlockBytes(kMS_2_0, kLS_13_65535, 0x12345678u), 1},
        {"fixed part shorter than its fields", VersionBlockBytes(kMS_2_0, kLS_13_65535, 0xFEEF04BDu, 20), 1},
        {"length beyond the block", VersionBlockBytes(kMS_2_0, kLS_13_65535, 0xFEEF04BDu, 4000), 1},
        {"wrong magic", badMagic, 1},
        {"cut short", good.substr(0, good.size() - 1), 1},
        {"header only", good.substr(0, 12), 1},
        {"one byte", "V", 1},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.write(
            "v.elf", ElfWriter(true, false).build({{".vantor_version", c.bytes, c.type}}));
        EXPECT_EQ(Outcome(path), "Fixed file info not available");
    }
}

TEST(VersionBlock, EmptyOrUnstoredSectionIsNoBlock)
{
    TempFolder folder;
    // The second case hands the writer a complete block but marks the section as type 8, so the
    // type has to decide the result and not the presence of a size.
    const std::vector<ElfSection> cases = {
        {".vantor_version", "", 1},
        {".vantor_version", VersionBlockBytes(kMS_2_0, kLS_13_65535), 8},   // SHT_NOBITS: no bytes in the file
    };
    for (const ElfSection& section : cases) {
        SCOPED_TRACE(section.type);
        EXPECT_EQ(Outcome(folder.write("v.elf", ElfWriter(true, false).build({section}))), "no block");
    }
}

TEST(VersionBlock, VersionTextUsesUnsigned16BitParts)
{
    struct Case {
        std::uint32_t ms, ls;
        const char* expected;
    };
    // For 0x00050000 the high half gives 5 and the low half 0. With signed 16-bit parts the
    // all-ones case would print -1 four times.
    const std::vector<Case> cases = {
        {0x00010001u, 0x00050000u, "Version: 1.1.5.0"},
        {0x00020000u, 0x000DFFFFu, "Version: 2.0.13.65535"},
        {0xFFFFFFFFu, 0xFFFFFFFFu, "Version: 65535.65535.65535.65535"},
        {0u, 0u, "Version: 0.0.0.0"},
    };
    for (const Case& c : cases) {
        vantor::VersionFixedInfo info;
        info.signature = 0xFEEF04BDu;
        info.fileVersionMS = c.ms;
        info.fileVersionLS = c.ls;
        EXPECT_EQ(vantor::VersionText(info), c.expected);
    }
}

// Damaged files: every offset and size in them may point anywhere. The reader must
// answer (a block or nothing) without reading outside the file or crashing.
TEST(VersionBlock, TruncatedFilesNeverCrash)
{
    TempFolder folder;
    const std::vector<std::string> sources = {
        ElfWriter(true, false).build({{".text", "abc"}, {".vantor_version", VersionBlockBytes(kMS_2_0, kLS_13_65535)}}),
        ElfWriter(false, true).build({{".vantor_version", VersionBlockBytes(kMS_2_0, kLS_13_65535)}}),
    };
    for (const std::string& source : sources) {
        for (std::size_t length = 0; length < source.size(); ++length) {
            const std::string outcome = Outcome(folder.write("cut.elf", source.substr(0, length)));
            // The section table is at the end, so no shortened copy is complete.
            EXPECT_EQ(outcome, "no block") << "length " << length;
        }
    }

    // A real executable cut at a few places.
    const std::string real = ReadAll(VANTOR_VERSION_FIXTURE_FULL);
    // Stops the test if the fixture is missing or tiny; for an empty string, size() - 1 below
    // would wrap around to a huge length.
    ASSERT_GT(real.size(), 1000u);
    // 63 and 64 lie on either side of a complete ELF64 header, and 16 leaves just the
    // identification bytes.
    for (std::size_t length : {std::size_t{16}, std::size_t{63}, std::size_t{64}, real.size() / 2,
                               real.size() - 1}) {
        const std::string outcome = Outcome(folder.write("cut-real", real.substr(0, length)));
        // The layout of a linked executable is not under the test's control, so a cut may or may
        // not spare what the reader needs. A block that is found must still be whole, so the
        // fixed-part error is not accepted.
        EXPECT_TRUE(outcome == "no block" || outcome == "Version: 2.0.13.65535") << outcome;
    }
}

TEST(VersionBlock, HostileHeaderFieldsAreRejected)
{
    const ElfWriter writer(true, false);
    const std::string good = writer.build({{".text", "abc"}, {".vantor_version", VersionBlockBytes(kMS_2_0, kLS_13_65535)}});
    const std::uint64_t table = writer.sectionTableOffset(good);
    const std::size_t entry = writer.sectionEntrySize();
    // Entry 0 is the reserved null section, so .text is 1, the block is 2 and the name table comes
    // last as 3. With 64-byte ELF64 entries, these two start 128 and 192 bytes into the table.
    // Adding a section to the file above shifts these indexes.
    const std::size_t versionEntry = static_cast<std::size_t>(table + 2 * entry);
    const std::size_t namesEntry = static_cast<std::size_t>(table + 3 * entry);

    struct Case {
        const char* what;
        std::size_t at;
        std::size_t width;
        std::uint64_t value;
    };
    // The plain numbers are ELF64 header positions: 4 class, 5 byte order, 40 section table
    // offset, 58 entry size, 60 section count, 62 name table index. The wrapping values target
    // checks that add before comparing: ~0ull - 10 plus a 64-byte entry overflows to 53, which
    // looks like a place inside the file.
    const std::vector<Case> cases = {
        {"section table far past the end", 40, 8, 0xFFFFFFFFFFFFFF00ull},
        {"section table offset that wraps around", 40, 8, ~0ull - 10},
        {"no section table", 40, 8, 0},
        {"entry size too small", 58, 2, 8},
        {"entry size huge", 58, 2, 0xFFFF},
        {"section count past the file", 60, 2, 0xFFFE},
        {"name table index out of range", 62, 2, 200},
        {"extended count in section 0, huge", static_cast<std::size_t>(table + 32), 8, ~0ull},
        {"block offset past the end", versionEntry + writer.offsetField(), 8, 1u << 30},
        {"block offset that wraps around", versionEntry + writer.offsetField(), 8, ~0ull - 2},
        {"block size past the end", versionEntry + writer.sizeField(), 8, 1u << 20},
        {"block size huge", versionEntry + writer.sizeField(), 8, ~0ull},
        {"name offset past the name table", versionEntry, 4, 0xFFFFFFF0u},
        {"name table past the end", namesEntry + writer.offsetField(), 8, 1ull << 40},
        {"name table size huge", namesEntry + writer.sizeField(), 8, ~0ull / 2},
        {"unknown class", 4, 1, 7},
        {"unknown byte order", 5, 1, 0},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from the intact file each time keeps one case's damage out of the next, so a
        // failure points at a single field.
        std::string file = good;
        if (c.width == 1)
            file[c.at] = static_cast<char>(c.value);
        else
            writer.put(file, c.at, c.width, c.value);
        // "extended count" only applies when the header's count is 0.
        if (c.at == table + 32)
            writer.put(file, 60, 2, 0);
        EXPECT_EQ(Outcome(folder.write("bad.elf", file)), "no block");
    }
}

TEST(VersionBlock, ExtendedSectionCountIsFollowed)
{
    const ElfWriter writer(true, false);
    std::string file = writer.build({{".vantor_version", VersionBlockBytes(kMS_2_0, kLS_13_65535)}});
    const std::uint64_t table = writer.sectionTableOffset(file);
    // The count moves into section 0's size field, the name-table index into its link.
    writer.put(file, static_cast<std::size_t>(table + 32), 8, 3);
    // The sections are null 0, block 1 and names 2, hence a count of 3 and a name table index of
    // 2.
    writer.put(file, static_cast<std::size_t>(table + 40), 4, 2);
    writer.put(file, 60, 2, 0);
    // 0xFFFF is the ELF marker that sends the reader to section 0's link for the name table index,
    // as a count of 0 sends it to section 0's size.
    writer.put(file, 62, 2, 0xFFFF);
    TempFolder folder;
    EXPECT_EQ(Outcome(folder.write("many.elf", file)), "Version: 2.0.13.65535");
}

TEST(VersionBlock, RandomDamageNeverCrashes)
{
    const std::string text(64, '\x90');
    const std::string good = ElfWriter(true, false).build(
        {{".text", text}, {".vantor_version", VersionBlockBytes(kMS_2_0, kLS_13_65535)}});
    // The writer puts the first section's bytes right after the 64-byte header.
    const std::size_t textBegin = 64, textEnd = textBegin + text.size();
    // The fixed seed makes a failing round repeatable with the same standard library; the
    // distributions' algorithms may differ between libraries.
    std::mt19937 random(20240611u);
    // Both bounds are inclusive, hence the - 1.
    std::uniform_int_distribution<std::size_t> position(0, good.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    TempFolder folder;
    const std::string path = folder.file("random.elf");
    int spared = 0;
    for (int round = 0; round < 600; ++round) {
        std::string file = good;
        bool structureHit = false;
        // Makes one to three changes: round 0 makes one, round 5 makes three.
        for (int change = 0; change <= round % 3; ++change) {
            const std::size_t at = position(random);
            file[at] = static_cast<char>(byte(random));
            // A random byte can equal the one it replaces, which is no damage. The text range is
            // half-open, so offset 64 is harmless and 128 is structure. Once set, the flag stays
            // set for the round.
            structureHit = structureHit || (file[at] != good[at] && (at < textBegin || at >= textEnd));
        }
        folder.write("random.elf", file);
        const std::string outcome = Outcome(path);
        if (!structureHit) {
            // Only the code bytes changed: the block must still be found as it was.
            ++spared;
            EXPECT_EQ(outcome, "Version: 2.0.13.65535") << "round " << round;
        } else {
            // Damage can land in the version numbers themselves, so any version is accepted here.
            // Searching backwards from position 0 makes rfind a test for the prefix.
            EXPECT_TRUE(outcome == "no block" || outcome == "Fixed file info not available"
                        || outcome.rfind("Version: ", 0) == 0)
                << "round " << round << ": " << outcome;
        }
    }
    // Without a spared round the strict comparison above would never have run, and the test would
    // pass without proving it.
    EXPECT_GT(spared, 0);
}
