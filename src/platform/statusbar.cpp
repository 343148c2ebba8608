/*
 * Creates the two panel labels once and places them by hand, at construction and after each
 * resize, so they span the bar's full height and width between them.
 */
#include "statusbar.h"

#include <QLabel>

TStatusBar::TStatusBar(QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    for (int i = 0; i < 2; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        m_panels[i]->setAlignment(Qt::AlignCenter);
        m_panels[i]->setFrameShape(QFrame::StyledPanel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
    }
    placePanels();
}

void TStatusBar::resizeEvent(QResizeEvent *event)
{
    QStatusBar::resizeEvent(event);
    placePanels();
}

void TStatusBar::placePanels()
{
    m_panels[0]->setGeometry(0, 0, FirstPanelWidth, height());
    // The width is clamped at zero: a bar 200 pixels wide would otherwise give the second panel a
    // width of -60.
    m_panels[1]->setGeometry(FirstPanelWidth, 0, qMax(0, width() - FirstPanelWidth), height());
}

QString TStatusBar::PanelText(int panel) const
{
    return m_panels[panel]->text();
}

void TStatusBar::SetPanelText(int panel, const QString &text)
{
    m_panels[panel]->setText(text);
}

QLabel *TStatusBar::Panel(int panel) const
{
    return m_panels[panel];
}
