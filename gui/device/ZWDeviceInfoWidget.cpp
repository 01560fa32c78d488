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
    const int L = W - 5;  // bar length
    const int S = H - 6;  // height of the segments and caps
    const int fw = m_imgFreeEnd.width();
    const int mw = m_imgMapEnd.width();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.drawImage(QRect(0, 0, W, H), m_imgBody);
    WriteLog(1, "[ZWDeviceInfoWidget][RedrawSelf]width %d", L);

    QFont font(QStringLiteral("Arial"), 10);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const auto top = [S](int th) { return (S - th) / 2 + 3; };

    // The black word "Free" at the right edge: the bar without data.
    const auto drawFreeWord = [&]() {
        const QString text = tr("Free");
        const QSize size = labelSize(metrics, text);
        painter.setPen(QColor(0, 0, 0));
        painter.drawText(QRect(W - 2 - size.width(), top(size.height()), size.width(), size.height()),
                         Qt::AlignRight, text);
    };
    // An empty device memory gives a total of 0: nothing to divide by.
    if (m_nTotal <= 0) {
        drawFreeWord();
        return;
    }

    // 64-bit intermediates: byte counts in KiB times a width or 100 overflow an int.
    qint64 freeLength = qint64(L) * m_nFree / m_nTotal;
    WriteLog(1, "[ZWDeviceInfoWidget][RedrawSelf]freeLength %d", int(freeLength));
    const qint64 pFree = qint64(m_nFree) * 100 / m_nTotal;
    WriteLog(1, "[ZWDeviceInfoWidget][RedrawSelf]free %d", int(pFree));

    if (freeLength > 0) {
        if (m_nFree == m_nTotal && m_nTotal == 100) {
            drawFreeWord();
        } else {
            painter.drawImage(QRect(3, 3, L - fw - 2, S), m_imgFree, QRect(0, 0, 5, m_imgFree.height()));
            const QString text = QString::number(pFree) + QStringLiteral("% ") + tr("Free");
            const QSize size = labelSize(metrics, text);
            painter.setPen(QColor(255, 255, 255));
            painter.drawText(QRectF(L - fw - size.width() + 1, top(size.height()), size.width(), size.height()),
                             text);
            painter.drawImage(QRect(L - fw, 3, fw, S), m_imgFreeEnd);
            // The used segment stays clear of the free label.
            freeLength = std::max<qint64>(freeLength, fw + size.width());
        }
    }

    if (pFree != 100) {
        const QString text = QString::number(100 - pFree) + QStringLiteral("% ") + tr("Full");
        WriteLog(1, "[ZWDeviceInfoWidget][RedrawSelf]fulllabel %s", text.toLatin1().constData());
        const QSize size = labelSize(metrics, text);
        // The used segment is at least as long as its label in the
        // language shown (68 in any case), so no word or figure is cut at
        // its left.
        const int least = std::max(68, size.width() + 8);
        const bool room = L - mw - freeLength >= least + 4;
        const int fullWidth = room ? int(L - 2 - freeLength - mw) : least;
        WriteLog(1, "[ZWDeviceInfoWidget][RedrawSelf]full width %d", fullWidth);
        painter.drawImage(QRect(3, 3, fullWidth, S), m_imgMap, QRect(0, 0, 5, m_imgMap.height()));
        painter.setPen(QColor(255, 255, 255));
        painter.drawText(QRectF(fullWidth - size.width() - 2, top(size.height()), size.width(), size.height()),
                         text);
        if (room) {
            painter.drawImage(QRect(int(L - mw - freeLength), 3, mw, S), m_imgMapEnd);
        } else {
            WriteLog(1, "[ZWDeviceInfoWidget][RedrawSelf]painter full %d position", fullWidth + 2);
            painter.drawImage(QRect(fullWidth + 2, 3, mw, S), m_imgMapEnd);
        }
    }
}
