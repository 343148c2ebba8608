// The main window through the real widgets, offscreen: its state at start,
// menus and shortcuts, the location list's click rule, the error box.
#include "errorbox.h"
#include "fixtures.h"
#include "exceptions.h"
#include "guitest.h"
#include "listbox.h"
#include "startup.h"
#include "statusbar.h"
#include "ui_frmAbout.h"
#include "ui_frmMain.h"
#include "unit1.h"
#include "unit2.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

class TestMainWindow : public QObject
{
    Q_OBJECT

    Ui::TfrmMain *ui() const { return frmMain->ui(); }

    // A list with rows, as an accepted file leaves it, without the handler
    // having a ROM to read (it does nothing without one).
    void fillList()
    {
        ui()->GroupBox1->setEnabled(true);
        ui()->lstLocation->addItems({"one", "two", "three"});
        ui()->lstLocation->setCurrentRow(0);
    }

private slots:
    void init()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QObject::connect")));
        StartProgram();
        frmMain->show();
        QVERIFY(QTest::qWaitForWindowActive(frmMain));
    }
    void cleanup() { EndProgram(); }

    void startState()
    {
        QCOMPARE(frmMain->windowTitle(), QStringLiteral("Velquin"));
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Velquin"));
        QVERIFY(!frmAbout->isVisible());
        // The program's icon, with the console's surroundings transparent.
        const QImage icon = QApplication::windowIcon().pixmap(64, 64).toImage();
        QCOMPARE(icon.size(), QSize(64, 64));
        int transparent = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                transparent += qAlpha(icon.pixel(x, y)) == 0 ? 1 : 0;
        QCOMPARE(transparent, 1156);
        QVERIFY(GameName.isEmpty());
        QCOMPARE(TradeOffset, 0);
        QVERIFY(!RomStream);
        QCOMPARE(NameBytes, (std::array<uint8_t, 10>{}));

        QCOMPARE(ui()->lstLocation->count(), 0);
        for (QGroupBox *g : {ui()->GroupBox1, ui()->GroupBox2, ui()->GroupBox3})
            QVERIFY(!g->isEnabled());
        QCOMPARE(ui()->GroupBox1->title(), QStringLiteral("Trade Location"));
        QCOMPARE(ui()->GroupBox2->title(), QStringLiteral("Your Pok\u00E9mon"));
        QCOMPARE(ui()->GroupBox3->title(), QStringLiteral("Offered Pok\u00E9mon"));
        QVERIFY(!ui()->mnuSave->isEnabled());
        for (QComboBox *list : {ui()->cmbyourpoke, ui()->cmbtradepoke}) {
            QCOMPARE(list->count(), 152);
            QCOMPARE(list->currentIndex(), -1);
            QVERIFY(!list->isEditable());
            QCOMPARE(list->itemText(0), QStringLiteral("Missingno."));
            QCOMPARE(list->itemText(151), QStringLiteral("Mew"));
        }
        QCOMPARE(ui()->txtNickname->text(), QString());
        QCOMPARE(ui()->txtNickname->maxLength(), 10);
        QCOMPARE(ui()->txtNickname->alignment(), Qt::AlignCenter);
        QCOMPARE(ui()->StatusBar1->PanelText(0), QString::fromUtf8(MakerNotice));
        QCOMPARE(ui()->StatusBar1->PanelText(1), QStringLiteral("No ROM Loaded"));
    }

    // Text set by the program keeps its first ten characters, a surrogate
    // pair counting as one and never cut in half; a shorter maximum cuts the
    // text too.
    void nicknameBoxCutsTextToItsMaximum()
    {
        const QString e = QStringLiteral("\U0001F600");
        TEdit *box = ui()->txtNickname;
        box->setText(QLatin1Char('A') + e.repeated(11));
        QCOMPARE(box->text(), QLatin1Char('A') + e.repeated(9));
        box->setText(QStringLiteral("ABCDEFGHIJ"));
        box->setMaxLength(6);
        QCOMPARE(box->maxLength(), 6);
        QCOMPARE(box->text(), QStringLiteral("ABCDEF"));
    }

    void layout()
    {
        // 431 x 360: a menu bar of 20 pixels over a client area of 340.
        QCOMPARE(frmMain->size(), QSize(431, 360));
        QCOMPARE(ui()->MainMenu1->geometry(), QRect(0, 0, 431, 20));
        // Both menus stand in the bar itself, none in an overflow menu.
        for (QMenu *menu : {ui()->mnuFile, ui()->mnuHelp}) {
            const QRect item = ui()->MainMenu1->actionGeometry(menu->menuAction());
            QVERIFY(!item.isEmpty());
            QVERIFY(ui()->MainMenu1->rect().contains(item));
            QCOMPARE(ui()->MainMenu1->actionAt(item.center()), menu->menuAction());
        }
        QCOMPARE(frmMain->centralWidget()->geometry(), QRect(0, 20, 431, 317));
        QCOMPARE(frmMain->minimumSize(), frmMain->maximumSize());
        QVERIFY(!(frmMain->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(frmMain->windowFlags() & Qt::WindowMinimizeButtonHint);
        // The two panels fill the bar edge to edge, with no gap between them.
        QCOMPARE(ui()->StatusBar1->geometry(), QRect(0, 337, 431, 23));
        QCOMPARE(ui()->StatusBar1->Panel(0)->geometry(), QRect(0, 0, 260, 23));
        QCOMPARE(ui()->StatusBar1->Panel(1)->geometry(), QRect(260, 0, 171, 23));
        for (int panel : {0, 1}) {
            QVERIFY(ui()->StatusBar1->Panel(panel)->isVisible());
            QCOMPARE(ui()->StatusBar1->Panel(panel)->alignment(), Qt::AlignCenter);
        }
        QCOMPARE(ui()->Image1->geometry(), QRect(0, 0, 431, 96));
        QCOMPARE(ui()->Image1->pixmap().size(), QSize(431, 96));
        QCOMPARE(ui()->GroupBox1->geometry(), QRect(9, 112, 152, 194));
        QCOMPARE(ui()->GroupBox2->geometry(), QRect(179, 112, 237, 75));
        QCOMPARE(ui()->GroupBox3->geometry(), QRect(179, 193, 237, 113));
        QCOMPARE(frmMain->font().family(), QStringLiteral("Calibri"));
        QCOMPARE(frmMain->font().pixelSize(), 13);

        // Focus moves list, given species, offered species, nickname.
        const QList<QWidget *> order{ui()->lstLocation, ui()->cmbyourpoke, ui()->cmbtradepoke, ui()->txtNickname};
        QList<QWidget *> chain;
        QWidget *w = ui()->lstLocation;
        do {
            if (order.contains(w))
                chain << w;
            w = w->nextInFocusChain();
        } while (w != ui()->lstLocation && chain.size() < 4);
        QCOMPARE(chain, order);
    }

    void windowPlaces()
    {
        QCOMPARE(frmMain->pos(), QPoint(197, 154));
        // The about window opens at its own place each time, wherever the
        // main window has gone.
        for (const QPoint mainAt : {QPoint(197, 154), QPoint(40, 300)}) {
            frmMain->move(mainAt);
            QTRY_COMPARE(frmMain->pos(), mainAt);
            QPoint aboutAt;
            ModalScript script;
            script.then([&aboutAt](QWidget *w) {
                      aboutAt = w->pos();
                      QTest::mouseClick(frmAbout->ui()->btnOK, Qt::LeftButton);
                  })
                .start();
            ui()->mnuAbout->trigger();
            QVERIFY(script.done());
            QCOMPARE(aboutAt, QPoint(269, 239));
        }
    }

    void speciesListsOpenAsDropDownLists_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("your species") << "cmbyourpoke";
        QTest::newRow("offered species") << "cmbtradepoke";
    }
    void speciesListsOpenAsDropDownLists()
    {
        QFETCH(QString, name);
        for (QGroupBox *g : {ui()->GroupBox2, ui()->GroupBox3})
            g->setEnabled(true);
        auto *list = frmMain->findChild<QComboBox *>(name);
        QVERIFY(list);
        QTest::mouseClick(list, Qt::LeftButton);
        QAbstractItemView *view = list->view();
        QWidget *popup = view->window();
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(QApplication::activePopupWidget(), popup);

        // Eight rows of 15 pixels, the rest behind a scroll bar, the list
        // directly under the box and as wide as it.
        QCOMPARE(view->visualRect(view->model()->index(0, 0)).height(), 15);
        QCOMPARE(view->viewport()->height(), 8 * 15);
        QVERIFY(view->verticalScrollBar()->isVisible());
        QCOMPARE(popup->geometry().topLeft(), list->mapToGlobal(QPoint(0, list->height())));
        QCOMPARE(popup->width(), list->width());

        QTest::keyClick(view, Qt::Key_Escape);
        QTRY_VERIFY(!popup->isVisible());
    }

    void menus_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("open") << "mnuOpen" << "Open ROM..." << QKeySequence(Qt::CTRL | Qt::Key_O) << true;
        QTest::newRow("save") << "mnuSave" << "Save ROM" << QKeySequence(Qt::CTRL | Qt::Key_S) << false;
        QTest::newRow("quit") << "mnuQuit" << "Quit" << QKeySequence(Qt::ALT | Qt::Key_F4) << true;
        QTest::newRow("about") << "mnuAbout" << "About Velquin" << QKeySequence() << true;
    }
    void menus()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QKeySequence, shortcut);
        QFETCH(bool, enabled);
        auto *action = frmMain->findChild<QAction *>(name);
        QVERIFY(action);
        QCOMPARE(action->text(), text);
        QCOMPARE(action->shortcut(), shortcut);
        QCOMPARE(action->isEnabled(), enabled);
        QVERIFY(!action->icon().isNull());
        QCOMPARE(action->icon().pixmap(16, 16).size(), QSize(16, 16));
    }

    void menuStructure()
    {
        QCOMPARE(ui()->mnuFile->title(), QStringLiteral("&File"));
        QCOMPARE(ui()->mnuHelp->title(), QStringLiteral("&Help"));
        const QList<QAction *> file = ui()->mnuFile->actions();
        QCOMPARE(file, (QList<QAction *>{ui()->mnuOpen, ui()->mnuSave, ui()->mnuBreak, ui()->mnuQuit}));
        QVERIFY(ui()->mnuBreak->isSeparator());
        QCOMPARE(ui()->mnuHelp->actions(), QList<QAction *>{ui()->mnuAbout});
    }

    void saveShortcutDoesNothingAtStart()
    {
        QSignalSpy triggered(ui()->mnuSave, &QAction::triggered);
        QTest::keyClick(frmMain, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(triggered.count(), 0);
        QVERIFY(!ModalOpen());
    }

    void listClickRule()
    {
        fillList();
        QSignalSpy clicks(ui()->lstLocation, &TListBox::click);
        QListWidget *list = ui()->lstLocation;
        auto rowCenter = [list](int row) { return list->visualItemRect(list->item(row)).center(); };

        // Code sets the row: no click.
        list->setCurrentRow(2);
        list->setCurrentRow(1);
        QCOMPARE(clicks.count(), 0);

        // The mouse on another row, then on the selected row: one click each.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCenter(2));
        QCOMPARE(list->currentRow(), 2);
        QCOMPARE(clicks.count(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCenter(2));
        QCOMPARE(clicks.count(), 2);

        // Arrow keys: one click for each row change.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(list->currentRow(), 1);
        QCOMPARE(clicks.count(), 3);
        QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Up); // already at the top: no change, no click
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(clicks.count(), 4);
    }

    void errorBoxOkReturnsToTheWindow()
    {
        // A handler fails while the event loop runs; OK ends that handler
        // and the window takes input again.
        ModalScript script;
        script.then(ModalScript::press(QMessageBox::Ok)).start();
        bool handlerReturned = false;
        QTimer::singleShot(0, frmMain, [&handlerReturned] {
            Guarded([] { throw EFOpenError(QStringLiteral("Unable to open file \"/x/y.gb\"")); });
            handlerReturned = true;
        });
        QTRY_VERIFY(handlerReturned);
        QVERIFY(script.done());
        QCOMPARE(script.seen.size(), 1);
        QCOMPARE(script.seen[0].title, QStringLiteral("Velquin"));
        QCOMPARE(script.seen[0].icon, QMessageBox::Critical);
        QCOMPARE(script.seen[0].text, QStringLiteral("Unable to open file \"/x/y.gb\".\n\n"
                                                     "Press OK to ignore and risk data corruption.\n"
                                                     "Press Cancel to kill the program."));
        QCOMPARE(script.seen[0].buttons.size(), 2);

        QVERIFY(!ModalOpen());
        QVERIFY(frmMain->isVisible());
        QVERIFY(frmMain->isEnabled());
        ModalScript open;
        open.then(ModalScript::cancelFileDialog()).start();
        PressShortcut(frmMain, Qt::Key_O);
        QVERIFY(open.done());
    }

    void errorBoxText_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("first");
        QTest::newRow("no full stop") << "Stream write error" << "Stream write error.";
        QTest::newRow("full stop kept") << "Done." << "Done.";
        QTest::newRow("empty") << "" << ".";
    }
    void errorBoxText()
    {
        QFETCH(QString, message);
        QFETCH(QString, first);
        QCOMPARE(ErrorBoxText(message).section(QLatin1Char('\n'), 0, 0), first);
    }

    void abortIsSilent()
    {
        // Closes a box that should not be there; stopped with the test, so
        // that it cannot close a dialog of a later one.
        QTimer closer;
        closer.setSingleShot(true);
        closer.callOnTimeout([] {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        closer.start(200);
        QElapsedTimer t;
        t.start();
        Guarded([] { throw EAbort(); });
        QVERIFY(t.elapsed() < 150);
        QVERIFY(!ModalOpen());
    }

    void cancelEndsTheProgramWithExitCodeZero_data()
    {
        QTest::addColumn<QString>("activeWindow"); // the box's parent
        QTest::newRow("main window") << QStringLiteral("main window");
        QTest::newRow("modal dialog of the main window") << QStringLiteral("dialog");
    }
    void cancelEndsTheProgramWithExitCodeZero()
    {
        QFETCH(QString, activeWindow);
        QProcess child;
        child.setProgram(QStringLiteral(ERRORBOX_CHILD));
        child.setArguments({activeWindow == QLatin1String("dialog") ? QStringLiteral("dialog") : QString()});
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.start();
        QVERIFY(child.waitForFinished(30000));
        const QByteArray out = child.readAllStandardOutput();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit, child.readAllStandardError().constData());
        QCOMPARE(child.exitCode(), 0);
        // The debug line first, then the stack; the box belonged to the
        // active window, which the end steps delete; then the program's end
        // steps ran and the process ended there: neither the handler that
        // called the failing one nor the event loop went on.
        QVERIFY2(out.startsWith("TApplication.HandleException Boom\n"), out.constData());
        QVERIFY(out.count('\n') > 3);
        QVERIFY2(out.contains("\nbox parent: " + activeWindow.toUtf8() + "\n"), out.constData());
        QVERIFY2(out.endsWith("\nend steps\n"), out.constData());
        for (const char *later : {"after the error", "handler returned", "dialog closed", "event loop ended"})
            QVERIFY2(!out.contains(later), later);
    }

    void quitClosesTheWindow_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Quit item") << 0;
        QTest::newRow("Alt+F4") << 1;
        QTest::newRow("close box") << 2;
    }
    void quitClosesTheWindow()
    {
        QFETCH(int, how);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("rom.gb"));
        const QByteArray rom = MakeRom('R');
        WriteFile(file, rom);
        OpenByShortcut(frmMain, file);
        QVERIFY(RomStream);
        ui()->cmbyourpoke->setCurrentIndex(5);
        ui()->txtNickname->setText(QStringLiteral("unsaved"));

        QTimer::singleShot(0, frmMain, [how] {
            if (how == 0) {
                frmMain->ui()->mnuQuit->trigger();
            } else if (how == 1) {
                PressShortcut(frmMain, Qt::Key_F4, Qt::AltModifier);
            } else {
                // What the window manager sends for the close box.
                QCloseEvent close;
                QCoreApplication::sendEvent(frmMain->windowHandle(), &close);
            }
        });
        // The event loop ends with the main window, asking nothing and
        // writing nothing.
        QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!frmMain->isVisible());
        QCOMPARE(ReadFile(file), rom);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
