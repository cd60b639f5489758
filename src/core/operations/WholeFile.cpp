/*
 * Streams content from a callback into a file by one of two routes: a rewrite of an existing
 * regular file, or a file created under an unused name. Both pull the content through the same
 * gathering loop and differ only in the write they pass to it. The first error skips the remaining
 * steps, is cleaned up after, and leaves as an exception that carries the caller's path.
 */
#include "operations/WholeFile.h"

#include "platform/EntryStatus.h"
#include "platform/File.h"
#include "platform/FileRewrite.h"
#include "platform/Folder.h"
#include "platform/Paths.h"
#include "util/Errors.h"

namespace vantor {

namespace {

// Pieces are gathered to about this many bytes before each write.
constexpr std::size_t kWriteBytes = 1u << 20;

}  // namespace

void WriteWholeFile(const std::string& path, bool replaceExisting, const std::function<bool(std::string&)>& next)
{
    const std::string absolute = AbsolutePath(path);
    // "/a/b.txt" splits into "/a" and "b.txt"; for "/b.txt" the slash is at 0 and the folder part
    // would be empty, hence the "/" below.
    const std::size_t slash = absolute.rfind('/');
    const std::string name = absolute.substr(slash + 1);
    const Folder folder = Folder::Open(slash == 0 ? std::string("/") : absolute.substr(0, slash));
    if (!folder.valid())
        throw FileCreateError(path, folder.openError());

    std::string buffer;
    // The spare quarter (256 KiB) takes the piece that crosses the 1 MiB mark without a
    // reallocation.
    buffer.reserve(kWriteBytes + (kWriteBytes >> 2));
    // Calls write(bytes) with the content in large pieces: no error, or the failure.
    const auto stream = [&](const auto& write) -> SystemError {
        bool more = true;
        while (more) {
            buffer.clear();
            while (more && buffer.size() < kWriteBytes)
                more = next(buffer);
            // Also reached after next() returned false, so the last piece is written; empty
            // content gives one write of no bytes.
            if (const SystemError error = write(buffer))
                return error;
        }
        return {};
    };

    // Links are not followed, so a symbolic link is no regular file here and goes on to the
    // exclusive creation.
    const EntryStatus existing = folder.status(name, /*followLinks=*/false);
    if (replaceExisting && existing.kind == EntryKind::RegularFile) {
        File original = folder.openForReading(name);
        if (!original.valid())
            throw FileCreateError(path, original.lastError());
        original.setBlocking();
        FileRewrite rewrite(folder, name, original, original.status());
        SystemError error = rewrite.start();
        if (!error)
            error = stream([&](const std::string& bytes) { return rewrite.write(bytes.data(), bytes.size()); });
        if (!error)
            error = rewrite.commit();
        if (error) {
            if (rewrite.abandon() || rewrite.restoreFailed())
                throw VantorError(SystemFailure(MessageKind::CannotCreateFileKept, {path, rewrite.backupPath()}, error));
            throw FileCreateError(path, error);
        }
        return;
    }

    File file = folder.createExclusive(name, 0666);
    if (!file.valid())
        throw FileCreateError(path, file.lastError());
    SystemError error = stream([&](const std::string& bytes) -> SystemError {
        if (!file.writeAll(bytes.data(), bytes.size()))
            return file.lastError();
        return {};
    });
    if (!error && !file.sync())
        error = file.lastError();
    // The close runs even after a failure, but its error counts only when nothing failed earlier.
    if (const SystemError closed = file.close(); !error)
        error = closed;
    if (error) {
        (void)folder.remove(name);
        throw FileCreateError(path, error);
    }
}

}  // namespace vantor
