// The in-memory ROM image: positioned reads and writes, load and save with
// every error the user can meet. Runs unprivileged, so that files and
// folders without write permission really refuse writing.
#include "exceptions.h"
#include "fixtures.h"
#include "memorystream.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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
    }
    void loadErrorsLeaveTheImageAlone()
    {
        QFETCH(QString, name);
        QDir(m_dir.path()).mkdir(QStringLiteral("folder.gb"));
        WriteFile(path("secret.gb"), "secret");
        QFile::setPermissions(path("secret.gb"), QFileDevice::WriteOwner);

        TMemoryStream s = streamOf("kept");
        s.SetPosition(3);
        try {
            s.LoadFromFile(path(name));
            QFAIL("load did not fail");
        } catch (const EFOpenError &e) {
            QCOMPARE(e.message(), QStringLiteral("Unable to open file \"%1\"").arg(path(name)));
        }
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
        QTest::newRow("folder not writable") << QStringLiteral("locked/rom.gb") << true;
    }
    void saveRefusedLeavesTheFileWhole()
    {
        QFETCH(QString, target);
        QFETCH(bool, targetExists);
        const QString folder = path(target.section('/', 0, 0));
        QDir().mkpath(folder);
        const QByteArray old = "old bytes";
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

    void writeFailingPartWayLeavesTheFileWhole()
    {
        const QByteArray old = MakeRom('B', 3000);
        WriteFile(path("full.gb"), old);
        // A file size limit makes the disk refuse bytes part way through.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limited = saved;
        limited.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        bool raised = false;
        try {
            streamOf(MakeRom('R', 64 * 1024)).SaveToFile(path("full.gb"));
        } catch (const EWriteError &e) {
            raised = true;
            QCOMPARE(e.message(), QStringLiteral("Stream write error"));
        }
        setrlimit(RLIMIT_FSIZE, &saved);
        QVERIFY(raised);
        QCOMPARE(ReadFile(path("full.gb")), old);
        QCOMPARE(QDir(m_dir.path()).entryList({"full.gb*"}, QDir::Files | QDir::Hidden).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestMemoryStream)
#include "tst_memorystream.moc"
