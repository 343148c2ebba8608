#include "errorbox.h"

#include "debugoutput.h"
#include "exceptions.h"
#include "halt.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>

QString ApplicationTitle()
{
    return QCoreApplication::applicationName();
}

QString ErrorBoxText(const QString &message)
{
    QString text = message;
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text + QStringLiteral("\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.");
}

namespace {

// The window the box belongs to and is placed over: the active window; when
// none is shown active (a dialog has just closed and the window system has
// not yet activated the one below it), the program's main window.
QWidget *boxOwner()
{
    QWidget *active = QApplication::activeWindow();
    if (active && active->isVisible())
        return active;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (qobject_cast<QMainWindow *>(window) && window->isVisible())
            return window;
    }
    return nullptr;
}

} // namespace

void HandleException(std::exception_ptr error)
{
    QString message;
    QStringList trace;
    try {
        std::rethrow_exception(error);
    } catch (const EAbort &) {
        return;
    } catch (const Exception &e) {
        message = e.message();
        trace = e.StackTrace();
    } catch (const std::exception &e) {
        message = QString::fromLocal8Bit(e.what());
        trace = CurrentStackTrace();
    } catch (...) {
        message = QStringLiteral("Unknown error");
        trace = CurrentStackTrace();
    }

    DebugLn({QStringLiteral("TApplication.HandleException "), message});
    for (const QString &line : std::as_const(trace))
        DebugLn({line});

    // The box is a child of a window, which the end steps delete:
    // it lives on the heap and is gone before they run, so that the window
    // never deletes a box still in use.
    const QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Critical, ApplicationTitle(),
                                                      ErrorBoxText(message), QMessageBox::Ok | QMessageBox::Cancel,
                                                      boxOwner());
    box->setDefaultButton(QMessageBox::Ok);
    const int answer = box->exec();
    delete box.data();
    if (answer != QMessageBox::Ok)
        Halt(0);
}
