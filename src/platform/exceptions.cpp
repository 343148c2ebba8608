/*
 * Captures the raw return addresses of the call stack when an Exception is built, and turns them
 * into text only when StackTrace asks. CurrentStackTrace does both steps at once for its caller.
 * Without glibc no frames are captured and every trace is empty.
 */
#include "exceptions.h"

#if defined(__GLIBC__)
#include <execinfo.h>
#include <cstdlib>
#endif

namespace {

// Deeper stacks keep only their innermost 48 frames.
constexpr int MaxFrames = 48;

std::vector<void *> captureFrames()
{
#if defined(__GLIBC__)
    std::vector<void *> frames(MaxFrames);
    const int count = backtrace(frames.data(), MaxFrames);
    // A count of zero or less leaves an empty vector.
    frames.resize(count > 0 ? size_t(count) : 0);
    return frames;
#else
    return {};
#endif
}

QStringList describeFrames(const std::vector<void *> &frames)
{
    QStringList lines;
#if defined(__GLIBC__)
    if (frames.empty())
        return lines;
    // One freed block holds both the array and its strings; if it is null, each frame prints as
    // "$" followed by its hex address.
    char **symbols = backtrace_symbols(frames.data(), int(frames.size()));
    for (size_t i = 0; i < frames.size(); ++i) {
        const QString where = symbols ? QString::fromLocal8Bit(symbols[i])
                                      : QStringLiteral("$%1").arg(quintptr(frames[i]), 0, 16);
        lines << QStringLiteral("  ") + where;
    }
    std::free(symbols);
#else
    Q_UNUSED(frames);
#endif
    return lines;
}

} // namespace

// m_utf8 is built from the already-moved m_message, which is only valid because m_message is
// declared before it.
Exception::Exception(QString message)
    : m_message(std::move(message)), m_utf8(m_message.toStdString()), m_frames(captureFrames())
{
}

QStringList Exception::StackTrace() const
{
    return describeFrames(m_frames);
}

QStringList CurrentStackTrace()
{
    return describeFrames(captureFrames());
}
