/*
 * Makes a label clickable: a left press arms m_pressed, and the release emits click() only when it
 * completes that press.
 */
#include "statictext.h"

#include <QMouseEvent>

TStaticText::TStaticText(QWidget *parent) : QLabel(parent)
{
}

void TStaticText::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void TStaticText::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // A release outside the label, or one after a non-left press, emits nothing and disarms the
    // flag.
    const bool clicked = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (clicked)
        emit click();
}
