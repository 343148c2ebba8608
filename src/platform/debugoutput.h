#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>

// Debug output: one line per call, the parts written one after another with
// nothing between them and "\n" at the end, as UTF-8, flushed at once.
//
// Where the line goes is decided on every call, so a test can change the
// environment between calls:
//   1. the file named by the option --debug-log=FILE;
//   2. else the file named by the environment variable <program>_debuglog,
//      where <program> is the program file's name without its folder (and,
//      on Windows, without ".exe"): "velquin_debuglog" for velquin;
//   3. else standard output, when it is open (and was when the program
//      started: a closed descriptor 1 is soon taken by some other file);
//   4. else the line is dropped.
// Lines are appended to the file, which is created when missing. A named
// file that cannot be opened (its folder is missing, say, or it is a FIFO
// with no reader) falls back to standard output. An empty option value or
// variable names no file.
//
// Outside Windows the file is opened without waiting, and what it or
// standard output cannot take at once (a full FIFO, a full pipe whose reader
// does not read, a terminal paused with Ctrl+S or never read) is dropped,
// the whole line or the part that does not fit. A terminal on standard
// output is written through an open file of its own that does not wait;
// one that cannot be opened so (another user's, other than the controlling
// terminal) gets no line. A write that fails, to the file or to standard
// output (a pipe whose reader has gone, a file at the file-size limit, any
// error), drops the rest of the line; nothing is kept for later. Such
// writes end the program with SIGPIPE or SIGXFSZ unless it ignores them
// (IgnoreFailedWriteSignals, called first thing in main()).
void DebugLn(std::initializer_list<QString> parts);

// The same with the program's command line given: arguments[0] is the
// program file, the rest are its options. DebugLn passes
// QCoreApplication::arguments(); without an application object it knows
// only the program file (no options).
void DebugLnWithArguments(const QStringList &arguments, std::initializer_list<QString> parts);
