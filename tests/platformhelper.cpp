// A small program the platform tests run as a child process:
//   platformhelper debugln [options...]  writes one debug line, with an
//                                        application object and its options;
//   platformhelper debugln-open FILE     opens FILE for writing, then writes
//                                        one debug line (no application object);
//   platformhelper debuglines N LENGTH   writes N debug lines of LENGTH bytes
//                                        before the "\n": a six-digit number,
//                                        a blank, then one letter repeated;
//   platformhelper start PROGRAM PARAMS  starts PROGRAM with PARAMS detached
//                                        and ends at once (exit 1 and the
//                                        message on standard error when
//                                        refused).
// Like the program, it ignores SIGPIPE and SIGXFSZ from the start.
#include "debugoutput.h"
#include "exceptions.h"
#include "processstart.h"
#include "writesignals.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    IgnoreFailedWriteSignals();
    if (argc == 4 && std::strcmp(argv[1], "start") == 0) {
        try {
            StartProcessDetached(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
        } catch (const Exception &e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "debugln-open") == 0) {
        // With descriptor 1 closed, the file gets it.
        const int fd = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd == -1)
            return 3;
        DebugLn({QStringLiteral("line")});
        ::close(fd);
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "debuglines") == 0) {
        QCoreApplication app(argc, argv);
        const int count = std::atoi(argv[2]);
        const int length = std::atoi(argv[3]);
        for (int i = 0; i < count; ++i)
            DebugLn({QString::number(i).rightJustified(6, QLatin1Char('0')), QStringLiteral(" "),
                     QString(qMax(0, length - 7), QLatin1Char('a' + i % 26))});
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "debugln") == 0) {
        QCoreApplication app(argc, argv);
        DebugLn({QStringLiteral(u"Gr\u00fc\u00dfe "), QStringLiteral("aus "), QStringLiteral("Velquin")});
        return 0;
    }
    std::fprintf(stderr, "usage: platformhelper debugln [options] | debugln-open FILE | debuglines N LENGTH | start PROGRAM PARAMS\n");
    return 2;
}
