// Saving through the real window while the disk refuses the bytes: the
// error box shows, the file stays as it was, and the image and the edits are
// kept for a later Save. Runs unprivileged, like the other tests that write
// files.
#include "fixtures.h"
#include "guitest.h"
#include "species.h"
#include "startup.h"
#include "ui_frmMain.h"
#include "unit1.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

class TestSaveFaults : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    Ui::TfrmMain *ui() const { return frmMain->ui(); }

    // Ctrl+key on the main window, made active again after earlier dialogs.
    static void pressShortcut(Qt::Key key)
    {
        frmMain->activateWindow();
        if (!QTest::qWaitForWindowActive(frmMain))
            qWarning("open: main window not active");
        QTest::keyClick(frmMain, key, Qt::ControlModifier);
    }

    // Opens a file through Ctrl+O and the dialog.
    static void open(const QString &file)
    {
        ModalScript script;
        script.then(ModalScript::chooseFile(file)).start();
        pressShortcut(Qt::Key_O);
        QTest::qWait(50);
        if (!script.done() || ModalOpen())
            qWarning("open: dialogs left unanswered");
    }

    // Saves through Ctrl+S, answering the one box that follows with OK.
    static QList<ModalScript::Seen> save()
    {
        ModalScript script;
        script.then(ModalScript::press(QMessageBox::Ok)).start();
        pressShortcut(Qt::Key_S);
        QTest::qWait(50);
        return script.seen;
    }

    void clickRow(int row)
    {
        QListWidget *list = ui()->lstLocation;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QObject::connect|ModalScript|open:")));
        StartProgram();
        frmMain->show();
        QVERIFY(QTest::qWaitForWindowActive(frmMain));
    }
    void cleanup() { EndProgram(); }

    void fileSizeLimitKeepsImageAndEdits()
    {
        const QString file = m_dir.filePath(QStringLiteral("rom.gb"));
        // Route 2 and Route 5 hold species that name rows of the lists.
        QByteArray before = MakeRom('R');
        PutRecord(before, 0x71B89, SpeciesCode(1), SpeciesCode(151), {0x80, 0x50});
        PutRecord(before, 0x71BF9, SpeciesCode(3), SpeciesCode(149), {0x81, 0x82, 0x50});
        WriteFile(file, before);
        open(file);
        ui()->cmbyourpoke->setCurrentIndex(7);
        ui()->txtNickname->setText(QStringLiteral("LIMIT"));

        // Files may grow to half the image only, and only during this Save.
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit limited = saved;
        limited.rlim_cur = rlim_t(before.size() / 2);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const auto seen = save();
        setrlimit(RLIMIT_FSIZE, &saved);

        QCOMPARE(seen.size(), 1); // the error box, no success message
        QCOMPARE(seen[0].title, QStringLiteral("Velquin"));
        QVERIFY2(seen[0].text.startsWith(QStringLiteral("Stream write error.")), qPrintable(seen[0].text));
        QCOMPARE(ReadFile(file), before);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"rom.gb"});
        QCOMPARE(ui()->lstLocation->currentRow(), 0);
        QCOMPARE(ui()->cmbyourpoke->currentIndex(), 7);
        QCOMPARE(ui()->txtNickname->text(), QStringLiteral("LIMIT"));
        QVERIFY(ui()->mnuSave->isEnabled());

        // Without the limit the next Save writes both edits: the failed
        // Save's, kept in the image, and this one's.
        clickRow(2);
        ui()->txtNickname->setText(QStringLiteral("B"));
        const auto after = save();
        QCOMPARE(after.size(), 1);
        QCOMPARE(after[0].text, QStringLiteral("Trade Data saved successfully!"));
        QByteArray expected = before;
        PutBytes(expected, 0x71B89, {SpeciesCode(7)});
        PutBytes(expected, 0x71B89 + 3, {0x8B, 0x88, 0x8C, 0x88, 0x93, 0x50, 0x50, 0x50, 0x50, 0x50});
        PutBytes(expected, 0x71BF9 + 3, {0x81, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50});
        QCOMPARE(ReadFile(file), expected);
    }
};

QTEST_MAIN(TestSaveFaults)
#include "tst_savefaults.moc"
