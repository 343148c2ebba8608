#include "memorystream.h"

#include "exceptions.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

QString openErrorText(const QString &path)
{
    return QStringLiteral("Unable to open file \"%1\"").arg(path);
}

QString createErrorText(const QString &path)
{
    return QStringLiteral("Unable to create file \"%1\"").arg(path);
}

const QString outOfMemoryText = QStringLiteral("Out of memory while expanding memory stream");

// Grows a vector, turning any allocation failure into the stream's own error.
void resizeOrThrow(std::vector<uint8_t> &data, uint64_t size)
{
    try {
        if (size > data.max_size())
            throw std::bad_alloc();
        data.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc &) {
        throw EStreamError(outOfMemoryText);
    } catch (const std::length_error &) {
        throw EStreamError(outOfMemoryText);
    }
}

} // namespace

void TMemoryStream::LoadFromFile(const QString &path)
{
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        throw EFOpenError(openErrorText(path));

    const qint64 length = file.size();
    std::vector<uint8_t> content;
    resizeOrThrow(content, static_cast<uint64_t>(std::max<qint64>(length, 0)));

    qint64 done = 0;
    while (done < length) {
        const qint64 got = file.read(reinterpret_cast<char *>(content.data()) + done, length - done);
        if (got <= 0)
            throw EReadError(QStringLiteral("Stream read error"));
        done += got;
    }

    m_data.swap(content);
    m_position = std::min<int64_t>(m_position, Size());
}

void TMemoryStream::SaveToFile(const QString &path) const
{
    const QFileInfo target(path);
    const bool existed = target.exists();
    const QFileDevice::Permissions keptPermissions = existed ? target.permissions() : QFileDevice::Permissions();

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(createErrorText(path));

    // Keep the mode bits of the file being replaced; QSaveFile would
    // otherwise give the new file the default mode.
    if (existed)
        file.setPermissions(keptPermissions);

    const char *bytes = reinterpret_cast<const char *>(m_data.data());
    const qint64 length = static_cast<qint64>(m_data.size());
    qint64 done = 0;
    while (done < length) {
        const qint64 put = file.write(bytes + done, length - done);
        if (put <= 0) {
            file.cancelWriting();
            throw EWriteError(QStringLiteral("Stream write error"));
        }
        done += put;
    }

    if (!file.commit()) {
        // A failed flush means bytes did not reach the disk; a failed rename
        // means the file could not be replaced.
        if (file.error() == QFileDevice::RenameError)
            throw EFCreateError(createErrorText(path));
        throw EWriteError(QStringLiteral("Stream write error"));
    }
}

int64_t TMemoryStream::Read(void *dest, int64_t count)
{
    if (count <= 0 || m_position >= Size())
        return 0;
    const int64_t n = std::min(count, Size() - m_position);
    std::memcpy(dest, m_data.data() + m_position, static_cast<size_t>(n));
    m_position += n;
    return n;
}

int64_t TMemoryStream::Write(const void *src, int64_t count)
{
    if (count <= 0)
        return 0;
    const uint64_t end = static_cast<uint64_t>(m_position) + static_cast<uint64_t>(count);
    if (end > m_data.size()) {
        // Bytes between the old end and the position get a defined value.
        resizeOrThrow(m_data, end);
    }
    std::memcpy(m_data.data() + m_position, src, static_cast<size_t>(count));
    m_position += count;
    return count;
}
