// The device pages' list model and delegate: header texts and alignment in
// both orientations, the read-only rule, and cells painted into an image
// for each of the three kinds of view.
#include "devicetest.h"

#include "ZWAddOnsDel.h"
#include "ZWAddOnsModel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>

namespace {
const QString kConnection = QStringLiteral("addons_model_test");

// The first and last columns whose pixels differ between two renderings.
QPair<int, int> diffColumns(const QImage &a, const QImage &b)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < a.width(); ++x) {
        for (int y = 0; y < a.height(); ++y) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}
} // namespace

class AddOnsModelTest : public QObject
{
    Q_OBJECT

private:
    QSqlDatabase m_db;

    // A model over one row: id, name, version, detail, with the first three
    // columns' values given.
    void fill(ZWAddOnsModel &model, const QString &c0, const QString &c1, const QString &c2)
    {
        QSqlQuery query(m_db);
        QVERIFY(query.prepare(QStringLiteral("select :c0 as id, :c1 as name, :c2 as version, 'd' as detail")));
        query.bindValue(QStringLiteral(":c0"), c0);
        query.bindValue(QStringLiteral(":c1"), c1);
        query.bindValue(QStringLiteral(":c2"), c2);
        QVERIFY(query.exec());
        model.setQuery(std::move(query));
        QCOMPARE(model.rowCount(), 1);
    }

    // Paints cell (0, column) of the view's model with the delegate into an
    // image of the cell's size.
    static QImage paintCell(QTableView &view, ZWAddOnsDel &delegate, int column, QSize size = QSize(240, 28))
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(255, 0, 255));
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.rect = QRect(QPoint(0, 0), size);
        option.showDecorationSelected = true;
        option.state |= QStyle::State_Enabled;
        QPainter painter(&image);
        delegate.paint(&painter, option, view.model()->index(0, column));
        painter.end();
        return image;
    }

private slots:
    void initTestCase()
    {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
        m_db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(m_db.open());
    }
    void cleanupTestCase()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(kConnection);
    }

    void headerData_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("expected");
        const int h = Qt::Horizontal;
        const int v = Qt::Vertical;
        const QVariant align(int(0x81));
        QTest::newRow("h display 0") << 0 << h << int(Qt::DisplayRole) << QVariant(QStringLiteral(" Loaded Maps"));
        QTest::newRow("h display 1") << 1 << h << int(Qt::DisplayRole) << QVariant(QStringLiteral("Downloaded Content"));
        QTest::newRow("h display 2: field name") << 2 << h << int(Qt::DisplayRole) << QVariant(QStringLiteral("version"));
        QTest::newRow("v display 0: row number") << 0 << v << int(Qt::DisplayRole) << QVariant(1);
        for (int section = 0; section < 3; ++section) {
            QTest::addRow("h align %d", section) << section << h << int(Qt::TextAlignmentRole) << align;
            QTest::addRow("v align %d", section) << section << v << int(Qt::TextAlignmentRole) << align;
        }
        QTest::newRow("h tooltip 1: base") << 1 << h << int(Qt::ToolTipRole) << QVariant();
    }
    void headerData()
    {
        QFETCH(int, section);
        QFETCH(int, orientation);
        QFETCH(int, role);
        QFETCH(QVariant, expected);
        ZWAddOnsModel model;
        fill(model, QStringLiteral("7"), QStringLiteral("Alpha"), QStringLiteral("1.0"));
        const QVariant got = model.headerData(section, Qt::Orientation(orientation), role);
        QCOMPARE(got.isValid(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(got.toString(), expected.toString());
        if (role == Qt::TextAlignmentRole)
            QCOMPARE(got.toInt(), 0x81);
    }

    void dataAndReadOnly()
    {
        ZWAddOnsModel model;
        fill(model, QStringLiteral("7"), QStringLiteral("Alpha"), QStringLiteral("1.0"));
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("Alpha"));
        QVERIFY(!model.data(QModelIndex()).isValid());
        QVERIFY(!model.data(model.index(5, 1)).isValid());

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        for (int column = 0; column < 4; ++column)
            QVERIFY(!model.setData(model.index(0, column), QStringLiteral("changed")));
        QVERIFY(!model.setData(QModelIndex(), QStringLiteral("changed")));
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("Alpha"));
        QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("1.0"));
        QCOMPARE(changed.count(), 0);
    }

    // Which look each cell gets, by view name and column.
    void paintLooks_data()
    {
        QTest::addColumn<QString>("viewName");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("greyLine");
        QTest::addColumn<bool>("leadingBlanks");
        QTest::newRow("content name") << "mapsView" << 1 << true << true;
        QTest::newRow("content column 0") << "mapsView" << 0 << false << false;
        QTest::newRow("loaded map name") << "loadedMapsView" << 0 << false << true;
        QTest::newRow("loaded map column 1") << "loadedMapsView" << 1 << false << false;
        QTest::newRow("other view, name column") << "deviceList" << 1 << false << false;
        QTest::newRow("unnamed view, column 0") << "" << 0 << false << false;
    }
    void paintLooks()
    {
        QFETCH(QString, viewName);
        QFETCH(int, column);
        QFETCH(bool, greyLine);
        QFETCH(bool, leadingBlanks);

        QTableView view;
        view.setObjectName(viewName);
        ZWAddOnsModel model;
        fill(model, QStringLiteral("WWWW"), QStringLiteral("WWWW"), QStringLiteral("WWWW"));
        view.setModel(&model);
        ZWAddOnsDel delegate(&view, 1);
        view.setItemDelegate(&delegate);

        const QImage cell = paintCell(view, delegate, column);
        // The row image under every cell: white top row, the grey line of its
        // last row along the bottom, nothing of the magenta underneath.
        for (int x : {0, 1, cell.width() / 2, cell.width() - 2}) {
            QCOMPARE(QColor(cell.pixel(x, 0)), QColor(255, 255, 255));
            QCOMPARE(QColor(cell.pixel(x, 27)), QColor(170, 170, 169));
        }
        for (int y = 0; y < cell.height(); ++y)
            QVERIFY(QColor(cell.pixel(0, y)) != QColor(255, 0, 255));

        // The grey right-hand line of the content name only.
        int grey = 0;
        for (int y = 0; y < cell.height(); ++y)
            grey += QColor(cell.pixel(cell.width() - 1, y)) == QColor(Qt::lightGray) ? 1 : 0;
        QCOMPARE(grey == cell.height(), greyLine);

        // The text: with two leading blanks in Arial 12 the ink starts past
        // the blanks' width; the base delegate starts it within its margin.
        fill(model, QString(), QString(), QString());
        const QImage background = paintCell(view, delegate, column);
        const int inkLeft = diffColumns(cell, background).first;
        QVERIFY(inkLeft >= 0);
        const QImage probe(1, 1, QImage::Format_RGB32);
        const int blanks =
            QFontMetrics(QFont(QStringLiteral("Arial"), 12), &probe).horizontalAdvance(QStringLiteral("  "));
        // One pixel of antialiasing either way.
        if (leadingBlanks)
            QVERIFY2(inkLeft >= blanks - 1, qPrintable(QStringLiteral("%1 %2").arg(inkLeft).arg(blanks)));
        else
            QVERIFY2(inkLeft < blanks - 2, qPrintable(QStringLiteral("%1 %2").arg(inkLeft).arg(blanks)));
    }

    // The version of a loaded map: Arial 8, starting 10 pixels past the
    // width of the map's name in Arial 12; nothing without a version.
    void loadedMapVersion_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("cellWidth");
        QTest::newRow("short name") << "Europe" << 300;
        QTest::newRow("long name") << "North America and Caribbean Islands" << 300;
    }
    void loadedMapVersion()
    {
        QFETCH(QString, name);
        QFETCH(int, cellWidth);
        QTableView view;
        view.setObjectName(QStringLiteral("loadedMapsView"));
        ZWAddOnsModel model;
        view.setModel(&model);
        ZWAddOnsDel delegate(&view, 1);

        fill(model, name, QStringLiteral("v2024.2"), QString());
        const QImage withVersion = paintCell(view, delegate, 0, QSize(cellWidth, 28));
        fill(model, name, QString(), QString());
        const QImage nameOnly = paintCell(view, delegate, 0, QSize(cellWidth, 28));

        const QImage probe(1, 1, QImage::Format_RGB32);
        const int nameWidth = QFontMetrics(QFont(QStringLiteral("Arial"), 12), &probe).horizontalAdvance(name);
        const QPair<int, int> version = diffColumns(withVersion, nameOnly);
        const int start = nameWidth + 10;
        if (start >= cellWidth) {
            QCOMPARE(version.first, -1); // clipped at the cell's edge
            return;
        }
        QVERIFY2(version.first >= start && version.first <= start + 3,
                 qPrintable(QStringLiteral("%1 vs %2").arg(version.first).arg(start)));
        // Arial 8 is narrower than the same text in Arial 12.
        const int smallWidth = QFontMetrics(QFont(QStringLiteral("Arial"), 8), &probe)
                                   .horizontalAdvance(QStringLiteral("v2024.2"));
        QVERIFY(version.second - version.first <= smallWidth + 1);
    }

    // The selected content name gets the selection highlight over the row image.
    void selectedNameHighlight()
    {
        QTableView view;
        view.setObjectName(QStringLiteral("mapsView"));
        ZWAddOnsModel model;
        fill(model, QString(), QString(), QString());
        view.setModel(&model);
        ZWAddOnsDel delegate(&view, 1);
        QImage image(QSize(120, 28), QImage::Format_RGB32);
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.rect = image.rect();
        option.showDecorationSelected = true;
        option.state |= QStyle::State_Enabled | QStyle::State_Selected | QStyle::State_Active;
        QPainter painter(&image);
        delegate.paint(&painter, option, model.index(0, 1));
        painter.end();
        QCOMPARE(QColor(image.pixel(10, 14)), option.palette.color(QPalette::Active, QPalette::Highlight));
    }
};

ZW_TEST(AddOnsModelTest)
#include "tst_addonsmodel.moc"
