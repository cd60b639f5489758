#pragma once
// The reading side of the text searches: what a name holds before it is read,
// and reading a file in blocks decoded to UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>

#include "operations/SearchBuffers.h"
#include "platform/Folder.h"
#include "util/TextCodec.h"

namespace vantor {

// The searches read in blocks of this size, into buffers kept from file to file.
constexpr std::size_t kReadBlockSize = 128 * 1024;

// What a search finds under a name before it reads it.
enum class EntryToSearch { Missing, Folder, RegularFile, Other };

// What the name denotes (links followed), and its size. Errors other than "no
// such entry" count as a file, so that opening it reports the real reason.
EntryToSearch ClassifyEntry(const Folder& folder, const std::string& name, std::int64_t& size);

// A block size for reading the whole of a small file at once: its size and one
// byte more, at least 4 KiB and at most 'largest'.
std::size_t BlockSizeFor(const File& file, std::size_t largest);

// Reads a file in blocks and hands them on decoded to UTF-8. The first block
// decides the encoding (see DetectEncoding); a byte order mark is left out.
// UTF-8 is read straight into the caller's area, where valid text stays as it
// was read; only what follows an invalid or unfinished character is decoded
// from a copy. Other encodings are read into 'raw' and decoded from there.
class DecodingReader {
public:
    // 'size': the file's size as seen just before, or -1. A short read that
    // brings the bytes read to that size is taken as the end: a small file is
    // then read in one call, not two.
    DecodingReader(File& file, std::size_t blockSize, Scratch& raw, std::int64_t size = -1)
        : file_(file), blockSize_(blockSize), raw_(raw.room(blockSize)), size_(size)
    {
    }

    // Room that next() needs at 'out'.
    std::size_t room() const { return TextDecoder::MaxOutput(blockSize_); }

    // Decodes the next block to out (room() bytes, apart from 'raw'); the bytes
    // written, 0 at the end of the file, -1 when reading fails (the file's
    // lastError() tells why).
    std::int64_t next(char* out);

    // Asked for, the check of UTF-8 read in place also finds how far each block
    // is printable ASCII or CR or LF (see PlainAsciiRunOf64), a little dearer
    // than its look for ASCII alone.
    void findPlainPrefix() { findsPlain_ = true; }
    // How many bytes from the start of what the last next() wrote are known so;
    // 0 when not looked at.
    std::size_t plainPrefix() const { return plain_; }

private:
    // The n bytes of UTF-8 just read into out, of which the first 'known' are
    // valid: decoded where they lie; the bytes that stay in out.
    std::size_t decodeInPlace(char* out, std::size_t n, std::size_t known);

    File& file_;
    const std::size_t blockSize_;
    char* const raw_;
    TextDecoder decoder_{TextEncoding::Utf8};
    const std::int64_t size_;
    std::int64_t read_ = 0;
    std::size_t plain_ = 0;
    bool findsPlain_ = false;
    bool atSize_ = false;
    bool first_ = true;
    bool ended_ = false;
    bool binary_ = false;
};

// Opens a file whose lines Number of Line numbers (a key or a pattern), with its
// status in 'status'. A file that cannot be opened or read, or is a folder, throws
// FileOpenError with its full path.
File OpenToNumberLines(const Folder& folder, const std::string& name, EntryStatus& status);

}  // namespace vantor
