#pragma once

#include <QComboBox>

// A drop-down list that opens as a plain list directly under the box (over
// it when there is no room below), showing maxVisibleItems rows of
// itemHeight pixels and a scroll bar for the rest, whatever way the style
// would open it on its own. Until itemHeight is set the rows keep the
// style's height.
class TComboBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(int itemHeight READ itemHeight WRITE setItemHeight)

public:
    explicit TComboBox(QWidget *parent = nullptr);

    int itemHeight() const { return m_itemHeight; }
    void setItemHeight(int height);

    void showPopup() override;

private:
    int m_itemHeight = 0;
};
