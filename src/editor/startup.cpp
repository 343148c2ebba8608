#include "startup.h"

#include "halt.h"
#include "iconimage.h"
#include "unit1.h"
#include "unit2.h"

#include <QApplication>
#include <QIcon>

static void initResources()
{
    // The pictures live in a static library; make sure they are linked in.
    Q_INIT_RESOURCE(velquin);
}

void StartProgram()
{
    initResources();
    InitProgramState();
    QCoreApplication::setApplicationName(QStringLiteral("Velquin"));
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(LoadIconImage(QStringLiteral(":/MAINICON")))));
    frmMain = new TfrmMain();
    frmAbout = new TfrmAbout(frmMain);
}

void EndProgram()
{
    delete frmMain; // owns frmAbout
    frmMain = nullptr;
    frmAbout = nullptr;
}

namespace {

QApplication *application = nullptr;

// The program's end: its windows, then the application object.
void endApplication()
{
    EndProgram();
    delete application;
    application = nullptr;
}

} // namespace

int RunProgram(QApplication *app)
{
    application = app;
    StartProgram();
    // Cancel in the error box ends the program at once, through the same
    // end steps as the normal end.
    SetEndRoutine(endApplication);
    frmMain->show();
    app->exec();
    SetEndRoutine(nullptr);
    endApplication();
    return 0;
}
