#include "operations/DecodingReader.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>

#include "platform/SystemErrors.h"
#include "util/ByteScan.h"
#include "util/Errors.h"
#include "util/Utf8.h"

namespace vantor {

EntryToSearch ClassifyEntry(const Folder& folder, const std::string& name, std::int64_t& size)
{
    const EntryStatus status = folder.status(name, true);
    size = !status.error && status.kind == EntryKind::RegularFile ? status.size : -1;
    switch (status.kind) {
    case EntryKind::Missing: return EntryToSearch::Missing;
    case EntryKind::Folder: return EntryToSearch::Folder;
    case EntryKind::RegularFile: return EntryToSearch::RegularFile;
    case EntryKind::Symlink: return EntryToSearch::Other;
    case EntryKind::Other: break;
    }
    return status.error ? EntryToSearch::RegularFile : EntryToSearch::Other;
}

std::size_t BlockSizeFor(const File& file, std::size_t largest)
{
    const EntryStatus status = file.status();
    if (status.error || status.size < 0)
        return largest;
    // One byte more than the size, so a small file is read and its end seen in two calls.
    return std::clamp<std::size_t>(static_cast<std::size_t>(status.size) + 1, 4096, largest);
}

std::int64_t DecodingReader::next(char* out)
{
    plain_ = 0;
    while (!ended_) {
        // The first block goes to 'out' too: most files are UTF-8.
        const bool inPlace = decoder_.holdsNothing()
            && (first_ || (decoder_.encoding() == TextEncoding::Utf8 && !binary_));
        char* const into = inPlace ? out : raw_;
        const std::int64_t got = atSize_ ? 0 : file_.read(into, blockSize_);
        if (got < 0)
            return -1;
        if (got == 0) {
            ended_ = true;
            return static_cast<std::int64_t>(decoder_.finish(out));
        }
        read_ += got;
        atSize_ = static_cast<std::size_t>(got) < blockSize_ && read_ == size_;
        std::string_view block(into, static_cast<std::size_t>(got));
        std::size_t skip = 0;
        std::size_t known = 0;   // bytes after skip that detection found valid
        if (first_) {
            first_ = false;
            const bool wholeFile = block.size() < blockSize_ && block.size() <= kEncodingSampleSize;
            const std::string_view sample = block.substr(0, kEncodingSampleSize);
            std::size_t valid = 0;
            decoder_ = TextDecoder(DetectEncoding(sample, wholeFile, valid));
            const bool utf16 = decoder_.encoding() == TextEncoding::Utf16LE
                || decoder_.encoding() == TextEncoding::Utf16BE;
            // NUL bytes without UTF-16: a binary file. Only its ASCII bytes are
            // text; the others would read as Windows-1252 letters and
            // match words that are not there.
            binary_ = !utf16 && std::memchr(sample.data(), '\0', sample.size()) != nullptr;
            if (binary_)
                decoder_ = TextDecoder(TextEncoding::Windows1252);
            else
                skip = ByteOrderMarkLength(block, decoder_.encoding());
            known = valid > skip && !binary_ ? valid - skip : 0;
        }
        if (inPlace && skip == 0 && !binary_ && decoder_.encoding() == TextEncoding::Utf8) {
            const std::size_t written = decodeInPlace(out, block.size(), known);
            if (written > 0)
                return static_cast<std::int64_t>(written);
            continue;
        }
        if (inPlace) {
            // Another encoding, or a byte order mark to leave out: decoded from a copy.
            std::memcpy(raw_, out, block.size());
            block = std::string_view(raw_, block.size());
        }
        if (binary_) {
            // A byte beyond ASCII becomes a control character, which no line keeps.
            for (char& byte : std::span(raw_, static_cast<std::size_t>(got)))
                if (static_cast<unsigned char>(byte) >= 0x80)
                    byte = '\x01';
        }
        const std::size_t written = decoder_.decode(block.data() + skip, block.size() - skip, out, known);
        if (written > 0)
            return static_cast<std::int64_t>(written);
    }
    return 0;
}

std::size_t DecodingReader::decodeInPlace(char* out, std::size_t n, std::size_t known)
{
    // Plain ASCII is valid; the same scan tells a line-collecting search where
    // no byte is dropped.
    if (findsPlain_)
        plain_ = PlainAsciiRunOf64(out, n);
    const std::size_t from = std::max(known, plain_);
    const std::size_t valid = from + ValidUtf8Prefix(reinterpret_cast<const unsigned char*>(out) + from, n - from);
    if (valid == n)
        return n;
    // From the first invalid or unfinished character on, the decoder writes
    // replacements (longer than what they replace) or holds the bytes back: it
    // decodes the rest from a copy.
    std::memcpy(raw_, out + valid, n - valid);
    return valid + decoder_.decode(raw_, n - valid, out + valid);
}

File OpenToNumberLines(const Folder& folder, const std::string& name, EntryStatus& status)
{
    const std::string path = folder.pathOf(name);
    File file = folder.openForReading(name);
    if (!file.valid())
        throw FileOpenError(path, file.lastError());
    status = file.status();
    if (status.error)
        throw FileOpenError(path, status.error);
    if (status.kind == EntryKind::Folder)
        throw FileOpenError(path, SystemErrorOf(SystemErrorKind::IsAFolder));
    return file;
}

}  // namespace vantor
