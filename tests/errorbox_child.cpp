// A small program for the error box test. It shows and activates a main
// window, as the program does; with the argument "dialog" it also opens a
// modal dialog owned by that window, as the about window is. While the event
// loop runs, a handler calls another that fails, and the box, whose parent is
// the active window, is answered with Cancel. The outer handler would go on
// after the inner one returns; Cancel must end the program before it does,
// through the program's end steps, which delete the windows.
#include "errorbox.h"
#include "exceptions.h"
#include "halt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

QApplication *app = nullptr;
QMainWindow *window = nullptr;

void failInsideAHandler()
{
    QTimer::singleShot(50, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            std::printf("box parent: %s\n", box->parentWidget() ? qPrintable(box->parentWidget()->objectName()) : "none");
            box->button(QMessageBox::Cancel)->click();
        }
    });
    Guarded([] {
        Guarded([] { throw Exception(QStringLiteral("Boom")); });
        std::puts("after the error");
    });
    std::puts("handler returned");
}

// Runs once w is the active window, so that the box finds it.
void whenActive(QWidget *w, void (*then)())
{
    if (QApplication::activeWindow() == w) {
        then();
        return;
    }
    QTimer::singleShot(10, w, [w, then] { whenActive(w, then); });
}

} // namespace

int main(int argc, char *argv[])
{
    // Held as the program holds them, so that the end steps release them.
    app = new QApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Velquin"));
    const bool inDialog = argc > 1 && std::strcmp(argv[1], "dialog") == 0;
    SetEndRoutine([] {
        delete window;
        delete app;
        std::fputs("end steps\n", stdout);
    });

    window = new QMainWindow;
    window->setObjectName(QStringLiteral("main window"));
    window->show();
    window->activateWindow();
    if (inDialog) {
        whenActive(window, [] {
            auto *dialog = new QDialog(window);
            dialog->setObjectName(QStringLiteral("dialog"));
            QTimer::singleShot(0, dialog, [dialog] { whenActive(dialog, failInsideAHandler); });
            dialog->exec();
            std::puts("dialog closed");
        });
    } else {
        whenActive(window, failInsideAHandler);
    }
    app->exec();
    std::fputs("event loop ended\n", stdout);
    return 3;
}
