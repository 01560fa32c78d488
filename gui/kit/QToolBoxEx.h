// The horizontal tool box that shows the pages of one device.
//
// Each page is a strip with a narrow vertical tab at its left and the page's
// content to the right. The open page lies at the left, the pages after it
// are pushed to the right edge so that only their tabs show, and clicking a
// tab slides the pages (150 ms, or at once with animation off). The owner is
// told when the open page changes.
//
// A second arrangement, the device container (mode DeviceContainer), shows
// at most two tabs and reaches the other pages through an "Other Devices"
// popup. The program builds only device-page tool boxes.
// GUI thread only.
#pragma once

#include <QList>
#include <QMimeData>
#include <QStringList>
#include <QWidget>

class QFrame;

class ZWMainDlgInterface;
class ZWPopupMenu;
class ZWToolButton;
class ZWWidget;

class QToolBoxEx : public QWidget
{
    Q_OBJECT

public:
    enum Mode { DevicePages = 0, DeviceContainer = 1 };

    // parent is the main window's page stack (its size drives the layout);
    // owner may be null. The mode is fixed here.
    QToolBoxEx(QWidget *parent, ZWMainDlgInterface *owner, int mode = DevicePages);
    ~QToolBoxEx() override;

    void setAnimated(bool on) { m_animated = on; }
    bool isAnimated() const { return m_animated; }

    // Adds a page showing content; the main window passes tabWidth 26. In
    // the device-page arrangement the first page stays open; in the device
    // container the new page opens.
    void addItem(QWidget *content, const QString &title, int tabWidth);

    int count() const { return int(m_pages.size()); }
    int currentIndex() const { return m_currentIndex; }
    ZWToolButton *currentTab() const { return m_currentTab; }
    ZWWidget *page(int index) const;
    // The widget shown in page index's scroll area; null for a bad index.
    QWidget *content(int index) const;
    ZWPopupMenu *popup() const { return m_popup; }
    int mode() const { return m_mode; }

    void setVisibleTabMaximum(int maximum) { m_maxVisible = maximum; }
    int visibleTabMaximum() const { return m_maxVisible; }

signals:
    void dropMimeDataTo(QString, const QMimeData *);

public slots:
    void onclicked();
    void onmoreclicked();
    void onaction();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int indexOfTab(const QObject *tab) const;
    int tabWidthOf(int index) const;
    // Width and height of the parent (the page stack), or of the box itself
    // without one.
    QSize layoutSize() const;
    // Gives every page its size: the layout size less the tabs of the
    // pages beside it.
    void sizePages();
    // Slides page to end; duration 0 jumps.
    void slide(QWidget *page, const QPoint &start, const QPoint &end, int durationMs);
    // Turns page index's tab into the "Other Devices" tab.
    void makeOtherDevicesTab(int index);

    QList<ZWWidget *> m_pages;
    QStringList m_titles;
    QList<QWidget *> m_contents;
    int m_mode = DevicePages;
    int m_currentIndex = 0;
    ZWToolButton *m_currentTab = nullptr;
    bool m_animated = true;
    ZWPopupMenu *m_popup = nullptr;
    int m_maxVisible = 2;
    QFrame *m_shadow = nullptr;
    ZWMainDlgInterface *m_owner = nullptr;
};
