#pragma once
// What a program run from the shell needs of its terminal: its arguments,
// whether a standard stream is a terminal, and a stop asked for with Ctrl+C.
#include <string>
#include <vector>

namespace vantor {

// The program's arguments after its own name, in UTF-8: argv itself on Linux;
// on Windows the command line as the system keeps it (UTF-16), since argv
// holds it in the ANSI code page, which cannot hold every name.
std::vector<std::string> ProgramArguments(int argc, char** argv);

enum class StandardStream { Output, Error };

// True when the stream goes to a terminal (not a file or a pipe).
bool IsTerminal(StandardStream stream);

// From now on, an interrupt (Ctrl+C) or a termination request does not end the
// process at once; it is noted, and InterruptRequested() tells it. A second
// interrupt ends the process as usual.
void NoteInterrupts();
bool InterruptRequested();

}  // namespace vantor
