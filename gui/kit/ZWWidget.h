// One page of the device-page tool box: a vertical tab button at the left,
// the page's content in a scroll area to its right and, for tabs of a given
// width, a shadow strip along the top edge.
#pragma once

#include <QWidget>

class QFrame;
class QScrollArea;
class ZWToolButton;

class ZWWidget : public QWidget
{
    Q_OBJECT

public:
    // title must be "Address Book", "Additional Content" or "Device
    // Information" (or their translations) for the tab to show a text.
    // tabWidth 0 gives a 67-pixel tab without shadow strip.
    ZWWidget(const QString &title, QWidget *parent, int tabWidth);
    ~ZWWidget() override;

    ZWToolButton *tabButton() const { return m_tab; }
    QScrollArea *scrollArea() const { return m_scrollArea; }
    // The content shown in the scroll area; null before one is set.
    QWidget *content() const;
    // Shows content in the scroll area, which takes it. The page's own
    // layout is settled first: content set into a scroll area still at a
    // new widget's 100 x 30 gets scroll bars that stay when the area grows
    // (the offline window's first page showed them at any size).
    void setContent(QWidget *content);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ZWToolButton *m_tab = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QFrame *m_shadow = nullptr;
    int m_tabWidth = 0;
};
