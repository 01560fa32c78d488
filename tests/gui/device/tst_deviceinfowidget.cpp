// The memory bar rendered into images at several widths: the colour of
// every column of its segment row against where the drawing rules put the
// free fill, the used fill and both end caps, the labels' ink, and the
// no-data bar (also for a total of 0 or less, which must never divide).
#include "devicetest.h"

#include "ZWDeviceInfoWidget.h"

#include <QFontMetrics>
#include <QImage>

#include <algorithm>
#include <functional>

namespace {
const QColor kUsed(71, 71, 72);
const QColor kFree(215, 215, 217);
constexpr int kCap = 13;      // width of both end caps
constexpr int kCapSolid = 9;  // columns of a cap that its rounded corners leave opaque at the top
constexpr int kRow = 4;       // a row of the segments above the labels

int labelWidth(const QString &text)
{
    const QFontMetrics metrics(QFont(QStringLiteral("Arial"), 10));
    return metrics.boundingRect(QRect(0, 0, 280, 12), Qt::AlignRight, text).width();
}

QImage render(int width, int free, int total, int height = 28)
{
    ZWDeviceInfoWidget bar;
    bar.m_nFree = free;
    bar.m_nTotal = total;
    bar.resize(width, height);
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    bar.render(&image);
    return image;
}

// Pixels of colour in rect (clipped to the image).
int count(const QImage &image, QRect rect, const std::function<bool(QColor)> &match)
{
    rect &= image.rect();
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += match(QColor(image.pixel(x, y))) ? 1 : 0;
    return n;
}

// Label ink: the fills below are 217 at the lightest.
bool isWhite(QColor c)
{
    return std::min({c.red(), c.green(), c.blue()}) >= 245;
}
bool isDark(QColor c)
{
    return c.red() < 60 && c.green() < 60 && c.blue() < 60;
}
} // namespace

class DeviceInfoWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    void basics()
    {
        ZWDeviceInfoWidget bar;
        QCOMPARE(bar.objectName(), QStringLiteral("devMemory"));
        QCOMPARE(bar.sizeHint(), QSize(50, 28));
        bar.m_nFree = 30;
        bar.m_nTotal = 31;
        bar.resize(900, 60);
        QCOMPARE(bar.sizeHint(), QSize(50, 28));
        // Outside a paint event the bar asks for one instead of painting.
        bar.RedrawSelf();
    }

    void segments_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("free");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("freeLabel"); // empty: no free part
        QTest::addColumn<QString>("fullLabel"); // empty: no used part
        QTest::newRow("free = total = 5000") << 400 << 5000 << 5000 << "100% Free" << "";
        QTest::newRow("35% free, 400") << 400 << 35 << 100 << "35% Free" << "65% Full";
        QTest::newRow("35% free, 160") << 160 << 35 << 100 << "35% Free" << "65% Full";
        QTest::newRow("35% free, 800") << 800 << 35 << 100 << "35% Free" << "65% Full";
        QTest::newRow("free 0, 400") << 400 << 0 << 100 << "" << "100% Full";
        QTest::newRow("free 0, 90") << 90 << 0 << 100 << "" << "100% Full";
        QTest::newRow("95% free on 200") << 200 << 95 << 100 << "95% Free" << "5% Full";
        QTest::newRow("free above total") << 300 << 150 << 100 << "150% Free" << "-50% Full";
        QTest::newRow("30 000 000 of 31 000 000") << 400 << 30000000 << 31000000 << "96% Free" << "4% Full";
        QTest::newRow("2 of 3") << 400 << 2 << 3 << "66% Free" << "34% Full";
        QTest::newRow("short free share") << 400 << 3 << 100 << "3% Free" << "97% Full";
    }
    void segments()
    {
        QFETCH(int, width);
        QFETCH(int, free);
        QFETCH(int, total);
        QFETCH(QString, freeLabel);
        QFETCH(QString, fullLabel);
        const int height = 28;
        const QImage image = render(width, free, total, height);
        const int L = width - 5;
        const int S = height - 6;

        // Where the rules put each part, in columns [from, to).
        qint64 freeLength = qint64(L) * free / total;
        QList<QPair<int, int>> freeParts, usedParts, capEdges;
        QRect freeText, fullText;
        if (freeLength > 0) {
            freeParts << qMakePair(3, 3 + L - kCap - 2) << qMakePair(L - kCap, L);
            capEdges << qMakePair(L - kCap + kCapSolid, L);
            const int tw = labelWidth(freeLabel);
            freeText = QRect(L - kCap - tw + 1, 5, tw, S - 4);
            freeLength = std::max<qint64>(freeLength, kCap + tw);
        }
        QCOMPARE(freeLength > 0 && !freeLabel.isEmpty(), !freeLabel.isEmpty());
        if (!fullLabel.isEmpty()) {
            const bool room = L - kCap - freeLength >= 72;
            const int fullWidth = room ? int(L - 2 - freeLength - kCap) : 68;
            const int capX = room ? int(L - kCap - freeLength) : 70;
            usedParts << qMakePair(3, 3 + fullWidth) << qMakePair(capX, capX + kCap);
            capEdges << qMakePair(capX + kCapSolid, capX + kCap);
            const int tw = labelWidth(fullLabel);
            fullText = QRect(fullWidth - tw - 2, 5, tw, S - 4);
        }
        const auto inside = [](const QList<QPair<int, int>> &parts, int x) {
            for (const auto &part : parts)
                if (x >= part.first && x < part.second)
                    return true;
            return false;
        };
        const QColor background = QColor(image.pixel(1, kRow));
        QVERIFY(background.red() > 240);
        for (int x = 0; x < width; ++x) {
            if (inside(capEdges, x))
                continue; // the caps' rounded corners blend with what lies below
            const QColor got(image.pixel(x, kRow));
            const QColor want = inside(usedParts, x) ? kUsed : inside(freeParts, x) ? kFree : background;
            QVERIFY2(got == want, qPrintable(QStringLiteral("x %1: %2 instead of %3")
                                                 .arg(x)
                                                 .arg(got.name(), want.name())));
        }
        // Nothing above or below the segments but the background.
        for (int x = 0; x < width; ++x) {
            QVERIFY(QColor(image.pixel(x, 1)).red() > 240);
            QVERIFY(QColor(image.pixel(x, height - 2)).red() > 230);
        }
        // The labels' white ink where the rules put them.
        if (!freeLabel.isEmpty())
            QVERIFY(count(image, freeText, isWhite) > 10);
        if (!fullLabel.isEmpty()) {
            QVERIFY(count(image, fullText, isWhite) > 10);
            QVERIFY(kittest::logCount(QStringLiteral("[ZWDeviceInfoWidget][RedrawSelf]fulllabel ") + fullLabel) > 0);
        }
        QCOMPARE(count(image, image.rect(), isDark), 0);
    }

    // A narrow bar in every language: the used part (segment and cap) ends
    // short of the free label, each label lies inside its segment, and a
    // label that had to give way is its own text elided.
    void labelsApart_data()
    {
        QTest::addColumn<QString>("freeWord");
        QTest::addColumn<QString>("usedWord");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("free");
        QTest::addColumn<bool>("whole"); // both labels whole
        const struct { const char *name, *free, *used; } languages[] = {
            {"en-US", "Free", "Full"}, {"fr-CA", "Libre", "Utilisé"},
            {"es-MX", "Libre", "Ocupado"}, {"pt-BR", "Livre", "Ocupado"}};
        for (const auto &l : languages) {
            const QString freeWord = QString::fromUtf8(l.free), usedWord = QString::fromUtf8(l.used);
            for (int free : {35, 5, 50, 95}) {
                for (int width : {90, 120, 160, 200})
                    QTest::addRow("%s %d%% free, %d px", l.name, free, width) << freeWord << usedWord << width << free
                                                                         << false;
                QTest::addRow("%s %d%% free, 400 px", l.name, free) << freeWord << usedWord << 400 << free << true;
            }
        }
    }
    void labelsApart()
    {
        QFETCH(QString, freeWord);
        QFETCH(QString, usedWord);
        QFETCH(int, width);
        QFETCH(int, free);
        QFETCH(bool, whole);
        const QFontMetrics metrics(ZWDeviceInfoWidget::labelFont());
        const auto parts = ZWDeviceInfoWidget::layout(metrics, width, free, 100, freeWord, usedWord);
        QVERIFY(parts.hasFree && parts.hasUsed && !parts.noData);
        const QString freeText = QString::number(free) + QStringLiteral("% ") + freeWord;
        const QString usedText = QString::number(100 - free) + QStringLiteral("% ") + usedWord;
        const auto sameOrElided = [](const QString &drawn, const QString &text) {
            return drawn == text || (drawn.endsWith(QChar(0x2026)) && text.startsWith(drawn.chopped(1)));
        };
        QVERIFY2(sameOrElided(parts.freeText, freeText), qPrintable(parts.freeText));
        QVERIFY2(sameOrElided(parts.usedText, usedText), qPrintable(parts.usedText));
        if (whole) {
            QCOMPARE(parts.freeText, freeText);
            QCOMPARE(parts.usedText, usedText);
        }
        const int freeW = ZWDeviceInfoWidget::labelWidth(metrics, parts.freeText);
        const int usedW = ZWDeviceInfoWidget::labelWidth(metrics, parts.usedText);
        QVERIFY2(parts.usedCapX + kCap <= parts.freeLabelX,
                 qPrintable(QStringLiteral("used ends at %1, free label at %2")
                                .arg(parts.usedCapX + kCap)
                                .arg(parts.freeLabelX)));
        QVERIFY(parts.usedLabelX >= 4);
        QVERIFY(parts.usedLabelX + usedW <= parts.usedCapX + ZWDeviceInfoWidget::kCapInk);
        QVERIFY(parts.freeLabelX + freeW <= parts.freeCapX + 1);

        // The picture agrees: no used fill from the free label on.
        if (usedWord != QLatin1String("Full"))
            return; // the bar draws its own language's words
        const QImage image = render(width, free, 100);
        for (int x = parts.freeLabelX; x < width; ++x)
            QVERIFY2(QColor(image.pixel(x, kRow)) != kUsed, qPrintable(QString::number(x)));
        QVERIFY(count(image, QRect(parts.freeLabelX, 5, freeW, 28 - 10), isWhite) > 10 || parts.freeText.size() < 2);
    }

    // Without data: the background and the black word "Free" at the right
    // edge, nothing else; a total of 0 or less draws the same.
    void noData_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("free");
        QTest::addColumn<int>("total");
        QTest::newRow("100 of 100") << 400 << 100 << 100;
        QTest::newRow("100 of 100, narrow") << 120 << 100 << 100;
        QTest::newRow("empty memory") << 400 << 0 << 0;
        QTest::newRow("negative total") << 400 << 5 << -5;
    }
    void noData()
    {
        QFETCH(int, width);
        QFETCH(int, free);
        QFETCH(int, total);
        const QImage image = render(width, free, total);
        const int tw = labelWidth(QStringLiteral("Free"));
        const QRect word(width - 2 - tw, 0, tw, 28);
        QVERIFY(count(image, word, isDark) > 10);
        QCOMPARE(count(image, QRect(0, 0, width - 2 - tw, 28), isDark), 0);
        for (int x = 0; x < width; ++x) {
            const QColor got(image.pixel(x, kRow));
            QVERIFY(got != kUsed && got != kFree);
            QVERIFY(got.red() > 240 || word.contains(x, kRow));
        }
    }
};

ZW_TEST(DeviceInfoWidgetTest)
#include "tst_deviceinfowidget.moc"
