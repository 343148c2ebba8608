// A small program for the error box test: while the event loop runs, a
// handler calls another that fails, and the box is answered with Cancel.
// The outer handler would go on after the inner one returns; Cancel must
// end the program before it does, through the program's end steps.
#include "errorbox.h"
#include "exceptions.h"
#include "halt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Held as the program holds it, so that the end steps release it.
    static QApplication *app = new QApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Velquin"));
    SetEndRoutine([] {
        delete app;
        std::fputs("end steps\n", stdout);
    });
    QTimer::singleShot(0, [] {
        QTimer::singleShot(50, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Cancel)->click();
        });
        Guarded([] {
            Guarded([] { throw Exception(QStringLiteral("Boom")); });
            std::puts("after the error");
        });
        std::puts("handler returned");
    });
    app->exec();
    std::fputs("event loop ended\n", stdout);
    return 3;
}
