#include "combobox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QItemDelegate>
#include <QProxyStyle>

namespace {

// Some styles (Fusion among them) open a drop-down list as a menu placed
// over the current row, ignoring maxVisibleItems; this one always asks for
// the plain list.
class ListPopupStyle : public QProxyStyle
{
public:
    ListPopupStyle() : QProxyStyle(QApplication::style()->name()) {}

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Rows of a fixed height in the opened list.
class FixedRowDelegate : public QItemDelegate
{
public:
    FixedRowDelegate(int height, QObject *parent) : QItemDelegate(parent), m_height(height) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QItemDelegate::sizeHint(option, index).width(), m_height};
    }

private:
    int m_height;
};

} // namespace

TComboBox::TComboBox(QWidget *parent) : QComboBox(parent)
{
    auto *style = new ListPopupStyle;
    style->setParent(this);
    setStyle(style);
}

void TComboBox::setItemHeight(int height)
{
    m_itemHeight = height;
    setItemDelegate(new FixedRowDelegate(height, this));
}

void TComboBox::showPopup()
{
    QComboBox::showPopup();
    // The box places the list over its own last (or, opening upwards, first)
    // line of pixels; put it right against the box instead.
    QWidget *list = view()->window();
    const QRect box(mapToGlobal(QPoint(0, 0)), size());
    QRect placed = list->geometry();
    if (placed.center().y() > box.center().y())
        placed.moveTop(box.bottom() + 1);
    else
        placed.moveBottom(box.top() - 1);
    list->move(placed.topLeft());
}
