// Debug lines: which destination wins, appending and creating the file, the
// fall-back to standard output and dropping the line when that is closed or
// a destination cannot take it (without waiting or being killed for it),
// and whole lines to a terminal that is read.
// In-process cases pass the command line explicitly; the child-process cases
// run platformhelper with a real application object and captured output.
#include "debugoutput.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// "Grüße aus Velquin" as UTF-8, the line platformhelper writes.
const QByteArray HelperLine = "Gr\xc3\xbc\xc3\x9f" "e aus Velquin\n";

// How long a child may take: one that waits for its debug output fails
// the test instead of hanging it.
const int ChildWait = 10000;

// What keeps a destination from taking the line.
enum Fault {
    ReaderGone,     // standard output is a pipe whose read end is closed
    FullPipe,       // standard output is a full pipe whose reader never reads
    OnePageFree,    // the same with one page free, and a line of three pages
    SilentTerminal, // standard output is a terminal whose other side never reads
    PausedTerminal, // standard output is a terminal paused with Ctrl+S
    OverSizeLimit,  // the log is already larger than the file-size limit
    FullFifo,       // the log is a FIFO whose buffer is full
};

// What platformhelper debuglines writes.
QByteArray helperLines(int count, int length)
{
    QByteArray lines;
    for (int i = 0; i < count; ++i)
        lines += QByteArray::number(i).rightJustified(6, '0') + ' ' + QByteArray(qMax(0, length - 7), char('a' + i % 26)) + '\n';
    return lines;
}

// A pseudo-terminal: the program's side (slave) and the side a terminal
// window reads (master, read without waiting). Neither is inherited; the
// slave is not the test's controlling terminal.
struct Terminal
{
    int master = -1;
    int slave = -1;
    bool open()
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master == -1 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            return false;
        slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
        return slave != -1 && ::fcntl(master, F_SETFL, O_NONBLOCK) == 0;
    }
    // Whether a write on the program's side would find room now.
    bool hasRoom() const
    {
        pollfd ready{slave, POLLOUT, 0};
        return ::poll(&ready, 1, 0) == 1 && (ready.revents & POLLOUT);
    }
    // Standard output's open file is shared with the shell: the program
    // must leave it blocking.
    bool slaveBlocking() const { return !(::fcntl(slave, F_GETFL) & O_NONBLOCK); }
    ~Terminal()
    {
        for (const int fd : {slave, master})
            if (fd != -1)
                ::close(fd);
    }
};

// What a terminal shows for lines: each "\n" comes out as "\r\n".
QByteArray asShown(QByteArray lines)
{
    return lines.replace("\n", "\r\n");
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fills a pipe or FIFO through a descriptor opened without waiting: whole
// pages first, then single bytes into what is left. Returns what went in.
QByteArray fill(int writer)
{
    QByteArray filled;
    const QByteArray page(4096, 'f');
    for (qsizetype chunk = page.size(); chunk > 0;) {
        const ssize_t written = ::write(writer, page.constData(), size_t(chunk));
        if (written > 0)
            filled += page.left(written);
        else if (written == -1 && errno == EAGAIN)
            chunk = chunk > 1 ? 1 : 0;
        else
            break;
    }
    return filled;
}

// Everything a reader opened without waiting can read now.
QByteArray drain(int reader)
{
    QByteArray content;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(reader, buffer, sizeof buffer)) > 0)
        content.append(buffer, got);
    return content;
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(f.errorString()));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

class TestDebugOutput : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Substitutes the temporary folder for "{dir}".
    QString expand(QString s) const { return s.replace(QLatin1String("{dir}"), m_dir.path()); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QCOMPARE(::mkfifo(QFile::encodeName(path("no reader.fifo")).constData(), 0600), 0);
    }
    void cleanup()
    {
        qunsetenv("velquin_debuglog");
        QFile::remove(path("option.log"));
        QFile::remove(path("variable.log"));
        QFile::remove(path("full.log"));
        QFile::remove(path("full.fifo"));
    }

    void fileDestination_data()
    {
        QTest::addColumn<QString>("option");        // argument given after the program file, if any
        QTest::addColumn<bool>("setVariable");      // velquin_debuglog names variable.log
        QTest::addColumn<QByteArray>("earlier");    // content of both files beforehand; null: missing
        QTest::addColumn<QByteArray>("optionFile"); // option.log afterwards; null: missing
        QTest::addColumn<QByteArray>("variableFile");

        const QByteArray line = "Gr\xc3\xbc\xc3\x9f" "e aus Velquin\n";
        const QString option = QStringLiteral("--debug-log={dir}/option.log");
        QTest::newRow("option: file created") << option << false << QByteArray() << line << QByteArray();
        QTest::newRow("variable: file created") << QString() << true << QByteArray() << QByteArray() << line;
        QTest::newRow("option wins over the variable") << option << true << QByteArray() << line << QByteArray();
        QTest::newRow("option: line appended")
            << option << false << QByteArray("earlier\n") << QByteArray("earlier\n" + line) << QByteArray("earlier\n");
        QTest::newRow("variable: line appended")
            << QString() << true << QByteArray("earlier\n") << QByteArray("earlier\n") << QByteArray("earlier\n" + line);
        QTest::newRow("empty option value names no file")
            << QStringLiteral("--debug-log=") << true << QByteArray() << QByteArray() << line;
        QTest::newRow("option among other arguments")
            << QStringLiteral("--other --debug-log={dir}/option.log") << true << QByteArray() << line << QByteArray();
    }
    void fileDestination()
    {
        QFETCH(QString, option);
        QFETCH(bool, setVariable);
        QFETCH(QByteArray, earlier);
        QFETCH(QByteArray, optionFile);
        QFETCH(QByteArray, variableFile);

        if (!earlier.isNull()) {
            writeAll(path("option.log"), earlier);
            writeAll(path("variable.log"), earlier);
        }
        if (setVariable)
            qputenv("velquin_debuglog", QFile::encodeName(path("variable.log")));
        // The variable is named after the program file's name, not its folder.
        QStringList arguments{QStringLiteral("/opt/some folder/velquin")};
        if (!option.isEmpty())
            arguments << expand(option).split(QLatin1Char(' '));

        DebugLnWithArguments(arguments, {QStringLiteral(u"Gr\u00fc\u00dfe "), QString(), QStringLiteral("aus "),
                                         QStringLiteral("Velquin")});

        QCOMPARE(readAll(path("option.log")), optionFile);
        QCOMPARE(QFileInfo::exists(path("option.log")), !optionFile.isNull());
        QCOMPARE(readAll(path("variable.log")), variableFile);
        QCOMPARE(QFileInfo::exists(path("variable.log")), !variableFile.isNull());
    }

    // Only a Windows program file loses its extension.
    void variableNameKeepsTheWholeFileName()
    {
        qputenv("velquin.AppImage_debuglog", QFile::encodeName(path("variable.log")));
        qputenv("velquin_debuglog", QFile::encodeName(path("option.log")));
        DebugLnWithArguments({QStringLiteral("/opt/velquin.AppImage")}, {QStringLiteral("line")});
        qunsetenv("velquin.AppImage_debuglog");
        QCOMPARE(readAll(path("variable.log")), QByteArray("line\n"));
        QVERIFY(!QFileInfo::exists(path("option.log")));
    }

    // The real command line and program file, and standard output.
    void childDestination_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("variable"); // value of platformhelper_debuglog; empty: unset
        QTest::addColumn<QByteArray>("standardOutput");
        QTest::addColumn<QString>("logFile"); // the file that gets the line; empty: none

        QTest::newRow("nothing named: standard output") << QString() << QString() << HelperLine << QString();
        QTest::newRow("option") << QStringLiteral("--debug-log={dir}/child option.log") << QString()
                                << QByteArray() << QStringLiteral("{dir}/child option.log");
        QTest::newRow("variable named after the program file")
            << QString() << QStringLiteral("{dir}/child variable.log") << QByteArray()
            << QStringLiteral("{dir}/child variable.log");
        QTest::newRow("option's folder missing: standard output")
            << QStringLiteral("--debug-log={dir}/missing/child.log") << QStringLiteral("{dir}/child variable.log")
            << HelperLine << QString();
        QTest::newRow("variable's folder missing: standard output")
            << QString() << QStringLiteral("{dir}/missing/child.log") << HelperLine << QString();
        // Opening it for writing would wait for a reader for good.
        QTest::newRow("option names a FIFO with no reader: standard output")
            << QStringLiteral("--debug-log={dir}/no reader.fifo") << QString() << HelperLine << QString();
    }
    void childDestination()
    {
        QFETCH(QString, option);
        QFETCH(QString, variable);
        QFETCH(QByteArray, standardOutput);
        QFETCH(QString, logFile);

        const QString variableName = QFileInfo(QStringLiteral(PLATFORM_HELPER)).fileName() + QLatin1String("_debuglog");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(variableName);
        if (!variable.isEmpty())
            env.insert(variableName, expand(variable));
        QStringList arguments{QStringLiteral("debugln")};
        if (!option.isEmpty())
            arguments << expand(option);

        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QStringLiteral(PLATFORM_HELPER), arguments);
        QVERIFY(child.waitForFinished(ChildWait));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(child.readAllStandardOutput(), standardOutput);

        if (!logFile.isEmpty()) {
            QCOMPARE(readAll(expand(logFile)), HelperLine);
            QVERIFY(QFile::remove(expand(logFile)));
        }
        QVERIFY(!QFileInfo::exists(path("missing")));
        QVERIFY(!QFileInfo::exists(path("child variable.log")));
    }

    void closedStandardOutputDropsTheLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("with an application object") << QStringList{"debugln"};
        QTest::newRow("a file opened later takes descriptor 1") << QStringList{"debugln-open", "{dir}/taker"};
    }
    void closedStandardOutputDropsTheLine()
    {
        QFETCH(QStringList, arguments);
        for (QString &a : arguments)
            a = expand(a);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QFileInfo(QStringLiteral(PLATFORM_HELPER)).fileName() + QLatin1String("_debuglog"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setChildProcessModifier([] { ::close(1); });
        child.start(QStringLiteral(PLATFORM_HELPER), arguments);
        QVERIFY(child.waitForFinished());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(child.readAllStandardOutput(), QByteArray());
        QCOMPARE(child.readAllStandardError(), QByteArray());
        QCOMPARE(readAll(path("taker")), QByteArray());
    }

    // A destination that cannot take the line drops it: the child neither
    // waits for it nor is killed for it (SIGPIPE, SIGXFSZ), and ends at once.
    void unwritableDestinationDropsTheLine_data()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("standard output: a pipe whose reader has gone") << int(ReaderGone);
        QTest::newRow("standard output: a full pipe whose reader never reads") << int(FullPipe);
        QTest::newRow("standard output: a pipe with one page free, a line of three pages") << int(OnePageFree);
        QTest::newRow("standard output: a terminal never read, 100 KB of lines") << int(SilentTerminal);
        QTest::newRow("standard output: a terminal paused with Ctrl+S") << int(PausedTerminal);
        QTest::newRow("log over the file-size limit") << int(OverSizeLimit);
        QTest::newRow("log a full FIFO") << int(FullFifo);
    }
    void unwritableDestinationDropsTheLine()
    {
        QFETCH(int, fault);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QFileInfo(QStringLiteral(PLATFORM_HELPER)).fileName() + QLatin1String("_debuglog"));
        QStringList arguments{QStringLiteral("debugln")};
        QProcess child;
        child.setProcessEnvironment(env);

        const QByteArray earlier(2048, 'e');
        QByteArray filled;
        QByteArray expected; // what the full pipe or FIFO holds afterwards, after what filled it
        Terminal terminal;
        int reader = -1;
        int writer = -1; // the full pipe's write end, until the child has ended
        const auto closeEnds = qScopeGuard([&reader, &writer] {
            for (const int fd : {reader, writer})
                if (fd != -1)
                    ::close(fd);
        });
        switch (fault) {
        case ReaderGone:
            // Made in the child, the pipe's read end is open nowhere else.
            child.setChildProcessModifier([] {
                int ends[2];
                if (::pipe(ends) == 0) {
                    ::dup2(ends[1], 1);
                    ::close(ends[0]);
                    ::close(ends[1]);
                }
            });
            break;
        case FullPipe:
        case OnePageFree: {
            // Filled without waiting, then handed over as a blocking
            // descriptor, as a shell hands its pipes; the test holds the
            // read end and reads only once the child has ended.
            int ends[2];
            QCOMPARE(::pipe2(ends, O_CLOEXEC), 0);
            reader = ends[0];
            writer = ends[1];
            QCOMPARE(::fcntl(writer, F_SETFL, O_NONBLOCK), 0);
            filled = fill(writer);
            QCOMPARE(::fcntl(writer, F_SETFL, 0), 0);
            QCOMPARE(::fcntl(reader, F_SETFL, O_NONBLOCK), 0);
            if (fault == OnePageFree) {
                // Reading one page out frees one of the pipe's pages. A
                // write larger than that room would take the page and then
                // wait for the rest; the program writes at most PIPE_BUF
                // bytes at a time and drops what no longer fits.
                const long page = ::sysconf(_SC_PAGESIZE);
                QByteArray out(page, '\0');
                QCOMPARE(::read(reader, out.data(), size_t(page)), ssize_t(page));
                filled.remove(0, page);
                const QByteArray line = helperLines(1, 3 * PIPE_BUF - 1);
                arguments = QStringList{"debuglines", "1", QString::number(line.size() - 1)};
                expected = line.left(PIPE_BUF);
            }
            child.setChildProcessModifier([writer] { ::dup2(writer, 1); });
            QVERIFY(!filled.isEmpty());
            break;
        }
        case SilentTerminal:
        case PausedTerminal: {
            QVERIFY(terminal.open());
            if (fault == SilentTerminal) {
                // Far more than the terminal holds: a terminal reports room
                // while it has any, and a write larger than that room
                // would wait for a reader.
                arguments = QStringList{"debuglines", "100", "1023"};
            } else {
                QCOMPARE(::write(terminal.master, "\x13", 1), ssize_t(1));
                QTRY_VERIFY(!terminal.hasRoom());
            }
            child.setChildProcessModifier([slave = terminal.slave] { ::dup2(slave, 1); });
            break;
        }
        case OverSizeLimit:
            writeAll(path("full.log"), earlier);
            arguments << QLatin1String("--debug-log=") + path("full.log");
            child.setChildProcessModifier([] {
                rlimit limit;
                ::getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = 1024;
                ::setrlimit(RLIMIT_FSIZE, &limit);
            });
            break;
        case FullFifo: {
            const QByteArray fifo = QFile::encodeName(path("full.fifo"));
            QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
            reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
            QVERIFY(reader != -1);
            const int fifoWriter = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
            QVERIFY(fifoWriter != -1);
            filled = fill(fifoWriter);
            ::close(fifoWriter);
            QVERIFY(!filled.isEmpty());
            arguments << QLatin1String("--debug-log=") + path("full.fifo");
            break;
        }
        }

        child.start(QStringLiteral(PLATFORM_HELPER), arguments);
        QVERIFY(child.waitForFinished(ChildWait));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(child.readAllStandardOutput(), QByteArray());
        QCOMPARE(child.readAllStandardError(), QByteArray());

        if (fault == OverSizeLimit)
            QCOMPARE(readAll(path("full.log")), earlier);
        if (fault == FullFifo || fault == FullPipe || fault == OnePageFree)
            QCOMPARE(drain(reader), filled + expected);
        if (fault == SilentTerminal) {
            // The lines that fitted, and not all of them.
            const QByteArray shown = drain(terminal.master);
            const QByteArray all = asShown(helperLines(100, 1023));
            QVERIFY(shown.startsWith(all.left(all.indexOf('\n') + 1)));
            QVERIFY2(shown.size() < all.size() / 2, QByteArray::number(shown.size()));
        }
        if (fault == PausedTerminal) {
            // Nothing was kept back to come out when the terminal goes on.
            QCOMPARE(::write(terminal.master, "\x11", 1), ssize_t(1));
            QTRY_VERIFY(terminal.hasRoom());
            QCOMPARE(drain(terminal.master), QByteArray());
        }
        if (terminal.slave != -1)
            QVERIFY(terminal.slaveBlocking());
    }

    // A terminal that is read gets every line whole, a line longer than
    // PIPE_BUF included, also where the program may not open the terminal
    // itself (another user's, through the controlling terminal).
    void readTerminalGetsWholeLines_data()
    {
        QTest::addColumn<bool>("otherUser");
        QTest::newRow("the user's own terminal") << false;
        QTest::newRow("another user's terminal, the controlling one") << true;
    }
    void readTerminalGetsWholeLines()
    {
        QFETCH(bool, otherUser);
        QString helper = QStringLiteral(PLATFORM_HELPER);
        QTemporaryDir reachable;
        if (otherUser) {
            if (::geteuid() != 0)
                QSKIP("only root can give a terminal to another user");
            // The build folder may be closed to that user.
            QVERIFY(reachable.isValid());
            QCOMPARE(::chmod(QFile::encodeName(reachable.path()).constData(), 0755), 0);
            const QString copy = reachable.filePath(QStringLiteral("platformhelper"));
            QVERIFY(QFile::copy(helper, copy));
            helper = copy;
        }
        Terminal terminal;
        QVERIFY(terminal.open());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QFileInfo(helper).fileName() + QLatin1String("_debuglog"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setChildProcessModifier([slave = terminal.slave, otherUser] {
            if (otherUser) {
                ::setsid();
                ::ioctl(slave, TIOCSCTTY, 0);
            }
            ::dup2(slave, 1);
            if (otherUser && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(126);
        });
        // Less than the terminal holds, so that no line depends on how
        // fast this test reads.
        child.start(helper, {QStringLiteral("debuglines"), QStringLiteral("2"), QString::number(PIPE_BUF + 400)});
        QByteArray shown;
        QElapsedTimer waited;
        waited.start();
        while (!child.waitForFinished(10) && waited.elapsed() < ChildWait)
            shown += drain(terminal.master);
        QCOMPARE(child.state(), QProcess::NotRunning);
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        shown += drain(terminal.master);
        QCOMPARE(shown, asShown(helperLines(2, PIPE_BUF + 400)));
        QVERIFY(terminal.slaveBlocking());
    }
};

QTEST_GUILESS_MAIN(TestDebugOutput)
#include "tst_debugoutput.moc"
