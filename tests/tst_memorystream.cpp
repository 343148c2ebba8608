// The in-memory ROM image: positioned reads and writes, load and save with
// every error the user can meet. Runs unprivileged, so that files and
// folders without write permission really refuse writing.
#include "exceptions.h"
#include "filesave.h"
#include "fixtures.h"
#include "memorystream.h"
#include "writesignals.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <map>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

namespace {

// Opens a named pipe for writing when it is still running after two
// seconds: a load that waits for a writer then returns, and the test
// reports the wait instead of hanging.
class PipeWatchdog
{
public:
    explicit PipeWatchdog(const QString &pipe)
        : m_thread([this, name = QFile::encodeName(pipe)] {
              std::unique_lock lock(m_mutex);
              if (!m_woken.wait_for(lock, std::chrono::seconds(2), [this] { return m_stopped; })) {
                  const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
                  if (fd >= 0)
                      ::close(fd);
              }
          })
    {
    }
    ~PipeWatchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        m_woken.notify_one();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_woken;
    bool m_stopped = false;
    std::thread m_thread;
};

struct stat statOf(const QString &path)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        qWarning("cannot stat %s", qPrintable(path));
    return st;
}

// Every entry below a folder, links included and not followed.
QStringList tree(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(folder).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

// Makes a chain of count links in folder, each pointing at the one made
// before it and the first at file; returns the last one's path.
QString linkChain(const QString &folder, const QString &file, int count)
{
    QString next = file;
    for (int i = 1; i <= count; ++i) {
        const QString link = QStringLiteral("link%1.gb").arg(i);
        if (!QFile::link(next, folder + '/' + link))
            qWarning("cannot make %s", qPrintable(link));
        next = link;
    }
    return folder + '/' + next;
}

// Ways a save can meet trouble (saveFaults).
enum Fault {
    NoFault,
    LockedFolder,             // the file's folder takes no new file
    UnlistedFolder,           // the file's folder can be entered, not read
    NoFreeInode,              // the disk has no inode for a new file
    QuotaFull,                // the quota is full before a second copy is written
    RenameBusy,               // the file is mounted over another
    FolderSyncUnsupported,    // the file system does not sync folders
    AclAndUserAttribute,      // the file carries an ACL and a user attribute
    FileDeleted,              // reached through links, deleted after the Open
    FortyLinks,               // reached through as many links as the system follows
    FileSizeLimit,            // files may not grow as large as the image
    StickyFolder,             // another user's writable file in a sticky folder
    OtherUsersUnlistedFolder, // another user's folder that can be entered, not read
    HardLinked,               // the file has a second name
    RenameIoError,            // the device fails at the rename
    ModeIoError,              // the device fails while the mode is given
    OwnerChangeUnsupported,   // the file system refuses to change owners
    CutRefusedSameLength,     // a linked file as long as the image; cutting is refused
    CutRefused,               // a linked file longer than the image; cutting is refused
    ListingRefused,           // ACL and user attribute; listing refused, reading allowed
    NameRefused,              // an unnamed new file cannot be named (no /proc)
    InheritedAcl,             // the folder gives new files an ACL the file lacks
    InheritedAclStays,        // the same, and the ACL cannot be removed
    LinkIoError,              // the device fails while the link is looked at
};

// Makes one step of the saves fail with an error number.
struct FailStep
{
    static inline SaveStep step;
    static inline int error = 0;
    static void set(SaveStep s, int e)
    {
        step = s;
        error = e;
        SetSaveStepHook([](SaveStep at) { return at == step ? error : 0; });
    }
    static void clear() { SetSaveStepHook(nullptr); }
};

// An access ACL as the file system stores it in its extended attribute.
enum : uint16_t { AclUserObj = 0x01, AclUser = 0x02, AclGroupObj = 0x04, AclMask = 0x10, AclOther = 0x20 };
constexpr uint32_t AclNoId = 0xFFFFFFFF;
struct AclEntry
{
    uint16_t tag;
    uint16_t permissions;
    uint32_t id;
};
QByteArray AccessAcl(std::initializer_list<AclEntry> entries)
{
    QByteArray value;
    const auto put = [&value](auto number) {
        for (size_t i = 0; i < sizeof number; ++i)
            value.append(char((uint64_t(number) >> (8 * i)) & 0xFF));
    };
    put(uint32_t(2)); // version
    for (const AclEntry &e : entries) {
        put(e.tag);
        put(e.permissions);
        put(e.id);
    }
    return value;
}

// An extended attribute's value; "(none)" when the file has none.
QByteArray Attribute(const QByteArray &file, const char *name)
{
    char value[1024];
    const ssize_t size = ::getxattr(file.constData(), name, value, sizeof value);
    return size < 0 ? QByteArray("(none)") : QByteArray(value, size);
}

// Saves, returning the message of a stream error; empty when none.
QString saveReportingErrors(const TMemoryStream &s, const QString &path)
{
    try {
        s.SaveToFile(path);
    } catch (const EWriteError &e) {
        return e.message();
    } catch (const EStreamError &e) {
        return QStringLiteral("another error: ") + e.message();
    }
    return {};
}

// The same, saved by another user in a process of its own.
QString saveAsUser(const TMemoryStream &s, const QString &path, uid_t user)
{
    int report[2];
    if (::pipe(report) != 0)
        return QStringLiteral("no pipe");
    const pid_t child = fork();
    if (child == 0) {
        ::close(report[0]);
        if (::setgroups(0, nullptr) != 0 || ::setresgid(user, user, user) != 0 || ::setresuid(user, user, user) != 0)
            ::_exit(1);
        QByteArray message;
        try {
            message = saveReportingErrors(s, path).toUtf8();
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(::write(report[1], message.constData(), size_t(message.size())) == message.size() ? 0 : 1);
    }
    ::close(report[1]);
    QByteArray message;
    char buffer[256];
    ssize_t got;
    while ((got = ::read(report[0], buffer, sizeof buffer)) > 0)
        message.append(buffer, got);
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("the save as user %1 did not run").arg(user);
    return QString::fromUtf8(message);
}

} // namespace

class TestMemoryStream : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
    static TMemoryStream streamOf(const QByteArray &bytes)
    {
        TMemoryStream s;
        s.Write(bytes.constData(), bytes.size());
        return s;
    }
    static QByteArray content(const TMemoryStream &s)
    {
        return QByteArray(reinterpret_cast<const char *>(s.Bytes().data()), qsizetype(s.Bytes().size()));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // As the program does: a write past the file-size limit fails
        // instead of ending the process.
        IgnoreFailedWriteSignals();
    }

    void read_data()
    {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QByteArray>("expected"); // the destination afterwards
        QTest::addColumn<qint64>("positionAfter");
        // The image holds "abcd"; the destination starts as "XY".
        QTest::newRow("inside") << qint64(1) << qint64(2) << QByteArray("bc") << qint64(3);
        QTest::newRow("near the end copies what is there") << qint64(3) << qint64(2) << QByteArray("dY") << qint64(4);
        QTest::newRow("at the end copies nothing") << qint64(4) << qint64(1) << QByteArray("XY") << qint64(4);
        QTest::newRow("past the end copies nothing") << qint64(100) << qint64(2) << QByteArray("XY") << qint64(100);
    }
    void read()
    {
        QFETCH(qint64, position);
        QFETCH(qint64, count);
        QFETCH(QByteArray, expected);
        QFETCH(qint64, positionAfter);
        TMemoryStream s = streamOf("abcd");
        s.SetPosition(position);
        QCOMPARE(s.Position(), position);
        char dest[2] = {'X', 'Y'};
        const int64_t copied = s.Read(dest, count);
        QCOMPARE(QByteArray(dest, 2), expected);
        QCOMPARE(copied, positionAfter - position);
        QCOMPARE(s.Position(), positionAfter);
    }

    void writeReplacesAndGrows()
    {
        TMemoryStream s = streamOf("abcd");
        s.SetPosition(2);
        QCOMPARE(s.Write("XYZ", 3), int64_t(3));
        QCOMPARE(content(s), QByteArray("abXYZ"));
        QCOMPARE(s.Position(), int64_t(5));
        QCOMPARE(s.Write("", 0), int64_t(0));
        QCOMPARE(s.Size(), int64_t(5));
        // A write that starts past the end leaves zero bytes in the gap.
        s.SetPosition(7);
        s.Write("!", 1);
        QCOMPARE(content(s), QByteArray("abXYZ\0\0!", 8));
    }

    void loadReplacesContentAndClampsPosition()
    {
        WriteFile(path("long.gb"), QByteArray(100, 'L'));
        WriteFile(path("short.gb"), QByteArray(10, 'S'));
        TMemoryStream s;
        s.SetPosition(50);
        s.LoadFromFile(path("long.gb"));
        QCOMPARE(s.Size(), int64_t(100));
        QCOMPARE(s.Position(), int64_t(50)); // kept: inside the new content
        s.LoadFromFile(path("short.gb"));
        QCOMPARE(content(s), QByteArray(10, 'S'));
        QCOMPARE(s.Position(), int64_t(10)); // past the new end: moved to it
    }

    void loadErrorsLeaveTheImageAlone_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing file") << QStringLiteral("missing.gb");
        QTest::newRow("a folder") << QStringLiteral("folder.gb");
        QTest::newRow("unreadable file") << QStringLiteral("secret.gb");
        QTest::newRow("named pipe without a writer") << QStringLiteral("pipe.gb");
        QTest::newRow("link to a device") << QStringLiteral("device.gb");
    }
    void loadErrorsLeaveTheImageAlone()
    {
        QFETCH(QString, name);
        QDir(m_dir.path()).mkdir(QStringLiteral("folder.gb"));
        WriteFile(path("secret.gb"), "secret");
        QFile::setPermissions(path("secret.gb"), QFileDevice::WriteOwner);
        if (!QFile::exists(path("pipe.gb")))
            QCOMPARE(::mkfifo(QFile::encodeName(path("pipe.gb")).constData(), 0600), 0);
        if (!QFileInfo(path("device.gb")).isSymLink())
            QVERIFY(QFile::link(QStringLiteral("/dev/null"), path("device.gb")));

        TMemoryStream s = streamOf("kept");
        s.SetPosition(3);
        QElapsedTimer timer;
        {
            const PipeWatchdog watchdog(path("pipe.gb"));
            timer.start();
            try {
                s.LoadFromFile(path(name));
                QFAIL("load did not fail");
            } catch (const EFOpenError &e) {
                QCOMPARE(e.message(), QStringLiteral("Unable to open file \"%1\"").arg(path(name)));
            }
        }
        QVERIFY2(timer.elapsed() < 1000, "the load waited");
        QCOMPARE(content(s), QByteArray("kept"));
        QCOMPARE(s.Position(), int64_t(3));
    }

    void loadOfAHugeFileIsOutOfMemory()
    {
#ifdef VELQUIN_SANITIZE
        QSKIP("the sanitizer's allocator ends the process on a failed allocation instead of throwing");
#endif
        // A sparse file far larger than any address space.
        const QString huge = QStringLiteral("/dev/shm/velquin-huge-%1.gb").arg(getpid());
        QFile file(huge);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(1) << 50))
            QSKIP("no file system here holds a sparse file of that size");
        file.close();
        TMemoryStream s = streamOf("kept");
        try {
            s.LoadFromFile(huge);
            QFile::remove(huge);
            QFAIL("load did not fail");
        } catch (const EStreamError &e) {
            QFile::remove(huge);
            QCOMPARE(e.message(), QStringLiteral("Out of memory while expanding memory stream"));
        }
        QCOMPARE(content(s), QByteArray("kept"));
    }

    void loadRefusesAFileOverTheLimitUnread()
    {
        // Sparse files: the larger one would take all memory if it were read.
        const QString atLimit = path("limit.gb");
        const QString huge = path("huge.gb");
        for (const auto &[name, size] : {std::pair{atLimit, qint64(4096)}, std::pair{huge, qint64(1) << 40}}) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(size));
        }
        TMemoryStream s = streamOf("kept");
        s.SetPosition(3);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!s.LoadFromFile(huge, 4096));
        QVERIFY(timer.elapsed() < 1000);
        QCOMPARE(content(s), QByteArray("kept"));
        QCOMPARE(s.Position(), int64_t(3));
        QFile::remove(huge);

        QVERIFY(s.LoadFromFile(atLimit, 4096));
        QCOMPARE(content(s), QByteArray(4096, '\0'));
    }

    void saveWritesTheWholeImage()
    {
        const QByteArray rom = MakeRom('R', 4096);
        WriteFile(path("rom.gb"), rom);
        TMemoryStream s;
        s.LoadFromFile(path("rom.gb"));
        s.SetPosition(17);
        s.SaveToFile(path("rom.gb"));
        QCOMPARE(ReadFile(path("rom.gb")), rom);
        QCOMPARE(s.Position(), int64_t(17));

        // Over a longer file the result is exactly as long as the image.
        WriteFile(path("longer.gb"), QByteArray(10000, 'x'));
        s.SaveToFile(path("longer.gb"));
        QCOMPARE(ReadFile(path("longer.gb")), rom);

        // A missing file in an existing folder is created; an empty image
        // gives an empty file.
        TMemoryStream empty;
        empty.SaveToFile(path("new.gb"));
        QVERIFY(QFile::exists(path("new.gb")));
        QCOMPARE(QFileInfo(path("new.gb")).size(), qint64(0));
    }

    void saveKeepsTheFileMode()
    {
        WriteFile(path("mode.gb"), "old");
        ::chmod(QFile::encodeName(path("mode.gb")).constData(), 0640);
        streamOf("new").SaveToFile(path("mode.gb"));
        struct stat st{};
        QCOMPARE(::stat(QFile::encodeName(path("mode.gb")).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0640));
        QCOMPARE(ReadFile(path("mode.gb")), QByteArray("new"));
    }

    void saveRefusedLeavesTheFileWhole_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("read-only file") << QStringLiteral("ro/rom.gb") << true;
        QTest::newRow("folder gone") << QStringLiteral("gone/rom.gb") << false;
        QTest::newRow("new file in a read-only folder") << QStringLiteral("locked/rom.gb") << false;
        QTest::newRow("loop of links") << QStringLiteral("loop/rom.gb") << false;
        // One more link than the system follows: refused, as the system
        // refuses to open it.
        QTest::newRow("chain of 41 links") << QStringLiteral("chain/link41.gb") << false;
    }
    void saveRefusedLeavesTheFileWhole()
    {
        QFETCH(QString, target);
        QFETCH(bool, targetExists);
        const QString folder = path(target.section('/', 0, 0));
        QDir().mkpath(folder);
        const QByteArray old = "old bytes";
        if (target.startsWith("loop/")) {
            QVERIFY(QFile::link(QStringLiteral("other.gb"), path(target)));
            QVERIFY(QFile::link(QStringLiteral("rom.gb"), path("loop/other.gb")));
        } else if (target.startsWith("chain/")) {
            WriteFile(path("chain/rom.gb"), old);
            QCOMPARE(linkChain(folder, QStringLiteral("rom.gb"), 41), path(target));
        } else if (!target.startsWith("locked/")) {
            WriteFile(path(target), old);
        }
        if (target.startsWith("ro/"))
            QFile::setPermissions(path(target), QFileDevice::ReadOwner);
        if (target.startsWith("locked/"))
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (target.startsWith("gone/"))
            QDir(folder).removeRecursively();

        try {
            streamOf("new content").SaveToFile(path(target));
            QFAIL("save did not fail");
        } catch (const EFCreateError &e) {
            QCOMPARE(e.message(), QStringLiteral("Unable to create file \"%1\"").arg(path(target)));
        }
        if (targetExists)
            QCOMPARE(ReadFile(path(target)), old);
        else
            QVERIFY(!QFile::exists(path(target)));
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (target.startsWith("loop/"))
            QCOMPARE(tree(folder), (QStringList{"other.gb", "rom.gb"}));
        if (target.startsWith("chain/")) {
            QStringList entries{"rom.gb"};
            for (int i = 1; i <= 41; ++i)
                entries << QStringLiteral("link%1.gb").arg(i);
            entries.sort();
            QCOMPARE(tree(folder), entries);
            QVERIFY(QFileInfo(path(target)).isSymLink());
            QCOMPARE(ReadFile(path("chain/rom.gb")), old);
        } else {
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), targetExists ? 1 : 0);
        }
    }

    // Saves that meet a folder refusing new files or reading, a full disk, a
    // refused rename, links, attributes, a long name or a file-size limit.
    // Each case works in a folder of its own.
    void saveFaults_data()
    {
        QTest::addColumn<QString>("fileName");  // the file, in the case's folder
        QTest::addColumn<QString>("givenName"); // the path saved to: the file or a link to it
        QTest::addColumn<int>("fault");
        QTest::addColumn<bool>("inPlace");      // rewritten in place: the path names the same file
        QTest::addColumn<QString>("error");     // the EWriteError's message; empty for none
        QTest::newRow("file in a read-only folder")
            << "locked/rom.gb" << "locked/rom.gb" << int(LockedFolder) << true << QString();
        QTest::newRow("link into a read-only folder")
            << "locked/rom.gb" << "rom.gb" << int(LockedFolder) << true << QString();
        QTest::newRow("folder that can be entered but not listed")
            << "hidden/rom.gb" << "hidden/rom.gb" << int(UnlistedFolder) << true << QString();
        QTest::newRow("no free inode") << "rom.gb" << "rom.gb" << int(NoFreeInode) << true << QString();
        QTest::newRow("quota full while writing")
            << "rom.gb" << "rom.gb" << int(QuotaFull) << true << QString();
        QTest::newRow("file mounted over another: rename refused")
            << "rom.gb" << "rom.gb" << int(RenameBusy) << true << QString();
        QTest::newRow("folder sync not supported")
            << "rom.gb" << "rom.gb" << int(FolderSyncUnsupported) << false << QString();
        QTest::newRow("ACL and user attribute")
            << "rom.gb" << "rom.gb" << int(AclAndUserAttribute) << false << QString();
        QTest::newRow("chain of links to a deleted file")
            << "far/rom.gb" << "link.gb" << int(FileDeleted) << false << QString();
        QTest::newRow("chain of exactly 40 links")
            << "rom.gb" << "link40.gb" << int(FortyLinks) << false << QString();
        QTest::newRow("255-byte file name")
            << QString(255, 'n') << QString(255, 'n') << int(NoFault) << false << QString();
        QTest::newRow("file-size limit")
            << "rom.gb" << "rom.gb" << int(FileSizeLimit) << true << QStringLiteral("Stream write error");
        QTest::newRow("hard-linked file: both names see the new bytes")
            << "rom.gb" << "rom.gb" << int(HardLinked) << true << QString();
        QTest::newRow("rename fails with EIO") << "rom.gb" << "rom.gb" << int(RenameIoError) << true
                                               << QStringLiteral("Stream write error");
        QTest::newRow("mode fails with EIO") << "rom.gb" << "rom.gb" << int(ModeIoError) << true
                                             << QStringLiteral("Stream write error");
        QTest::newRow("owner change unsupported, owner already right")
            << "rom.gb" << "rom.gb" << int(OwnerChangeUnsupported) << false << QString();
        QTest::newRow("cut refused, length already right")
            << "rom.gb" << "rom.gb" << int(CutRefusedSameLength) << true << QString();
        QTest::newRow("cut refused, file longer") << "rom.gb" << "rom.gb" << int(CutRefused) << true
                                                  << QStringLiteral("Stream write error");
        QTest::newRow("listing refused, ACL readable")
            << "rom.gb" << "rom.gb" << int(ListingRefused) << true << QString();
        QTest::newRow("new file cannot be named: named temporary file")
            << "rom.gb" << "rom.gb" << int(NameRefused) << false << QString();
        QTest::newRow("folder's default ACL") << "acl/rom.gb" << "acl/rom.gb" << int(InheritedAcl) << false << QString();
        QTest::newRow("folder's default ACL cannot be removed")
            << "acl/rom.gb" << "acl/rom.gb" << int(InheritedAclStays) << true << QString();
        QTest::newRow("link look-up fails with EIO: nothing written, link kept")
            << "rom.gb" << "link.gb" << int(LinkIoError) << true << QStringLiteral("Stream write error");
        // Run as root through its own test entry: another user's folder or
        // file, saved by the unprivileged user.
        QTest::newRow("sticky folder, another user's file")
            << "sticky/rom.gb" << "sticky/rom.gb" << int(StickyFolder) << true << QString();
        QTest::newRow("another user's folder that can be entered but not listed")
            << "other/rom.gb" << "other/rom.gb" << int(OtherUsersUnlistedFolder) << true << QString();
    }
    void saveFaults()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, givenName);
        QFETCH(int, fault);
        QFETCH(bool, inPlace);
        QFETCH(QString, error);
        const bool asOtherUser = fault == StickyFolder || fault == OtherUsersUnlistedFolder;
        if (asOtherUser && geteuid() != 0)
            QSKIP("only root can make another user's file");
        const QString folder = path(QString::fromLatin1(QTest::currentDataTag()));
        const QString file = folder + '/' + fileName;
        const QString given = folder + '/' + givenName;
        const QString fileFolder = QFileInfo(file).path();
        QVERIFY(QDir().mkpath(fileFolder));
        // The old file is longer than the image: a rewrite in place must cut it.
        const QByteArray old = MakeRom('B', fault == CutRefusedSameLength ? 64 * 1024 : 100 * 1024);
        WriteFile(file, old);
        const bool linked = fault == HardLinked || fault == CutRefusedSameLength || fault == CutRefused;
        if (linked)
            QCOMPARE(::link(QFile::encodeName(file).constData(), QFile::encodeName(folder + "/second name.gb").constData()), 0);
        if (fault == FileDeleted) {
            QVERIFY(QFile::link(folder + "/middle.gb", given));
            QVERIFY(QFile::link(QStringLiteral("far/rom.gb"), folder + "/middle.gb"));
        } else if (fault == FortyLinks) {
            QCOMPARE(linkChain(folder, fileName, 40), given);
        } else if (given != file) {
            QVERIFY(QFile::link(file, given));
        }
        const QByteArray fileName8 = QFile::encodeName(file);
        const QByteArray fileFolder8 = QFile::encodeName(fileFolder);
        QByteArray aclBefore;
        if (fault == AclAndUserAttribute || fault == ListingRefused) {
            // Another user may write the file, a third may not even read it.
            const QByteArray acl = AccessAcl({{AclUserObj, 6, AclNoId}, {AclUser, 6, 65533}, {AclUser, 0, 65532},
                             {AclGroupObj, 4, AclNoId}, {AclMask, 6, AclNoId}, {AclOther, 4, AclNoId}});
            if (::setxattr(fileName8.constData(), "system.posix_acl_access", acl.constData(), size_t(acl.size()), 0) != 0 ||
                ::setxattr(fileName8.constData(), "user.velquin", "kept", 4, 0) != 0)
                QSKIP("the file system here keeps no ACL or user attribute");
            aclBefore = Attribute(fileName8, "system.posix_acl_access");
        }
        if (asOtherUser) {
            // The unprivileged user reaches the case's folder; the file is
            // writable for that user.
            QCOMPARE(::chmod(QFile::encodeName(m_dir.path()).constData(), 0711), 0);
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0711), 0);
            QCOMPARE(::chmod(fileName8.constData(), fault == StickyFolder ? 0666 : 0644), 0);
            const uid_t owner = fault == StickyFolder ? 65533 : 65534;
            QCOMPARE(::chown(fileName8.constData(), owner, owner), 0);
            QCOMPARE(::chmod(fileFolder8.constData(), fault == StickyFolder ? 01777 : 0711), 0);
        }
        if (fault == InheritedAcl || fault == InheritedAclStays) {
            // Set after the file was made, so that only a new file gets it.
            const QByteArray acl = AccessAcl({{AclUserObj, 6, AclNoId}, {AclUser, 6, 65533}, {AclGroupObj, 4, AclNoId},
                                              {AclMask, 6, AclNoId}, {AclOther, 4, AclNoId}});
            if (::setxattr(fileFolder8.constData(), "system.posix_acl_default", acl.constData(), size_t(acl.size()), 0) != 0)
                QSKIP("the file system here keeps no ACL");
        }
        const QStringList entries = tree(folder);
        const struct stat before = statOf(file);
        if (fault == LockedFolder)
            QVERIFY(QFile::setPermissions(fileFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        if (fault == UnlistedFolder)
            QCOMPARE(::chmod(fileFolder8.constData(), 0300), 0);
        if (fault == FileDeleted)
            QVERIFY(QFile::remove(file));

        const QByteArray image = MakeRom('R', 64 * 1024);
        TMemoryStream s = streamOf(image);
        s.SetPosition(5);
        const std::map<int, std::pair<SaveStep, int>> injected{
            {NoFreeInode, {SaveStep::CreateNewFile, ENOSPC}},
            {QuotaFull, {SaveStep::WriteNewFile, EDQUOT}},
            {RenameBusy, {SaveStep::Replace, EBUSY}},
            {FolderSyncUnsupported, {SaveStep::SyncFolder, EINVAL}},
            {RenameIoError, {SaveStep::Replace, EIO}},
            {ModeIoError, {SaveStep::GiveMode, EIO}},
            {OwnerChangeUnsupported, {SaveStep::GiveOwner, ENOSYS}},
            {CutRefusedSameLength, {SaveStep::CutInPlace, EPERM}},
            {CutRefused, {SaveStep::CutInPlace, EPERM}},
            {ListingRefused, {SaveStep::ListAttributes, EOPNOTSUPP}},
            {NameRefused, {SaveStep::NameNewFile, ENOENT}},
            {InheritedAclStays, {SaveStep::RemoveInheritedAcl, EPERM}},
            {LinkIoError, {SaveStep::LookUpLink, EIO}},
        };
        const auto injection = injected.find(fault);
        if (injection != injected.end())
            FailStep::set(injection->second.first, injection->second.second);
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        if (fault == FileSizeLimit) {
            rlimit limited = saved;
            limited.rlim_cur = 4096;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        }
        const QString raised = asOtherUser ? saveAsUser(s, given, 65534) : saveReportingErrors(s, given);
        setrlimit(RLIMIT_FSIZE, &saved);
        FailStep::clear();
        ::chmod(fileFolder8.constData(), 0700);

        QCOMPARE(raised, error);
        // A rewrite in place that fails part way leaves what it wrote.
        const QByteArray expected = error.isEmpty()        ? image
                                    : fault == CutRefused ? image + old.mid(image.size())
                                                          : old;
        QCOMPARE(ReadFile(file), expected);
        const struct stat after = statOf(file);
        if (fault != FileDeleted) // a new file may get the deleted one's inode
            QCOMPARE(after.st_ino == before.st_ino, inPlace);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        QCOMPARE(after.st_mode, before.st_mode);
        if (fault == AclAndUserAttribute || fault == ListingRefused) {
            QCOMPARE(Attribute(fileName8, "system.posix_acl_access"), aclBefore);
            QCOMPARE(Attribute(fileName8, "user.velquin"), QByteArray("kept"));
        }
        // No temporary file is left, and a link stays a link.
        QCOMPARE(tree(folder), entries);
        QCOMPARE(QFileInfo(given).isSymLink(), given != file);
        QCOMPARE(content(s), image);
        QCOMPARE(s.Position(), int64_t(5));
    }

    // A save killed before its new file replaces the old one leaves the old
    // file whole and nothing else behind.
    void killedSaveLeavesNothing_data()
    {
        QTest::addColumn<int>("step");
        QTest::newRow("while writing") << int(SaveStep::WriteNewFile);
        QTest::newRow("written, not yet named") << int(SaveStep::NameNewFile);
    }
    void killedSaveLeavesNothing()
    {
        QFETCH(int, step);
        const int probe = ::open(QFile::encodeName(m_dir.path()).constData(), O_TMPFILE | O_WRONLY, 0600);
        if (probe < 0)
            QSKIP("the file system here has no unnamed files");
        ::close(probe);
        const QString folder = path(QStringLiteral("killed"));
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + "/rom.gb";
        const QByteArray old = MakeRom('B', 100 * 1024);
        WriteFile(file, old);
        const pid_t child = fork();
        if (child == 0) {
            static SaveStep killAt;
            killAt = SaveStep(step);
            SetSaveStepHook([](SaveStep at) {
                if (at == killAt)
                    ::raise(SIGKILL);
                return 0;
            });
            try {
                streamOf(MakeRom('R', 64 * 1024)).SaveToFile(file);
            } catch (...) {
            }
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        QCOMPARE(ReadFile(file), old);
        QCOMPARE(tree(folder), QStringList{"rom.gb"});
    }

    // Runs as root through its own test entry: a save by root leaves another
    // user's file that user's, with its mode, set-id bits included.
    void saveKeepsOwnerAndMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("0664") << 0664;
        QTest::newRow("set-id bits") << 06775;
    }
    void saveKeepsOwnerAndMode()
    {
        QFETCH(int, mode);
        if (geteuid() != 0)
            QSKIP("only root can give the file another owner");
        const QString file = path("owned.gb");
        WriteFile(file, "old");
        const QByteArray name = QFile::encodeName(file);
        QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
        QCOMPARE(::chmod(name.constData(), mode_t(mode)), 0);
        const ino_t inode = statOf(file).st_ino;

        streamOf("new").SaveToFile(file);
        const struct stat st = statOf(file);
        QVERIFY(st.st_ino != inode); // replaced, not rewritten
        QCOMPARE(st.st_uid, uid_t(65534));
        QCOMPARE(st.st_gid, gid_t(65534));
        QCOMPARE(st.st_mode & 07777, mode_t(mode));
        QCOMPARE(ReadFile(file), QByteArray("new"));
    }
};

QTEST_GUILESS_MAIN(TestMemoryStream)
#include "tst_memorystream.moc"
