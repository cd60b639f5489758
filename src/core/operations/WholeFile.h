#pragma once
// Writing a file whole from content made piece by piece (the result viewer's
// Save results...). A new file is created exclusively, so a file that appeared
// meanwhile is never replaced; an existing file, which the user agreed to
// replace, gets its new content through FileRewrite: it keeps its owner, mode
// and links, and a failure leaves it as it was.
#include <functional>
#include <string>

namespace vantor {

// 'next' appends the next piece to its string and returns false once there is
// no more. Throws FileCreateError (the path and
// the system's reason), or VantorError(CannotCreateFileKept) where a failed
// rewrite could not put the old content back.
void WriteWholeFile(const std::string& path, bool replaceExisting, const std::function<bool(std::string&)>& next);

}  // namespace vantor
