#pragma once

#include <QMenuBar>

// A menu bar of a fixed height whose items always fit in it: where the style
// would make them taller, they are drawn as tall as the bar allows rather
// than moved into the bar's overflow menu.
class TMainMenu : public QMenuBar
{
    Q_OBJECT

public:
    explicit TMainMenu(QWidget *parent = nullptr);
};
