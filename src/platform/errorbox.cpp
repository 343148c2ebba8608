#include "errorbox.h"

#include "debugoutput.h"
#include "exceptions.h"
#include "halt.h"

#include <QApplication>
#include <QMessageBox>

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

    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), ErrorBoxText(message),
                    QMessageBox::Ok | QMessageBox::Cancel, QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Ok);
    if (box.exec() != QMessageBox::Ok)
        Halt(0);
}
