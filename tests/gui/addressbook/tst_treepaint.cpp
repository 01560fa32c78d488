// Painting of the tree's cells: the pictures in the resources at their
// sizes, the shortening of names against QFontMetrics of the same font, the
// name text as the cell lays it out (indent, status icon, escaped rich
// text), the category arrows, and the three check images.
#include "zwtest.h"

#include "treetest.h"

#include "ZWTreeResources.h"

#include <QFontInfo>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

using namespace treetest;

namespace {

// Two rows carry this text, the second with " too" added, and nameLayout() takes any name starting
// with it as one that must be shortened. A replacement has to stay wider than column 1, and no
// other row may begin with it.
const QString kLong = QStringLiteral("A very long name that never fits into the narrow name column");

// initStyleOption is protected; a probe over the same tree reaches it.
struct Probe : ZWPOITreeDelegate
{
    using ZWPOITreeDelegate::ZWPOITreeDelegate;
    using ZWPOITreeDelegate::initStyleOption;
};

// QImage's == also compares the pixel format, so both sides go through the same conversion before
// they are compared.
QImage argb(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

// A picture as an icon hands it out (premultiplied on the way).
QImage iconImage(const QString &path)
{
    // The expected picture takes the same route as the delegate's icon, QIcon to a 24 by 24 pixmap
    // to an image, so that rounding from premultiplied alpha falls on both sides alike.
    return argb(QIcon(path).pixmap(24, 24).toImage());
}

} // namespace

// QtTest calls init() and cleanup() around each test function and each of its data rows. A test
// may therefore expand, collapse or select as it likes without disturbing the next one.
class TreePaintTest : public QObject
{
    Q_OBJECT

private:
    // Declared before m_host, so it is also destroyed after it if cleanup() has not already reset
    // both.
    std::unique_ptr<synctest::ActiveUser> m_user;
    std::unique_ptr<Host> m_host;

    // Valid only between init() and cleanup(), while m_host is set.
    ZWTreeWidget *tree() const { return m_host->tree; }

    // Builds by hand the option a view would pass to its delegate. State_Open is left out even for
    // an expanded item, so a caller that wants the open state must add it. The index may be in any
    // column, since the rectangle is taken from its sibling in the given one.
    QStyleOptionViewItem optionOf(const QModelIndex &item, int column) const
    {
        QStyleOptionViewItem option;
        option.initFrom(tree()->viewport());
        option.rect = tree()->visualRect(item.siblingAtColumn(column));
        option.font = tree()->font();
        option.decorationSize = tree()->iconSize();
        option.state |= QStyle::State_Enabled;
        return option;
    }

private slots:
    // Adds four rows to the shared ones: two whose names contain characters special to HTML, and
    // two too long for the column. nameLayout() expects row 22 below a parent and row 23 at top
    // level with an 18 pixel status icon.
    void init()
    {
        QByteArray error;
        QStringList rows = kRows;
        rows << "20;105;0;<b>x</b>;0;0;United States;0;0"
             << "21;105;0;a < b & c;0;0;United States;0;0"
             << "22;105;0;" + kLong + ";0;0;United States;1;0"
             << "23;105;0;" + kLong + " too;0;0;United States;0;-1";
        QVERIFY2(makeBook(bookScript(rows), &error), error.constData());
        setLanguage(QStringLiteral("en-US"));
        m_user = std::make_unique<synctest::ActiveUser>(QStringList{QStringLiteral("@")});
        m_host = std::make_unique<Host>();
        QVERIFY(m_host->show());
        // visualRect() is empty for an item below a collapsed parent, so optionOf() needs the
        // whole tree open to measure child rows.
        tree()->expandAll();
    }

    // Runs in reverse of init(): the widgets go first, then the user they were created under, and
    // the database connection last, when the tree is gone.
    void cleanup()
    {
        m_host.reset();
        m_user.reset();
        ZWDBProxy::removeDatabase(kConnection);
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::newRow("row") << ":/Resources/u6.png" << QSize(400, 28);
        QTest::newRow("selected row") << ":/Resources/strips_selected2.png" << QSize(400, 28);
        QTest::newRow("checked") << ":/Resources/check_on.png" << QSize(21, 20);
        QTest::newRow("unchecked") << ":/Resources/check_off.png" << QSize(21, 20);
        QTest::newRow("synchronised") << ":/Resources/state_both.png" << QSize(21, 20);
        QTest::newRow("collapsed") << ":/Resources/drop-up.png" << QSize(24, 24);
        QTest::newRow("expanded") << ":/Resources/drop-down.png" << QSize(24, 24);
        QTest::newRow("needs validation") << ":/Resources/u256.png" << QSize(19, 19);
        QTest::newRow("validation failed") << ":/Resources/error.png" << QSize(18, 18);
        QTest::newRow("search button") << ":/Resources/icon_search.png" << QSize(11, 10);
    }

    void pictures()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        initTreeResources();
        const QImage image(path);
        // A path that is not in the resources gives a null image. Checking this first puts the
        // path into the failure message, where the size check would only report a wrong size.
        QVERIFY2(!image.isNull(), qPrintable(path));
        QCOMPARE(image.size(), size);
    }

    void nameFontIsArial()
    {
        // A font set in pixels reports a point size of -1. The expected 13 shows that nameFont()
        // carries the pixel number over as points without converting it, while a font set in
        // points keeps its own size.
        QFont pixels;
        pixels.setPixelSize(13);
        const QFont font = ZWPOITreeDelegate::nameFont(pixels);
        QCOMPARE(font.family(), QStringLiteral("Arial"));
        QCOMPARE(font.pointSize(), 13);
        // Debian's fonts-liberation stands in for Arial, metric for metric.
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));
        QFont points;
        points.setPointSize(9);
        QCOMPARE(ZWPOITreeDelegate::nameFont(points).pointSize(), 9);
    }

    void elide_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("less");
        QTest::addColumn<bool>("cut");
        // width = the text's own width minus less.
        QTest::newRow("fits exactly") << "Main Street Bakery" << 0 << false;
        QTest::newRow("fits with room") << "Main Street Bakery" << -20 << false;
        QTest::newRow("one pixel short") << "Main Street Bakery" << 1 << true;
        QTest::newRow("much too long") << kLong << 200 << true;
        // An empty text must come back empty: the width is 0 - (-5) = 5, and no dots may be added.
        QTest::newRow("empty") << "" << -5 << false;
    }

    void elide()
    {
        QFETCH(QString, text);
        QFETCH(int, less);
        QFETCH(bool, cut);
        const QFont font(QStringLiteral("Arial"), 12);
        const QFontMetrics metrics(font);
        const int width = metrics.horizontalAdvance(text) - less;
        const QString shown = ZWPOITreeDelegate::elideText(font, width, text, QStringLiteral("..."));
        if (!cut) {
            QCOMPARE(shown, text);
            return;
        }
        QVERIFY(shown.endsWith(QLatin1String("...")));
        const QString prefix = shown.chopped(3);
        QVERIFY(text.startsWith(prefix));
        // The prefix may fill at most this width, and one more character must reach it. Since that
        // second check uses >=, a character that would fit exactly may also be dropped.
        const int available = width - metrics.horizontalAdvance(QStringLiteral("..."));
        QVERIFY(metrics.horizontalAdvance(prefix) <= available);
        // The longest such prefix.
        QVERIFY(metrics.horizontalAdvance(text.left(prefix.size() + 1)) >= available);
        // Checked on the joined text because kerning can make its advance differ from the sum of
        // prefix and dots.
        QVERIFY(metrics.horizontalAdvance(shown) <= width);
    }

    // When even the dots do not fit, the result is the dots alone, not an empty text. It is then
    // wider than the width asked for, so callers cannot rely on the width being kept here.
    void elideWithoutRoom()
    {
        const QFont font(QStringLiteral("Arial"), 12);
        const int suffix = QFontMetrics(font).horizontalAdvance(QStringLiteral("..."));
        QCOMPARE(ZWPOITreeDelegate::elideText(font, suffix - 1, kLong, QStringLiteral("...")), QStringLiteral("..."));
        QCOMPARE(ZWPOITreeDelegate::elideText(font, 0, kLong, QStringLiteral("...")), QStringLiteral("..."));
    }

    void nameLayout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("child");
        QTest::addColumn<int>("icon");
        // icon: the status icon's width (u256 19, error 18), 0 for none.
        QTest::newRow("child") << "Bakery" << true << 0;
        QTest::newRow("child needing validation") << "Cafe" << true << 19;
        QTest::newRow("child, long") << kLong << true << 0;
        QTest::newRow("top-level POI") << "Gym" << false << 0;
        QTest::newRow("category") << "Food" << false << 0;
        QTest::newRow("top-level, failed validation, long") << kLong + " too" << false << 18;
        QTest::newRow("markup shows as typed") << "<b>x</b>" << false << 0;
        QTest::newRow("less-than shows as typed") << "a < b & c" << false << 0;
    }

    // The expected text is computed with the delegate's own nameFont() and elideText(). What is
    // tested here is the width layoutName() hands them and the indent it adds; the shortening
    // itself is covered by elide().
    void nameLayout()
    {
        QFETCH(QString, name);
        QFETCH(bool, child);
        QFETCH(int, icon);
        const QModelIndex item = itemNamed(tree(), name);
        QVERIFY(item.isValid());
        QCOMPARE(item.parent().isValid(), child);
        const QStyleOptionViewItem option = optionOf(item, 1);
        QTextDocument document;
        tree()->poiDelegate()->layoutName(&document, option, item.siblingAtColumn(1));

        // A status icon takes its own width plus 4 pixels from the text: 23 for the 19 pixel
        // picture, 22 for the 18 pixel one.
        const int textWidth = option.rect.width() - (icon ? icon + 4 : 0);
        QCOMPARE(int(document.textWidth()), textWidth);
        QVERIFY(!document.isUndoRedoEnabled());
        const QFont font = ZWPOITreeDelegate::nameFont(option.font);
        const QString indent = child ? QStringLiteral("     ") : QString();
        // The 8 pixels equal QTextDocument's default margin of 4 on both sides. In a cell 200 wide
        // with a 19 pixel icon, the text width is 177 and the room 169, less the indent of a child
        // row.
        const int room = textWidth - 8 - QFontMetrics(font).horizontalAdvance(indent);
        const QString shown = ZWPOITreeDelegate::elideText(font, room, name, QStringLiteral("..."));
        QCOMPARE(document.toPlainText(), indent + shown);
        QVERIFY(QFontMetrics(font).horizontalAdvance(indent + shown) <= textWidth - 8);
        // One line: nothing wraps out of the cell.
        document.documentLayout()->documentSize();
        // A block's layout has no lines until the document is laid out, which asking for its size
        // above brings about.
        QCOMPARE(document.firstBlock().layout()->lineCount(), 1);
        // Works both ways: long names must be cut, and the short ones must fit whole, so column 1
        // may not become too narrow for them either.
        QCOMPARE(shown != name, name.startsWith(kLong));
        // A name inserted as markup would turn <b>x</b> into a bold x. Finding the escaped form in
        // the HTML shows that it went in as plain text.
        if (!child)
            QVERIFY(document.toHtml().contains(shown.toHtmlEscaped()));
    }

    void arrowsAndIcons()
    {
        // A second delegate over the same tree, used only to call initStyleOption() directly;
        // nothing is painted through it.
        Probe probe(tree(), kConnection);
        const QImage up = iconImage(QStringLiteral(":/Resources/drop-up.png"));
        const QImage down = iconImage(QStringLiteral(":/Resources/drop-down.png"));
        const QImage own = iconImage(QStringLiteral(":/Resources/ipoi/ipoi_unknow.png"));
        struct Case
        {
            const char *name;
            bool open;
            const QImage *icon;
        };
        // "Empty" is tried in both states as well, so the arrow has to follow State_Open and not
        // whether the category has children.
        const Case cases[] = {
            {"Food", false, &up}, {"Food", true, &down}, {"Empty", false, &up},
            {"Empty", true, &down}, {"Gym", false, &own},   {"Bakery", false, &own},
        };
        for (const Case &c : cases) {
            const QModelIndex item = itemNamed(tree(), QString::fromLatin1(c.name));
            QStyleOptionViewItem option = optionOf(item, 0);
            if (c.open)
                option.state |= QStyle::State_Open;
            // Copied first because initStyleOption() moves option.rect, and the expected positions
            // are worked out from the full cell.
            const QRect cell = option.rect;
            probe.initStyleOption(&option, item);
            QCOMPARE(option.decorationAlignment, Qt::AlignHCenter | Qt::AlignVCenter);
            QVERIFY2(argb(option.icon.pixmap(24, 24).toImage()) == *c.icon, c.name);
            // The picture alone: the number or name would be cut by the cell.
            QVERIFY(!text(item, 0).isEmpty());
            QVERIFY(option.text.isEmpty());
            QVERIFY(!(option.features & QStyleOptionViewItem::HasDisplay));
            if (item.parent().isValid()) {
                // For a cell from 0 to 99 this gives (99 - 27) / 2 = 36. QRect::right() is left +
                // width - 1, so that cell is 100 wide.
                QCOMPARE(option.rect.left(), cell.left() + (cell.right() - cell.left() - 27) / 2);
            } else {
                QCOMPARE(option.decorationPosition, QStyleOptionViewItem::Left);
                // Categories stop after this step: a cell from 0 to 99 gives 78 / 2 = 39. A
                // top-level POI is then shifted by half of what remains, (99 - 39 - 43) / 2 = 8,
                // and starts at 47.
                int left = cell.left() + (cell.right() - cell.left() - 21) / 2;
                if (tree()->itemType(item) == ZWTreeWidget::ET_POIItem)
                    left = left + (cell.right() - left - 43) / 2;
                QCOMPARE(option.rect.left(), left);
            }
        }
    }

    // The real view hands State_Open to the delegate: the expanded
    // category's type cell differs from the collapsed one.
    void expandedArrowIsPainted()
    {
        const QModelIndex food = itemNamed(tree(), QStringLiteral("Food"));
        // Taken once for both pictures: folding Food moves the rows below it, not its own row.
        const QRect cell = tree()->visualRect(food);
        tree()->setExpanded(food, false);
        // Lets pending layout and paint events run before the cell is grabbed.
        QCoreApplication::processEvents();
        const QImage collapsed = tree()->viewport()->grab(cell).toImage();
        tree()->setExpanded(food, true);
        QCoreApplication::processEvents();
        const QImage expanded = tree()->viewport()->grab(cell).toImage();
        QVERIFY(collapsed != expanded);
    }

    void checkImages()
    {
        // Unchecked, synchronised, checked: three different boxes.
        QList<QImage> boxes;
        for (const QString &name : {QStringLiteral("Cafe"), QStringLiteral("Archive"), QStringLiteral("Bakery")}) {
            // A selected row has a different background, which would make two boxes differ even
            // with the same check image.
            tree()->clearSelection();
            const QRect cell = tree()->visualRect(itemNamed(tree(), name).siblingAtColumn(2));
            // The 21 by 20 picture centred in the cell. A cell of 60 by 28 puts it 19 from the
            // left and 4 from the top.
            const QRect box(cell.left() + (cell.width() - 21) / 2, cell.top() + (cell.height() - 20) / 2, 21, 20);
            boxes << tree()->viewport()->grab(box).toImage();
        }
        // All three pairs are needed: the first and last boxes could be equal even though both
        // differ from the middle one.
        QVERIFY(boxes.at(0) != boxes.at(1));
        QVERIFY(boxes.at(1) != boxes.at(2));
        QVERIFY(boxes.at(0) != boxes.at(2));
    }
};

ZW_TEST(TreePaintTest)

#include "tst_treepaint.moc"
