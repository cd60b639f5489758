// The console on Windows: a standard stream is a terminal when it is a console
// (GetConsoleMode works on it; a file, a pipe or NUL has no mode), and Ctrl+C or
// Ctrl+Break reach SetConsoleCtrlHandler's handler.
#include "platform/Terminal.h"

#include <windows.h>

#include <atomic>

namespace vantor {

namespace {

std::atomic<bool> interrupted{false};

BOOL WINAPI OnControl(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;   // closing the console, logoff, shutdown: as the system does
    // The first time the stop is noted; the second time the next handler (the
    // system's) ends the process.
    return interrupted.exchange(true) ? FALSE : TRUE;
}

}  // namespace

bool IsTerminal(StandardStream stream)
{
    const HANDLE handle = GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

void NoteInterrupts()
{
    SetConsoleCtrlHandler(OnControl, TRUE);
}

bool InterruptRequested()
{
    return interrupted.load();
}

}  // namespace vantor
