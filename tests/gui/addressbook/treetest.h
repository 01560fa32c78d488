// Set-up of the address-book tree tests: the user's local address book
// data/alice_AB.db written by a sqlite3 script (four categories, template
// rows with SN "1" and copies of the unit's serial, sync 0/1/2/5, "Mexico"
// and "mexico", type numbers 1, 2, 5, 31 and 40, needValidate 1/0/-1), a
// tree over it in a host window, and texts of the tree's state.
#pragma once

#include "synctest.h"
#include "treeitems.h"

#include "ZWConfigureMgr.h"
#include "ZWPOITreeDelegate.h"
#include "ZWTreeWidget.h"

#include <QApplication>
#include <QHeaderView>
#include <QVBoxLayout>

namespace treetest {

using namespace treeitems;

using synctest::kConnection;
using synctest::localBook;
using synctest::mgr;
using synctest::serial;

// Thirty POI types: ids 1-29 (poiID 100 + id) and 40 (poiID 4000), so the
// icon list has indexes 0 to 29 only.
inline QByteArray poiTypes()
{
    QByteArray sql;
    for (int id = 1; id <= 29; ++id)
        sql += QStringLiteral("insert into poitypes values(%1, 'Type %1', %1, %2, 0, '');\n").arg(id).arg(100 + id).toUtf8();
    sql += "insert into poitypes values(40, 'Custom', 40, 4000, 0, '');\n";
    return sql;
}

// POI rows "id;poitype;type;name;sync in SN 1;sync of the unit;country;
// category;needValidate"; a sync of "-" leaves that serial without the row.
inline const QStringList kRows = {
    "1;0;0;Bakery;0;1;United States;1;0",
    "2;105;0;Cafe;0;0;United States;1;1",
    "3;106;0;Taqueria;1;1;Mexico;2;0",
    "4;107;0;Office;0;0;mexico;2;-1",
    "5;4000;0;Archive;2;2;Canada;4;0",
    "6;0;1;Old desk;0;0;Canada;4;0",
    "7;999;0;Home;1;2;United States;0;1",
    "8;108;0;Gym;0;5;United States;0;0",
    "10;109;0;Template only;1;-;United States;0;0",
    "11;110;0;Device only;-;1;United States;1;0",
};

inline QByteArray bookScript(const QStringList &rows = kRows, const QByteArray &extra = {})
{
    // One transaction: the shell would otherwise sync the file per row.
    QByteArray sql = "BEGIN;\n" + poiTypes();
    sql += "insert into poicategories values(1, 'Food', 'eat', 0);\n"
           "insert into poicategories values(2, 'Work', '', 0);\n"
           "insert into poicategories values(3, 'Empty', 'none', 0);\n"
           "insert into poicategories values(4, 'Done', 'old', 0);\n";
    for (const QString &row : rows) {
        const QStringList f = row.split(QLatin1Char(';'));
        const QStringList serials{QStringLiteral("1"), serial()};
        for (int i = 0; i < 2; ++i) {
            const QString sync = f.value(4 + i);
            if (sync == QLatin1String("-"))
                continue;
            sql += QStringLiteral("insert into addressbooks values(%1, %2, %3, %4, %5, '', 'Irvine', 'CA', %6, "
                                  "'92618', '555-01%1', %7, %8, -117.8, 33.6, 1000, 0, %9, %10, 'uid%1');\n")
                       .arg(f.value(0), f.value(1), synctest::sqlText(f.value(3)), sync,
                            synctest::sqlText(f.value(0) + QStringLiteral(" Main St")),
                            synctest::sqlText(f.value(6)), f.value(7), f.value(2), f.value(8))
                       .arg(synctest::sqlText(serials.at(i)))
                       .toUtf8();
        }
    }
    return sql + extra + "COMMIT;\n";
}

// "id:SN:sync" of every row, the unit's serial written "@".
inline QString syncColumn()
{
    return QString::fromUtf8(synctest::sqlite3(localBook(), "select id || ':' || SN || ':' || sync from "
                                                            "addressbooks order by id, SN;"))
        .replace(serial(), QStringLiteral("@"))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// The names of the rows a search hid, sorted.
inline QString hiddenNames(const ZWTreeWidget *tree)
{
    QStringList names = tree->hiddenNames();
    names.sort();
    return names.join(QLatin1Char(','));
}

// Runs a search pass of tree: "quick:text" (SearchModel) or "full:text"
// (SortSearchAfter); "<ph>" stands for the placeholder.
inline void runPass(ZWTreeWidget *tree, const QString &spec)
{
    QString text = spec.section(QLatin1Char(':'), 1);
    if (text == QLatin1String("<ph>"))
        text = ZWTreeWidget::placeholderText();
    if (spec.startsWith(QLatin1String("quick:")))
        tree->SearchModel(text);
    else
        tree->SortSearchAfter(text);
}

inline void setLanguage(const QString &code)
{
    ZWConfigureMgr::getInstance()->setValue(QStringLiteral("Language"), code, 0);
}

// A host window (the page's place) holding a tree over the book.
struct Host
{
    QWidget window;
    ZWTreeWidget *tree = nullptr;

    Host()
    {
        window.resize(360, 420);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        tree = new ZWTreeWidget(kConnection, &window);
        layout->addWidget(tree);
    }
    bool show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
};

// The local book of the script, opened under the user's connection.
inline bool makeBook(const QByteArray &script, QByteArray *error)
{
    return synctest::makeLocalBook(script, error);
}

} // namespace treetest
