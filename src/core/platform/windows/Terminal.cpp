// The console on Windows: a standard stream is a terminal when it is a console
// (GetConsoleMode works on it; a file, a pipe or NUL has no mode), and Ctrl+C or
// Ctrl+Break reach SetConsoleCtrlHandler's handler. The arguments come from
// GetCommandLineW.
#include "platform/Terminal.h"

#include <windows.h>
#include <shellapi.h>

#include <atomic>

#include "platform/windows/WideText.h"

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

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (words == nullptr)
        return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(Narrow(words[i]));
    LocalFree(words);
    return arguments;
}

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
