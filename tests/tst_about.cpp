// The about window through the real main window, offscreen, and its home
// page link with a stand-in browser on PATH.
#include "fixtures.h"
#include "guitest.h"
#include "startup.h"
#include "statictext.h"
#include "ui_frmAbout.h"
#include "ui_frmMain.h"
#include "unit1.h"
#include "unit2.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

namespace {

// Ways the about window is closed.
enum Closing { ClickOK, CloseBox, PressReturn, PressKeypadEnter };

// Waits until the file exists and has the expected number of lines.
QStringList waitForLines(const QString &path, int lines)
{
    // Polls up to 300 times, 10 ms apart, about three seconds in all. If the lines never come, the
    // last read is returned as it is, so the caller's comparison shows what did arrive. Empty
    // lines are dropped and do not count.
    QStringList got;
    for (int i = 0; i < 300; ++i) {
        got = QString::fromUtf8(ReadFile(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (got.size() >= lines)
            break;
        QTest::qWait(10);
    }
    return got;
}

} // namespace

class TestAbout : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // PATH as found at start, put back only in cleanupTestCase; each link test sets its own PATH
    // before use.
    QByteArray m_savedPath;
    // The debug log file in m_dir, named to the program through the tst_about_debuglog variable.
    QString m_log;

    Ui::TfrmAbout *about() const { return frmAbout->ui(); }

    // Shows the about window through the Help menu and runs the steps on it.
    void showAbout(ModalScript &script)
    {
        // Armed before the menu is used: the key presses below open the about window, and when
        // they return the script must be done and the window hidden.
        script.start();
        frmMain->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frmMain));
        // Alt+H opens the Help menu, which must be visible before Down and Return are sent to it.
        QTest::keyClick(frmMain, Qt::Key_H, Qt::AltModifier);
        QMenu *help = frmMain->ui()->mnuHelp;
        QTRY_VERIFY(help->isVisible());
        QTest::keyClick(help, Qt::Key_Down);
        QTest::keyClick(help, Qt::Key_Return);
        QVERIFY(script.done());
        QVERIFY(!frmAbout->isVisible());
    }

    // Writes a shell script that appends each argument it gets to args.txt, one per line, so a
    // test can see how many arguments arrived and whether each came whole. The args.txt path sits
    // in single quotes, so blanks in it do not split it.
    void writeFakeBrowser(const QString &folder, const QString &name)
    {
        QDir().mkpath(folder);
        const QString file = folder + QLatin1Char('/') + name;
        WriteFile(file, QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1'; done\n")
                            .arg(m_dir.filePath("args.txt"))
                            .toUtf8());
        // Owner read, write and execute only, enough for the lookup to take it as a program.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_savedPath = qgetenv("PATH");
        m_log = m_dir.filePath("debug.log");
        // The program writes its debug lines to the file this variable names; the link tests
        // compare those lines.
        qputenv("tst_about_debuglog", QFile::encodeName(m_log));
    }
    void cleanupTestCase() { qputenv("PATH", m_savedPath); }

    void init()
    {
        // A warning about a failed connection, or one from ModalScript, fails the test instead of
        // only being printed.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QObject::connect|ModalScript")));
        // Each test gets a fresh program, ended in cleanup, so no test sees another test's windows
        // or loaded file.
        StartProgram();
        frmMain->show();
        QVERIFY(QTest::qWaitForWindowActive(frmMain));
        // Removed after start-up, so each test reads only the lines its own steps wrote.
        QFile::remove(m_log);
        QFile::remove(m_dir.filePath("args.txt"));
    }
    void cleanup() { EndProgram(); }

    void contents()
    {
        QVERIFY(!frmAbout->isVisible());
        QCOMPARE(frmAbout->windowTitle(), QStringLiteral("About Velquin"));
        QCOMPARE(frmAbout->size(), QSize(388, 210));
        // Equal minimum and maximum sizes keep the window from being resized.
        QCOMPARE(frmAbout->minimumSize(), frmAbout->maximumSize());
        QVERIFY(!(frmAbout->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(frmAbout->windowFlags() & Qt::WindowCloseButtonHint);

        QCOMPARE(about()->Label1->text(), QStringLiteral("Velquin v1.0.1"));
        QCOMPARE(about()->Label3->text(), QStringLiteral("A tool to edit the in-game trades in\n"
                                                         "Pok\u00E9mon Red, Blue and Yellow ROMs."));
        QCOMPARE(about()->Label2->text(), QString::fromUtf8(MakerNotice));
        QCOMPARE(about()->btnOK->text(), QStringLiteral("OK"));
        QCOMPARE(about()->txtURL->text(), QStringLiteral("Visit the Orrenby Homepage!"));
        QCOMPARE(about()->Label1->pos(), QPoint(120, 16));
        QCOMPARE(about()->Label3->pos(), QPoint(119, 80));
        QCOMPARE(about()->Label2->pos(), QPoint(120, 48));
        QCOMPARE(about()->btnOK->geometry(), QRect(280, 168, 99, 26));
        QCOMPARE(about()->txtURL->geometry(), QRect(40, 168, 205, 19));
        QCOMPARE(about()->Shape1->geometry(), QRect(8, 152, 373, 1));
        // Only these three controls are checked for the font.
        for (QWidget *w : {static_cast<QWidget *>(about()->Label1), static_cast<QWidget *>(about()->txtURL),
                           static_cast<QWidget *>(about()->btnOK)}) {
            QCOMPARE(w->font().family(), QStringLiteral("Calibri"));
            QCOMPARE(w->font().pixelSize(), 13);
        }

        // The link: blue, underlined, the hand pointer, never the focus.
        QVERIFY(about()->txtURL->font().underline());
        QCOMPARE(about()->txtURL->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QCOMPARE(about()->txtURL->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(about()->txtURL->focusPolicy(), Qt::NoFocus);
        // Not the default button, yet pressed by Enter while it has the
        // focus, which it keeps: no other control takes it.
        QVERIFY(!about()->btnOK->isDefault());
        QVERIFY(about()->btnOK->autoDefault());

        // The picture is drawn unscaled from the top left of its area.
        QCOMPARE(about()->Image1->geometry(), QRect(9, 16, 93, 118));
        QCOMPARE(about()->Image1->pixmap().size(), QSize(90, 119));
        QVERIFY(!about()->Image1->hasScaledContents());
        QCOMPARE(about()->Image1->alignment() & (Qt::AlignLeft | Qt::AlignTop), Qt::AlignLeft | Qt::AlignTop);
    }

    void showsModallyAndKeepsTheMainWindow_data()
    {
        QTest::addColumn<int>("closing");
        QTest::newRow("OK clicked") << int(ClickOK);
        QTest::newRow("close box") << int(CloseBox);
        QTest::newRow("Return") << int(PressReturn);
        QTest::newRow("keypad Enter") << int(PressKeypadEnter);
    }
    void showsModallyAndKeepsTheMainWindow()
    {
        QFETCH(int, closing);
        // A ROM is loaded, and a row and the nickname are changed, before the window is shown; the
        // checks after it prove this unsaved state survives.
        const QString file = m_dir.filePath("rom.gb");
        WriteFile(file, MakeRom('B'));
        ModalScript opening;
        opening.then(ModalScript::chooseFile(file)).start();
        QTest::keyClick(frmMain, Qt::Key_O, Qt::ControlModifier);
        QVERIFY(opening.done());
        frmMain->ui()->lstLocation->setCurrentRow(3);
        frmMain->ui()->txtNickname->setText(QStringLiteral("UNSAVED"));

        bool blocked = false;
        bool escapeIgnored = false;
        bool closed = false;
        ModalScript script;
        script.then([&](QWidget *w) {
            QCOMPARE(w, frmAbout);
            QCOMPARE(frmAbout->windowModality(), Qt::ApplicationModal);
            QCOMPARE(QApplication::focusWidget(), about()->btnOK);
            // Input to the main window is refused while the window is shown.
            QTest::keyClick(frmMain->windowHandle(), Qt::Key_O, Qt::ControlModifier);
            QTest::qWait(100);
            blocked = QApplication::activeModalWidget() == frmAbout;
            // The window has no cancel button; Escape goes to the focused
            // OK button and does nothing.
            QTest::keyClick(frmAbout->windowHandle(), Qt::Key_Escape);
            escapeIgnored = frmAbout->isVisible();
            // Each data row closes the window in its own way. If the window stays open it is
            // closed here, so showAbout can return and the failure shows in closed.
            switch (closing) {
            case ClickOK:
                QTest::mouseClick(about()->btnOK, Qt::LeftButton);
                break;
            case CloseBox:
                frmAbout->close();
                break;
            case PressReturn:
                QTest::keyClick(frmAbout->windowHandle(), Qt::Key_Return);
                break;
            case PressKeypadEnter:
                QTest::keyClick(frmAbout->windowHandle(), Qt::Key_Enter, Qt::KeypadModifier);
                break;
            }
            closed = !frmAbout->isVisible();
            if (!closed)
                frmAbout->close();
        });
        showAbout(script);
        QVERIFY(blocked);
        QVERIFY(escapeIgnored);
        QVERIFY(closed);
        QCOMPARE(frmMain->ui()->lstLocation->currentRow(), 3);
        QCOMPARE(frmMain->ui()->txtNickname->text(), QStringLiteral("UNSAVED"));
        // The status panel still shows the ROM loaded above.
        QCOMPARE(frmMain->ui()->StatusBar1->PanelText(1), QStringLiteral("Pok\u00E9mon Blue"));

        // A second showing looks the same.
        ModalScript again;
        // The same window object, shown again after being closed.
        again.then([&](QWidget *) {
            QCOMPARE(about()->Label1->text(), QStringLiteral("Velquin v1.0.1"));
            QTest::mouseClick(about()->btnOK, Qt::LeftButton);
        });
        showAbout(again);
    }

    void linkStartsTheBrowser()
    {
        // An earlier folder with "opera", a later one with "xdg-open", and a
        // folder with blanks in its name: the name order wins.
        const QString early = m_dir.filePath("early bin");
        const QString late = m_dir.filePath("late");
        writeFakeBrowser(early, QStringLiteral("opera"));
        writeFakeBrowser(late, QStringLiteral("xdg-open"));
        // early comes first on PATH, yet xdg-open in late wins.
        qputenv("PATH", QFile::encodeName(early + QLatin1Char(':') + late));

        ModalScript script;
        script.then([&](QWidget *) {
            // Two clicks, each running its own lookup and start: hence two argument lines and four
            // log lines.
            QTest::mouseClick(about()->txtURL, Qt::LeftButton);
            QTest::mouseClick(about()->txtURL, Qt::LeftButton);
            QVERIFY(frmAbout->isVisible());
            QTest::mouseClick(about()->btnOK, Qt::LeftButton);
        });
        showAbout(script);

        const QString address = QString::fromLatin1(HomePageAddress);
        // Each program got the address whole as its one argument.
        QCOMPARE(waitForLines(m_dir.filePath("args.txt"), 2), (QStringList{address, address}));
        const QString browser = late + QStringLiteral("/xdg-open");
        // %1 takes the path; %s is part of the expected text, not a placeholder for arg().
        const QString lookup = QStringLiteral("THTMLBrowserHelpViewer.FindDefaultBrowser Browser=%1 Params=%s").arg(browser);
        const QString click = QStringLiteral("Path=%1 Params=%s").arg(browser);
        QCOMPARE(waitForLines(m_log, 4), (QStringList{lookup, click, lookup, click}));
    }

    void linkWithNoBrowserShowsTheError()
    {
        // With nothing on PATH no browser is found, and the program path stays empty, so starting
        // it fails.
        qputenv("PATH", "");
        ModalScript script;
        // Three steps in turn: click the link, press OK on the error box it raises, then close the
        // about window.
        script.then([&](QWidget *) { QTest::mouseClick(about()->txtURL, Qt::LeftButton); })
            .then(ModalScript::press(QMessageBox::Ok))
            .then([&](QWidget *w) {
                QCOMPARE(w, frmAbout); // still shown after the error
                QTest::mouseClick(about()->btnOK, Qt::LeftButton);
            });
        showAbout(script);
        // seen records each window the steps met, in order, so index 1 is the error box.
        QCOMPARE(script.seen.size(), 3);
        const QString address = QString::fromLatin1(HomePageAddress);
        QCOMPARE(script.seen[1].title, QStringLiteral("Velquin"));
        QCOMPARE(script.seen[1].parent, frmAbout); // the active window
        QVERIFY2(script.seen[1].text.startsWith(
                     QStringLiteral("Failed to execute \"\" url.dll,FileProtocolHandler %1 : 2.\n\n").arg(address)),
                 qPrintable(script.seen[1].text));
        const QStringList lines = waitForLines(m_log, 3);
        // In order: the lookup with an empty Browser and the rundll32 params, the start attempt,
        // then the exception report.
        QCOMPARE(lines.value(0), QStringLiteral("THTMLBrowserHelpViewer.FindDefaultBrowser Browser= Params=url.dll,FileProtocolHandler %s"));
        QCOMPARE(lines.value(1), QStringLiteral("Path= Params=url.dll,FileProtocolHandler %s"));
        QVERIFY(lines.value(2).startsWith(QStringLiteral("TApplication.HandleException Failed to execute")));
    }

    // A PATH folder whose name holds quotation marks and blanks: the program
    // found in it starts, with the address as its one argument, and nothing
    // that a split at a quotation mark would name ("evil", "sh") runs.
    void linkWithQuotesInTheFolderName_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("quotation mark") << QStringLiteral("evil\"x");
        QTest::newRow("quotation marks and blanks") << QStringLiteral("sh\" -c \"touch pwned\" \"x");
    }
    void linkWithQuotesInTheFolderName()
    {
        QFETCH(QString, folder);
        // Removed first, so a file left by an earlier row cannot decide this one.
        const QString pwned = m_dir.filePath("pwned");
        QFile::remove(pwned);
        const QString evil = m_dir.filePath("evil");
        // evil and sh are what the folder path gives when cut at its first quotation mark:
        // m_dir/evil"x cut there is m_dir/evil, and m_dir/sh" -c ... is m_dir/sh followed by -c
        // "touch pwned". If either runs, pwned appears.
        WriteFile(evil, "#!/bin/sh\ntouch '" + QFile::encodeName(pwned) + "'\n");
        QVERIFY(QFile::setPermissions(evil, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        const QString sh = m_dir.filePath("sh");
        // The link may remain from the first row, so an existing link is accepted.
        QVERIFY(QFileInfo(sh).isSymLink() || QFile::link(QStringLiteral("/bin/sh"), sh));
        writeFakeBrowser(m_dir.filePath(folder), QStringLiteral("xdg-open"));
        qputenv("PATH", QFile::encodeName(m_dir.filePath(folder)));
        // "touch pwned" would write into the current folder.
        const QString savedCurrent = QDir::currentPath();
        // With m_dir as the current folder, a stray "touch pwned" makes exactly the file checked
        // below. The guard restores the folder even when a check returns early.
        QVERIFY(QDir::setCurrent(m_dir.path()));
        const auto restoreCurrent = qScopeGuard([&] { QDir::setCurrent(savedCurrent); });

        ModalScript script;
        script.then([&](QWidget *) {
            QTest::mouseClick(about()->txtURL, Qt::LeftButton);
            QTest::mouseClick(about()->btnOK, Qt::LeftButton);
        });
        showAbout(script);

        // The one argument line is the whole address.
        QCOMPARE(waitForLines(m_dir.filePath("args.txt"), 1), QStringList{QString::fromLatin1(HomePageAddress)});
        QVERIFY(!QFileInfo::exists(pwned));
    }
};

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
