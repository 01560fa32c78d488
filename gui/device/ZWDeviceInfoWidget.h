// ZWDeviceInfoWidget: the horizontal memory bar of the "Device Information"
// page, one for the unit's own memory and one for its card.
//
// Over a background picture it draws the free space as a light segment
// ending at the right end and the used space as a dark segment from the
// left, each labelled with its percentage. The owner writes the four
// figures directly (kibibytes, or any one unit for free and total); the bar
// shows them at its next paint. With no data (free = total = 100) or a
// total of 0 or less it shows only the word "Free" at the right edge.
// GUI thread only.
#pragma once

#include <QFontMetrics>
#include <QImage>
#include <QWidget>

class ZWDeviceInfoWidget : public QWidget
{
    Q_OBJECT

public:
    // Loads the six pictures; the figures are the owner's to set before the
    // first paint.
    explicit ZWDeviceInfoWidget(QWidget *parent = nullptr);
    ~ZWDeviceInfoWidget() override;

    // Always 50 x 28.
    QSize sizeHint() const override;

    // Paints the bar from the current figures and size. Qt paints a widget
    // only inside its paint event, so outside one this schedules a repaint.
    void RedrawSelf();

    // Where the parts and labels of a bar of this width go. A label that
    // cannot be whole beside the other is elided, so the two never overlap.
    struct Layout
    {
        bool noData = false;  // only the black word "Free" at the right edge
        bool hasFree = false; // the free segment, its label and its cap
        bool hasUsed = false; // the used segment, its label and its cap
        QString freeText, usedText; // the labels as drawn
        // Both segments start at x 3; heights are the bar's.
        int freeWidth = 0, freeLabelX = 0, freeCapX = 0;
        int usedWidth = 0, usedLabelX = 0, usedCapX = 0;
    };
    static Layout layout(const QFontMetrics &metrics, int width, int free, int total, const QString &freeWord,
                         const QString &usedWord);
    static QFont labelFont();
    static int labelWidth(const QFontMetrics &metrics, const QString &text);
    static constexpr int kCapWidth = 13; // both end caps' pictures
    static constexpr int kLabelGap = 4;  // between the used cap and the free label
    static constexpr int kCapInk = 7;    // columns of the used cap a short segment's label may cover
    static constexpr int kUsedLabelLeft = 6; // the used label's least x

    int m_nMap = 0;   // space taken by maps; only logged
    int m_nPoi = 0;   // space taken by points of interest; only logged
    int m_nFree = 0;  // free space
    int m_nTotal = 0; // total space, same unit as m_nFree

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_imgMap;
    QImage m_imgMapEnd;
    QImage m_imgPoi;
    QImage m_imgFree;
    QImage m_imgFreeEnd;
    QImage m_imgBody;
    bool m_bPainting = false;
};
