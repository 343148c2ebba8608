#include "startup.h"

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

int RunProgram(QApplication &app)
{
    StartProgram();
    frmMain->show();
    app.exec();
    EndProgram();
    return 0;
}
