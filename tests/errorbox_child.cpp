// A small program for the error box test: a handler fails while the event
// loop runs and the box is answered with Cancel.
#include "errorbox.h"
#include "exceptions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Velquin"));
    QTimer::singleShot(0, [] {
        QTimer::singleShot(50, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Cancel)->click();
        });
        Guarded([] {
            throw Exception(QStringLiteral("Boom"));
            std::puts("after the error");
        });
    });
    app.exec();
    std::fputs("shut down\n", stdout);
    return 0;
}
