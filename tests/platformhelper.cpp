// A small program the platform tests run as a child process:
//   platformhelper debugln [options...]  writes one debug line, with an
//                                        application object and its options;
//   platformhelper start COMMANDLINE     starts COMMANDLINE detached and ends
//                                        at once (exit 1 and the message on
//                                        standard error when refused).
#include "debugoutput.h"
#include "exceptions.h"
#include "processstart.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "start") == 0) {
        try {
            StartProcessDetached(QString::fromLocal8Bit(argv[2]));
        } catch (const Exception &e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "debugln") == 0) {
        QCoreApplication app(argc, argv);
        DebugLn({QStringLiteral(u"Gr\u00fc\u00dfe "), QStringLiteral("aus "), QStringLiteral("Velquin")});
        return 0;
    }
    std::fprintf(stderr, "usage: platformhelper debugln [options] | start COMMANDLINE\n");
    return 2;
}
