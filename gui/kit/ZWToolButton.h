// The tab button of the device-page tool box.
//
// A push button whose text can be drawn turned by a quarter turn (a vertical
// tab running bottom to top), with a count label in its bottom-right corner,
// a red hint while the pointer rests on a non-empty count, and two signals
// for an address-book drag ("text/zw-poi") entering it. The tool box sets
// the more and drop flags directly. GUI thread only.
#pragma once

#include <QMimeData>
#include <QPushButton>

class QLabel;
class QSpacerItem;
class QStyleOptionButton;
class QVBoxLayout;

class ZWToolButton : public QPushButton
{
    Q_OBJECT

public:
    enum Orientation { Horizontal = 1, Vertical = 2 };

    explicit ZWToolButton(QWidget *parent = nullptr);
    ~ZWToolButton() override;

    // Stores the orientation; 1 also makes the size policy (Minimum, Fixed),
    // 2 (Fixed, Minimum); other values change no policy.
    void setOrientation(int orientation);
    int orientation() const { return m_orientation; }

    // The tab of the open page. Drops are accepted exactly while unselected
    // with the drop flag set.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    void setCountVisible(bool visible);
    QLabel *countLabel() const { return m_countLabel; }
    // The count label's text as a decimal number; 0 when it is none.
    int count() const;
    // Picks the count label's font by the button's width and the count.
    void updateCountFont();

    // Kept for the style sheet's sake; nothing reads it.
    void setTag(int tag) { m_tag = tag; }
    int tag() const { return m_tag; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Set by the tool box: the tab opens the "Other Devices" popup.
    bool m_bMore = false;
    // Set by the tool box: an unselected tab accepts drops.
    bool m_bDrop = false;

signals:
    void showMore();
    void showOther();
    // Never emitted by the button; the tool box relays it.
    void dropMimeDataTo(QString, const QMimeData *);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Fills option as QPushButton does, with the rectangle turned for a
    // vertical button and the selected state added.
    void initButtonOption(QStyleOptionButton *option) const;
    // The same with only the rectangle swap, the selected and sunken states,
    // the text and the icon.
    void initVerticalOption(QStyleOptionButton *option) const;

    bool m_selected = false;
    int m_orientation = Horizontal;
    QLabel *m_countLabel = nullptr;
    QVBoxLayout *m_layout = nullptr;
    int m_tag = 0;
};
