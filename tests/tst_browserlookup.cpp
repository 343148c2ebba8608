// Finding the web browser: folder order against name order, rundll32 first,
// empty and relative PATH entries, "." and doubled "/" dropped from the name
// found, ".." after a symbolic link kept, both platform conventions, and the
// debug line. Each case builds its folders of small executable scripts.
#include "browserlookup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One PATH convention: the separator between entries and the suffix program files carry. Both
// conventions run on every platform, since the lookup takes them as arguments.
struct Convention
{
    const char *name;
    QChar separator;
    QString suffix;
};

const Convention Conventions[] = {
    {"colon", QLatin1Char(':'), QString()},
    {"semicolon .exe", QLatin1Char(';'), QStringLiteral(".exe")},
};

// Expected when rundll32 is found, and also when nothing is found.
const QString RundllParams = QStringLiteral("url.dll,FileProtocolHandler %s");

// Empty when the file cannot be opened, so a missing log compares like an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A program file at path, with its folders. Not executable when asked.
bool makeProgram(const QString &path, bool executable = true)
{
    // Creates the parent folders first; any failed step returns false, which callers wrap in
    // QVERIFY.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write("#!/bin/sh\nexit 0\n") < 0)
        return false;
    f.close();
    // Readable by all; when executable, the x bits are set for owner, group and others.
    QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    if (executable)
        perms |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    return f.setPermissions(perms);
}

} // namespace

class TestBrowserLookup : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_logDir;
    QString m_logFile;
    QByteArray m_savedPath;
    QString m_savedCurrent;

    // The debug lines of this test program go to a file, named by the
    // variable made of the program file's name.
    static QByteArray logVariable()
    {
        // Example: a first argument ending in tst_browserlookup gives tst_browserlookup_debuglog.
        return QFileInfo(QCoreApplication::arguments().first()).fileName().toLocal8Bit() + "_debuglog";
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_logDir.isValid());
        m_logFile = m_logDir.filePath(QStringLiteral("debug.log"));
        qputenv(logVariable().constData(), QFile::encodeName(m_logFile));
        m_savedPath = qgetenv("PATH");
        // cleanup restores PATH and the current folder after each test function, since
        // realEnvironment changes both.
        m_savedCurrent = QDir::currentPath();
    }
    void cleanup()
    {
        qputenv("PATH", m_savedPath);
        QDir::setCurrent(m_savedCurrent);
    }
    void cleanupTestCase() { qunsetenv(logVariable().constData()); }

    void lookup_data()
    {
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("suffix");
        // Program files to make below a fresh folder, the convention's suffix
        // added; "noexec:" makes one without x bits, a trailing "/" a folder,
        // "name=>folder" a symbolic link to that folder (made, no suffix).
        QTest::addColumn<QStringList>("files");
        // PATH entries: "@x" is the fresh folder's x, anything else is taken
        // as it stands (relative entries, empty entries).
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("current"); // current folder, below the fresh folder
        QTest::addColumn<QString>("expected"); // below the fresh folder, suffix added; empty: none
        QTest::addColumn<QString>("params");

        const QString s = QStringLiteral("%s");
        for (const Convention &c : Conventions) {
            // Names each row after its convention and streams the separator and suffix first, so
            // each row below gives only files, entries, current folder, expected path and params.
            auto row = [&](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(QString::fromLatin1(c.name) + QLatin1String(": ") +
                                                QLatin1String(name)))
                       << c.separator << c.suffix;
            };
            // PATH lists b before a, so b's xdg-open wins over the same name in a.
            row("earlier folder wins") << QStringList{"a/xdg-open", "b/xdg-open"} << QStringList{"@b", "@a"}
                                       << QString() << "b/xdg-open" << s;
            // firefox comes before opera in the name order, so b/firefox wins though a comes first
            // on PATH.
            row("earlier name wins over earlier folder")
                << QStringList{"a/opera", "b/firefox"} << QStringList{"@a", "@b"} << QString() << "b/firefox" << s;
            row("rundll32 wins over any browser")
                << QStringList{"a/xdg-open", "b/rundll32"} << QStringList{"@a", "@b"} << QString() << "b/rundll32"
                << RundllParams;
            row("nothing found") << QStringList{"a/other"} << QStringList{"@a"} << QString() << QString()
                                 << RundllParams;
            row("empty PATH") << QStringList{"firefox"} << QStringList{} << QString() << QString() << RundllParams;
            // An empty entry does not mean the current folder.
            row("empty entries skipped") << QStringList{"xdg-open", "a/firefox"} << QStringList{"", "", "@a", ""}
                                         << QString() << "a/firefox" << s;
            // The relative entry is resolved from the current folder work, so rel/bin/xdg-open
            // directly under the fresh folder is missed and konqueror wins. The leading "./" is
            // dropped from the result, while "rel/.." stays.
            row("relative entries from the current folder")
                << QStringList{"work/rel/bin/konqueror", "rel/bin/xdg-open"}
                << QStringList{"./rel/../rel/bin", "@a"} << "work" << "work/rel/../rel/bin/konqueror" << s;
            row("entry .") << QStringList{"work/xdg-open"} << QStringList{"."} << "work" << "work/xdg-open" << s;
            row("entry ending in a slash") << QStringList{"a/xdg-open"} << QStringList{"@a/"} << QString()
                                           << "a/xdg-open" << s;
            // Dot segments and doubled slashes go: @a/.//b/./c// gives a/b/c/xdg-open.
            row(". segments and doubled slashes") << QStringList{"a/b/c/xdg-open"} << QStringList{"@a/.//b/./c//"}
                                                  << QString() << "a/b/c/xdg-open" << s;
            row("relative entry with doubled slashes") << QStringList{"work/a/b/firefox"}
                                                       << QStringList{"a//./b/."} << "work" << "work/a/b/firefox" << s;
            row("folder with blanks") << QStringList{"my folder/with blanks/galeon"}
                                      << QStringList{"@my folder/with blanks"} << QString()
                                      << "my folder/with blanks/galeon" << s;
            // With the semicolon convention the folder is a/firefox.exe, the very name it must not
            // be taken for.
            row("a folder of that name is not a program")
                << QStringList{"a/firefox/", "b/firefox"} << QStringList{"@a", "@b"} << QString() << "b/firefox"
                << s;
#ifndef Q_OS_WIN
            // rundll32 and firefox in a lack x bits, so both are skipped even though rundll32
            // ranks first.
            row("a file without x bits is not a program")
                << QStringList{"noexec:a/rundll32", "noexec:a/firefox", "b/firefox"} << QStringList{"@a", "@b"}
                << QString() << "b/firefox" << s;
            // "link/.." is the parent of the link's target, not the folder
            // that holds the link.
            row("link/.. entry") << QStringList{"xdg-open", "elsewhere/firefox", "link=>elsewhere/inner"}
                                 << QStringList{"@link/.."} << QString() << "link/../firefox" << s;
            // Dot segments and extra slashes are dropped, but the ".." after the link stays as
            // written.
            row("link/./.. entry") << QStringList{"xdg-open", "elsewhere/firefox", "link=>elsewhere/inner"}
                                   << QStringList{"@link/.//..//"} << QString() << "link/../firefox" << s;
            // The same, from the current folder work, with the link below work.
            row("relative link/.. entry")
                << QStringList{"work/xdg-open", "elsewhere/firefox", "work/link=>elsewhere/inner"}
                << QStringList{"link/.."} << "work" << "work/link/../firefox" << s;
#endif
        }
    }
    void lookup()
    {
        QFETCH(QChar, separator);
        QFETCH(QString, suffix);
        QFETCH(QStringList, files);
        QFETCH(QStringList, entries);
        QFETCH(QString, current);
        QFETCH(QString, expected);
        QFETCH(QString, params);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // file is a copy, so removing the prefix leaves the data row alone.
        for (QString file : files) {
            const qsizetype arrow = file.indexOf(QLatin1String("=>"));
            if (arrow >= 0) {
                // A link row makes its target folder, then the link at the text before "=>", with
                // no suffix added.
                const QString target = dir.filePath(file.mid(arrow + 2));
                QVERIFY(QDir().mkpath(target));
                QVERIFY(QFile::link(target, dir.filePath(file.left(arrow))));
                continue;
            }
            const bool executable = !file.startsWith(QLatin1String("noexec:"));
            if (!executable)
                file.remove(0, 7);
            // A trailing slash makes a folder, suffix added, so it carries the name the lookup
            // searches for.
            if (file.endsWith(QLatin1Char('/')))
                QVERIFY(QDir().mkpath(dir.filePath(file.chopped(1) + suffix)));
            else
                QVERIFY(makeProgram(dir.filePath(file + suffix), executable));
        }
        QStringList folders;
        for (const QString &entry : entries)
            folders << (entry.startsWith(QLatin1Char('@')) ? dir.filePath(entry.mid(1)) : entry);
        const QString currentFolder = dir.filePath(current);
        // Created so relative entries have a real folder to resolve from.
        QVERIFY(QDir().mkpath(currentFolder));

        const BrowserLookup found =
            FindDefaultBrowserIn(QFile::encodeName(folders.join(separator)), separator, suffix, currentFolder);

        // An empty expected value means nothing was found, and the path must be empty.
        QCOMPARE(found.path, expected.isEmpty() ? QString() : dir.filePath(expected + suffix));
        QCOMPARE(found.params, params);
    }

    // Every name in its place: take the winner away, and the next one wins.
    void nameOrder_data()
    {
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("suffix");
        for (const Convention &c : Conventions)
            QTest::newRow(c.name) << c.separator << c.suffix;
    }
    void nameOrder()
    {
        QFETCH(QChar, separator);
        QFETCH(QString, suffix);
        // The full name order, best first.
        const QStringList names{"rundll32", "xdg-open", "htmlview", "firefox", "mozilla", "galeon",
                                "konqueror", "safari", "netscape", "opera", "iexplore"};
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Later names in an earlier folder, so folder order cannot decide.
        for (qsizetype i = 0; i < names.size(); ++i)
            QVERIFY(makeProgram(dir.filePath(QString::number(names.size() - i) + QLatin1Char('/') + names[i] + suffix)));
        QStringList folders;
        for (qsizetype i = 1; i <= names.size(); ++i)
            folders << dir.filePath(QString::number(i));
        const QByteArray pathVariable = QFile::encodeName(folders.join(separator));

        // Each round removes the winner, so the next name must win even though every name after it
        // sits in an earlier folder. Only round 0, rundll32, gives RundllParams.
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString winner = dir.filePath(QString::number(names.size() - i) + QLatin1Char('/') + names[i] + suffix);
            const BrowserLookup found = FindDefaultBrowserIn(pathVariable, separator, suffix, dir.path());
            QCOMPARE(found.path, winner);
            QCOMPARE(found.params, i == 0 ? RundllParams : QStringLiteral("%s"));
            QVERIFY(QFile::remove(winner));
        }
        // With all eleven removed the path is empty, and the params fall back to RundllParams.
        const BrowserLookup none = FindDefaultBrowserIn(pathVariable, separator, suffix, dir.path());
        QCOMPARE(none.path, QString());
        QCOMPARE(none.params, RundllParams);
    }

    void debugLine_data()
    {
        QTest::addColumn<QString>("program"); // made in the folder on PATH; empty: none
        QTest::addColumn<QString>("line");    // "{dir}" stands for that folder
        QTest::newRow("found") << QStringLiteral("firefox")
                               << QStringLiteral("THTMLBrowserHelpViewer.FindDefaultBrowser Browser={dir}/firefox Params=%s");
        QTest::newRow("none") << QString()
                              << QStringLiteral("THTMLBrowserHelpViewer.FindDefaultBrowser Browser= "
                                                "Params=url.dll,FileProtocolHandler %s");
    }
    void debugLine()
    {
        QFETCH(QString, program);
        QFETCH(QString, line);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (!program.isEmpty())
            QVERIFY(makeProgram(dir.filePath(program)));
        // Removed first, so the log holds only what the single lookup below writes.
        QFile::remove(m_logFile);

        FindDefaultBrowserIn(QFile::encodeName(dir.path()), QLatin1Char(':'), QString(), dir.path());

        // The whole file must be exactly that line and its newline, so one lookup writes one debug
        // line.
        QCOMPARE(readAll(m_logFile), line.replace(QLatin1String("{dir}"), dir.path()).toUtf8() + '\n');
    }

    // This program's PATH and current folder, with this platform's convention.
    void realEnvironment()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(makeProgram(dir.filePath(QStringLiteral("rel/xdg-open"))));
        QVERIFY(makeProgram(dir.filePath(QStringLiteral("abs/firefox"))));
        QVERIFY(QDir::setCurrent(dir.path()));
        // rel is relative and comes first, so it is resolved from the current folder set above;
        // its xdg-open outranks firefox in abs.
        qputenv("PATH", "rel:" + QFile::encodeName(dir.filePath(QStringLiteral("abs"))));

        // Both outputs start as "stale" to show that each call overwrites them.
        QString path = QStringLiteral("stale");
        QString params = QStringLiteral("stale");
        FindDefaultBrowser(path, params);
        QCOMPARE(path, QDir::current().filePath(QStringLiteral("rel/xdg-open")));
        QCOMPARE(params, QStringLiteral("%s"));

        // An empty PATH clears the path and gives the rundll32 params, overwriting the first
        // call's results.
        qputenv("PATH", "");
        FindDefaultBrowser(path, params);
        QCOMPARE(path, QString());
        QCOMPARE(params, RundllParams);
    }
};

QTEST_GUILESS_MAIN(TestBrowserLookup)
#include "tst_browserlookup.moc"
