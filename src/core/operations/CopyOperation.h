#pragma once
// Copying one file into the target folder unless a file of that name is present.
#include <string>

#include "operations/UserInterface.h"
#include "platform/Folder.h"

namespace vantor {

class UndoJournal;

// Copies 'name' from source into target unless an entry that is not a folder has
// that name in target (the notice "* Fresh file found, no copy *"). The target
// file is created exclusively; a failed read or write removes the half-written
// file and throws. Returns true when a copy was written. Throws FileOpenError
// (source) or FileCreateError / InOutError (target); OutOfMemoryError (naming the
// source) when no copy buffer can be had. The copy is written to the undo journal,
// when one is given, before it is made.
bool CopyIfMissing(const Folder& source, const std::string& name, const Folder& target,
                   RunObserver& observer, UndoJournal* journal = nullptr);

}  // namespace vantor
