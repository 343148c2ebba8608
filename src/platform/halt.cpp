#include "halt.h"

#include <cstdio>
#include <cstdlib>

namespace {
void (*endRoutine)() = nullptr;
}

void SetEndRoutine(void (*routine)())
{
    endRoutine = routine;
}

void Halt(int exitCode)
{
    // Taken first, so that an end routine that fails into Halt again does
    // not run twice.
    if (void (*routine)() = endRoutine) {
        endRoutine = nullptr;
        routine();
    }
    std::fflush(nullptr);
    std::exit(exitCode);
}
