// The memory bar: its pictures, its fixed size hint and the drawing of the
// free and used segments with their labels.
#include "ZWDeviceInfoWidget.h"

#include "WriteLog.h"
#include "ZWDeviceResources.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {
// The bounding size of a label laid out right-aligned in 280 x 12.
QSize labelSize(const QFontMetrics &metrics, const QString &text)
{
    return metrics.boundingRect(QRect(0, 0, 280, 12), Qt::AlignRight, text).size();
}
} // namespace

ZWDeviceInfoWidget::ZWDeviceInfoWidget(QWidget *parent) : QWidget(parent)
{
    WriteLog(1, "[ZWDeviceInfoWidget][ZWDeviceInfoWidget]");
    initDeviceResources();
    setObjectName(QStringLiteral("devMemory"));
    m_imgMap.load(QStringLiteral(":/Resources/map_data.png"));
    m_imgMapEnd.load(QStringLiteral(":/Resources/map_datanew.png"));
    m_imgPoi.load(QStringLiteral(":/Resources/poi.png"));
    m_imgFree.load(QStringLiteral(":/Resources/free.png"));
    m_imgFreeEnd.load(QStringLiteral(":/Resources/freenew.png"));
    m_imgBody.load(QStringLiteral(":/Resources/body.png"));
}

ZWDeviceInfoWidget::~ZWDeviceInfoWidget() = default;

QSize ZWDeviceInfoWidget::sizeHint() const
{
    WriteLog(1, "[ZWDeviceInfoWidget][sizeHint]");
    return QSize(50, 28);
}

void ZWDeviceInfoWidget::paintEvent(QPaintEvent *)
{
    m_bPainting = true;
    RedrawSelf();
    m_bPainting = false;
}

ZWDeviceInfoWidget::Layout ZWDeviceInfoWidget::layout(const QFontMetrics &metrics, int width, int free,
                                                      int total, const QString &freeWord, const QString &usedWord)
{
    Layout out;
    const int L = width - 5; // bar length
    const int fw = kCapWidth; // the free end cap
    const int mw = kCapWidth; // the used end cap
    out.noData = total <= 0 || (free == total && total == 100);
    if (out.noData)
        return out;

    // 64-bit intermediates: byte counts in KiB times a width or 100 overflow an int.
    qint64 freeLength = qint64(L) * free / total;
    const qint64 pFree = qint64(free) * 100 / total;
    out.freeText = QString::number(pFree) + QStringLiteral("% ") + freeWord;
    out.usedText = QString::number(100 - pFree) + QStringLiteral("% ") + usedWord;
    out.hasFree = freeLength > 0;
    out.hasUsed = pFree != 100;
    int freeW = out.hasFree ? labelSize(metrics, out.freeText).width() : 0;
    int usedW = out.hasUsed ? labelSize(metrics, out.usedText).width() : 0;

    // Where the used part must end: short of the free label, or of the bar.
    const auto usedLimit = [&]() { return out.hasFree ? L - fw - freeW + 1 - kLabelGap : L; };
    // The used segment is at least as long as its label in the language
    // shown (68 in any case), so no word or figure is cut at its left.
    const auto least = [&]() { return std::max(68, usedW + 8); };
    if (out.hasUsed && least() + 2 + mw > usedLimit()) {
        // Short of room the used label may run into the solid part of its
        // cap. If both labels still cannot be whole, each keeps at least
        // half the room, the rest goes to the longer one, and what does not
        // fit is elided.
        const int room = std::max(0, usedLimit() + freeW - mw + kCapInk - kUsedLabelLeft);
        int usedRoom = room;
        if (out.hasFree) {
            const int half = room / 2;
            const int freeRoom = usedW <= half ? room - usedW : std::max(half, room - usedW);
            out.freeText = metrics.elidedText(out.freeText, Qt::ElideRight, freeRoom);
            freeW = labelSize(metrics, out.freeText).width();
            usedRoom = room - freeW;
        }
        out.usedText = metrics.elidedText(out.usedText, Qt::ElideRight, usedRoom);
        usedW = labelSize(metrics, out.usedText).width();
    }
    if (out.hasFree) {
        out.freeWidth = L - fw - 2;
        out.freeLabelX = L - fw - freeW + 1;
        out.freeCapX = L - fw;
        // The used segment stays clear of the free label.
        freeLength = std::max<qint64>(freeLength, fw + freeW);
    }
    if (out.hasUsed) {
        const bool room = L - mw - freeLength >= least() + 4;
        // Short of room the segment takes its least length, or less where
        // that would reach the free label.
        const int shortWidth = std::min(least(), usedLimit() - 2 - mw);
        out.usedWidth = room ? int(L - 2 - freeLength - mw) : shortWidth;
        out.usedLabelX = out.usedWidth - usedW - 2;
        if (!room)
            out.usedLabelX = std::max(out.usedLabelX, kUsedLabelLeft);
        out.usedCapX = room ? int(L - mw - freeLength) : out.usedWidth + 2;
    }
    return out;
}

void ZWDeviceInfoWidget::RedrawSelf()
{
    if (!m_bPainting) {
        update();
        return;
    }
    WriteLog(1, "[ZWDeviceInfoWidget][RedrawSelf]");
    WriteLog(1, "[ZWDeviceInfoWidget][RedrawSelf]MAP:%d POI:%d FREE:%d TOTAL:%d", m_nMap, m_nPoi, m_nFree,
             m_nTotal);

    const int W = width();
    const int H = height();
    const int S = H - 6; // height of the segments and caps

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.drawImage(QRect(0, 0, W, H), m_imgBody);
    WriteLog(1, "[ZWDeviceInfoWidget][RedrawSelf]width %d", W - 5);

    const QFont font = labelFont();
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const auto top = [S](int th) { return (S - th) / 2 + 3; };
    const Layout parts = layout(metrics, W, m_nFree, m_nTotal, tr("Free"), tr("Full"));

    // Without data (or nothing to divide by): the black word "Free" at the right edge.
    if (parts.noData) {
        const QString text = tr("Free");
        const QSize size = labelSize(metrics, text);
        painter.setPen(QColor(0, 0, 0));
        painter.drawText(QRect(W - 2 - size.width(), top(size.height()), size.width(), size.height()),
                         Qt::AlignRight, text);
        return;
    }
    if (parts.hasFree) {
        painter.drawImage(QRect(3, 3, parts.freeWidth, S), m_imgFree,
                          QRect(0, 0, 5, m_imgFree.height()));
        const QSize size = labelSize(metrics, parts.freeText);
        painter.setPen(QColor(255, 255, 255));
        painter.drawText(QRectF(parts.freeLabelX, top(size.height()), size.width(), size.height()), parts.freeText);
        painter.drawImage(QRect(parts.freeCapX, 3, kCapWidth, S), m_imgFreeEnd);
    }
    if (parts.hasUsed) {
        WriteLog(1, "[ZWDeviceInfoWidget][RedrawSelf]fulllabel %s", parts.usedText.toUtf8().constData());
        WriteLog(1, "[ZWDeviceInfoWidget][RedrawSelf]full width %d", parts.usedWidth);
        const QSize size = labelSize(metrics, parts.usedText);
        painter.drawImage(QRect(3, 3, parts.usedWidth, S), m_imgMap, QRect(0, 0, 5, m_imgMap.height()));
        painter.setPen(QColor(255, 255, 255));
        painter.drawText(QRectF(parts.usedLabelX, top(size.height()), size.width(), size.height()), parts.usedText);
        painter.drawImage(QRect(parts.usedCapX, 3, kCapWidth, S), m_imgMapEnd);
    }
}

QFont ZWDeviceInfoWidget::labelFont()
{
    return QFont(QStringLiteral("Arial"), 10);
}

int ZWDeviceInfoWidget::labelWidth(const QFontMetrics &metrics, const QString &text)
{
    return labelSize(metrics, text).width();
}
