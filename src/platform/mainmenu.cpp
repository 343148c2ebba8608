/*
 * Wraps the application's style for this menu bar. On a bar with a set maximum height, each item
 * is made no taller than that height less the panel width and vertical margin on both sides.
 */
#include "mainmenu.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleOption>

namespace {

class FittingItemStyle : public QProxyStyle
{
public:
    FittingItemStyle() : QProxyStyle(QApplication::style()->name()) {}

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                           const QWidget *widget) const override
    {
        QSize size = QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
        if (type == CT_MenuBarItem && widget && widget->maximumHeight() < QWIDGETSIZE_MAX) {
            const int border = pixelMetric(PM_MenuBarPanelWidth, option, widget) +
                               pixelMetric(PM_MenuBarVMargin, option, widget);
            // For a bar at most 24 high, with a 1-pixel panel and a 2-pixel margin, items are cut
            // to 18.
            size.setHeight(qMin(size.height(), widget->maximumHeight() - 2 * border));
        }
        return size;
    }
};

} // namespace

TMainMenu::TMainMenu(QWidget *parent) : QMenuBar(parent)
{
    auto *style = new FittingItemStyle;
    style->setParent(this);
    setStyle(style);
}
