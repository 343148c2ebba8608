#include "unit2.h"

#include "ui_frmAbout.h"

#include "browserlookup.h"
#include "debugoutput.h"
#include "errorbox.h"
#include "processstart.h"

#include <QKeyEvent>

TfrmAbout *frmAbout = nullptr;

const char *const HomePageAddress = "https://www.orrenby.example/";

TfrmAbout::TfrmAbout(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::TfrmAbout>())
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(388, 210);
    // Its own place on the screen, wherever the main window is: a dialog
    // that has been placed is not centred over its parent when shown.
    move(269, 239);

    QFont windowFont(QStringLiteral("Calibri"));
    windowFont.setPixelSize(11);
    setFont(windowFont);
    QFont textFont = windowFont;
    textFont.setPixelSize(13);
    for (QWidget *w : {static_cast<QWidget *>(m_ui->Label1), static_cast<QWidget *>(m_ui->Label2),
                       static_cast<QWidget *>(m_ui->Label3), static_cast<QWidget *>(m_ui->btnOK)})
        w->setFont(textFont);
    QFont linkFont = textFont;
    linkFont.setUnderline(true);
    m_ui->txtURL->setFont(linkFont);

    // The labels take the size of their text.
    for (QLabel *label : {m_ui->Label1, m_ui->Label2, m_ui->Label3})
        label->adjustSize();

    m_ui->Image1->setPixmap(QPixmap(QStringLiteral(":/about.png")));
}

TfrmAbout::~TfrmAbout() = default;

void TfrmAbout::btnOKClick()
{
    Guarded([this] { close(); });
}

void TfrmAbout::txtURLClick()
{
    Guarded([] { OpenHomePage(); });
}

void TfrmAbout::keyPressEvent(QKeyEvent *event)
{
    // The window has no cancel button: Escape does not close it.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void OpenHomePage()
{
    QString path;
    QString params;
    FindDefaultBrowser(path, params);
    DebugLn({QStringLiteral("Path="), path, QStringLiteral(" Params="), params});

    const QString address = QString::fromLatin1(HomePageAddress);
    const qsizetype at = params.indexOf(QStringLiteral("%s"));
    if (at >= 0)
        params.replace(at, 2, address);
    else
        params.prepend(address);

    StartProcessDetached(path, params);
}
