#include "guitest.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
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
    QTimer::singleShot(10, this, [this] { poll(); });
}

void ModalScript::poll()
{
    if (done())
        return;
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != m_last && modal->isVisible()) {
        m_last = modal;
        m_waited = 0;
        Seen s;
        s.className = QString::fromLatin1(modal->metaObject()->className());
        s.title = modal->windowTitle();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            s.text = box->text();
            s.icon = box->icon();
            for (QAbstractButton *b : box->buttons())
                s.buttons << b->text();
        }
        seen << s;
        Step step = m_steps[m_next++];
        // Act from the event loop of the dialog, after it has settled.
        QTimer::singleShot(20, modal, [step, modal] { step(modal); });
    } else if (++m_waited > 500) {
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
        // The name box offers completions; close their list so that Return
        // reaches the dialog.
        if (QCompleter *completer = edit->completer(); completer && completer->popup()->isVisible())
            completer->popup()->hide();
        QTest::keyClick(edit, Qt::Key_Return);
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
