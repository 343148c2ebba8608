#include "debugoutput.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#ifdef Q_OS_WIN
#include <cstdio>
#include <io.h>
#else
#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace {

const QString LogOption = QStringLiteral("--debug-log=");

// The program's command line as far as it can be known.
QStringList currentArguments()
{
    if (QCoreApplication::instance())
        return QCoreApplication::arguments();
#ifdef __GLIBC__
    // No application object yet (or any more): argv[0] is still known.
    return {QFile::decodeName(program_invocation_name)};
#else
    return {};
#endif
}

QString variableName(const QString &programFile)
{
    QString name = QFileInfo(programFile).fileName();
#ifdef Q_OS_WIN
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
#endif
    return name + QLatin1String("_debuglog");
}

// The file named by the option, else by the variable; empty when neither
// names one.
QString logFileName(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i].startsWith(LogOption)) {
            const QString file = arguments[i].mid(LogOption.size());
            if (!file.isEmpty())
                return file;
        }
    }
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return {};
    return qEnvironmentVariable(variableName(arguments.first()).toLocal8Bit().constData());
}

bool standardOutputOpen()
{
#ifdef Q_OS_WIN
    const intptr_t handle = _get_osfhandle(1);
    return handle != -1 && handle != -2;
#else
    return fcntl(1, F_GETFD) != -1;
#endif
}

// Standard output closed at start stays unused: descriptor 1 then goes to
// the next file the program opens (an event descriptor, a file being
// saved), and debug lines must not land there.
const bool StandardOutputOpenAtStart = standardOutputOpen();

#ifndef Q_OS_WIN
// Writes what the descriptor takes of the line at once; the rest is dropped
// at the first error (EAGAIN, EPIPE, EFBIG, ...) or as soon as the
// descriptor takes nothing now. Nothing is kept back for later. A blocking
// descriptor (a pipe on standard output) is written only after a poll that
// does not wait, and never more than PIPE_BUF bytes at a time: a pipe that
// reports room takes that much without waiting.
void writeLine(int fd, const QByteArray &line)
{
    const char *data = line.constData();
    qsizetype left = line.size();
    while (left > 0) {
        pollfd ready{fd, POLLOUT, 0};
        const int polled = ::poll(&ready, 1, 0);
        if (polled == -1 && errno == EINTR)
            continue;
        if (polled != 1 || !(ready.revents & POLLOUT))
            return;
        const ssize_t written = ::write(fd, data, size_t(std::min<qsizetype>(left, PIPE_BUF)));
        if (written == -1 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        left -= written;
    }
}

// Opens without waiting (for a FIFO's reader, a terminal's carrier) and
// without making a terminal the program's controlling one.
int openWithoutWaiting(const char *name, int flags)
{
    int fd;
    do {
        fd = ::open(name, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    } while (fd == -1 && errno == EINTR);
    return fd;
}

// A second open file of the terminal on standard output, that does not
// wait. A terminal reports room to poll while it has any at all, so a
// blocking write larger than that room would wait until someone reads the
// terminal; a write through this file takes what fits and no more. It is
// opened through /proc; where that is refused (another user's terminal)
// and the terminal is the program's controlling one, through /dev/tty.
// -1 when neither opens.
int openTerminalWithoutWaiting()
{
    struct stat standard{};
    if (::fstat(1, &standard) != 0)
        return -1;
    const int fd = openWithoutWaiting("/proc/self/fd/1", O_WRONLY);
    if (fd != -1) {
        struct stat opened{};
        if (::fstat(fd, &opened) == 0 && S_ISCHR(opened.st_mode) && opened.st_rdev == standard.st_rdev)
            return fd;
        ::close(fd);
    }
    // Only on the controlling terminal is there a session to ask for, and
    // /dev/tty names that terminal.
    if (::tcgetsid(1) == -1)
        return -1;
    return openWithoutWaiting("/dev/tty", O_WRONLY);
}

// Appends the line to the file; false when it cannot be opened. The file is
// opened without waiting: a FIFO with no reader fails (ENXIO) and a full one
// drops the line rather than blocking the program.
bool writeLogFile(const QString &fileName, const QByteArray &line)
{
    const QByteArray name = QFile::encodeName(fileName);
    const int fd = openWithoutWaiting(name.constData(), O_WRONLY | O_APPEND | O_CREAT);
    if (fd == -1)
        return false;
    writeLine(fd, line);
    ::close(fd);
    return true;
}
#else
bool writeLogFile(const QString &fileName, const QByteArray &line)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    file.write(line);
    file.flush();
    return true;
}
#endif

void writeStandardOutput(const QByteArray &line)
{
    if (!StandardOutputOpenAtStart || !standardOutputOpen())
        return;
#ifdef Q_OS_WIN
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
#else
    // Not through stdio: a line it could not write would stay in its buffer
    // and come out later, in the middle of another. Descriptor 1 itself
    // stays blocking: its open file is shared with the shell and the rest
    // of a pipeline. A terminal is written through an open file of its own
    // that does not wait; one that cannot be opened so gets no line.
    if (::isatty(1)) {
        const int terminal = openTerminalWithoutWaiting();
        if (terminal != -1) {
            writeLine(terminal, line);
            ::close(terminal);
        }
        return;
    }
    writeLine(1, line);
#endif
}

} // namespace

void DebugLnWithArguments(const QStringList &arguments, std::initializer_list<QString> parts)
{
    QByteArray line;
    for (const QString &part : parts)
        line += part.toUtf8();
    line += '\n';

    const QString fileName = logFileName(arguments);
    if (!fileName.isEmpty() && writeLogFile(fileName, line))
        return;
    writeStandardOutput(line);
}

void DebugLn(std::initializer_list<QString> parts)
{
    DebugLnWithArguments(currentArguments(), parts);
}
