// Debug lines: which destination wins, appending and creating the file, the
// fall-back to standard output and dropping the line when that is closed.
// In-process cases pass the command line explicitly; the child-process cases
// run platformhelper with a real application object and captured output.
#include "debugoutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// "Grüße aus Velquin" as UTF-8, the line platformhelper writes.
const QByteArray HelperLine = "Gr\xc3\xbc\xc3\x9f" "e aus Velquin\n";

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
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
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void cleanup()
    {
        qunsetenv("velquin_debuglog");
        QFile::remove(path("option.log"));
        QFile::remove(path("variable.log"));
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
        QVERIFY(child.waitForFinished());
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
};

QTEST_GUILESS_MAIN(TestDebugOutput)
#include "tst_debugoutput.moc"
