#pragma once

#include <QStatusBar>

class QLabel;

// A status bar of two centred text panels: the first of a fixed width, the
// second taking the rest of the bar.
class TStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    explicit TStatusBar(QWidget *parent = nullptr);

    QString PanelText(int panel) const;
    void SetPanelText(int panel, const QString &text);
    QLabel *Panel(int panel) const;

    static constexpr int FirstPanelWidth = 260;

private:
    QLabel *m_panels[2];
};
