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
#include <cstring>
#include <fcntl.h>
#include <optional>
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

void SaveFileContent(const QString &path, std::span<const uint8_t> bytes)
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

// A step of a save that failed, with its error.
struct Failure
{
    SaveStep step;
    int error;
};
using Outcome = std::optional<Failure>; // none: the step, or the road, went through

// Makes one system call of a save; call() returns false with errno set when
// it fails. A test hook may fail it first.
template <typename Call>
Outcome attempt(SaveStep step, Call call)
{
    const int injected = stepHook ? stepHook(step) : 0;
    if (injected == 0 && call())
        return std::nullopt;
    return Failure{step, injected != 0 ? injected : errno};
}

// The device or the file system is failing or gone: going on, in place
// above all, could tear the file.
bool deviceFailing(int error)
{
    switch (error) {
    case EIO:
    case ESTALE:
    case ENOTCONN:
    case ENODEV:
    case ENXIO:
#ifdef EUCLEAN
    case EUCLEAN:
#endif
        return true;
    default:
        return false;
    }
}

// The file system does not offer the call at all.
bool unsupported(int error)
{
    return error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS;
}

// The disk or the user's quota has no room for a second copy of the file.
bool noRoom(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

// What a save does after a failed step.
enum class Then { FailCreate, FailWrite, RewriteInPlace, UseNamedFile, Succeed };

// The one place that decides: from the step, its error and whether a file
// was there to replace.
Then afterFailure(const Failure &failure, bool oldFileExists)
{
    const SaveStep step = failure.step;
    const int error = failure.error;
    switch (step) {
    case SaveStep::LookUpLink:
        // Nothing is written yet, and nothing may be: the path's own file is
        // not known.
        return deviceFailing(error) ? Then::FailWrite : Then::FailCreate;
    case SaveStep::SyncFolder:
        // The new file is in place; a file system that does not sync
        // folders has nothing more to do.
        return error == EINVAL || unsupported(error) ? Then::Succeed : Then::FailWrite;
    case SaveStep::WriteInPlace:
    case SaveStep::CutInPlace:
    case SaveStep::SyncInPlace:
    case SaveStep::CloseInPlace:
        return Then::FailWrite;
    default:
        break;
    }

    const bool creating = step == SaveStep::OpenFolder || step == SaveStep::CreateNewFile;
    const bool writing =
        step == SaveStep::WriteNewFile || step == SaveStep::SyncNewFile || step == SaveStep::CloseNewFile;
    if (deviceFailing(error))
        return creating ? Then::FailCreate : Then::FailWrite;
    if (step == SaveStep::NameNewFile)
        return Then::UseNamedFile;

    bool refused = true; // owner, attributes, mode, rename: any refusal
    if (step == SaveStep::OpenFolder)
        refused = error == EACCES; // a folder that can be entered, not read
    else if (step == SaveStep::CreateNewFile)
        refused = error == EACCES || error == EPERM || error == EROFS || noRoom(error);
    else if (writing)
        refused = noRoom(error); // in place needs no room for a second copy
    if (refused && oldFileExists)
        return Then::RewriteInPlace;
    return writing ? Then::FailWrite : Then::FailCreate;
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

// The most links the system follows on one path (Linux's MAXSYMLINKS).
constexpr int MaxLinks = 40;

// Follows the chain of symbolic links that path starts, so that a link
// stays a link: path becomes where the chain ends, whether or not a file is
// there (a missing file is created where the link points). Folders on the
// way are left to the system. Only a missing entry (ENOENT) ends the chain
// as nothing there; a link that cannot be looked at, a loop or a chain
// longer than the system itself follows fails the save before anything is
// written.
Outcome followLinks(QByteArray &path)
{
    for (int links = 0;; ++links) {
        struct stat st{};
        if (Outcome failed = attempt(SaveStep::LookUpLink, [&] { return ::lstat(path.constData(), &st) == 0; }))
            return failed->error == ENOENT ? std::nullopt : failed;
        if (!S_ISLNK(st.st_mode))
            return std::nullopt;
        if (links == MaxLinks)
            return Failure{SaveStep::LookUpLink, ELOOP};
        char target[PATH_MAX];
        ssize_t length = -1;
        if (Outcome failed = attempt(SaveStep::LookUpLink, [&] {
                length = ::readlink(path.constData(), target, sizeof target);
                return length >= 0;
            }))
            return failed;
        if (length == 0 || size_t(length) >= sizeof target)
            return Failure{SaveStep::LookUpLink, ENAMETOOLONG};
        const QByteArray link(target, length);
        const qsizetype slash = path.lastIndexOf('/');
        path = link.startsWith('/') || slash < 0 ? link : path.left(slash + 1) + link;
    }
}

bool writeAll(int fd, std::span<const uint8_t> bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::pwrite(fd, bytes.data() + done, bytes.size() - done, off_t(done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put == 0)
            errno = ENOSPC; // nothing written and no error: the disk took no more
        if (put <= 0)
            return false;
        done += size_t(put);
    }
    return true;
}

// A short unused-looking name, which fits beside any name the folder holds.
QByteArray temporaryName()
{
    return ".velquin-" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
}

// The file the new content is written to, in the target's folder. Where the
// file system allows, it has no name until just before it replaces the
// target, so that a save killed before then leaves nothing behind; else,
// or when asked to, it has a short temporary name from the start. A name
// it still has when this goes out of scope is removed.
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
    bool create(mode_t mode, bool named)
    {
        if (!named) {
            m_fd.reset(::openat(m_folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
            if (m_fd.get() >= 0)
                return true;
        }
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

// True when the file has an access ACL; false, with errno set, when it has
// none (ENODATA) or it cannot be read.
bool hasAccessAcl(int fd)
{
    std::vector<char> value;
    return readSized(value, [fd](char *data, size_t size) { return ::fgetxattr(fd, AccessAcl, data, size); });
}

// The attributes that decide who may use the file, or that belong to its
// user: a save that cannot keep them must not replace the file.
bool mustKeep(const char *name)
{
    return std::strncmp(name, "user.", 5) == 0 || std::strcmp(name, AccessAcl) == 0;
}

// An extended attribute of the old file, for the new one.
struct Attribute
{
    QByteArray name;
    std::vector<char> value;
};

// Reads every extended attribute of the old file, the access ACL among them.
// Fails where some cannot be known; one that cannot be read is left out
// unless the file's users depend on it.
Outcome readAttributes(int from, std::vector<Attribute> &attributes)
{
    std::vector<char> names;
    if (Outcome listed = attempt(SaveStep::ListAttributes, [&names, from] {
            return readSized(names, [from](char *list, size_t size) { return ::flistxattr(from, list, size); });
        })) {
        if (!unsupported(listed->error))
            return listed;
        // Some file systems refuse the listing yet answer the read of a
        // named attribute: then the file may have attributes that cannot be
        // known. Only a file system that holds none refuses both.
        if (hasAccessAcl(from) || errno == ENODATA)
            return listed;
        if (!unsupported(errno))
            return Failure{SaveStep::ListAttributes, errno};
        return std::nullopt;
    }
    for (size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
        Attribute attribute{names.data() + at, {}};
        if (readSized(attribute.value, [from, &attribute](char *data, size_t size) {
                return ::fgetxattr(from, attribute.name.constData(), data, size);
            }))
            attributes.push_back(std::move(attribute));
        else if (mustKeep(attribute.name.constData()) || deviceFailing(errno))
            return Failure{SaveStep::ListAttributes, errno};
    }
    return std::nullopt;
}

// Gives the new file the old one's attributes. Those that its users do not
// depend on (security labels, say) are given where allowed.
Outcome giveAttributes(int to, const std::vector<Attribute> &attributes)
{
    bool hadAcl = false;
    for (const Attribute &attribute : attributes) {
        const char *name = attribute.name.constData();
        const Outcome failed = attempt(SaveStep::GiveAttribute, [&] {
            return ::fsetxattr(to, name, attribute.value.data(), attribute.value.size(), 0) == 0;
        });
        if (failed && (mustKeep(name) || deviceFailing(failed->error)))
            return failed;
        hadAcl = hadAcl || std::strcmp(name, AccessAcl) == 0;
    }
    if (hadAcl)
        return std::nullopt;
    // A folder's default ACL gives a new file an ACL that the old one lacked.
    if (hasAccessAcl(to))
        return attempt(SaveStep::RemoveInheritedAcl, [to] { return ::fremovexattr(to, AccessAcl) == 0; });
    if (errno == ENODATA || unsupported(errno))
        return std::nullopt;
    return Failure{SaveStep::RemoveInheritedAcl, errno};
}

// Gives the new file what decides who may use it: the old file's owner and
// group, its extended attributes and its mode.
Outcome takeAttributes(int fd, const struct stat &old, const std::vector<Attribute> &attributes)
{
    struct stat now{};
    if (::fstat(fd, &now) != 0)
        return Failure{SaveStep::GiveOwner, errno};
    if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
        const uid_t owner = now.st_uid != old.st_uid ? old.st_uid : uid_t(-1);
        const gid_t group = now.st_gid != old.st_gid ? old.st_gid : gid_t(-1);
        if (Outcome failed = attempt(SaveStep::GiveOwner, [=] { return ::fchown(fd, owner, group) == 0; }))
            return failed;
    }
    if (Outcome failed = giveAttributes(fd, attributes))
        return failed;
    // Last: changing the owner can clear set-id bits, and an ACL sets the
    // permission bits from its entries.
    if (::fstat(fd, &now) != 0)
        return Failure{SaveStep::GiveMode, errno};
    if ((now.st_mode & 07777) == (old.st_mode & 07777))
        return std::nullopt;
    return attempt(SaveStep::GiveMode, [fd, &old] { return ::fchmod(fd, old.st_mode & 07777) == 0; });
}

// The file being saved over, when there is one.
struct OldFile
{
    int fd;
    struct stat st;
};

// Writes a new file beside the target and renames it over it, giving it
// what decides who may use the old file.
Outcome replaceWithNewFile(const QByteArray &target, const OldFile *old, std::span<const uint8_t> bytes,
                           bool named)
{
    // Read first: where they cannot all be known, no new file is written.
    std::vector<Attribute> attributes;
    if (old) {
        if (Outcome failed = readAttributes(old->fd, attributes))
            return failed;
    }

    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folderPath = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    const QByteArray name = target.mid(slash + 1);

    // Read access, as the folder is synced after the rename.
    Descriptor folder;
    if (Outcome failed = attempt(SaveStep::OpenFolder, [&] {
            folder.reset(::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            return folder.get() >= 0;
        }))
        return failed;

    NewFile file(folder.get());
    Outcome failed = attempt(SaveStep::CreateNewFile, [&] { return file.create(old ? 0600 : 0666, named); });
    if (!failed)
        failed = attempt(SaveStep::WriteNewFile, [&] { return writeAll(file.fd(), bytes); });
    if (!failed && old)
        failed = takeAttributes(file.fd(), old->st, attributes);
    if (!failed)
        failed = attempt(SaveStep::SyncNewFile, [&] { return ::fsync(file.fd()) == 0; });
    if (!failed && file.name().isEmpty())
        failed = attempt(SaveStep::NameNewFile, [&] { return file.giveName(); });
    if (!failed)
        failed = attempt(SaveStep::CloseNewFile, [&] { return file.close(); });
    if (!failed)
        failed = attempt(SaveStep::Replace, [&] {
            return ::renameat(folder.get(), file.name().constData(), folder.get(), name.constData()) == 0;
        });
    if (failed)
        return failed;
    file.keep();
    // The new name lasts only once the folder is on disk too.
    return attempt(SaveStep::SyncFolder, [&] { return ::fsync(folder.get()) == 0; });
}

// Rewrites the file itself: it needs no room for a second copy and no new
// name, and every hard link sees the new bytes, but a failure part way
// leaves the file partly written. On a copy-on-write file system (btrfs)
// the rewritten blocks take new room too, so a full disk there can end the
// rewrite part way.
Outcome rewriteInPlace(Descriptor &file, std::span<const uint8_t> bytes)
{
    if (Outcome failed = attempt(SaveStep::WriteInPlace, [&] { return writeAll(file.get(), bytes); }))
        return failed;
    struct stat st{};
    if (::fstat(file.get(), &st) != 0)
        return Failure{SaveStep::CutInPlace, errno};
    if (uint64_t(st.st_size) != bytes.size()) {
        if (Outcome failed =
                attempt(SaveStep::CutInPlace, [&] { return ::ftruncate(file.get(), off_t(bytes.size())) == 0; }))
            return failed;
    }
    if (Outcome failed = attempt(SaveStep::SyncInPlace, [&] { return ::fsync(file.get()) == 0; }))
        return failed;
    return attempt(SaveStep::CloseInPlace, [&] { return file.close(); });
}

} // namespace

void SaveFileContent(const QString &path, std::span<const uint8_t> bytes)
{
    QByteArray target = QFile::encodeName(path);
    if (const Outcome failed = followLinks(target)) {
        if (afterFailure(*failed, false) == Then::FailWrite)
            writeFailed();
        createFailed(path);
    }

    // An existing file must be writable: opening it for writing asks the
    // file system, and the open file gives its owner and mode. Only a
    // regular file is replaced.
    Descriptor old(::open(target.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    const bool existed = old.get() >= 0;
    if (!existed && errno != ENOENT)
        createFailed(path);
    OldFile oldFile{old.get(), {}};
    if (existed && (::fstat(old.get(), &oldFile.st) != 0 || !S_ISREG(oldFile.st.st_mode)))
        createFailed(path);

    // A file with other hard links stays one file for all its names.
    enum class Road { NewFile, NewNamedFile, InPlace };
    Road road = existed && oldFile.st.st_nlink > 1 ? Road::InPlace : Road::NewFile;
    for (;;) {
        const Outcome failed = road == Road::InPlace
                                   ? rewriteInPlace(old, bytes)
                                   : replaceWithNewFile(target, existed ? &oldFile : nullptr, bytes,
                                                        road == Road::NewNamedFile);
        if (!failed)
            return;
        switch (afterFailure(*failed, existed)) {
        case Then::Succeed:
            return;
        case Then::RewriteInPlace:
            road = Road::InPlace;
            break;
        case Then::UseNamedFile:
            road = Road::NewNamedFile;
            break;
        case Then::FailCreate:
            createFailed(path);
        case Then::FailWrite:
            writeFailed();
        }
    }
}

#endif
