// The in-memory ROM image: positioned reads and writes, load and save with
// every error the user can meet. Runs unprivileged, so that files and
// folders without write permission really refuse writing.
#include "exceptions.h"
#include "fixtures.h"
#include "memorystream.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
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
    void initTestCase() { QVERIFY(m_dir.isValid()); }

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
    }
    void saveRefusedLeavesTheFileWhole()
    {
        QFETCH(QString, target);
        QFETCH(bool, targetExists);
        const QString folder = path(target.section('/', 0, 0));
        QDir().mkpath(folder);
        const QByteArray old = "old bytes";
        if (!target.startsWith("locked/"))
            WriteFile(path(target), old);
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
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), targetExists ? 1 : 0);
    }

    // Saves that meet a folder refusing new files, a link, a long name or a
    // file-size limit. Each case works in a folder of its own.
    void saveFaults_data()
    {
        QTest::addColumn<QString>("fileName");  // the file, in the case's folder
        QTest::addColumn<QString>("givenName"); // the path saved to: the file or a link to it
        QTest::addColumn<bool>("locked");       // the file's folder refuses new files
        QTest::addColumn<bool>("sizeLimit");    // files may not grow as large as the image
        QTest::addColumn<bool>("sameFile");     // the path names the same file afterwards
        QTest::addColumn<QString>("error");     // the EWriteError's message; empty for none
        QTest::newRow("file in a read-only folder, rewritten in place")
            << "locked/rom.gb" << "locked/rom.gb" << true << false << true << QString();
        QTest::newRow("link into a read-only folder")
            << "locked/rom.gb" << "rom.gb" << true << false << true << QString();
        QTest::newRow("255-byte file name")
            << QString(255, 'n') << QString(255, 'n') << false << false << false << QString();
        QTest::newRow("file-size limit")
            << "rom.gb" << "rom.gb" << false << true << true << QStringLiteral("Stream write error");
    }
    void saveFaults()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, givenName);
        QFETCH(bool, locked);
        QFETCH(bool, sizeLimit);
        QFETCH(bool, sameFile);
        QFETCH(QString, error);
        const QString folder = path(QString::fromLatin1(QTest::currentDataTag()));
        const QString file = folder + '/' + fileName;
        const QString given = folder + '/' + givenName;
        const QString fileFolder = QFileInfo(file).path();
        QVERIFY(QDir().mkpath(fileFolder));
        // The old file is longer than the image: a rewrite in place must cut it.
        const QByteArray old = MakeRom('B', 100 * 1024);
        WriteFile(file, old);
        if (given != file)
            QVERIFY(QFile::link(file, given));
        if (locked)
            QVERIFY(QFile::setPermissions(fileFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const QStringList entries = tree(folder);
        const ino_t inode = statOf(file).st_ino;

        const QByteArray image = MakeRom('R', 64 * 1024);
        TMemoryStream s = streamOf(image);
        s.SetPosition(5);
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        if (sizeLimit) {
            // The signal keeps its default action, which ends the program,
            // so the save itself must keep it from being delivered.
            struct sigaction action{};
            sigaction(SIGXFSZ, nullptr, &action);
            QVERIFY(action.sa_handler != SIG_IGN);
            rlimit limited = saved;
            limited.rlim_cur = 4096;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        }
        QString raised;
        try {
            s.SaveToFile(given);
        } catch (const EWriteError &e) {
            raised = e.message();
        } catch (const EStreamError &e) {
            raised = QStringLiteral("another error: ") + e.message();
        }
        setrlimit(RLIMIT_FSIZE, &saved);
        QFile::setPermissions(fileFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        QCOMPARE(raised, error);
        QCOMPARE(ReadFile(file), error.isEmpty() ? image : old);
        QCOMPARE(statOf(file).st_ino == inode, sameFile);
        // No temporary file is left, and a link stays a link.
        QCOMPARE(tree(folder), entries);
        QCOMPARE(QFileInfo(given).isSymLink(), given != file);
        QCOMPARE(content(s), image);
        QCOMPARE(s.Position(), int64_t(5));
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
