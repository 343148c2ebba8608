#include "filesave.h"

#include "exceptions.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <QFileInfo>
#include <QSaveFile>
#else
#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/xattr.h>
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

int (*stepHook)(SaveStep) = nullptr;

} // namespace

void SetSaveStepHook(int (*hook)(SaveStep))
{
    stepHook = hook;
}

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

// True when a test makes this step fail; errno then holds its error.
bool failedByTest(SaveStep step)
{
    const int error = stepHook ? stepHook(step) : 0;
    if (error == 0)
        return false;
    errno = error;
    return true;
}

// Closes a descriptor when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_fd; }
    // Takes fd in place of the one held; errno stays as fd's open left it.
    void reset(int fd)
    {
        const int error = errno;
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
        errno = error;
    }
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

// The path that a chain of symbolic links ends at, whether or not a file is
// there: a link stays a link, and a missing file is created where the link
// points. Folders on the way are left to the system. Empty for a loop, or a
// chain longer than the system itself follows.
QByteArray followLinks(QByteArray path)
{
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st{};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.constData(), target, sizeof target);
        if (length <= 0 || size_t(length) >= sizeof target)
            return {};
        const QByteArray link(target, length);
        const qsizetype slash = path.lastIndexOf('/');
        path = link.startsWith('/') || slash < 0 ? link : path.left(slash + 1) + link;
    }
    return {};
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

// The disk or the user's quota has no room for a second copy of the file.
bool noRoom(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

// A short unused-looking name, which fits beside any name the folder holds.
QByteArray temporaryName()
{
    return ".velquin-" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
}

// The file the new content is written to, in the target's folder. Where the
// file system allows, it has no name until just before it replaces the
// target, so that a save killed before then leaves nothing behind; elsewhere
// it has a short temporary name from the start. A name it still has when
// this goes out of scope is removed.
class NewFile
{
public:
    explicit NewFile(int folder) : m_folder(folder) {}
    ~NewFile()
    {
        if (!m_name.isEmpty())
            ::unlinkat(m_folder, m_name.constData(), 0);
    }
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;

    int fd() const { return m_fd.get(); }
    const QByteArray &name() const { return m_name; }

    // False, with errno set, when the folder takes no new file.
    bool create(mode_t mode)
    {
        if (failedByTest(SaveStep::CreateNewFile))
            return false;
        m_fd.reset(::openat(m_folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
        if (m_fd.get() >= 0)
            return true;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray name = temporaryName();
            m_fd.reset(::openat(m_folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
            if (m_fd.get() >= 0) {
                m_name = name;
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }

    // Gives a file without a name its temporary name; false, with errno
    // set, when it cannot be named.
    bool giveName()
    {
        if (!m_name.isEmpty())
            return true;
        if (failedByTest(SaveStep::NameNewFile))
            return false;
        // Linking the open file itself takes a privilege; linking its entry
        // under /proc takes none.
        const QByteArray procEntry = "/proc/self/fd/" + QByteArray::number(m_fd.get());
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray name = temporaryName();
            if (::linkat(m_fd.get(), "", m_folder, name.constData(), AT_EMPTY_PATH) == 0 ||
                (errno != EEXIST &&
                 ::linkat(AT_FDCWD, procEntry.constData(), m_folder, name.constData(), AT_SYMLINK_FOLLOW) == 0)) {
                m_name = name;
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }

    bool close() { return m_fd.close(); }
    // The name now belongs to the replaced file.
    void keep() { m_name.clear(); }

private:
    int m_folder;
    Descriptor m_fd;
    QByteArray m_name;
};

// Reads a list or value whose size is asked first, as the extended
// attribute calls give them; call(buffer, size) returns the length or -1.
template <typename Call>
bool readSized(std::vector<char> &buffer, Call call)
{
    for (;;) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0)
            return false;
        buffer.resize(size_t(size));
        const ssize_t got = size == 0 ? 0 : call(buffer.data(), buffer.size());
        if (got >= 0) {
            buffer.resize(size_t(got));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

const char *const AccessAcl = "system.posix_acl_access";

// The attributes that decide who may use the file, or that belong to its
// user: a save that cannot keep them must not replace the file.
bool mustKeep(const char *name)
{
    return std::strncmp(name, "user.", 5) == 0 || std::strcmp(name, AccessAcl) == 0;
}

// Copies every extended attribute of one file to another, the access ACL
// among them; false when one that must be kept cannot be. Others (security
// labels, say) are copied where allowed.
bool copyAttributes(int from, int to)
{
    std::vector<char> names;
    if (!readSized(names, [from](char *list, size_t size) { return ::flistxattr(from, list, size); }))
        return errno == ENOTSUP; // a file system without them
    bool hasAcl = false;
    for (size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
        const char *name = names.data() + at;
        std::vector<char> value;
        const bool copied =
            readSized(value, [from, name](char *data, size_t size) { return ::fgetxattr(from, name, data, size); }) &&
            ::fsetxattr(to, name, value.data(), value.size(), 0) == 0;
        if (!copied && mustKeep(name))
            return false;
        hasAcl = hasAcl || std::strcmp(name, AccessAcl) == 0;
    }
    // A folder's default ACL gives a new file an ACL that the old one lacked.
    return hasAcl || ::fremovexattr(to, AccessAcl) == 0 || errno == ENODATA || errno == ENOTSUP;
}

// Gives the new file what decides who may use it: the old file's owner and
// group, its extended attributes and its mode. False when any of them but a
// best-effort attribute cannot be given.
bool takeAttributes(int fd, int oldFd, const struct stat &old)
{
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 || !copyAttributes(oldFd, fd))
        return false;
    // Last: changing the owner can clear set-id bits, and an ACL sets the
    // permission bits from its entries.
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// Replaces the file at target by a new file with the content and, for an
// existing file (old), its owner, mode and attributes. Returns false, with
// the old file untouched, where that cannot be done; with no old file every
// refusal raises the save's error.
bool replaceWithNewFile(const QString &path, const QByteArray &target, const Descriptor *old,
                        const struct stat &oldStat, const std::vector<uint8_t> &bytes)
{
    // The file cannot be replaced here: an existing one is left for a
    // rewrite in place, a missing one cannot be created.
    const auto cannotReplace = [&path, old]() {
        if (!old)
            createFailed(path);
        return false;
    };
    // Writing the new file failed: for want of room an existing file is
    // left for a rewrite in place, which needs none; else the save fails.
    const auto writeFailedUnlessNoRoom = [old](int error) {
        if (!old || !noRoom(error))
            writeFailed();
        return false;
    };

    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folderPath = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    const QByteArray name = target.mid(slash + 1);

    // A folder that may be entered but not read cannot be synced, so a new
    // name in it would not be sure to last.
    const Descriptor folder(::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) {
        if (errno != EACCES)
            createFailed(path);
        return cannotReplace();
    }

    NewFile file(folder.get());
    if (!file.create(old ? 0600 : 0666)) {
        if (errno != EACCES && errno != EPERM && errno != EROFS && !noRoom(errno))
            createFailed(path);
        return cannotReplace();
    }
    if (failedByTest(SaveStep::WriteNewFile) || !writeAll(file.fd(), bytes))
        return writeFailedUnlessNoRoom(errno);
    if (old && !takeAttributes(file.fd(), old->get(), oldStat))
        return false;
    if (::fsync(file.fd()) != 0)
        return writeFailedUnlessNoRoom(errno);
    if (!file.giveName())
        return cannotReplace();
    if (!file.close())
        return writeFailedUnlessNoRoom(errno);
    // Refused for a file of another user in a sticky folder, or a file
    // mounted over another.
    if (failedByTest(SaveStep::Replace) ||
        ::renameat(folder.get(), file.name().constData(), folder.get(), name.constData()) != 0)
        return cannotReplace();
    file.keep();
    // The new name lasts only once the folder is on disk too; a file system
    // that does not sync folders has nothing more to do.
    if ((failedByTest(SaveStep::SyncFolder) || ::fsync(folder.get()) != 0) && errno != EINVAL && errno != ENOTSUP)
        writeFailed();
    return true;
}

// Rewrites the file itself: it needs no new room and no new name, but a
// failure part way leaves the file partly written.
void rewriteInPlace(Descriptor &file, const std::vector<uint8_t> &bytes)
{
    if (!writeAll(file.get(), bytes) || ::ftruncate(file.get(), off_t(bytes.size())) != 0 ||
        ::fsync(file.get()) != 0 || !file.close())
        writeFailed();
}

} // namespace

void SaveFileContent(const QString &path, const std::vector<uint8_t> &bytes)
{
    const FileSizeSignalHeld held;

    const QByteArray target = followLinks(QFile::encodeName(path));
    if (target.isEmpty())
        createFailed(path);

    // An existing file must be writable: opening it for writing asks the
    // file system, and the open file gives its owner and mode. Only a
    // regular file is replaced.
    Descriptor old(::open(target.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    const bool existed = old.get() >= 0;
    if (!existed && errno != ENOENT)
        createFailed(path);
    struct stat oldStat{};
    if (existed && (::fstat(old.get(), &oldStat) != 0 || !S_ISREG(oldStat.st_mode)))
        createFailed(path);

    if (!replaceWithNewFile(path, target, existed ? &old : nullptr, oldStat, bytes))
        rewriteInPlace(old, bytes);
}

#endif
