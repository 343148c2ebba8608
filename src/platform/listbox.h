#pragma once

#include <QListWidget>

// A list whose click() signal follows the user, not the program: it is
// emitted when the user changes the selected row with the mouse or the
// keyboard and when the user clicks without changing the row, never when
// code sets the row. Click() emits it on the program's behalf. It has no
// horizontal scroll bar: a row wider than the list is cut at its edge.
class TListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit TListBox(QWidget *parent = nullptr);

    void Click() { emit click(); }

signals:
    void click();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void pressed(QMouseEvent *event, bool doubleClick);

    int m_userInput = 0;        // > 0 while a user event is being handled
    bool m_clickPending = false; // a press that has not changed the row yet
};
