#pragma once

#include <QStatusBar>

class QLabel;

// A status bar of two centred text panels that fill it edge to edge: the
// first from the left edge to FirstPanelWidth, the second from there to the
// right end. The panels are placed by the bar itself, not by QStatusBar's
// layout, which would add margins and a gap between them.
class TStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    explicit TStatusBar(QWidget *parent = nullptr);

    QString PanelText(int panel) const;
    void SetPanelText(int panel, const QString &text);
    QLabel *Panel(int panel) const;

    static constexpr int FirstPanelWidth = 260;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placePanels();

    QLabel *m_panels[2];
};
