#pragma once

#include <QString>
#include <exception>
#include <string>

// Error classes of the program. Every error carries a user-facing message;
// the application's error box shows it (see errorbox.h).
class Exception : public std::exception
{
public:
    explicit Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toStdString()) {}
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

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
