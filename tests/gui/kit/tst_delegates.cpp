// The tree delegate (expanding rows, arrows, text columns), the map-list
// delegate over the local device database, and the skin document.
#include "kittest.h"

#include "ZWListViewDel.h"
#include "ZWSkinDocument.h"
#include "ZWStyleItemDel.h"

#include <QPainter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <memory>

namespace {
// Solid colour all over, so one sampled pixel is enough to tell which icon came back. The 10 x 10
// size is what childRowsKeepTheirIconAtTheRight expects as the decoration size.
QIcon plainIcon(const QColor &colour)
{
    QPixmap pixmap(10, 10);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// A devices-style tree: a header row with a child, seven columns.
struct Tree
{
    // Gives the cells texts that name their row and column ("h0" to "h6", "c0" to "c6"), so a text
    // read back from an option shows where it came from. The header row stays collapsed until a
    // test opens it.
    Tree()
    {
        tree = std::make_unique<QTreeWidget>();
        tree->setColumnCount(7);
        delegate = new ZWStyleItemDel(tree.get());
        tree->setItemDelegate(delegate);
        header = new QTreeWidgetItem(tree.get());
        for (int c = 0; c < 7; ++c)
            header->setText(c, QStringLiteral("h%1").arg(c));
        header->setIcon(0, plainIcon(Qt::blue));
        child = new QTreeWidgetItem(header);
        for (int c = 0; c < 7; ++c)
            child->setText(c, QStringLiteral("c%1").arg(c));
        child->setIcon(0, plainIcon(Qt::green));
        tree->resize(700, 200);
        tree->show();
    }
    // Asks the delegate for the style option of one cell without painting anything. indexFromItem
    // gives the index of column 0, so the index is rebuilt from the item's row and parent with the
    // wanted column. Flags in extra reach the delegate through the option and leave the tree
    // itself untouched.
    QStyleOptionViewItem option(QTreeWidgetItem *item, int column, QStyle::State extra = {}) const
    {
        QStyleOptionViewItem opt;
        opt.initFrom(tree.get());
        opt.state |= QStyle::State_Enabled | extra;
        // Differs from both the 6 x 3 arrows and the 10 x 10 row icons, so a test can tell that
        // the delegate replaced the size it was offered.
        opt.decorationSize = QSize(16, 16);
        delegate->initStyleOption(&opt, tree->model()->index(tree->indexFromItem(item).row(), column,
                                                            tree->indexFromItem(item).parent()));
        return opt;
    }

    // Owns both items below through Qt's item tree; their raw pointers are valid as long as this
    // widget lives and must not be deleted separately.
    std::unique_ptr<QTreeWidget> tree;
    ZWStyleItemDel *delegate = nullptr;
    QTreeWidgetItem *header = nullptr;
    QTreeWidgetItem *child = nullptr;
};

// Requests the pixmap at the picture's own size, so that no scaling blurs the comparison, and
// converts both sides to ARGB32 because images in different pixel formats do not compare equal.
bool sameImage(const QIcon &icon, const QString &resource)
{
    const QImage expected = QImage(resource).convertToFormat(QImage::Format_ARGB32);
    return icon.pixmap(expected.size()).toImage().convertToFormat(QImage::Format_ARGB32) == expected;
}
} // namespace

// Most of these tests call initStyleOption directly and read the filled option. The click test and
// the map-list test go further and drive the real widget or paint into an image.
class DelegateTest : public QObject
{
    Q_OBJECT

private slots:
    void pressInColumnZeroToggles()
    {
        Tree t;
        // The click points below come from visualRect, so the tree has to be on screen and laid
        // out first.
        QVERIFY(QTest::qWaitForWindowExposed(t.tree.get()));
        const QModelIndex first = t.tree->indexFromItem(t.header, 0);
        const QModelIndex second = t.tree->indexFromItem(t.header, 1);
        QVERIFY(!t.header->isExpanded());
        QTest::mouseClick(t.tree->viewport(), Qt::LeftButton, Qt::NoModifier, t.tree->visualRect(first).center());
        QVERIFY(t.header->isExpanded());
        QTest::mouseClick(t.tree->viewport(), Qt::LeftButton, Qt::NoModifier, t.tree->visualRect(first).center());
        QVERIFY(!t.header->isExpanded());
        // The row is collapsed again at this point, so a click in column 1 that toggled it would
        // show up as an expanded row.
        QTest::mouseClick(t.tree->viewport(), Qt::LeftButton, Qt::NoModifier, t.tree->visualRect(second).center());
        QVERIFY(!t.header->isExpanded());
    }

    void arrowsOnHeaderRows_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("arrow");
        QTest::newRow("collapsed") << false << ":/Resources/arrow_up.png";
        QTest::newRow("expanded") << true << ":/Resources/arrow_down.png";
    }
    void arrowsOnHeaderRows()
    {
        QFETCH(bool, open);
        QFETCH(QString, arrow);
        Tree t;
        // State_Open is set in the option while the row in the tree stays collapsed: the
        // "expanded" case passes when the arrow follows the option's state, not the item's.
        const QStyleOptionViewItem opt = t.option(t.header, 0, open ? QStyle::State_Open : QStyle::State_None);
        QVERIFY(opt.features & QStyleOptionViewItem::HasDecoration);
        QCOMPARE(opt.decorationPosition, QStyleOptionViewItem::Left);
        QCOMPARE(opt.decorationAlignment, Qt::AlignCenter);
        // The arrow's own size, as arrowPictures checks it. It replaces the offered 16 x 16, and
        // the header's blue icon must give way to the arrow as well.
        QCOMPARE(opt.decorationSize, QSize(6, 3));
        QVERIFY(sameImage(opt.icon, arrow));
    }

    // Counterpart of the header test: a row without children gets no arrow. Its green icon
    // survives, and the decoration size goes from the offered 16 x 16 to the icon's 10 x 10.
    void childRowsKeepTheirIconAtTheRight()
    {
        Tree t;
        const QStyleOptionViewItem opt = t.option(t.child, 0);
        QCOMPARE(opt.decorationPosition, QStyleOptionViewItem::Right);
        QCOMPARE(opt.decorationAlignment, Qt::AlignCenter);
        QCOMPARE(opt.decorationSize, QSize(10, 10));
        QCOMPARE(opt.icon.pixmap(10, 10).toImage().pixelColor(5, 5), QColor(Qt::green));
    }

    // A model may deliver a bare pixmap or a colour for DecorationRole instead of an icon; the
    // delegate has to cope with both.
    void pixmapAndColourDecorations()
    {
        QStandardItemModel model(1, 2);
        QPixmap pixmap(7, 5);
        pixmap.fill(Qt::red);
        model.setData(model.index(0, 0), pixmap, Qt::DecorationRole);
        model.setData(model.index(0, 1), QColor(Qt::yellow), Qt::DecorationRole);
        QTreeView view;
        view.setModel(&model);
        // Declared after the view it is given, so it is destroyed before the view, and the view
        // before the model.
        ZWStyleItemDel delegate(&view);
        QStyleOptionViewItem opt;
        opt.decorationSize = QSize(12, 12);
        delegate.initStyleOption(&opt, model.index(0, 0));
        QCOMPARE(opt.decorationSize, QSize(7, 5));
        // This row is at the top level like the tree's header row but has no children, and its
        // picture is expected at the right.
        QCOMPARE(opt.decorationPosition, QStyleOptionViewItem::Right);
        // A second, untouched option keeps the size and icon left by the first call out of the
        // colour check.
        QStyleOptionViewItem colour;
        colour.decorationSize = QSize(12, 12);
        delegate.initStyleOption(&colour, model.index(0, 1));
        QCOMPARE(colour.icon.pixmap(12, 12).toImage().pixelColor(3, 3), QColor(Qt::yellow));
    }

    // The items carry texts in columns 0 and 6 too, so the empty strings expected there show that
    // the delegate leaves those texts out. White is expected where a header row shows its text; a
    // child row with text, such as "c2", keeps another colour.
    void textsOnlyInColumnsOneToFive_data()
    {
        QTest::addColumn<bool>("headerRow");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("white");
        QTest::newRow("header, column 0") << true << 0 << "" << false;
        QTest::newRow("header, column 1") << true << 1 << "h1" << true;
        QTest::newRow("header, column 2") << true << 2 << "h2" << true;
        QTest::newRow("header, column 5") << true << 5 << "h5" << true;
        QTest::newRow("header, column 6") << true << 6 << "" << false;
        QTest::newRow("child, column 2") << false << 2 << "c2" << false;
        QTest::newRow("child, column 0") << false << 0 << "" << false;
    }
    void textsOnlyInColumnsOneToFive()
    {
        QFETCH(bool, headerRow);
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(bool, white);
        Tree t;
        const QStyleOptionViewItem opt = t.option(headerRow ? t.header : t.child, column);
        QCOMPARE(opt.text, text);
        // Text and flag must agree: a cell whose text is left out must not claim HasDisplay
        // either.
        QCOMPARE(bool(opt.features & QStyleOptionViewItem::HasDisplay), !text.isEmpty());
        // All three colour groups are checked, so that a header's text stays white in an inactive
        // window or a disabled tree. With white false the colour may be anything but pure white.
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            QCOMPARE(opt.palette.color(group, QPalette::Text) == QColor(255, 255, 255), white);
    }

    // Uses column 1 of a row without children, where neither the arrow nor the white header text
    // applies, so the model's own font, alignment, colours and check state must come through
    // unchanged.
    void otherRolesAsTheStandardDelegate()
    {
        QStandardItemModel model(1, 2);
        const QModelIndex cell = model.index(0, 1);
        model.setData(cell, QStringLiteral("x"));
        QFont bold;
        bold.setBold(true);
        model.setData(cell, bold, Qt::FontRole);
        model.setData(cell, int(Qt::AlignRight), Qt::TextAlignmentRole);
        model.setData(cell, QBrush(Qt::darkRed), Qt::ForegroundRole);
        model.setData(cell, Qt::Checked, Qt::CheckStateRole);
        model.setData(cell, QBrush(Qt::cyan), Qt::BackgroundRole);
        QTreeView view;
        view.setModel(&model);
        ZWStyleItemDel delegate(&view);
        QStyleOptionViewItem opt;
        delegate.initStyleOption(&opt, cell);
        QVERIFY(opt.font.bold());
        QCOMPARE(opt.displayAlignment, Qt::AlignRight);
        QCOMPARE(opt.palette.color(QPalette::Text), QColor(Qt::darkRed));
        QVERIFY(opt.features & QStyleOptionViewItem::HasCheckIndicator);
        QCOMPARE(opt.checkState, Qt::Checked);
        QCOMPARE(opt.backgroundBrush.color(), QColor(Qt::cyan));
        QCOMPARE(opt.index, cell);
    }

    void arrowPictures_data()
    {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QSize>("size");
        QTest::newRow("arrow up") << ":/Resources/arrow_up.png" << QSize(6, 3);
        QTest::newRow("arrow down") << ":/Resources/arrow_down.png" << QSize(6, 3);
        QTest::newRow("row strip") << ":/Resources/u6.png" << QSize(400, 28);
        QTest::newRow("logo") << ":/Resources/logo_black.png" << QSize(32, 32);
        QTest::newRow("balloon") << ":/Resources/hover_shadow.png" << QSize(256, 101);
        // Shared by the layers above: only the kit has them.
        QTest::newRow("selected row") << ":/Resources/strips_selected2.png" << QSize(400, 28);
        QTest::newRow("list rows") << ":/Resources/body.png" << QSize(516, 28);
        QTest::newRow("window icon") << ":/Resources/windowIcon.png" << QSize(32, 32);
    }
    void arrowPictures()
    {
        QFETCH(QString, resource);
        QFETCH(QSize, size);
        // Has to come before the image is loaded from its ":/" path. A picture that cannot be
        // found gives a null image of size 0 x 0 and fails the size comparison.
        initKitResources();
        const QImage image(resource);
        QCOMPARE(image.size(), size);
        // Asks about the pixel format, not about clear pixels: body.png passes here although the
        // next test finds it fully opaque.
        QVERIFY(image.hasAlphaChannel());
    }

    // The list rows' background: opaque, white at the top shading down to
    // light grey (236) at the bottom, the same across each row.
    void listRowsShadeFromWhiteToLightGrey()
    {
        initKitResources();
        const QImage body(QStringLiteral(":/Resources/body.png"));
        QCOMPARE(QColor(body.pixel(0, 0)), QColor(255, 255, 255));
        QCOMPARE(QColor(body.pixel(body.width() - 1, body.height() - 1)), QColor(236, 236, 236));
        // Brightness of the row above, starting at the maximum so the first row passes. Equal
        // neighbours are allowed: 255, 255, 254 is fine, while 254 followed by 255 fails.
        int above = 255;
        for (int y = 0; y < body.height(); ++y) {
            const QRgb first = body.pixel(0, y);
            QCOMPARE(qAlpha(first), 255);
            QCOMPARE(qRed(first), qBlue(first));
            QVERIFY(qRed(first) <= above);
            above = qRed(first);
            // Compares the rest of the row with its first pixel, which extends the checks made on
            // column 0 to the full width.
            for (int x = 1; x < body.width(); ++x)
                QCOMPARE(body.pixel(x, y), first);
        }
    }

    void listViewDelegateLooksUpSubMaps()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        {
            // Lives in its own block so that the connection and query handles are gone before
            // removeDatabase at the end; Qt complains about a connection removed while still in
            // use. The delegate is handed no database, so the table is found through the
            // connection name "device".
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("device"));
            db.setDatabaseName(dir.filePath(QStringLiteral("device.db")));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE SubMap (id INTEGER, name TEXT, region TEXT, detail TEXT)")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO SubMap VALUES (1, 'Europe', 'EU', 'Q3 2026')")));
        }
        // Row 0 has a matching SubMap record, row 1 has none.
        QStandardItemModel model(2, 1);
        model.setData(model.index(0, 0), QStringLiteral("Europe"));
        model.setData(model.index(1, 0), QStringLiteral("Atlantis"));
        ZWListViewDel delegate;
        auto paintRow = [&](int row) {
            QImage image(400, 28, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            QStyleOptionViewItem opt;
            opt.rect = image.rect();
            delegate.paint(&painter, opt, model.index(row, 0));
            return image;
        };
        const QImage known = paintRow(0);
        const QImage unknown = paintRow(1);
        // The strip fills the cell; the known map gets its detail text
        // right of its name, the unknown one nothing there.
        QCOMPARE(known.pixelColor(399, 27), QColor(170, 170, 169));
        // Measures the name with a leading space in Arial 12 to find where its ink ends; the
        // searches start a few pixels further right, so the name itself is not mistaken for detail
        // text.
        const int nameEnd = QFontMetrics(QFont(QStringLiteral("Arial"), 12)).horizontalAdvance(QStringLiteral(" Europe"));
        // Looks for a dark pixel from the given column rightwards. The strip's grey (170, 170,
        // 169) has a qGray of 169 and does not count as ink at the limit of 160. qGray ignores
        // alpha, so this relies on the strip covering the image: an unpainted pixel would read as
        // 0 and count.
        auto inkRight = [&](const QImage &image, int from) {
            for (int x = from; x < image.width(); ++x)
                for (int y = 0; y < image.height() - 1; ++y)
                    if (qGray(image.pixel(x, y)) < 160)
                        return true;
            return false;
        };
        QVERIFY(inkRight(known, nameEnd + 10));
        QVERIFY(!inkRight(unknown, QFontMetrics(QFont(QStringLiteral("Arial"), 12)).horizontalAdvance(QStringLiteral(" Atlantis")) + 4));
        QSqlDatabase::removeDatabase(QStringLiteral("device"));
    }

    // The instance is shared, so the order matters: the test starts without a document, sets one,
    // and clears it again for whoever uses the instance next.
    void skinDocument()
    {
        ZWSkinDocument *skin = ZWSkinDocument::instance();
        QCOMPARE(ZWSkinDocument::instance(), skin);
        QVERIFY(!skin->hasDocument());
        // Without a document the fallback is ignored and the result is empty; the fallback comes
        // into play once a document is set but lacks the attribute, as with "colour" below.
        QCOMPARE(skin->attribute(QStringLiteral("name"), QStringLiteral("fallback")), QString());
        QDomDocument doc;
        QVERIFY(bool(doc.setContent(QStringLiteral("<skin name=\"dark\"/>"))));
        skin->setDocument(doc);
        QCOMPARE(skin->attribute(QStringLiteral("name")), QStringLiteral("dark"));
        QCOMPARE(skin->attribute(QStringLiteral("colour"), QStringLiteral("fallback")), QStringLiteral("fallback"));
        // The document has no entry for "logo"; the lookup then yields a null pixmap.
        QVERIFY(skin->pixmap(QStringLiteral("logo")).isNull());
        skin->clearDocument();
        QVERIFY(!skin->hasDocument());
        QCOMPARE(skin->attribute(QStringLiteral("name"), QStringLiteral("fallback")), QString());
    }
};

ZW_TEST(DelegateTest)
#include "tst_delegates.moc"
