#include "operations/CopyOperation.h"

#include <cstdint>
#include <memory>
#include <new>

#include "platform/CopyContents.h"
#include "platform/SystemErrors.h"
#include "undo/UndoJournal.h"
#include "util/Errors.h"

namespace vantor {

bool CopyIfMissing(const Folder& source, const std::string& name, const Folder& target,
                   RunObserver& observer, UndoJournal* journal)
{
    const std::string sourcePath = source.pathOf(name);
    const std::string targetPath = target.pathOf(name);

    // Non-blocking so that a pipe in the folder cannot hang the run; only regular
    // files are copied.
    File input = source.openForReading(name);
    if (!input.valid())
        throw FileOpenError(sourcePath, input.lastError());
    const EntryStatus sourceInfo = input.status();
    if (sourceInfo.error)
        throw FileOpenError(sourcePath, sourceInfo.error);
    if (sourceInfo.kind != EntryKind::RegularFile)
        throw FileOpenError(sourcePath, SystemErrorOf(sourceInfo.kind == EntryKind::Folder
                                                          ? SystemErrorKind::IsAFolder
                                                          : SystemErrorKind::InvalidArgument));
    input.setBlocking();

    if (!target.valid())
        throw FileCreateError(targetPath, target.openError());

    // Anything at the target that is not a folder is present and never replaced,
    // whatever its date; this also covers source and target being one file.
    const EntryStatus present = target.status(name, false);
    if (present.exists() && !present.error) {
        const bool folder = present.kind == EntryKind::Folder
            || (present.kind == EntryKind::Symlink && target.status(name, true).kind == EntryKind::Folder);
        if (!folder) {
            observer.notice(Message{MessageKind::FreshFileNoCopy, {}});
            return false;
        }
    }

    // Created exclusively: a file that appeared since the look above is not touched.
    // No times or permissions are carried over (0666 less the umask).
    if (journal != nullptr)
        journal->willCopy(target, name);
    File output = target.createExclusive(name, 0666);
    if (!output.valid())
        throw FileCreateError(targetPath, output.lastError());

    SystemError error;
    try {
        error = CopyContents(input, output, sourceInfo.size);
    } catch (const std::bad_alloc&) {
        // No buffer for the block copy: the empty target must not pass for a copy.
        output.close();
        target.remove(name);
        throw OutOfMemoryError(sourcePath);
    }
    const SystemError closeError = output.close();
    if (!error)
        error = closeError;
    if (error) {
        // A half-written copy would pass for a present file in the next run.
        target.remove(name);
        throw InOutError::from(error, targetPath);
    }
    if (journal != nullptr)
        journal->didCopy(target, name);
    return true;
}

}  // namespace vantor
