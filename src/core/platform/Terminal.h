#pragma once
// What a program run from the shell needs of its terminal: whether a standard
// stream is one, and a stop asked for with Ctrl+C.
namespace vantor {

enum class StandardStream { Output, Error };

// True when the stream goes to a terminal (not a file or a pipe).
bool IsTerminal(StandardStream stream);

// From now on, an interrupt (Ctrl+C) or a termination request does not end the
// process at once; it is noted, and InterruptRequested() tells it. A second
// interrupt ends the process as usual.
void NoteInterrupts();
bool InterruptRequested();

}  // namespace vantor
