#pragma once
// Runs part of a test in a forked child (as another user, or with a resource
// limit) and hands back what the child wrote, so that a fault in the child cannot
// take the test process with it.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace vantor::testing {

struct ChildOutput {
    bool exitedCleanly = false;   // the child got ready and ended with status 0
    std::string text;             // what 'work' returned
};

// In the child: 'ready' (false ends the child with status 2 and nothing written),
// then 'work', whose text is written to the parent.
inline ChildOutput RunInChild(const std::function<bool()>& ready, const std::function<std::string()>& work)
{
    ChildOutput output;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return output;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return output;
    }
    if (child == 0) {
        ::close(pipeFds[0]);
        if (!ready())
            ::_exit(2);
        const std::string text = work();
        (void)!::write(pipeFds[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    char block[4096];
    for (ssize_t got; (got = ::read(pipeFds[0], block, sizeof block)) > 0;)
        output.text.append(block, static_cast<std::size_t>(got));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    output.exitedCleanly = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return output;
}

// For RunInChild's 'ready': a test run as root becomes the user nobody (65534),
// for whom a folder's permissions hold; any other user stays as it is.
inline bool BecomeUnprivileged()
{
    return ::geteuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0);
}

}  // namespace vantor::testing
