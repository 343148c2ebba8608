#include "processstart.h"

#include "exceptions.h"

#include <QByteArray>
#include <QFile>

#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;
#endif

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The command line the error message shows: the program in quotation marks,
// one blank, the parameters.
QString commandLineOf(const QString &program, const QString &params)
{
    return QLatin1Char('"') + program + QStringLiteral("\" ") + params;
}

[[noreturn]] void throwStartError(const QString &commandLine, long error)
{
    // One arg() call: a "%20" in an address must not be taken for a marker.
    throw EProcess(QStringLiteral("Failed to execute %1 : %2").arg(commandLine, QString::number(error)));
}

} // namespace

QStringList SplitWindowsParameters(const QString &params)
{
    QStringList args;
    const qsizetype n = params.size();
    qsizetype i = 0;
    for (;;) {
        while (i < n && isBlank(params[i]))
            ++i;
        if (i == n)
            break;
        QString arg;
        bool quoted = false;
        while (i < n && (quoted || !isBlank(params[i]))) {
            qsizetype slashes = 0;
            while (i < n && params[i] == QLatin1Char('\\')) {
                ++slashes;
                ++i;
            }
            if (i < n && params[i] == QLatin1Char('"')) {
                arg += QString(slashes / 2, QLatin1Char('\\'));
                if (slashes % 2 == 1) {
                    arg += QLatin1Char('"');
                } else if (quoted && i + 1 < n && params[i + 1] == QLatin1Char('"')) {
                    arg += QLatin1Char('"');
                    ++i;
                } else {
                    quoted = !quoted;
                }
                ++i;
            } else {
                arg += QString(slashes, QLatin1Char('\\'));
                if (i < n && (quoted || !isBlank(params[i])))
                    arg += params[i++];
            }
        }
        args << arg;
    }
    return args;
}

#ifdef Q_OS_WIN

void StartProcessDetached(const QString &program, const QString &params)
{
    const QString commandLine = commandLineOf(program, params);
    // No application name: the system takes the program from the command
    // line, where it stands in quotation marks (a Windows path cannot hold
    // one). CreateProcessW may write into the command line.
    std::wstring buffer = commandLine.toStdWString();
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        throwStartError(commandLine, long(GetLastError()));
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
}

#else

namespace {

// Writes the error number to the parent; only async-signal-safe calls.
void reportError(int fd, int error)
{
    while (::write(fd, &error, sizeof error) == -1 && errno == EINTR) {
    }
}

} // namespace

void StartProcessDetached(const QString &program, const QString &params)
{
    const QString commandLine = commandLineOf(program, params);
    // Everything the children need is made before forking: after fork() only
    // async-signal-safe calls are allowed, and memory allocation is not one.
    // The program's path is its first argument as it is; only the parameters
    // are split.
    const QStringList split = SplitWindowsParameters(params);
    std::vector<QByteArray> bytes;
    bytes.reserve(size_t(split.size()) + 1);
    bytes.push_back(QFile::encodeName(program));
    for (const QString &arg : split)
        bytes.push_back(QFile::encodeName(arg));
    std::vector<char *> argv;
    for (QByteArray &arg : bytes)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    char **const envp = environ;
    const char *const file = argv[0];

    // The write end closes on a successful execve; otherwise the grandchild
    // (or the child, when its fork fails) sends errno through it.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) == -1)
        throwStartError(commandLine, errno);

    // Double fork: the child starts the grandchild and ends at once, so the
    // grandchild is adopted by init (which reaps it) and is not ours to wait for.
    const pid_t child = ::fork();
    if (child == -1) {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        throwStartError(commandLine, error);
    }
    if (child == 0) {
        ::close(report[0]);
        // A session of its own: the program does not end with this program's
        // terminal or process group.
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == -1) {
            reportError(report[1], errno);
            ::_exit(1);
        }
        if (grandchild == 0) {
            // Signal masks and ignored signals would carry over into the
            // program (this one ignores SIGPIPE and SIGXFSZ, see
            // IgnoreFailedWriteSignals); give it the defaults.
            sigset_t none;
            ::sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            struct sigaction deflt = {};
            deflt.sa_handler = SIG_DFL;
            ::sigaction(SIGPIPE, &deflt, nullptr);
            ::sigaction(SIGXFSZ, &deflt, nullptr);
            ::execve(file, argv.data(), envp);
            reportError(report[1], errno);
            ::_exit(127);
        }
        ::_exit(0);
    }

    ::close(report[1]);
    while (::waitpid(child, nullptr, 0) == -1 && errno == EINTR) {
    }
    // Ends at once with the error number, or at end of file once the program runs.
    int error = 0;
    ssize_t got;
    while ((got = ::read(report[0], &error, sizeof error)) == -1 && errno == EINTR) {
    }
    ::close(report[0]);
    if (got == ssize_t(sizeof error))
        throwStartError(commandLine, error);
}

#endif
