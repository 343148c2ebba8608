/*
 * Installs SIG_IGN for SIGPIPE and SIGXFSZ through sigaction; Windows builds compile an empty
 * body.
 */
#include "writesignals.h"

#include <QtGlobal>

#ifndef Q_OS_WIN
#include <csignal>
#endif

void IgnoreFailedWriteSignals()
{
#ifndef Q_OS_WIN
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
#endif
}
