#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <Qt>
#include <functional>

class QWidget;

// Drives the modal dialogs that a command opens: each step waits for a new
// modal widget and acts on it with real input events. What every dialog
// showed is kept for the test to check.
class ModalScript : public QObject
{
public:
    struct Seen
    {
        QString className;
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons;
        const QWidget *parent = nullptr; // the window it belongs to
    };

    using Step = std::function<void(QWidget *)>;

    ModalScript &then(Step step);
    // Starts watching; call before the command that opens the first dialog.
    void start();
    // True when every step ran.
    bool done() const { return m_next == m_steps.size(); }

    QList<Seen> seen;

    // Types the path into a file dialog's name box and presses Return.
    static Step chooseFile(const QString &path);
    static Step cancelFileDialog();
    // Clicks a message box's button.
    static Step press(QMessageBox::StandardButton button);

private:
    void poll();
    QList<Step> m_steps;
    qsizetype m_next = 0;
    QWidget *m_last = nullptr;
    int m_waited = 0;
};

// True when a modal widget is open now.
bool ModalOpen();

// Presses modifiers+key as the window system delivers it to window, made
// active first: an open pop-up takes the key, as it would for the user.
void PressShortcut(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier);

// Open ROM through Ctrl+O on window: the file's path typed into the dialog
// and Return, then boxes message boxes answered with OK. Returns what the
// dialogs showed.
QList<ModalScript::Seen> OpenByShortcut(QWidget *window, const QString &file, int boxes = 0);
