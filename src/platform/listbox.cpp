#include "listbox.h"

#include <QMouseEvent>

namespace {

// Marks the span of a user event so that row changes inside it count as the
// user's.
class UserInput
{
public:
    explicit UserInput(int &depth) : m_depth(depth) { ++m_depth; }
    ~UserInput() { --m_depth; }

private:
    int &m_depth;
};

} // namespace

TListBox::TListBox(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A name wider than the list is cut at its edge; no horizontal scroll
    // bar takes a row's height away.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideNone);
    connect(this, &QListWidget::currentRowChanged, this, [this](int) {
        if (m_userInput > 0) {
            m_clickPending = false;
            emit click();
        }
    });
}

void TListBox::pressed(QMouseEvent *event, bool doubleClick)
{
    m_clickPending = event->button() == Qt::LeftButton;
    UserInput input(m_userInput);
    if (doubleClick)
        QListWidget::mouseDoubleClickEvent(event);
    else
        QListWidget::mousePressEvent(event);
}

void TListBox::mousePressEvent(QMouseEvent *event)
{
    pressed(event, false);
}

void TListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    pressed(event, true);
}

void TListBox::mouseMoveEvent(QMouseEvent *event)
{
    UserInput input(m_userInput);
    QListWidget::mouseMoveEvent(event);
}

void TListBox::mouseReleaseEvent(QMouseEvent *event)
{
    {
        UserInput input(m_userInput);
        QListWidget::mouseReleaseEvent(event);
    }
    // A click that changed no row still counts as a click in the list.
    if (m_clickPending && event->button() == Qt::LeftButton && viewport()->rect().contains(event->position().toPoint())) {
        m_clickPending = false;
        emit click();
    }
    m_clickPending = false;
}

void TListBox::keyPressEvent(QKeyEvent *event)
{
    UserInput input(m_userInput);
    QListWidget::keyPressEvent(event);
}
