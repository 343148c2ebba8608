// Starting a program detached: how the parameters are split, that the
// program's path is used as it is and the program gets its parameters whole
// and literally (no shell), that the call neither waits nor leaves a child
// behind, that the program gets the default handling of the signals this one
// ignores, and the error numbers of refused starts. The started program is a
// shell script at a path with blanks; it waits for a "go" file, so the test
// decides when it may finish.
#include "exceptions.h"
#include "processstart.h"
#include "writesignals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Records the current folder, its process and session ids, the mask of the
// signals it ignores (hexadecimal, bit n-1 for signal n) and its arguments,
// one a line, in $VELQUIN_TEST_OUT once $VELQUIN_TEST_GO exists (it gives up
// after 30 s).
const QByteArray FakeBrowser = R"(#!/bin/sh
i=0
while [ ! -e "$VELQUIN_TEST_GO" ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i + 1)); done
session=$(sed 's/.*) //' "/proc/$$/stat" | cut -d' ' -f4)
ignored=$(sed -n 's/^SigIgn:[[:space:]]*//p' "/proc/$$/status")
{ pwd -P; echo $$; echo "$session"; echo "$ignored"; for a in "$@"; do printf '%s\n' "$a"; done; } > "$VELQUIN_TEST_OUT.part"
mv "$VELQUIN_TEST_OUT.part" "$VELQUIN_TEST_OUT"
)";

bool writeFile(const QString &path, const QByteArray &bytes, QFile::Permissions perms)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    return f.setPermissions(perms);
}

const QFile::Permissions Executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
const QFile::Permissions NotExecutable = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;

// True when this process has no child at all, running or ended.
bool hasNoChild()
{
    return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

// True once the process is gone or has ended (a zombie, whoever its parent).
bool hasEnded(const QString &pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || text.mid(close + 2, 1) == "Z";
}

} // namespace

class TestProcessStart : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_browser; // the fake browser, at a path with blanks
    QString m_current; // the current folder while the tests run
    QString m_savedCurrent;
    int m_run = 0;

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString expand(QString s) const { return s.replace(QLatin1String("{dir}"), m_dir.path()); }

    // Fresh go and output files for one start.
    void prepareRun(QString &go, QString &out)
    {
        ++m_run;
        go = path(QStringLiteral("go%1").arg(m_run));
        out = path(QStringLiteral("out%1").arg(m_run));
        qputenv("VELQUIN_TEST_GO", QFile::encodeName(go));
        qputenv("VELQUIN_TEST_OUT", QFile::encodeName(out));
    }
    static void touch(const QString &file)
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The fake browser's record: folder, process id, session id, ignored
    // signals, then the arguments.
    static QStringList readRecord(const QString &out)
    {
        QFile f(out);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir().mkpath(path(QStringLiteral("my programs"))));
        m_browser = path(QStringLiteral("my programs/fake browser"));
        QVERIFY(writeFile(m_browser, FakeBrowser, Executable));
        // What a path split at its first quotation mark would run instead.
        QVERIFY(QFile::link(QStringLiteral("/bin/sh"), path(QStringLiteral("sh"))));
        QVERIFY(QDir().mkpath(path(QStringLiteral("current folder"))));
        m_savedCurrent = QDir::currentPath();
        QVERIFY(QDir::setCurrent(path(QStringLiteral("current folder"))));
        m_current = QDir::currentPath();
        QVERIFY(hasNoChild());
    }
    void cleanup()
    {
        QFile::remove(path(QStringLiteral("pwned")));
        QFile::remove(QDir(m_current).filePath(QStringLiteral("pwned")));
    }
    void cleanupTestCase()
    {
        QDir::setCurrent(m_savedCurrent);
        qunsetenv("VELQUIN_TEST_GO");
        qunsetenv("VELQUIN_TEST_OUT");
    }

    void splitParameters_data()
    {
        QTest::addColumn<QString>("params");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("plain") << "url.dll,FileProtocolHandler https://x"
                               << QStringList{"url.dll,FileProtocolHandler", "https://x"};
        QTest::newRow("runs of blanks and tabs") << QString::fromLatin1("  a \t b  ") << QStringList{"a", "b"};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("blanks only") << "  " << QStringList{};
        QTest::newRow("quoted parameter") << R"("a b" c)" << QStringList{"a b", "c"};
        QTest::newRow("quotes inside a parameter") << R"(a"b c"d)" << QStringList{"ab cd"};
        QTest::newRow("empty parameter") << R"("" x)" << QStringList{"", "x"};
        QTest::newRow("doubled quote inside quotes") << R"("a""b" c)" << QStringList{"a\"b", "c"};
        QTest::newRow("backslashes not before a quote") << R"(a\\b\ c\)" << QStringList{R"(a\\b\)", R"(c\)"};
        QTest::newRow("escaped quote") << R"(\"x\")" << QStringList{"\"x\""};
        QTest::newRow("even backslashes before a quote") << R"(a\\\\"b c")" << QStringList{R"(a\\b c)"};
        QTest::newRow("odd backslashes before a quote") << R"(a\\\"b c)" << QStringList{R"(a\"b)", "c"};
    }
    void splitParameters()
    {
        QFETCH(QString, params);
        QFETCH(QStringList, expected);
        QCOMPARE(SplitWindowsParameters(params), expected);
    }

    void start_data()
    {
        // The folder below the temporary one that holds the fake browser.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("params"); // "{dir}" stands for the temporary folder
        QTest::addColumn<QStringList>("expected");
        const QString programs = QStringLiteral("my programs");
        QTest::newRow("browser address")
            << programs << "url.dll,FileProtocolHandler https://example.org/a%20b?x=1&y=2"
            << QStringList{"url.dll,FileProtocolHandler", "https://example.org/a%20b?x=1&y=2"};
        QTest::newRow("quoted parameter with blanks")
            << programs << R"("one two"  three)" << QStringList{"one two", "three"};
        QTest::newRow("shell metacharacters stay literal")
            << programs
            << "; touch {dir}/pwned && touch {dir}/pwned|$(touch {dir}/pwned)`touch {dir}/pwned` >{dir}/pwned"
            << QStringList{";", "touch", "{dir}/pwned", "&&", "touch",
                           "{dir}/pwned|$(touch", "{dir}/pwned)`touch", "{dir}/pwned`", ">{dir}/pwned"};
        QTest::newRow("quoted shell command stays one argument")
            << programs << R"("; touch {dir}/pwned" '$(touch {dir}/pwned)')"
            << QStringList{"; touch {dir}/pwned", "'$(touch", "{dir}/pwned)'"};
        // The path is not split: the program in it runs, not "{dir}/sh".
        QTest::newRow("quotes and blanks in the program's path")
            << R"(sh" -c "touch pwned" "x)" << "https://x" << QStringList{"https://x"};
    }
    void start()
    {
        QFETCH(QString, folder);
        QFETCH(QString, params);
        QFETCH(QStringList, expected);
        QString go, out;
        prepareRun(go, out);
        const QString program = path(folder + QLatin1String("/fake browser"));
        QVERIFY(QDir().mkpath(path(folder)));
        QVERIFY(QFile::exists(program) || QFile::copy(m_browser, program));

        StartProcessDetached(program, expand(params));

        // Returned while the program still waits, and it is no child of ours.
        QVERIFY(!QFileInfo::exists(out));
        QVERIFY(hasNoChild());
        touch(go);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(out), 20000);
        const QStringList record = readRecord(out);
        QCOMPARE(record.size(), expected.size() + 4);
        QCOMPARE(record[0], m_current);
        // A session of its own: it does not end with our terminal.
        QVERIFY(record[2].toInt() != ::getsid(0));
        QStringList arguments = record.mid(4);
        for (QString &e : expected)
            e = expand(e);
        QCOMPARE(arguments, expected);

        QTRY_VERIFY(hasEnded(record[1]));
        QVERIFY(hasNoChild());
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("pwned"))));
        QVERIFY(!QFileInfo::exists(QDir(m_current).filePath(QStringLiteral("pwned"))));
    }

    // Started from a short-lived program, it goes on after that one ended.
    void outlivesItsStarter()
    {
        QString go, out;
        prepareRun(go, out);
        QProcess starter;
        starter.start(QStringLiteral(PLATFORM_HELPER), {QStringLiteral("start"), m_browser, QStringLiteral("after")});
        QVERIFY(starter.waitForFinished());
        QCOMPARE(starter.readAllStandardError(), QByteArray());
        QCOMPARE(starter.exitStatus(), QProcess::NormalExit);
        QCOMPARE(starter.exitCode(), 0);
        QVERIFY(!QFileInfo::exists(out));

        touch(go);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(out), 20000);
        const QStringList record = readRecord(out);
        QCOMPARE(record.mid(4), QStringList{QStringLiteral("after")});
    }

    // This program ignores SIGPIPE and SIGXFSZ; the started one must not, or
    // its scripts would run on after their reader has gone.
    void programGetsDefaultSignalHandling()
    {
        struct sigaction pipeBefore, sizeBefore;
        QCOMPARE(::sigaction(SIGPIPE, nullptr, &pipeBefore), 0);
        QCOMPARE(::sigaction(SIGXFSZ, nullptr, &sizeBefore), 0);
        const auto restore = qScopeGuard([&] {
            ::sigaction(SIGPIPE, &pipeBefore, nullptr);
            ::sigaction(SIGXFSZ, &sizeBefore, nullptr);
        });
        IgnoreFailedWriteSignals();
        struct sigaction now;
        QCOMPARE(::sigaction(SIGPIPE, nullptr, &now), 0);
        QVERIFY(now.sa_handler == SIG_IGN);
        QCOMPARE(::sigaction(SIGXFSZ, nullptr, &now), 0);
        QVERIFY(now.sa_handler == SIG_IGN);

        QString go, out;
        prepareRun(go, out);
        StartProcessDetached(m_browser, QStringLiteral("https://x"));
        touch(go);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(out), 20000);
        const QStringList record = readRecord(out);
        QCOMPARE(record.size(), 5);
        bool ok = false;
        const qulonglong ignored = record[3].toULongLong(&ok, 16);
        QVERIFY2(ok, qPrintable(record[3]));
        QCOMPARE(ignored & (1ull << (SIGPIPE - 1)), 0ull);
        QCOMPARE(ignored & (1ull << (SIGXFSZ - 1)), 0ull);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("program"); // "{dir}" stands for the temporary folder
        QTest::addColumn<QString>("params");
        QTest::addColumn<int>("error");
        QTest::newRow("empty path") << "" << "url.dll,FileProtocolHandler https://x" << ENOENT;
        QTest::newRow("missing file") << "{dir}/my programs/no such browser" << "https://x" << ENOENT;
        QTest::newRow("bare name is not looked up in PATH") << "sh" << R"(-c "touch {dir}/pwned")" << ENOENT;
        QTest::newRow("no x bits") << "{dir}/not executable" << "https://x" << EACCES;
        QTest::newRow("a folder") << "{dir}/my programs" << "https://x" << EACCES;
        QTest::newRow("no interpreter line, no shell fall-back") << "{dir}/no interpreter" << "https://x" << ENOEXEC;
        QTest::newRow("percent signs in the message") << "" << "https://x/a%20b%1%2" << ENOENT;
        // The message shows the path as it is, quotation marks and all.
        QTest::newRow("quotation mark in the path") << "{dir}/no\" such" << "https://x" << ENOENT;
    }
    void refused()
    {
        QFETCH(QString, program);
        QFETCH(QString, params);
        QFETCH(int, error);
        QVERIFY(writeFile(path(QStringLiteral("not executable")), FakeBrowser, NotExecutable));
        QVERIFY(writeFile(path(QStringLiteral("no interpreter")), "touch \"$0.ran\"\n", Executable));
        program = expand(program);
        params = expand(params);

        try {
            StartProcessDetached(program, params);
            QFAIL("started");
        } catch (const EProcess &e) {
            QCOMPARE(e.message(), QLatin1String("Failed to execute \"") + program + QLatin1String("\" ") + params +
                                      QLatin1String(" : ") + QString::number(error));
        }
        QVERIFY(hasNoChild());
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("pwned"))));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("no interpreter.ran"))));
    }
};

QTEST_GUILESS_MAIN(TestProcessStart)
#include "tst_processstart.moc"
