#pragma once

#include <QString>
#include <QStringList>
#include <exception>
#include <string>
#include <vector>

// Error classes of the program. Every error carries a user-facing message;
// the application's error box shows it (see errorbox.h).
class Exception : public std::exception
{
public:
    // Records the call stack of the place that raises the error.
    explicit Exception(QString message);
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.c_str(); }

    // The call stack where the error was raised, one frame a line.
    QStringList StackTrace() const;

private:
    QString m_message;
    std::string m_utf8;
    std::vector<void *> m_frames;
};

// The call stack of the caller, one frame a line.
QStringList CurrentStackTrace();

// Silent abort: ends a command without any message.
class EAbort : public Exception
{
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
};

// Stream errors, raised by TMemoryStream.
class EStreamError : public Exception
{
    using Exception::Exception;
};
class EFCreateError : public EStreamError
{
    using EStreamError::EStreamError;
};
class EFOpenError : public EStreamError
{
    using EStreamError::EStreamError;
};
class EFilerError : public EStreamError
{
    using EStreamError::EStreamError;
};
class EReadError : public EFilerError
{
    using EFilerError::EFilerError;
};
class EWriteError : public EFilerError
{
    using EFilerError::EFilerError;
};

// A program that could not be started.
class EProcess : public Exception
{
    using Exception::Exception;
};
