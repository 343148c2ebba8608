#include "filesave.h"

#include "exceptions.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <QFileInfo>
#include <QSaveFile>
#else
#include <QRandomGenerator>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

[[noreturn]] void createFailed(const QString &path)
{
    throw EFCreateError(QStringLiteral("Unable to create file \"%1\"").arg(path));
}

[[noreturn]] void writeFailed()
{
    throw EWriteError(QStringLiteral("Stream write error"));
}

} // namespace

#ifdef Q_OS_WIN

void SaveFileContent(const QString &path, const std::vector<uint8_t> &bytes)
{
    const QFileInfo target(path);
    const bool existed = target.exists();
    const QFileDevice::Permissions keptPermissions = existed ? target.permissions() : QFileDevice::Permissions();

    QSaveFile file(path);
    // A folder that refuses new files gets the file rewritten in place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        createFailed(path);
    if (existed)
        file.setPermissions(keptPermissions);

    const char *data = reinterpret_cast<const char *>(bytes.data());
    const qint64 length = static_cast<qint64>(bytes.size());
    qint64 done = 0;
    while (done < length) {
        const qint64 put = file.write(data + done, length - done);
        if (put <= 0) {
            file.cancelWriting();
            writeFailed();
        }
        done += put;
    }

    if (!file.commit()) {
        // A failed flush means bytes did not reach the disk; a failed rename
        // means the file could not be replaced.
        if (file.error() == QFileDevice::RenameError)
            createFailed(path);
        writeFailed();
    }
}

#else

namespace {

// Closes a descriptor when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_fd; }
    // Closes now; a file system may report a failed write only here.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Holds SIGXFSZ back in this thread while the file is written: under a
// file-size limit the write then fails with EFBIG instead of the signal
// ending the program. A signal raised meanwhile is taken and dropped.
class FileSizeSignalHeld
{
public:
    FileSizeSignalHeld()
    {
        sigemptyset(&m_signal);
        sigaddset(&m_signal, SIGXFSZ);
        pthread_sigmask(SIG_BLOCK, &m_signal, &m_previous);
    }
    ~FileSizeSignalHeld()
    {
        if (!sigismember(&m_previous, SIGXFSZ)) {
            const timespec noWait{};
            sigtimedwait(&m_signal, nullptr, &noWait);
        }
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    FileSizeSignalHeld(const FileSizeSignalHeld &) = delete;
    FileSizeSignalHeld &operator=(const FileSizeSignalHeld &) = delete;

private:
    sigset_t m_signal;
    sigset_t m_previous;
};

// The file a path names, with symbolic links followed, so that a link stays
// a link and the file it points to is written. A path whose file does not
// exist is taken as it is.
QByteArray resolvedPath(const QByteArray &path)
{
    char *real = ::realpath(path.constData(), nullptr);
    if (!real)
        return path;
    QByteArray result(real);
    std::free(real);
    return result;
}

bool writeAll(int fd, const std::vector<uint8_t> &bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::pwrite(fd, bytes.data() + done, bytes.size() - done, off_t(done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += size_t(put);
    }
    return true;
}

// Creates a new file under a short unused name in the folder. A short name
// fits beside any file name the folder can hold.
int createTemporary(int folder, mode_t mode, QByteArray &name, int &error)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = ".velquin-" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int fd = ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        error = errno;
        if (fd >= 0 || error != EEXIST)
            return fd;
    }
    return -1;
}

// Removes the temporary file unless the save got as far as renaming it.
class TemporaryRemover
{
public:
    TemporaryRemover(int folder, const QByteArray &name) : m_folder(folder), m_name(name) {}
    ~TemporaryRemover()
    {
        if (m_armed)
            ::unlinkat(m_folder, m_name.constData(), 0);
    }
    TemporaryRemover(const TemporaryRemover &) = delete;
    TemporaryRemover &operator=(const TemporaryRemover &) = delete;
    void disarm() { m_armed = false; }

private:
    int m_folder;
    const QByteArray &m_name;
    bool m_armed = true;
};

// Gives the new file the old one's owner and group, or the group alone when
// the owner may not be set; when neither may be set it stays the user's.
// Changing the owner can clear set-id bits, so the mode is set afterwards.
void takeOwnerAndMode(int fd, const struct stat &old)
{
    [[maybe_unused]] const bool owned =
        ::fchown(fd, old.st_uid, old.st_gid) == 0 || ::fchown(fd, uid_t(-1), old.st_gid) == 0;
    ::fchmod(fd, old.st_mode & 07777);
}

} // namespace

void SaveFileContent(const QString &path, const std::vector<uint8_t> &bytes)
{
    const FileSizeSignalHeld held;

    const QByteArray target = resolvedPath(QFile::encodeName(path));
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folderPath = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    const QByteArray name = target.mid(slash + 1);

    const Descriptor folder(::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        createFailed(path);

    // An existing file must be writable: opening it for writing asks the
    // file system, and the open file gives its owner and mode. Only a
    // regular file is replaced.
    const Descriptor old(::openat(folder.get(), name.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    const bool existed = old.get() >= 0;
    if (!existed && errno != ENOENT)
        createFailed(path);
    struct stat oldStat{};
    if (existed && (::fstat(old.get(), &oldStat) != 0 || !S_ISREG(oldStat.st_mode)))
        createFailed(path);

    QByteArray temporaryName;
    int error = 0;
    Descriptor file(createTemporary(folder.get(), existed ? 0600 : 0666, temporaryName, error));
    if (file.get() < 0) {
        if (!existed || (error != EACCES && error != EPERM && error != EROFS))
            createFailed(path);
        // The folder refuses new files: rewrite the file itself.
        if (!writeAll(old.get(), bytes) || ::ftruncate(old.get(), off_t(bytes.size())) != 0 || ::fsync(old.get()) != 0)
            writeFailed();
        return;
    }

    TemporaryRemover remover(folder.get(), temporaryName);
    if (!writeAll(file.get(), bytes))
        writeFailed();
    if (existed)
        takeOwnerAndMode(file.get(), oldStat);
    if (::fsync(file.get()) != 0 || !file.close())
        writeFailed();
    if (::renameat(folder.get(), temporaryName.constData(), folder.get(), name.constData()) != 0)
        createFailed(path);
    remover.disarm();
    // The new name lasts only once the folder is on disk too.
    if (::fsync(folder.get()) != 0)
        writeFailed();
}

#endif
