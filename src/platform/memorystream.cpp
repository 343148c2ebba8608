#include "memorystream.h"

#include "exceptions.h"
#include "filesave.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <new>

#ifdef Q_OS_WIN
#include <QFileInfo>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QString openErrorText(const QString &path)
{
    return QStringLiteral("Unable to open file \"%1\"").arg(path);
}

const QString outOfMemoryText = QStringLiteral("Out of memory while expanding memory stream");

// Grows the bytes, turning any allocation failure into the stream's own
// error. The new bytes are undefined until the caller writes them.
void resizeOrThrow(ImageBytes &data, uint64_t size)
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

bool TMemoryStream::LoadFromFile(const QString &path, int64_t sizeLimit)
{
#ifdef Q_OS_WIN
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        throw EFOpenError(openErrorText(path));
    const qint64 length = file.size();
    const auto readSome = [&file](uint8_t *into, qint64 count) {
        return file.read(reinterpret_cast<char *>(into), count);
    };
#else
    // Opening never waits (a named pipe without a writer would), and only a
    // regular file is read. The open file itself is checked, so the path
    // cannot be swapped for a pipe or a device after the check.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw EFOpenError(openErrorText(path));
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } const closer{fd};
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        throw EFOpenError(openErrorText(path));
    const qint64 length = st.st_size;
    const auto readSome = [fd](uint8_t *into, qint64 count) -> qint64 {
        ssize_t got;
        while ((got = ::read(fd, into, size_t(count))) < 0 && errno == EINTR) {
        }
        return got;
    };
#endif

    // The length of the open file bounds what is read, so a file that grows
    // meanwhile cannot make the load read more.
    if (length > sizeLimit)
        return false;
    ImageBytes content;
    resizeOrThrow(content, static_cast<uint64_t>(std::max<qint64>(length, 0)));

    qint64 done = 0;
    while (done < length) {
        const qint64 got = readSome(content.data() + done, length - done);
        if (got <= 0)
            throw EReadError(QStringLiteral("Stream read error"));
        done += got;
    }

    m_data.swap(content);
    m_position = std::min<int64_t>(m_position, Size());
    return true;
}

void TMemoryStream::SaveToFile(const QString &path) const
{
    SaveFileContent(path, m_data);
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
        const size_t oldEnd = m_data.size();
        resizeOrThrow(m_data, end);
        // Bytes between the old end and the position get a defined value.
        if (uint64_t(m_position) > oldEnd)
            std::fill(m_data.begin() + ptrdiff_t(oldEnd), m_data.begin() + ptrdiff_t(m_position), uint8_t(0));
    }
    std::memcpy(m_data.data() + m_position, src, static_cast<size_t>(count));
    m_position += count;
    return count;
}
