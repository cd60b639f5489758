/*
 * Gives the program its arguments, tells whether an output stream is a terminal, and turns the
 * first interrupt into a flag to poll.
 */
#include "platform/Terminal.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace vantor {

namespace {

std::atomic<bool> interrupted{false};

void OnInterrupt(int signalNumber)
{
    // exchange returns the earlier value, so the first signal just sets the flag.
    if (interrupted.exchange(true)) {
        // The second time: end as the signal would have.
        signal(signalNumber, SIG_DFL);
        // The signal is blocked while its handler runs, so the default action strikes once this
        // returns.
        raise(signalNumber);
    }
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

bool IsTerminal(StandardStream stream)
{
    return isatty(stream == StandardStream::Output ? STDOUT_FILENO : STDERR_FILENO) == 1;
}

void NoteInterrupts()
{
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool InterruptRequested()
{
    return interrupted.load();
}

}  // namespace vantor
