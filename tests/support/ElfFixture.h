#pragma once
// Builds small ELF files in memory for the version-block tests: a header, a few
// sections and a section-name table, in either class and byte order.
#include <cstdint>
#include <string>
#include <vector>

namespace vantor::testing {

struct ElfSection {
    std::string name;
    std::string bytes;
    std::uint32_t type = 1;   // SHT_PROGBITS
};

// The version block as the build embeds it: "VANTORVB", the fixed part's length,
// then the fixed part (signature, struct version, file and product versions).
inline std::string VersionBlockBytes(std::uint32_t versionMS, std::uint32_t versionLS,
                                     std::uint32_t signature = 0xFEEF04BDu,
                                     std::uint32_t fixedLength = 24)
{
    std::string block = "VANTORVB";
    auto put = [&block](std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            block += static_cast<char>((value >> shift) & 0xFF);
    };
    put(fixedLength);
    for (std::uint32_t word : {signature, 0x00010000u, versionMS, versionLS, versionMS, versionLS})
        put(word);
    return block;
}

class ElfWriter {
public:
    ElfWriter(bool is64, bool bigEndian) : is64_(is64), bigEndian_(bigEndian) {}

    // The file: ELF header, section contents, name table, section header table.
    // Section 0 is the null section; the name table is the last section.
    std::string build(const std::vector<ElfSection>& sections) const
    {
        std::string names(1, '\0');
        std::vector<std::uint64_t> nameOffsets;
        for (const ElfSection& section : sections) {
            nameOffsets.push_back(names.size());
            names += section.name;
            names += '\0';
        }
        const std::uint64_t nameTableName = names.size();
        names += ".shstrtab";
        names += '\0';

        std::string file(headerSize(), '\0');
        std::vector<std::uint64_t> offsets;
        for (const ElfSection& section : sections) {
            offsets.push_back(file.size());
            file += section.bytes;
        }
        const std::uint64_t nameTableOffset = file.size();
        file += names;
        while (file.size() % 8 != 0)
            file += '\0';
        const std::uint64_t tableOffset = file.size();
        const std::uint64_t count = sections.size() + 2;

        // ELF header.
        file[0] = 0x7F;
        file[1] = 'E';
        file[2] = 'L';
        file[3] = 'F';
        file[4] = is64_ ? 2 : 1;
        file[5] = bigEndian_ ? 2 : 1;
        file[6] = 1;
        if (is64_) {
            put(file, 40, 8, tableOffset);
            put(file, 52, 2, 64);
            put(file, 58, 2, 64);
            put(file, 60, 2, count);
            put(file, 62, 2, count - 1);
        } else {
            put(file, 32, 4, tableOffset);
            put(file, 40, 2, 52);
            put(file, 46, 2, 40);
            put(file, 48, 2, count);
            put(file, 50, 2, count - 1);
        }

        file += sectionHeader(0, 0, 0, 0);
        for (std::size_t i = 0; i < sections.size(); ++i)
            file += sectionHeader(nameOffsets[i], sections[i].type, offsets[i], sections[i].bytes.size());
        file += sectionHeader(nameTableName, 3, nameTableOffset, names.size());
        return file;
    }

    // Offset of the section header table in a file that build() made.
    std::uint64_t sectionTableOffset(const std::string& file) const
    {
        return get(file, is64_ ? 40 : 32, is64_ ? 8 : 4);
    }
    std::size_t sectionEntrySize() const { return is64_ ? 64 : 40; }
    // Offsets of the fields inside one section header.
    std::size_t offsetField() const { return is64_ ? 24 : 16; }
    std::size_t sizeField() const { return is64_ ? 32 : 20; }
    std::size_t wordSize() const { return is64_ ? 8 : 4; }

    void put(std::string& file, std::size_t at, std::size_t width, std::uint64_t value) const
    {
        for (std::size_t i = 0; i < width; ++i) {
            const std::size_t index = bigEndian_ ? at + width - 1 - i : at + i;
            file[index] = static_cast<char>((value >> (8 * i)) & 0xFF);
        }
    }
    std::uint64_t get(const std::string& file, std::size_t at, std::size_t width) const
    {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            const std::size_t index = bigEndian_ ? at + width - 1 - i : at + i;
            value |= static_cast<std::uint64_t>(static_cast<unsigned char>(file[index])) << (8 * i);
        }
        return value;
    }

private:
    std::size_t headerSize() const { return is64_ ? 64 : 52; }

    std::string sectionHeader(std::uint64_t name, std::uint32_t type, std::uint64_t offset,
                              std::uint64_t size) const
    {
        std::string header(sectionEntrySize(), '\0');
        put(header, 0, 4, name);
        put(header, 4, 4, type);
        put(header, offsetField(), wordSize(), offset);
        put(header, sizeField(), wordSize(), size);
        return header;
    }

    bool is64_;
    bool bigEndian_;
};

}  // namespace vantor::testing
