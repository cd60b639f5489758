#pragma once
// Kills the process (SIGKILL, as a crash or a power cut would end it) at the
// n-th step that leaves a trace on disk: each write, copy in the kernel, sync,
// truncate, link, rename and unlink the program makes. The calls are
// interposed in the test executable that links CrashSteps.cpp; until
// KillAtStep() is called they only pass through.
namespace vantor::testing {

// The process dies just before its step number 'step' (0: the first one).
void KillAtStep(long step);

}  // namespace vantor::testing
