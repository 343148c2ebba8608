#pragma once

#include <QString>
#include <QStringList>

// Starting another program (the web browser, say) that lives on by itself.

// Starts the program at program (a full file name, used as it is) with the
// arguments that params splits into (see SplitWindowsParameters). The program
// is run directly, with no shell and no PATH search, so nothing in the path
// or the parameters can run another command. On Windows the system gets only
// the command line (see below) and takes the program from its quoted start.
// The program gets this program's environment, current folder and standard
// handles, is not waited for, keeps running after this program ends and
// leaves no zombie process behind.
//
// Throws EProcess "Failed to execute <command line> : <error number>" when
// the program cannot be started (2: no such file, 13: not executable,
// 8: not a program the system can run). The command line there is the
// program in double quotation marks, one blank, then params.
void StartProcessDetached(const QString &program, const QString &params);

// Splits the parameters of a command line (what follows the program) into
// arguments the way Windows does:
//   - blanks (space, tab) outside double quotation marks separate arguments;
//   - double quotation marks group and are removed; "" inside a quoted part
//     stands for one literal quotation mark;
//   - 2n backslashes before a quotation mark give n backslashes, 2n+1 give
//     n backslashes and a literal quotation mark; other backslashes are
//     kept as they are.
QStringList SplitWindowsParameters(const QString &params);
