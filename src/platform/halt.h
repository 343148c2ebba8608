#pragma once

// Ending the program at once, from inside a running handler, as the answer
// Cancel in the error box does: nothing more of the handler, or of any
// handler that called it, runs.

// The program's end steps (releasing its windows and state), run by Halt()
// before the process ends. The normal end runs the same steps itself.
void SetEndRoutine(void (*routine)());

// Runs the end routine, if one is set, and ends the process with exitCode.
[[noreturn]] void Halt(int exitCode);
