#pragma once

#include <QString>
#include <QStringList>

// Starting another program (the web browser, say) that lives on by itself.

// Starts the program of a Windows-style command line: the program path in
// double quotation marks, one blank, then the parameters. The program is run
// directly, with no shell and no PATH search, so nothing in the parameters
// can run another command. It gets this program's environment, current
// folder and standard handles, is not waited for, keeps running after this
// program ends and leaves no zombie process behind.
//
// Throws EProcess "Failed to execute <commandLine> : <error number>" when
// the program cannot be started (2: no such file, 13: not executable,
// 8: not a program the system can run).
void StartProcessDetached(const QString &commandLine);

// Splits a command line the way Windows splits one into arguments:
//   - blanks (space, tab) outside double quotation marks separate arguments;
//   - double quotation marks group and are removed; "" inside a quoted part
//     stands for one literal quotation mark;
//   - 2n backslashes before a quotation mark give n backslashes, 2n+1 give
//     n backslashes and a literal quotation mark; other backslashes are
//     kept as they are;
//   - the first argument, the program path, ends at the closing quotation
//     mark when it starts with one (else at the first blank) and has no
//     backslash rules, so "C:\dir\" stays as written.
QStringList SplitWindowsCommandLine(const QString &commandLine);
