#include "startup.h"
#include "writesignals.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Before anything can write: a debug line to a pipe with no reader must
    // not end the program.
    IgnoreFailedWriteSignals();
    return RunProgram(new QApplication(argc, argv));
}
