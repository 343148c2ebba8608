// Opening, showing and saving trades end to end through the real window and
// its real dialogs, on ROM images made in code. Runs unprivileged, so that
// read-only files and folders really refuse writing (and a file-size limit
// can be lifted again).
#include "fixtures.h"
#include "guitest.h"
#include "listbox.h"
#include "opendialog.h"
#include "species.h"
#include "startup.h"
#include "statusbar.h"
#include "ui_frmMain.h"
#include "unit1.h"
#include "writesignals.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// The game names the window reports for each accepted letter; openAccepted compares them with
// GameName and with status panel 1, and the rejection tests compare them with what the window
// still shows.
const QString Red = QStringLiteral("Pok\u00E9mon Red");
const QString Blue = QStringLiteral("Pok\u00E9mon Blue");
const QString Yellow = QStringLiteral("Pok\u00E9mon Yellow");
// The whole text of the warning box for a rejected file, compared exactly, line break included, in
// openRejected.
const QString InvalidRomText = QStringLiteral("Invalid ROM.\nPlease select a Pok\u00E9mon Red, Blue or Yellow ROM.");

// Record offsets in the order of the list's rows, nine for Red and Blue: index r is row r, so
// verifyShowing and the row walks in openAccepted expect row r to show the record at offsets[r].
// The offsets are not in ascending order, so the list order is not the order of the records in the
// file.
const QList<int> RedBlueOffsets{0x71B89, 0x71BCF, 0x71BF9, 0x71BB3, 0x71B7B, 0x71BC1, 0x71BDD, 0x71BEB, 0x71BA5};
// The seven Yellow rows, in list order as well; Yellow's row 0 is at 0x71C2B, the offset
// openAccepted and yellowAfterRedAndSameFileTwice expect first.
const QList<int> YellowOffsets{0x71C2B, 0x71C9B, 0x71C1D, 0x71C63, 0x71C7F, 0x71C8D, 0x71C47};

// Row r's record gives species row r + 1, offers species row 151 - r and is
// named "ROWr": distinct per row, so a wrong offset shows.
QByteArray romWithRecords(char letter, qsizetype size = OneMiB)
{
    // The records are written over the image MakeRom makes for the letter and size, so a size too
    // small for the last offset is the caller's concern, as the rejected "too short" row shows.
    QByteArray rom = MakeRom(letter, size);
    // Only 'Y' picks the Yellow table; 'R', 'B' and any other letter get the nine Red and Blue
    // offsets.
    const QList<int> &offsets = letter == 'Y' ? YellowOffsets : RedBlueOffsets;
    // For r = 0 the record gives SpeciesCode(1) and offers SpeciesCode(151); for Red's last row, r
    // = 8, it gives species 9 and offers 143. The fourth name byte grows with r, so no two rows
    // have the same name.
    for (int r = 0; r < offsets.size(); ++r)
        PutRecord(rom, offsets[r], SpeciesCode(r + 1), SpeciesCode(151 - r),
                  {0x91, 0x8E, 0x96, uint8_t(0xF6 + r), 0x50});
    // The caller gets a fresh copy each time, so tests may edit it, as
    // nicknameBoxKeepsTenCharacters does, before writing it out.
    return rom;
}

// Ways text gets into the nickname box. An input method can replace the
// text before the cursor, as a correction does.
enum Entry { ByKeys, ByCtrlV, ByContextMenu, ByInputMethod, ByInputMethodReplacingTwo };

// Ways a Save can fail after a successful Open.
enum SaveFault { FileMadeReadOnly, FolderRemoved, FileSizeLimit };

} // namespace

// Each test starts the real program afresh in init, drives it with keys, mouse and scripted
// answers to its modal boxes, and checks the window, the program's globals and the bytes of the
// file on disk.
class TestEditRoad : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // frmMain is read on every call, so this always reaches the form of the window started for the
    // current test; keep no pointer from it across tests.
    Ui::TfrmMain *ui() const { return frmMain->ui(); }
    // All files live in one temporary folder, which cleanup empties and remakes after every test,
    // so names like "rom.gb" can be reused freely.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Writes the bytes and hands back the full path, so a test can pass the result straight to
    // open.
    QString romFile(const QString &name, const QByteArray &bytes)
    {
        WriteFile(path(name), bytes);
        return path(name);
    }

    // Opens a file through Ctrl+O and the dialog, answering the message
    // boxes that follow with OK. Returns what the dialogs showed.
    QList<ModalScript::Seen> open(const QString &file, int boxes = 0)
    {
        // With boxes = 0 only the Open dialog is answered, so a successful Open returns one entry;
        // each further box adds one, which is why tests passing 1 expect two entries, the dialog
        // first.
        return OpenByShortcut(frmMain, file, boxes);
    }

    // The default of one box is the success or error box a Save always shows; the tests check its
    // title and text to tell which it was.
    QList<ModalScript::Seen> save(int boxes = 1)
    {
        // The answers are queued and started before the shortcut: the box is modal and would block
        // the shortcut's call until answered.
        ModalScript script;
        for (int i = 0; i < boxes; ++i)
            script.then(ModalScript::press(QMessageBox::Ok));
        script.start();
        PressShortcut(frmMain, Qt::Key_S);
        // Lets the events queued after the box closes run, so the window's state is settled when
        // the caller reads it.
        QTest::qWait(50);
        return script.seen;
    }

    // Clicks the centre of the row on the viewport, so the list gets a real mouse press, as from
    // the user, rather than a current row set in code.
    void clickRow(int row)
    {
        QListWidget *list = ui()->lstLocation;
        // visualItemRect gives the row's place inside the viewport, which is why the click goes to
        // the viewport and not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    // Types text into widget, a key event for each character.
    static void typeCharacters(QWidget *widget, const QString &text)
    {
        // Going through toUcs4 sends a character outside the Basic Multilingual Plane as one key
        // event carrying both of its UTF-16 units, never as two halves.
        for (const char32_t c : text.toUcs4())
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString::fromUcs4(&c, 1), Qt::NoModifier);
    }

    // The row texts in display order, compared with the expected names in openAccepted and counted
    // in yellowAfterRedAndSameFileTwice.
    QStringList rows() const
    {
        QStringList names;
        for (int i = 0; i < ui()->lstLocation->count(); ++i)
            names << ui()->lstLocation->item(i)->text();
        return names;
    }

    // The state a rejected Open leaves: like start-up, with no ROM stream, no game name, Save
    // disabled, an empty list, disabled group boxes, no species chosen and an empty nickname; only
    // panel 1 differs, and the caller passes its text ("Invalid ROM").
    void verifyStartLikeState(const QString &panel1)
    {
        QCOMPARE(ui()->StatusBar1->PanelText(1), panel1);
        QCOMPARE(ui()->StatusBar1->PanelText(0), QString::fromUtf8(MakerNotice));
        QVERIFY(!RomStream);
        QVERIFY(GameName.isEmpty());
        QVERIFY(!ui()->mnuSave->isEnabled());
        QCOMPARE(ui()->lstLocation->count(), 0);
        for (QGroupBox *g : {ui()->GroupBox1, ui()->GroupBox2, ui()->GroupBox3})
            QVERIFY(!g->isEnabled());
        QCOMPARE(ui()->cmbyourpoke->currentIndex(), -1);
        QCOMPARE(ui()->cmbtradepoke->currentIndex(), -1);
        QCOMPARE(ui()->txtNickname->text(), QString());
    }

    // Checks that the window shows row's record as romWithRecords made it: species rows row + 1
    // and 151 - row, name "ROW" and the row number. Panel 0 shows the offset in upper-case hex
    // after "$": 0x71B89 becomes "$71B89".
    void verifyShowing(int row, int offset)
    {
        QCOMPARE(ui()->lstLocation->currentRow(), row);
        QCOMPARE(TradeOffset, offset);
        QCOMPARE(ui()->cmbyourpoke->currentIndex(), row + 1);
        QCOMPARE(ui()->cmbtradepoke->currentIndex(), 151 - row);
        QCOMPARE(ui()->txtNickname->text(), QStringLiteral("ROW%1").arg(row));
        QCOMPARE(ui()->StatusBar1->PanelText(0), QStringLiteral("Trade Data Offset: $") + QString::number(offset, 16).toUpper());
    }

private slots:
    void initTestCase()
    {
        // Without a valid temporary folder every path below would be wrong, so the whole test
        // stops here.
        QVERIFY(m_dir.isValid());
        // As the program does first thing: a save past the file-size limit
        // fails instead of ending the process.
        IgnoreFailedWriteSignals();
    }

    void init()
    {
        // Any warning matching these words fails the test, so a connection that failed or a
        // scripted dialog that was never answered cannot pass unnoticed.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QObject::connect|ModalScript|OpenByShortcut|PressShortcut")));
        StartProgram();
        // Shown and active before each test: shortcuts, focus and the context menu below need the
        // active window.
        frmMain->show();
        QVERIFY(QTest::qWaitForWindowActive(frmMain));
    }
    // The program is ended before its folder is emptied, and the folder is made again at the same
    // path, because every later test still writes through path().
    void cleanup()
    {
        // Any file the program still holds open is closed first, so the folder's contents can be
        // removed.
        EndProgram();
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    // letter is the letter MakeRom marks the image with, names the rows expected in order, and
    // size the image size.
    void openAccepted_data()
    {
        QTest::addColumn<char>("letter");
        QTest::addColumn<QString>("gameName");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<qsizetype>("size");
        const QStringList redBlue{"Route 2", "Cerulean City", "Route 5", "Vermillion City", "Route 11",
                                  "Route 18", "Cinnabar Island (1)", "Cinnabar Island (2)", "Cinnabar Island (3)"};
        QTest::newRow("Red") << 'R' << Red << redBlue << OneMiB;
        QTest::newRow("Blue") << 'B' << Blue << redBlue << OneMiB;
        QTest::newRow("Yellow") << 'Y' << Yellow
                                << QStringList{"Route 2", "Route 5", "Route 11", "Route 18", "Cinnabar Island (1)",
                                               "Cinnabar Island (2)", "Cinnabar Island (3)"}
                                << OneMiB;
        // The largest accepted size; openRejected checks that one byte more is refused.
        QTest::newRow("Blue, as large as a cartridge can be") << 'B' << Blue << redBlue << 8 * OneMiB;
    }
    void openAccepted()
    {
        QFETCH(char, letter);
        QFETCH(QString, gameName);
        QFETCH(QStringList, names);
        QFETCH(qsizetype, size);
        const QString file = romFile("rom.gb", romWithRecords(letter, size));
        // The window must select its first row by emitting exactly one click after loading, which
        // is counted here.
        QSignalSpy clicks(ui()->lstLocation, &TListBox::click);

        const auto seen = open(file);
        // Only the Open dialog was shown: an accepted file brings no message box.
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].title, QStringLiteral("Open Pok\u00E9mon Red, Blue or Yellow ROM"));
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(GameName, gameName);
        QCOMPARE(LoadedRomPath, file);
        QCOMPARE(ui()->StatusBar1->PanelText(1), gameName);
        QVERIFY(ui()->mnuSave->isEnabled());
        for (QGroupBox *g : {ui()->GroupBox1, ui()->GroupBox2, ui()->GroupBox3})
            QVERIFY(g->isEnabled());
        QCOMPARE(rows(), names);
        // After loading, the window shows row 0 without any click from the test.
        verifyShowing(0, letter == 'Y' ? 0x71C2B : 0x71B89);

        // A row wider than the list (beside the vertical scroll bar of the
        // nine Red and Blue rows) is cut at its edge: no horizontal scroll
        // bar takes a row's height.
        QListWidget *list = ui()->lstLocation;
        // Only Red and Blue have enough rows for a vertical scroll bar, which narrows the
        // viewport, and at least one of their names is wider than the list.
        if (letter != 'Y')
            QVERIFY(list->sizeHintForColumn(0) > list->viewport()->width());
        QVERIFY(!list->horizontalScrollBar()->isVisible());

        // Every row shows its own record, by mouse and by arrow key.
        const QList<int> &offsets = letter == 'Y' ? YellowOffsets : RedBlueOffsets;
        // The last row is reached by mouse first, then every row above it by Up, so each remaining
        // row is shown once through the keyboard path.
        clickRow(names.size() - 1);
        verifyShowing(int(names.size()) - 1, offsets.last());
        // Without focus the Up key would not move the list's current row.
        ui()->lstLocation->setFocus();
        for (int row = int(names.size()) - 2; row >= 0; --row) {
            QTest::keyClick(ui()->lstLocation, Qt::Key_Up);
            verifyShowing(row, offsets[row]);
        }
    }

    // The window makes its Open dialog only when Open is first asked for, and keeps that one
    // object for every later Open, with its folder.
    void dialogMadeOnFirstOpenAndKept()
    {
        // Start-up makes no dialog.
        QVERIFY(!frmMain->OpenRomDialog1);
        QVERIFY(frmMain->findChildren<QFileDialog *>().isEmpty());

        // Three files, of which only the two matching the dialog's filter must be listed; c.txt
        // checks that the filter excludes other extensions.
        romFile("a.gb", "x");
        romFile("b.gbc", "x");
        romFile("c.txt", "x");
        ModalScript script;
        QStringList filters;
        QStringList listed;
        QWidget *first = nullptr;
        // Runs inside the dialog's own event loop, with w the dialog as it was first shown;
        // everything it gathers is checked after the dialog is closed.
        script.then([&](QWidget *w) {
                  first = w;
                  auto *combo = w->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
                  // A missing combo box leaves filters empty, so the comparison below fails
                  // instead of the callback crashing.
                  for (int i = 0; combo && i < combo->count(); ++i)
                      filters << combo->itemText(i);
                  // Pasting a folder's path and Return goes into that folder.
                  // Pasted, not typed: a path typed letter by letter passes
                  // through partial paths, and one that names some other
                  // entry of the temporary folder ("/tmp/t") can stay
                  // selected in the dialog and take the Return.
                  auto *edit = w->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                  QVERIFY(edit);
                  QApplication::clipboard()->setText(m_dir.path());
                  edit->clear();
                  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
                  QCOMPARE(edit->text(), m_dir.path());
                  // Return goes to the dialog's window handle, as a real key press would, so the
                  // dialog's own Return handling moves into the folder.
                  QTest::keyClick(w->windowHandle(), Qt::Key_Return);
                  auto *view = w->findChild<QTreeView *>(QStringLiteral("treeView"));
                  QTest::qWait(300); // the file list fills in the background
                  // Only the entries under the view's root, that is the folder just entered, are
                  // collected.
                  for (int i = 0; view && i < view->model()->rowCount(view->rootIndex()); ++i)
                      listed << view->model()->index(i, 0, view->rootIndex()).data().toString();
                  // Escape cancels, so this Open loads nothing.
                  QTest::keyClick(w, Qt::Key_Escape);
              })
            .start();
        PressShortcut(frmMain, Qt::Key_O);
        // Fails if the dialog never appeared or the callback did not run to its end.
        QVERIFY(script.done());

        TOpenDialog *d = frmMain->OpenRomDialog1;
        QVERIFY(d);
        // The dialog the script saw is the one the window kept.
        QCOMPARE(first, d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Open Pok\u00E9mon Red, Blue or Yellow ROM"));
        QCOMPARE(d->viewMode(), QFileDialog::Detail);
        QVERIFY(d->isSizeGripEnabled());
        QCOMPARE(filters, QStringList{"Gameboy ROMs (*.gb,*.gbc)"});
        // Sorted because the order in the view depends on its sorting, not on the test.
        listed.sort();
        QCOMPARE(listed, (QStringList{"a.gb", "b.gbc"}));

        // The next Open shows the same dialog, in the folder it was left in.
        QString folder;
        ModalScript again;
        // The same object must appear again, already showing the folder that the first Open went
        // into.
        again.then([&](QWidget *w) {
                 QCOMPARE(w, d);
                 folder = d->directory().absolutePath();
                 QTest::keyClick(w, Qt::Key_Escape);
             })
            .start();
        PressShortcut(frmMain, Qt::Key_O);
        QVERIFY(again.done());
        QCOMPARE(folder, QDir(m_dir.path()).absolutePath());
        // Two Opens left exactly one file dialog among the window's children.
        QCOMPARE(frmMain->findChildren<QFileDialog *>().size(), 1);
    }

    void keyAfterAnOpenReachesTheWindow()
    {
        // Typing a name offers completions in a list of its own; after Return
        // accepts the name, that list must not stay and take the next key.
        const QString file = romFile("rom.gb", romWithRecords('R'));
        // A second name that starts like the first makes the completion list show while the first
        // name is typed.
        romFile("rom2.gb", "x");
        open(file);
        // Checked right after the Open and again after the Save, whose shortcut would be lost to a
        // popup still open.
        QVERIFY(!QApplication::activePopupWidget());
        ui()->txtNickname->setText(QStringLiteral("NEXT"));
        QCOMPARE(save().size(), 1);
        // The five bytes from record byte 3 of row 0 must be the ones Save writes for "NEXT",
        // which only happens if the Ctrl+S reached the window.
        QCOMPARE(ReadFile(file).mid(0x71B89 + 3, 5), QByteArray::fromHex("8D84979350"));
        QVERIFY(!QApplication::activePopupWidget());
    }

    // A second Open replaces the nine Red rows with Yellow's seven and shows row 0 again; opening
    // the same file once more still selects row 0 by a single click, even though row 3 was
    // current.
    void yellowAfterRedAndSameFileTwice()
    {
        open(romFile("red.gb", romWithRecords('R')));
        clickRow(5);
        const QString yellow = romFile("yellow.gb", romWithRecords('Y'));
        open(yellow);
        QCOMPARE(rows().size(), 7);
        verifyShowing(0, 0x71C2B);
        clickRow(3);
        QSignalSpy clicks(ui()->lstLocation, &TListBox::click);
        open(yellow);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(rows().size(), 7);
        verifyShowing(0, 0x71C2B);
    }

    // Clicking the row that is already selected reloads its record from memory: the edited species
    // and nickname are dropped, and the file keeps its size, since nothing was saved.
    void clickOnTheSelectedRowDropsEdits()
    {
        open(romFile("rom.gb", romWithRecords('R')));
        clickRow(2);
        ui()->cmbtradepoke->setCurrentIndex(10);
        ui()->txtNickname->setText(QStringLiteral("EDITED"));
        clickRow(2);
        verifyShowing(2, 0x71BF9);
        QCOMPARE(QFileInfo(path("rom.gb")).size(), OneMiB);
    }

    // name is written from record byte 3 of row 0, shown is what the box must show. One byte can
    // stand for several letters, so four bytes can yield fourteen letters, of which the box keeps
    // only the first ten.
    void nicknameBoxKeepsTenCharacters_data()
    {
        QTest::addColumn<QByteArray>("name"); // record bytes from byte 3 on
        QTest::addColumn<QString>("shown");
        QTest::newRow("HIRO GARY HIRO") << QByteArray::fromHex("52535250") << QStringLiteral("HIROGARYHI");
        QTest::newRow("POKe three times") << QByteArray::fromHex("54545450") << QStringLiteral("POK\u00E9POK\u00E9PO");
        QTest::newRow("POKe twice, ten bytes") << QByteArray::fromHex("545450") << QStringLiteral("POK\u00E9POK\u00E9");
        QTest::newRow("line break") << QByteArray::fromHex("804F8150") << QStringLiteral("A\r\nB");
        // A byte with no letter shows as "#": three such bytes, three "#", before the terminator.
        QTest::newRow("no symbol") << QByteArray::fromHex("00255850") << QStringLiteral("###");
        // A terminator as the first name byte leaves the box empty, whatever follows.
        QTest::newRow("terminator first") << QByteArray::fromHex("5080") << QString();
    }
    void nicknameBoxKeepsTenCharacters()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, shown);
        QByteArray rom = romWithRecords('R');
        // Only as many bytes as name holds are replaced, so the rest of "ROW0" stays behind a
        // terminator written early.
        rom.replace(0x71B89 + 3, name.size(), name);
        open(romFile("rom.gb", rom));
        QCOMPARE(ui()->txtNickname->text(), shown);
    }

    // Typed (a key a character) or pasted into the box, a character outside
    // the Basic Multilingual Plane is kept whole or dropped whole, and ten
    // of them fit.
    void nicknameBoxTakesWholeCharacters_data()
    {
        // before is put in the box first, the cursor set to a UTF-16 position in it, and input
        // then typed or pasted there.
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("cursor"); // in UTF-16 units
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("after");
        const QString e = QStringLiteral("\U0001F600"); // two UTF-16 units
        const QString nine = QStringLiteral("AAAAAAAAA");
        // Eleven emojis are twenty-two UTF-16 units, but the box counts characters: ten are kept
        // and the eleventh is refused whole.
        QTest::newRow("ten emojis typed, not an eleventh") << "" << 0 << e.repeated(11) << false << e.repeated(10);
        QTest::newRow("emoji typed after nine letters") << nine << 9 << e << false << nine + e;
        QTest::newRow("emoji typed after ten letters") << nine + 'A' << 10 << e << false << nine + 'A';
        QTest::newRow("letter typed after ten emojis") << e.repeated(10) << 20 << "B" << false << e.repeated(10);
        // Nine letters leave room for one character: the emoji goes in, the letter after it is
        // dropped.
        QTest::newRow("pasted: the emoji fits, the letter not") << nine << 9 << e + 'B' << true << nine + e;
        // Eight letters leave room for two characters: two of the three emojis go in before
        // "ABCDEFGH", which stays as it was.
        QTest::newRow("pasted at the start: text after the cursor stays")
            << "ABCDEFGH" << 0 << e.repeated(3) << true << e.repeated(2) + "ABCDEFGH";
        // "A" and twelve emojis: nine emojis fit, ten characters in nineteen units, and no lone
        // half of the tenth is kept.
        QTest::newRow("pasted beyond twice ten units: no half emoji")
            << "A" << 1 << e.repeated(12) << true << 'A' + e.repeated(9);
    }
    void nicknameBoxTakesWholeCharacters()
    {
        QFETCH(QString, before);
        QFETCH(int, cursor);
        QFETCH(QString, input);
        QFETCH(bool, pasted);
        QFETCH(QString, after);
        open(romFile("rom.gb", romWithRecords('R')));
        auto *box = ui()->txtNickname;
        // setText replaces whatever the Open put in the box, so the row's name plays no part.
        box->setText(before);
        box->setFocus();
        box->setCursorPosition(cursor);
        // Ctrl+V in the box, so the paste goes through the box's own key handling.
        if (pasted) {
            QApplication::clipboard()->setText(input);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        } else {
            typeCharacters(box, input);
        }
        QCOMPARE(box->text(), after);
    }

    // Typing or pasting more than fits keeps the box's undo history: Ctrl+Z
    // undoes the paste, or the typing, as in any edit box, and the edits
    // before it stay there to be undone in turn.
    void nicknameBoxKeepsUndoHistory_data()
    {
        // typed is entered by keys into the box emptied with setText, then keys are pressed, then
        // input arrives through entry; undone lists the text after each Ctrl+Z.
        QTest::addColumn<QString>("typed");      // into the emptied box
        QTest::addColumn<QKeySequence>("keys");  // then
        QTest::addColumn<QString>("input");      // then
        QTest::addColumn<int>("entry");          // how input gets in
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("undone"); // after each Ctrl+Z in turn
        const QString e = QStringLiteral("\U0001F600"); // two UTF-16 units
        const QKeySequence none;
        const QKeySequence selectAll(QKeySequence::SelectAll);
        // The refused letters add no undo step: one Ctrl+Z removes the whole typing of ten
        // letters.
        QTest::newRow("letters typed past ten")
            << "ABCDEFGHIJ" << none << "KL" << int(ByKeys) << "ABCDEFGHIJ" << QStringList{""};
        QTest::newRow("emoji typed after ten letters")
            << "ABCDEFGHIJ" << none << e << int(ByKeys) << "ABCDEFGHIJ" << QStringList{""};
        QTest::newRow("pasted: the emojis fit, the letter not")
            << "ABCDEFGH" << none << e + e + 'X' << int(ByCtrlV) << "ABCDEFGH" + e + e << QStringList{"ABCDEFGH", ""};
        QTest::newRow("pasted at the start")
            << "ABCDEFGH" << QKeySequence(Qt::Key_Home) << "XYZ" << int(ByCtrlV) << "XYABCDEFGH"
            << QStringList{"ABCDEFGH", ""};
        QTest::newRow("pasted over all of it")
            << "ABC" << selectAll << "KLMNOPQRSTUV" << int(ByCtrlV) << "KLMNOPQRST" << QStringList{"ABC", ""};
        // Select All then Delete is an undo step of its own, so three Ctrl+Z go from "" back to
        // "ABC" and then to the empty box.
        QTest::newRow("pasted into the emptied box")
            << "ABC" << QKeySequence(selectAll[0], QKeyCombination(Qt::Key_Delete)) << "KLMNOPQRSTUV" << int(ByCtrlV)
            << "KLMNOPQRST" << QStringList{"", "ABC", ""};
        // The paste is one undo step even though only nine of its twelve emojis were kept.
        QTest::newRow("pasted beyond twice ten units")
            << "A" << none << e.repeated(12) << int(ByCtrlV) << 'A' + e.repeated(9) << QStringList{"A", ""};
        QTest::newRow("pasted from the context menu")
            << "ABCDEFGH" << none << "XYZ" << int(ByContextMenu) << "ABCDEFGHXY" << QStringList{"ABCDEFGH", ""};
        // Moving the cursor ends an undo step, also for the part that fits.
        QTest::newRow("from an input method, after moving the cursor")
            << "ABCDEFGH" << QKeySequence(Qt::Key_Home) << "XYZ" << int(ByInputMethod) << "XYABCDEFGH"
            << QStringList{"ABCDEFGH", ""};
        // The commit replaces the two letters before the cursor, "GH", with "PQRST"; "ABCDEF" plus
        // those five is eleven characters, cut to "ABCDEFPQRS".
        QTest::newRow("from an input method, replacing letters")
            << "ABCDEFGH" << none << "PQRST" << int(ByInputMethodReplacingTwo) << "ABCDEFPQRS"
            << QStringList{"ABCDEFGH", ""};
    }
    void nicknameBoxKeepsUndoHistory()
    {
        QFETCH(QString, typed);
        QFETCH(QKeySequence, keys);
        QFETCH(QString, input);
        QFETCH(int, entry);
        QFETCH(QString, after);
        QFETCH(QStringList, undone);
        open(romFile("rom.gb", romWithRecords('R')));
        // The box has the focus of the active window, as it does for the
        // user, so that it is asked about its input method while it edits.
        frmMain->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frmMain));
        auto *box = ui()->txtNickname;
        box->setFocus();
        QCOMPARE(QGuiApplication::focusObject(), box);
        // setText clears a QLineEdit's undo history, so the last Ctrl+Z in each row ends at the
        // empty box.
        box->setText(QString());
        typeCharacters(box, typed);
        // An empty key sequence presses nothing.
        QTest::keySequence(box, keys);
        // Set for every entry, but only the paste paths read the clipboard.
        QApplication::clipboard()->setText(input);
        if (entry == ByKeys) {
            typeCharacters(box, input);
        } else if (entry == ByCtrlV) {
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        } else if (entry == ByContextMenu) {
            // Through the window, which makes the context menu event.
            QWidget *window = box->window();
            // The right click goes to the window at the box's centre, so Qt builds the context
            // menu event as for a real click.
            QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, box->mapTo(window, box->rect().center()));
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            QAction *paste = nullptr;
            for (QAction *a : menu->actions()) {
                // The text before a tab, so a shortcut shown beside "&Paste" does not stop the
                // match.
                if (a->text().section(u'\t', 0, 0) == QStringLiteral("&Paste"))
                    paste = a;
            }
            QVERIFY(paste);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
        } else {
            QInputMethodEvent commit;
            // Replacement starts two units before the cursor and covers two units.
            if (entry == ByInputMethodReplacingTwo)
                commit.setCommitString(input, -2, 2);
            else
                commit.setCommitString(input);
            QApplication::sendEvent(box, &commit);
        }
        // QTRY because a paste through the context menu can take effect only once the event loop
        // has run.
        QTRY_COMPARE(box->text(), after);
        for (const QString &text : undone) {
            // Each Ctrl+Z undoes one step, and the text must match the listed one in turn.
            QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(box->text(), text);
        }
    }

    // name is under the temporary folder; an empty refusal means the dialog takes the path and the
    // load goes on.
    void dialogRefusesPathsThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal"); // empty: the dialog takes the path
        QTest::newRow("writable file") << "open/rom.gb" << "";
        QTest::newRow("new name, writable folder") << "open/new.gb" << "";
        // Saved in place, since the folder takes no new file.
        QTest::newRow("writable file, read-only folder") << "locked/rom.gb" << "";
        QTest::newRow("read-only file") << "open/ro.gb" << "This file is read-only.";
        QTest::newRow("new name, read-only folder") << "locked/new.gb"
                                                    << "This file does not exist and its folder cannot be written.";
        QTest::newRow("folder missing") << "gone/new.gb"
                                        << "This file does not exist and its folder cannot be written.";
        QTest::newRow("named pipe") << "open/pipe.gb" << "This is not a regular file.";
    }
    void dialogRefusesPathsThatCannotBeWritten()
    {
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        // "open" is an ordinary folder; "locked" is made read-only below, after its file is
        // written.
        QDir().mkpath(path("open"));
        QDir().mkpath(path("locked"));
        romFile("open/rom.gb", "x");
        romFile("open/ro.gb", "x");
        romFile("locked/rom.gb", "x");
        // A named pipe, which the dialog refuses although it can be written.
        QCOMPARE(::mkfifo(QFile::encodeName(path("open/pipe.gb")).constData(), 0666), 0);
        QFile::setPermissions(path("open/ro.gb"), QFileDevice::ReadOwner);
        // Owner may list and enter "locked" but not make files in it.
        QFile::setPermissions(path("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);

        // A refused path: the dialog's message, and no choice. A taken one
        // goes on to the load: an invalid ROM or a missing file.
        const auto seen = open(path(name), 1);
        // Write permission is given back before any check, since a failed check ends the test at
        // once and cleanup must still remove "locked".
        QFile::setPermissions(path("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(seen.size(), 2);
        if (refusal.isEmpty()) {
            // The file holding "x" is not a valid ROM, giving "Warning"; a name that does not
            // exist fails to open, giving the box titled "Velquin".
            QVERIFY2(seen[1].title == "Warning" || seen[1].title == "Velquin", qPrintable(seen[1].text));
            QCOMPARE(frmMain->OpenRomDialog1->FileName(), path(name));
        } else {
            QCOMPARE(seen[1].title, QStringLiteral("Open Pok\u00E9mon Red, Blue or Yellow ROM"));
            // The refusal shows the path, the reason, and a request to choose again, one line
            // each.
            QCOMPARE(seen[1].text, QStringLiteral("%1\n%2\nPlease choose another file.").arg(path(name), refusal));
            // A refused path is not kept as the dialog's choice.
            QVERIFY(frmMain->OpenRomDialog1->FileName().isEmpty());
        }
    }

    void openRejected_data()
    {
        // Each row is a file the window must refuse with the invalid-ROM warning.
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("wrong letter") << MakeRom('X');
        QTest::newRow("lower-case letter") << MakeRom('r');
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("0x13C bytes") << QByteArray(0x13C, 'R');
        QTest::newRow("0x13D bytes") << QByteArray(0x13D, 'Y');
        // An image ending before its records can be read is refused too.
        QTest::newRow("too short for its records") << MakeRom('R', 0x71C06);
        // One byte more than the largest accepted image.
        QTest::newRow("larger than a cartridge") << romWithRecords('R', 8 * OneMiB + 1);
    }
    void openRejected()
    {
        QFETCH(QByteArray, bytes);
        // First as the very first Open...
        auto seen = open(romFile("bad.gb", bytes), 1);
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[1].title, QStringLiteral("Warning"));
        QCOMPARE(seen[1].icon, QMessageBox::Warning);
        QCOMPARE(seen[1].text, InvalidRomText);
        // A single button: the warning is answered by OK only.
        QCOMPARE(seen[1].buttons.size(), 1);
        verifyStartLikeState(QStringLiteral("Invalid ROM"));

        // ...then after an accepted file: the warning comes while the window
        // still shows that file, then the window is emptied.
        open(romFile("good.gb", romWithRecords('B')));
        clickRow(4);
        QString panelDuringWarning;
        ModalScript script;
        // Chooses the bad file in the dialog, then records panel 1 and the row count while the
        // warning is up before pressing OK.
        script.then(ModalScript::chooseFile(path("bad.gb")))
            .then([&](QWidget *w) {
                panelDuringWarning = ui()->StatusBar1->PanelText(1) + "|" + QString::number(ui()->lstLocation->count());
                ModalScript::press(QMessageBox::Ok)(w);
            })
            .start();
        PressShortcut(frmMain, Qt::Key_O);
        // Lets the window finish emptying itself after the box closes.
        QTest::qWait(50);
        QVERIFY(script.done());
        // No modal window is left open once both are answered.
        QVERIFY(!ModalOpen());
        QCOMPARE(script.seen.size(), 2);
        // While the warning is showing, the window still shows Blue and its nine rows.
        QCOMPARE(panelDuringWarning, Blue + "|9");
        verifyStartLikeState(QStringLiteral("Invalid ROM"));

        // An accepted file after a rejected one enables everything again.
        open(path("good.gb"));
        // The stream reopens, so Save has a file to write to again.
        QVERIFY(RomStream);
        QVERIFY(ui()->mnuSave->isEnabled());
        verifyShowing(0, 0x71B89);
    }

    void cancelAndRefusalKeepEverything()
    {
        const QString file = romFile("rom.gb", romWithRecords('R'));
        open(file);
        clickRow(3);
        ui()->txtNickname->setText(QStringLiteral("KEPT"));

        ModalScript cancel;
        // Cancelling the dialog must change nothing.
        cancel.then(ModalScript::cancelFileDialog()).start();
        PressShortcut(frmMain, Qt::Key_O);
        QVERIFY(cancel.done());

        // A read-only file is refused with a message and counts as no choice.
        const QString readOnly = romFile("ro.gb", romWithRecords('Y'));
        // Readable by everyone, writable by no one, so the dialog refuses it.
        QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadOther);
        const auto seen = open(readOnly, 1);
        QCOMPARE(seen.size(), 2);
        // The refusal's text names the reason; the load never runs.
        QVERIFY(seen[1].text.contains(QStringLiteral("read-only")));

        // Neither the cancel nor the refusal replaced the loaded file, the row or the unsaved
        // nickname.
        QCOMPARE(GameName, Red);
        QCOMPARE(LoadedRomPath, file);
        QCOMPARE(ui()->lstLocation->currentRow(), 3);
        QCOMPARE(ui()->txtNickname->text(), QStringLiteral("KEPT"));

        // Save still writes to the file that was loaded.
        save();
        QByteArray expected = romWithRecords('R');
        // "KEPT" lands at row 3's record, 0x71BB3, padded with terminators to ten bytes.
        PutBytes(expected, 0x71BB3 + 3, {0x8A, 0x84, 0x8F, 0x93, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50});
        QCOMPARE(ReadFile(file), expected);
    }

    void missingFileKeepsTheEarlierFileUsable()
    {
        const QString file = romFile("rom.gb", romWithRecords('R'));
        open(file);
        clickRow(1);
        const QString missing = path("missing.gb");
        // The missing file fails to open after the dialog has taken it.
        const auto seen = open(missing, 1);
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[1].title, QStringLiteral("Velquin"));
        QCOMPARE(seen[1].icon, QMessageBox::Critical);
        QVERIFY(seen[1].text.startsWith(QStringLiteral("Unable to open file \"%1\".\n\n").arg(missing)));
        // The Open dialog has just closed and no shown window is active: the
        // box belongs to the main window and is placed over it.
        QCOMPARE(seen[1].parent, frmMain);

        // The earlier file stays loaded and shown, row 1 included.
        QCOMPARE(GameName, Red);
        QCOMPARE(ui()->StatusBar1->PanelText(1), Red);
        QCOMPARE(LoadedRomPath, file);
        QVERIFY(ui()->mnuSave->isEnabled());
        verifyShowing(1, 0x71BCF);
        // Species row 0 is saved as code 0x00 at row 1's record start.
        ui()->cmbyourpoke->setCurrentIndex(0);
        save();
        // Save wrote the earlier file and did not create the missing one.
        QCOMPARE(uint8_t(ReadFile(file)[0x71BCF]), uint8_t(0x00));
        QVERIFY(!QFile::exists(missing));
    }

    void saveRoute2()
    {
        const QString file = romFile("rom.gb", romWithRecords('R'));
        const QByteArray before = ReadFile(file);
        open(file);
        // Rows 1 and 151 of the species lists, the first and last choices after the empty row 0.
        ui()->cmbyourpoke->setCurrentIndex(1);   // Bulbasaur
        ui()->cmbtradepoke->setCurrentIndex(151); // Mew
        ui()->txtNickname->setFocus();
        // Select all then type, so "ABC" replaces "ROW0" as a user would.
        ui()->txtNickname->selectAll();
        QTest::keyClicks(ui()->txtNickname, QStringLiteral("ABC"));

        const auto seen = save();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].title, QStringLiteral("Information"));
        QCOMPARE(seen[0].text, QStringLiteral("Trade Data saved successfully!"));
        QCOMPARE(seen[0].icon, QMessageBox::Information);
        QCOMPARE(seen[0].buttons.size(), 1);

        QByteArray expected = before;
        // The first two record bytes hold the two species codes; byte 2 stays untouched.
        PutBytes(expected, 0x71B89, {0x99, 0x15});
        // Three letters followed by seven terminators fill the ten name bytes.
        PutBytes(expected, 0x71B8C, {0x80, 0x81, 0x82, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50});
        QCOMPARE(ReadFile(file), expected);
        // Save leaves its ten-character working copy padded with '@'.
        QCOMPARE(NicknameWorkingCopy, QByteArray("ABC@@@@@@@"));
        QCOMPARE(NameLetters[2], QByteArray("C"));
        QCOMPARE(NameBytes[3], uint8_t(0x50));
        // Save does not move the row or change what is shown.
        QCOMPARE(ui()->lstLocation->currentRow(), 0);
        QCOMPARE(ui()->cmbyourpoke->currentText(), QStringLiteral("Bulbasaur"));
        QCOMPARE(ui()->cmbtradepoke->currentText(), QStringLiteral("Mew"));
        QCOMPARE(ui()->txtNickname->text(), QStringLiteral("ABC"));
        QCOMPARE(ui()->StatusBar1->PanelText(0), QStringLiteral("Trade Data Offset: $71B89"));
    }

    void saveNicknames_data()
    {
        // typed goes into the box, bytes is what Save writes from record byte 3 on, shownAfter
        // what the box shows afterwards.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("bytes"); // record bytes 3 to 13
        QTest::addColumn<QString>("shownAfter");
        QTest::newRow("ten letters") << "ABCDEFGHIJ" << QByteArray::fromHex("80818283848586878889") + char(0x50)
                                     << "ABCDEFGHIJ";
        QTest::newRow("empty") << "" << QByteArray(10, 0x50) + char(0x50) << "";
        // Leading blanks are dropped, the blank inside is kept.
        QTest::newRow("blank inside") << "  A B" << QByteArray::fromHex("807F81505050505050505050") << "A B";
        QTest::newRow("multiplication sign") << QStringLiteral("MR\u00D7MIME")
                                             << QByteArray::fromHex("8C91F18C888C845050505050") << QStringLiteral("MR\u00D7MIME");
        // A character with no code is written as the byte that shows "#".
        QTest::newRow("no code") << "A%" << QByteArray::fromHex("8025505050505050505050") + "" << "A#";
        // The emoji is one character of the ten; Save encodes bytes, and its
        // first UTF-8 byte, the tenth, has no code.
        QTest::newRow("nine letters and an emoji")
            << QStringLiteral("AAAAAAAAA\U0001F600") << QByteArray::fromHex("8080808080808080802550") << "AAAAAAAAA#";
    }
    void saveNicknames()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shownAfter);
        QByteArray rom = romWithRecords('R');
        // Row 0's name byte 13 becomes a terminator, so the eleventh byte compared is the same
        // before and after a ten-letter name.
        rom[0x71B89 + 13] = char(0x50); // byte 13 ends a ten-letter name
        const QString file = romFile("rom.gb", rom);
        open(file);
        ui()->txtNickname->setText(typed);
        QCOMPARE(ui()->txtNickname->text(), typed);
        save();
        // Compared as spaced hex, so a failure prints the bytes themselves.
        QCOMPARE(ReadFile(file).mid(0x71B89 + 3, 11).toHex(' '), bytes.left(11).toHex(' '));
        QCOMPARE(ui()->txtNickname->text(), shownAfter);
    }

    void twoSavesAtTwoLocations()
    {
        // Two Saves on one file, each for its own row, must both remain in it.
        const QString file = romFile("rom.gb", romWithRecords('Y'));
        open(file);
        ui()->txtNickname->setText(QStringLiteral("ONE"));
        save();
        clickRow(6);
        ui()->cmbyourpoke->setCurrentIndex(25);
        ui()->txtNickname->setText(QStringLiteral("TWO"));
        save();
        const QByteArray saved = ReadFile(file);
        // Row 0's name from the first Save is still there after the second.
        QCOMPARE(saved.mid(0x71C2B + 3, 4), QByteArray::fromHex("8E8D8450"));
        QCOMPARE(saved.mid(0x71C47 + 3, 4), QByteArray::fromHex("93968E50"));
        // The species chosen for row 6 sits at that record's first byte.
        QCOMPARE(uint8_t(saved[0x71C47]), SpeciesCode(25));
        // Save leaves row 6 current.
        QCOMPARE(ui()->lstLocation->currentRow(), 6);
    }

    void unnamedSpeciesCodeIsKept()
    {
        QByteArray rom = romWithRecords('R');
        // Both species bytes of row 1's record are set to codes that no species in the combo boxes
        // has.
        PutBytes(rom, 0x71BCF, {0xC0, 0x1F}); // Cerulean City: codes that name no species
        const QString file = romFile("rom.gb", rom);
        open(file);
        clickRow(1);
        // Neither combo box can show such a code, so nothing is selected.
        QCOMPARE(ui()->cmbyourpoke->currentIndex(), -1);
        QCOMPARE(ui()->cmbtradepoke->currentIndex(), -1);
        save();
        const QByteArray saved = ReadFile(file);
        // Save writes back the codes it read when no species was chosen.
        QCOMPARE(uint8_t(saved[0x71BCF]), uint8_t(0xC0));
        QCOMPARE(uint8_t(saved[0x71BD0]), uint8_t(0x1F));
        // The name is written back with terminators padding it to ten bytes.
        QCOMPARE(saved.mid(0x71BCF + 3, 10), QByteArray::fromHex("918E96F7505050505050"));
    }

    void savesInAFolderThatTakesNoNewFile_data()
    {
        // throughLink opens the file through a symbolic link; folderMode is set on "locked" after
        // the file is written.
        QTest::addColumn<bool>("throughLink");
        QTest::addColumn<int>("folderMode");
        // 0500 lets the owner list and enter; 0300 lets the owner enter and write but not list.
        QTest::newRow("file") << false << 0500;
        QTest::newRow("link into the folder") << true << 0500;
        QTest::newRow("folder that can be entered but not listed") << false << 0300;
    }
    void savesInAFolderThatTakesNoNewFile()
    {
        // The dialog takes a writable file in a folder that takes no new
        // file, or cannot be read, and Save rewrites it in place.
        QFETCH(bool, throughLink);
        QFETCH(int, folderMode);
        QDir().mkpath(path("locked"));
        const QString file = romFile("locked/rom.gb", romWithRecords('R'));
        QString chosen = file;
        if (throughLink) {
            chosen = path("link.gb");
            QVERIFY(QFile::link(file, chosen));
        }
        const QByteArray folder = QFile::encodeName(path("locked"));
        // The mode is changed only after the file and link exist.
        QCOMPARE(::chmod(folder.constData(), mode_t(folderMode)), 0);
        open(chosen);
        ui()->txtNickname->setText(QStringLiteral("IN"));
        const auto seen = save();
        // Full access is given back before any check, so cleanup can still remove the folder when
        // a check fails.
        QCOMPARE(::chmod(folder.constData(), 0700), 0);

        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].text, QStringLiteral("Trade Data saved successfully!"));
        QByteArray expected = romWithRecords('R');
        PutBytes(expected, 0x71B89 + 3, {0x88, 0x8D, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50});
        QCOMPARE(ReadFile(file), expected);
        // The link stays a link: Save wrote through it to the file.
        QCOMPARE(QFileInfo(chosen).isSymLink(), throughLink);
        // Nothing else was left in the folder by the Save.
        QCOMPARE(QDir(path("locked")).entryList(QDir::Files | QDir::Hidden), QStringList{"rom.gb"});
    }

    void failedSave_data()
    {
        // fault is applied after the Open and before the Save; message starts the error box's
        // text.
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("message"); // %1: the file's path
        QTest::newRow("file made read-only") << int(FileMadeReadOnly) << "Unable to create file \"%1\".";
        QTest::newRow("folder removed") << int(FolderRemoved) << "Unable to create file \"%1\".";
        // Files may grow to half the image only, during that Save.
        QTest::newRow("file-size limit") << int(FileSizeLimit) << "Stream write error.";
    }
    void failedSave()
    {
        QFETCH(int, fault);
        QFETCH(QString, message);
        QDir().mkpath(path("sub"));
        const QString file = romFile("sub/rom.gb", romWithRecords('R'));
        const QByteArray before = ReadFile(file);
        open(file);
        ui()->txtNickname->setText(QStringLiteral("  NEW"));
        ui()->cmbyourpoke->setCurrentIndex(7);

        // The current limit is read first so that it can be put back right after the Save.
        rlimit unlimited{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
        rlimit limited = unlimited;
        // Half the image's size: a OneMiB image may grow to only 512 KiB.
        limited.rlim_cur = rlim_t(before.size() / 2);
        if (fault == FolderRemoved)
            QDir(path("sub")).removeRecursively();
        else if (fault == FileMadeReadOnly)
            QFile::setPermissions(file, QFileDevice::ReadOwner);
        else
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const auto seen = save();
        // Restored before any check, since a failed check would end the test with the limit still
        // in force.
        setrlimit(RLIMIT_FSIZE, &unlimited);

        QCOMPARE(seen.size(), 1); // the error box only, no success message
        QCOMPARE(seen[0].title, QStringLiteral("Velquin"));
        QCOMPARE(seen[0].parent, frmMain);
        QVERIFY2(seen[0].text.startsWith(message.arg(file)), qPrintable(seen[0].text));
        if (fault == FolderRemoved) {
            // The Save did not remake the removed folder or its file.
            QVERIFY(!QFile::exists(file));
        } else {
            // The failed Save left the file as it was and left no other file in its folder.
            QCOMPARE(ReadFile(file), before);
            QCOMPARE(QDir(path("sub")).entryList(QDir::Files | QDir::Hidden), QStringList{"rom.gb"});
        }
        QCOMPARE(ui()->lstLocation->currentRow(), 0);
        // The leading blanks are gone from the box, but the edits stay in the window.
        QCOMPARE(ui()->txtNickname->text(), QStringLiteral("NEW"));
        QCOMPARE(ui()->cmbyourpoke->currentIndex(), 7);
        // Save stays enabled for another try.
        QVERIFY(ui()->mnuSave->isEnabled());

        // Writable again: the next Save writes every change since the Open.
        clickRow(2);
        ui()->txtNickname->setText(QStringLiteral("B"));
        if (fault == FolderRemoved)
            QDir().mkpath(path("sub"));
        else if (fault == FileMadeReadOnly)
            QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const auto after = save();
        QCOMPARE(after.size(), 1);
        QCOMPARE(after[0].text, QStringLiteral("Trade Data saved successfully!"));
        QByteArray expected = before;
        // Row 0 keeps the species and "NEW" from before the failed Save; row 2, at 0x71BF9, gets
        // "B".
        PutBytes(expected, 0x71B89, {SpeciesCode(7)});
        PutBytes(expected, 0x71B89 + 3, {0x8D, 0x84, 0x96, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50});
        PutBytes(expected, 0x71BF9 + 3, {0x81, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50});
        QCOMPARE(ReadFile(file), expected);
    }
};

// A full application object, since the test drives widgets, dialogs and the clipboard.
QTEST_MAIN(TestEditRoad)
#include "tst_editroad.moc"
