/*
 * Finds the ELF section ".vantor_version" in a file, hands its raw bytes to the caller, and
 * decodes version numbers from them. ReadVersionBlock works in order: the ELF header gives the
 * section table, the table gives the name table, and the names lead to the section. Failures on
 * that path come back as nullptr, while FixedFileInfo throws when the bytes do not hold the
 * expected layout. A block is owned by the caller from ReadVersionBlock until FreeVersionBlock;
 * the decoded VersionFixedInfo is a plain copy and may outlive it.
 */
#include "platform/VersionBlock.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "util/Errors.h"

// Layout of the block that cmake/VersionBlock.cmake embeds (all numbers little-endian):
//   offset  0: "VANTORVB"            magic, 8 bytes
//   offset  8: uint32 length          bytes of the fixed part that follow (at least 24)
//   offset 12: VersionFixedInfo       six uint32: signature 0xFEEF04BD, struct version,
//                                     file version MS/LS, product version MS/LS
// The file is untrusted: every offset and size read from it is checked against the
// file's real size before it is used.

namespace vantor {

struct VersionBlock {
    std::vector<unsigned char> bytes;
};

namespace {

constexpr char kSectionName[] = ".vantor_version";
constexpr char kBlockMagic[8] = {'V', 'A', 'N', 'T', 'O', 'R', 'V', 'B'};
// 8 magic bytes plus the 4-byte length make 12, so with the 24 bytes of fixed info the smallest
// accepted block is 36 bytes.
constexpr std::size_t kBlockHeaderSize = sizeof(kBlockMagic) + 4;
constexpr std::size_t kFixedInfoSize = 6 * 4;
constexpr std::uint32_t kFixedInfoSignature = 0xFEEF04BDu;

// A version block is a few dozen bytes; anything far larger is not ours.
constexpr std::uint64_t kMaxBlockSize = 64 * 1024;
// Bounds for the tables read into memory, so a hostile header cannot make us
// allocate gigabytes.
constexpr std::uint64_t kMaxSectionTableSize = 16 * 1024 * 1024;
constexpr std::uint64_t kMaxNameTableSize = 16 * 1024 * 1024;

constexpr std::uint16_t kSectionIndexExtended = 0xFFFF;   // SHN_XINDEX
constexpr std::uint32_t kSectionTypeNoBits = 8;           // SHT_NOBITS

// Bytes BD 04 EF FE give 0xFEEF04BD. Each byte is widened to 32 unsigned bits first, because
// shifting a promoted int left by 24 could reach its sign bit.
std::uint32_t LittleEndian32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8
           | static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The file, read on demand, with checked positions.
class ElfFile {
public:
    explicit ElfFile(const std::string& path) : stream_(path, std::ios::binary)
    {
        if (!stream_)
            return;
        stream_.seekg(0, std::ios::end);
        const std::streamoff end = stream_.tellg();
        // tellg gives -1 on failure; open_ then stays false and size_ stays 0.
        if (end < 0)
            return;
        size_ = static_cast<std::uint64_t>(end);
        open_ = true;
    }

    bool isOpen() const { return open_; }
    std::uint64_t size() const { return size_; }

    // True when [offset, offset + length) lies inside the file (no overflow).
    bool contains(std::uint64_t offset, std::uint64_t length) const
    {
        // Comparing against the remainder avoids forming offset + length, which could wrap. With a
        // size of 100, offset 90 allows length 10 but not 11; the first test keeps the subtraction
        // from going below zero.
        return offset <= size_ && length <= size_ - offset;
    }

    // Replaces out with exactly length bytes, or returns false. A range outside the file leaves
    // out untouched, but a short read leaves it resized, so callers must not use it after a
    // failure.
    bool read(std::uint64_t offset, std::uint64_t length, std::vector<unsigned char>& out)
    {
        if (!contains(offset, length))
            return false;
        out.assign(static_cast<std::size_t>(length), 0);
        if (length == 0)
            return true;
        // An earlier short read leaves the stream's fail state set, and seekg would then do
        // nothing.
        stream_.clear();
        stream_.seekg(static_cast<std::streamoff>(offset));
        stream_.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(length));
        return static_cast<std::uint64_t>(stream_.gcount()) == length;
    }

private:
    std::ifstream stream_;
    std::uint64_t size_ = 0;
    bool open_ = false;
};

// Reads integers of the file's class and byte order from a buffer, with bounds checks.
class Fields {
public:
    // Keeps a reference to the buffer, so the vector must outlive this object.
    Fields(const std::vector<unsigned char>& bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) {}

    bool get(std::size_t offset, std::size_t width, std::uint64_t& value) const
    {
        if (offset > bytes_.size() || width > bytes_.size() - offset)
            return false;
        value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            // The most significant byte is taken first in either order. Bytes 12 34 with width 2
            // give 0x1234 as big-endian; as little-endian, index 1 is read before index 0, giving
            // 0x3412. Widths up to 8 fit in value.
            const std::size_t index = bigEndian_ ? offset + i : offset + width - 1 - i;
            value = value << 8 | bytes_[index];
        }
        return true;
    }

private:
    const std::vector<unsigned char>& bytes_;
    bool bigEndian_;
};

// The fields are 64 bits wide for both ELF classes, so the code after ReadSectionHeader needs no
// distinction between them.
struct SectionHeader {
    std::uint64_t name = 0;
    std::uint64_t type = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint64_t link = 0;
};

struct ElfLayout {
    bool is64 = false;
    bool bigEndian = false;
    std::uint64_t sectionTableOffset = 0;
    std::uint64_t sectionEntrySize = 0;
    std::uint64_t sectionCount = 0;
    std::uint64_t nameTableIndex = 0;
};

// Decodes entry index from a buffer that starts at the table's first entry. The stride is the
// entry size given by the file, so entries longer than the known fields still line up: with
// 64-byte entries, index 3 starts at 192 and its offset field at 216.
bool ReadSectionHeader(const std::vector<unsigned char>& table, const ElfLayout& layout,
                       std::uint64_t index, SectionHeader& header)
{
    if (index >= layout.sectionCount)
        return false;
    const Fields fields(table, layout.bigEndian);
    const std::size_t base = static_cast<std::size_t>(index * layout.sectionEntrySize);
    if (layout.is64) {
        // Elf64_Shdr: name 0(4), type 4(4), flags 8(8), addr 16(8), offset 24(8), size 32(8), link 40(4)
        return fields.get(base + 0, 4, header.name) && fields.get(base + 4, 4, header.type)
               && fields.get(base + 24, 8, header.offset) && fields.get(base + 32, 8, header.size)
               && fields.get(base + 40, 4, header.link);
    }
    // Elf32_Shdr: name 0(4), type 4(4), flags 8(4), addr 12(4), offset 16(4), size 20(4), link 24(4)
    return fields.get(base + 0, 4, header.name) && fields.get(base + 4, 4, header.type)
           && fields.get(base + 16, 4, header.offset) && fields.get(base + 20, 4, header.size)
           && fields.get(base + 24, 4, header.link);
}

// The ELF header's facts about the section table; false for anything that is not
// a well-formed ELF file of either class and byte order.
bool ReadLayout(ElfFile& file, ElfLayout& layout)
{
    std::vector<unsigned char> ident;
    // The literal is split because E is a hex digit and would otherwise be taken into the \x7F
    // escape.
    if (!file.read(0, 16, ident) || std::memcmp(ident.data(), "\x7F" "ELF", 4) != 0)
        return false;
    if (ident[4] != 1 && ident[4] != 2)
        return false;
    if (ident[5] != 1 && ident[5] != 2)
        return false;
    // Class 1 is 32-bit and 2 is 64-bit; data encoding 1 is little-endian and 2 is big-endian.
    // Both must be known before any wider field can be read.
    layout.is64 = ident[4] == 2;
    layout.bigEndian = ident[5] == 2;

    const std::uint64_t headerSize = layout.is64 ? 64 : 52;
    std::vector<unsigned char> header;
    if (!file.read(0, headerSize, header))
        return false;
    const Fields fields(header, layout.bigEndian);
    std::uint64_t entrySize = 0, count = 0, nameIndex = 0;
    bool ok = false;
    if (layout.is64)
        ok = fields.get(40, 8, layout.sectionTableOffset) && fields.get(58, 2, entrySize)
             && fields.get(60, 2, count) && fields.get(62, 2, nameIndex);
    else
        ok = fields.get(32, 4, layout.sectionTableOffset) && fields.get(46, 2, entrySize)
             && fields.get(48, 2, count) && fields.get(50, 2, nameIndex);
    // An offset of zero is how ELF says that there is no section table.
    if (!ok || layout.sectionTableOffset == 0)
        return false;
    const std::uint64_t minimumEntrySize = layout.is64 ? 64 : 40;
    // Besides making room for the fields read later, this keeps the entry size above zero, which
    // the division in ReadVersionBlock relies on.
    if (entrySize < minimumEntrySize)
        return false;
    layout.sectionEntrySize = entrySize;

    // Many sections: the real count and name-table index live in section 0.
    if (count == 0 || nameIndex == kSectionIndexExtended) {
        std::vector<unsigned char> first;
        if (!file.read(layout.sectionTableOffset, entrySize, first))
            return false;
        // ReadSectionHeader refuses any index not below sectionCount, which is still 0 here, so a
        // copy with a count of 1 is used to read entry 0.
        ElfLayout single = layout;
        single.sectionCount = 1;
        SectionHeader zero;
        if (!ReadSectionHeader(first, single, 0, zero))
            return false;
        if (count == 0)
            count = zero.size;
        if (nameIndex == kSectionIndexExtended)
            nameIndex = zero.link;
    }
    layout.sectionCount = count;
    layout.nameTableIndex = nameIndex;
    // Success promises at least one section and a name-table index within the table.
    return count != 0 && nameIndex < count;
}

}  // namespace

// The first section with the right name decides: if it has no usable bytes, the search ends with
// nullptr and does not go on to a later one. A non-null result must be released with
// FreeVersionBlock.
VersionBlockPtr ReadVersionBlock(const std::string& path)
{
    try {
        ElfFile file(path);
        if (!file.isOpen())
            return nullptr;
        ElfLayout layout;
        if (!ReadLayout(file, layout))
            return nullptr;

        // The whole table must lie in the file; the division avoids overflow.
        if (layout.sectionCount > kMaxSectionTableSize / layout.sectionEntrySize)
            return nullptr;
        std::vector<unsigned char> table;
        // The product cannot overflow, since the check above holds it to 16 MiB; with 64-byte
        // entries that is at most 262144 sections.
        if (!file.read(layout.sectionTableOffset, layout.sectionCount * layout.sectionEntrySize, table))
            return nullptr;

        SectionHeader names;
        // A NOBITS section occupies no bytes in the file, so its offset and size describe nothing
        // that could be read.
        if (!ReadSectionHeader(table, layout, layout.nameTableIndex, names)
            || names.type == kSectionTypeNoBits || names.size > kMaxNameTableSize)
            return nullptr;
        std::vector<unsigned char> nameTable;
        if (!file.read(names.offset, names.size, nameTable))
            return nullptr;

        // Comparing 16 bytes, zero included, makes the match exact at the end: ".vantor_version2"
        // is not accepted.
        const std::size_t nameLength = sizeof(kSectionName);   // with its terminating zero
        // Entry 0 is reserved by ELF and never names a real section.
        for (std::uint64_t index = 1; index < layout.sectionCount; ++index) {
            SectionHeader section;
            if (!ReadSectionHeader(table, layout, index, section))
                return nullptr;
            // A name that would run past the table only rules out this section, not the whole
            // file.
            if (section.name > nameTable.size() || nameLength > nameTable.size() - section.name)
                continue;
            if (std::memcmp(nameTable.data() + section.name, kSectionName, nameLength) != 0)
                continue;
            if (section.type == kSectionTypeNoBits || section.size == 0 || section.size > kMaxBlockSize)
                return nullptr;
            // The unique_ptr frees the block if the read fails or throws; ownership passes to the
            // caller only at release.
            auto block = std::make_unique<VersionBlock>();
            if (!file.read(section.offset, section.size, block->bytes))
                return nullptr;
            return block.release();
        }
        return nullptr;
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported like a file without a block.
        return nullptr;
    } catch (const std::ios_base::failure&) {
        return nullptr;
    }
}

// A null block is allowed, as delete ignores it.
void FreeVersionBlock(VersionBlockPtr block)
{
    delete block;
}

VersionFixedInfo FixedFileInfo(const VersionBlock* block)
{
    const VantorError notAvailable(Message{MessageKind::NoVersionInformation, {}});
    if (block == nullptr)
        throw notAvailable;
    const std::vector<unsigned char>& bytes = block->bytes;
    // The size is tested before the magic and the length are touched, and it also keeps the
    // subtraction below from wrapping.
    if (bytes.size() < kBlockHeaderSize + kFixedInfoSize
        || std::memcmp(bytes.data(), kBlockMagic, sizeof(kBlockMagic)) != 0)
        throw notAvailable;
    const std::uint32_t length = LittleEndian32(bytes.data() + sizeof(kBlockMagic));
    // A length above 24 is accepted and the extra bytes are ignored, but it must fit in what
    // follows the header. In a 36-byte block only 24 passes.
    if (length < kFixedInfoSize || length > bytes.size() - kBlockHeaderSize)
        throw notAvailable;

    const unsigned char* fixed = bytes.data() + kBlockHeaderSize;
    VersionFixedInfo info;
    info.signature = LittleEndian32(fixed + 0);
    info.structVersion = LittleEndian32(fixed + 4);
    info.fileVersionMS = LittleEndian32(fixed + 8);
    info.fileVersionLS = LittleEndian32(fixed + 12);
    info.productVersionMS = LittleEndian32(fixed + 16);
    info.productVersionLS = LittleEndian32(fixed + 20);
    if (info.signature != kFixedInfoSignature)
        throw notAvailable;
    return info;
}

std::string VersionText(const VersionFixedInfo& info)
{
    return "Version: " + VersionNumber(info);
}

std::string VersionNumber(const VersionFixedInfo& info)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%u.%u.%u.%u",
                  static_cast<unsigned>(info.fileVersionMS >> 16),
                  static_cast<unsigned>(info.fileVersionMS & 0xFFFFu),
                  static_cast<unsigned>(info.fileVersionLS >> 16),
                  static_cast<unsigned>(info.fileVersionLS & 0xFFFFu));
    return text;
}

}  // namespace vantor
