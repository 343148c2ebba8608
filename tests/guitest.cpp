/*
 * Drives modal dialogs in GUI tests. ModalScript polls the active modal widget every 10 ms. When a
 * new visible one appears, it records what that widget shows in seen and runs the next step on it
 * 20 ms later, through a timer owned by that widget, so the step acts inside the dialog's own
 * event loop. The step factories build those actions from real key and mouse events.
 * OpenByShortcut queues a file choice and OK presses, starts polling, then presses Ctrl+O.
 */
#include "guitest.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

ModalScript &ModalScript::then(Step step)
{
    m_steps << std::move(step);
    return *this;
}

void ModalScript::start()
{
    // Polling runs from a timer, so nothing happens until an event loop turns, normally the modal
    // loop the command opens.
    QTimer::singleShot(10, this, [this] { poll(); });
}

void ModalScript::poll()
{
    if (done())
        return;
    QWidget *modal = QApplication::activeModalWidget();
    // Checking against m_last keeps a dialog that stays open across many polls from taking more
    // than one step.
    if (modal && modal != m_last && modal->isVisible()) {
        m_last = modal;
        m_waited = 0;
        Seen s;
        s.className = QString::fromLatin1(modal->metaObject()->className());
        s.title = modal->windowTitle();
        s.parent = modal->parentWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            s.text = box->text();
            s.icon = box->icon();
            for (QAbstractButton *b : box->buttons())
                s.buttons << b->text();
        }
        seen << s;
        // done() was false above, so m_next still indexes a step.
        Step step = m_steps[m_next++];
        // Act from the event loop of the dialog, after it has settled.
        QTimer::singleShot(20, modal, [step, modal] { step(modal); });
    } else if (++m_waited > 500) {
        // After 500 polls, roughly five seconds with no new dialog, polling stops for good.
        qWarning("ModalScript: no dialog appeared for step %lld", qlonglong(m_next));
        return;
    }
    QTimer::singleShot(10, this, [this] { poll(); });
}

ModalScript::Step ModalScript::chooseFile(const QString &path)
{
    return [path](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        QVERIFY2(dialog, "expected a file dialog");
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        edit->clear();
        QTest::keyClicks(edit, path);
        // Give the name box's completions time to show, as they do while a
        // user types; Return then goes where the window system sends it.
        QTest::qWait(100);
        // Return goes to the dialog's window, not to the line edit, so an open completion pop-up
        // gets it first, as it would for a user.
        QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
    };
}

ModalScript::Step ModalScript::cancelFileDialog()
{
    return [](QWidget *w) {
        QVERIFY2(qobject_cast<QFileDialog *>(w), "expected a file dialog");
        QTest::keyClick(w, Qt::Key_Escape);
    };
}

ModalScript::Step ModalScript::press(QMessageBox::StandardButton button)
{
    return [button](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        QVERIFY2(box, "expected a message box");
        QAbstractButton *b = box->button(button);
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
    };
}

bool ModalOpen()
{
    return QApplication::activeModalWidget() != nullptr;
}

void PressShortcut(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        qWarning("PressShortcut: window not active");
    QTest::keyClick(window->windowHandle(), key, modifiers);
}

QList<ModalScript::Seen> OpenByShortcut(QWidget *window, const QString &file, int boxes)
{
    ModalScript script;
    script.then(ModalScript::chooseFile(file));
    for (int i = 0; i < boxes; ++i)
        script.then(ModalScript::press(QMessageBox::Ok));
    script.start();
    PressShortcut(window, Qt::Key_O);
    QTest::qWait(50); // let a box that should not be there show up
    if (!script.done() || ModalOpen())
        qWarning("OpenByShortcut: dialogs left unanswered");
    return script.seen;
}
