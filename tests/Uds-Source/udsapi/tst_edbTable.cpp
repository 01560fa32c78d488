// EDB table: stored tables created from the layout and found again, the
// description rewritten for changed indexes, rebuilds for changed fields
// with converted values and remapped references, and rebuilds failed at
// every storage call without losing a row.
#include "tst_edbDatabaseSupport.h"
#include "zepCEdbExtractor.h"
#include "zepCEdbPropertyDescription.h"
#include "zepCUDSExtractor.h"
#include "zwtest.h"

using namespace edbtest;

// Volumes are written under one table layout and opened under another, to see what opening a table
// does to the stored one. placeLayout describes two linked tables, makeVolume stores them with
// v1Fields, and a test then reopens the folder with a layout of its own and calls OpenTable. With
// 0 as second argument that call compares the stored table with the layout and may rewrite or
// rebuild it; with 1 it takes the table as stored. The outcome is judged by the table's OID, its
// stored description and the rows read back. Fault settings outlive a test, so init clears them.
struct FieldDef {
    const char16_t *name;
    WORD type;
};
// addColumn and QFETCH carry the field lists of changedFieldRebuilds in a QVariant, which needs
// the type declared here, outside any namespace.
Q_DECLARE_METATYPE(QVector<FieldDef>)

namespace {


// Place (1000): the fields given, an index on the first and, when asked,
// on the second. Visit (1001): Place_ref (OID of a Place row), Label; the
// reference from Place to Visit holds Place row OIDs.
void placeLayout(Layout &layout, const QVector<FieldDef> &fields, int extraIndexes = 0)
{
    layout.p->AddSystemTables();
    zepCDbTableLayout *place = layout.AddTable(1000, u"Place");
    for (const FieldDef &f : fields)
        place->AddField(f.name, f.type, 0, nullptr);
    place->AddIndex(1, u"ByFirst", 0, nullptr);
    // The first extra index is BySecond on field 2, the next ByThird on field 3, both with flags
    // 0x10. The field list must therefore be at least one longer than extraIndexes.
    for (int i = 0; i < extraIndexes; ++i)
        place->AddIndex(std::int16_t(2 + i), i ? u"ByThird" : u"BySecond", 0x10, nullptr);
    zepCDbTableLayout *visit = layout.AddTable(1001, u"Visit");
    visit->AddField(u"Place_ref", CEVT_UI4, 0, nullptr);
    visit->AddField(u"Label", CEVT_LPWSTR, 0, nullptr);
    zepCUDSObjectPtr<zepCDbIndexLayout> byRef;
    visit->AddIndex(1, u"ByPlace", 0, &byRef);
    // The reference belongs to Place but is built from the index layout of Visit, so Visit, its
    // field and ByPlace have to be added before this call.
    place->AddRef(nullptr, byRef, -1, u"Visits", u"Visit", 0, nullptr);
}

// The fields makeVolume stores. A field's place in the list gives its ordinal: Name 1, Rank 2,
// Note 3. The changed layouts in the tests are all measured against this order and these types.
const QVector<FieldDef> v1Fields = {{u"Name", CEVT_LPWSTR}, {u"Rank", CEVT_I4}, {u"Note", CEVT_LPWSTR}};

// Three places and five visits: one per place, one to an OID no place has,
// one without a place.
void fillPlaces(zepCEdbDatabase *db)
{
    const char *names[] = {"north", "south", "west"};
    for (int i = 0; i < 3; ++i) {
        // writeRow hands back the OID of the new row, 0 on failure. The visit written next stores
        // that OID, so a place has to exist before its visit.
        const CEOID place = writeRow(db, 1000,
                                     {{1, CEVT_LPWSTR, QString::fromLatin1(names[i])},
                                      {2, CEVT_I4, (i + 1) * 10},
                                      {3, CEVT_LPWSTR, QStringLiteral("note %1").arg(i)}});
        QVERIFY(place != 0);
        QVERIFY(writeRow(db, 1001,
                         {{1, CEVT_UI4, qlonglong(place)}, {2, CEVT_LPWSTR, QString::fromLatin1(names[i])}}) != 0);
    }
    // Must match no place OID. A rebuild that remaps references has to leave such a value as it
    // is, and checkPlaces looks for 999999 again.
    QVERIFY(writeRow(db, 1001, {{1, CEVT_UI4, qlonglong(999999)}, {2, CEVT_LPWSTR, QStringLiteral("stray")}}) != 0);
    // Column 1 is left out instead of set to 0, to see that a missing reference is still missing
    // after a rebuild.
    QVERIFY(writeRow(db, 1001, {{2, CEVT_LPWSTR, QStringLiteral("nowhere")}}) != 0);
}

// Every place is there with its values in the Rank type given, and every
// visit names the place its label says.
void checkPlaces(zepCEdbDatabase *db, WORD rankType)
{
    std::map<CEOID, Row> places, visits;
    QCOMPARE(readRows(db, 1000, places), 0);
    QCOMPARE(readRows(db, 1001, visits), 0);
    QCOMPARE(places.size(), std::size_t(3));
    QCOMPARE(visits.size(), std::size_t(5));
    // Filled with the OIDs the places have now, before the visits are looked at. The same check
    // thus fits a kept table and a rebuilt one whose rows got new OIDs.
    std::map<QString, CEOID> byName;
    for (auto &p : places) {
        const QString name = p.second[1].toString();
        byName[name] = p.first;
        // A name other than north or south counts as west. The test for three distinct names below
        // catches two places that read back alike.
        const int i = name == QLatin1String("north") ? 0 : name == QLatin1String("south") ? 1 : 2;
        // A converted Rank is compared as text, so 20 must have become exactly "20". The other
        // branch reads a double, which serves both CEVT_I4 and CEVT_R8.
        if (rankType == CEVT_LPWSTR)
            QCOMPARE(p.second[2].toString(), QString::number((i + 1) * 10));
        else
            QCOMPARE(p.second[2].toDouble(), double((i + 1) * 10));
        QCOMPARE(p.second[3].toString(), QStringLiteral("note %1").arg(i));
    }
    QCOMPARE(byName.size(), std::size_t(3));
    for (auto &v : visits) {
        const QString label = v.second[2].toString();
        if (label == QLatin1String("stray"))
            QCOMPARE(v.second[1].toLongLong(), qlonglong(999999));
        else if (label == QLatin1String("nowhere"))
            QVERIFY(!v.second.count(1));
        else
            QCOMPARE(v.second[1].toLongLong(), qlonglong(byName[label]));
    }
}

// A volume with the first layout's tables and rows.
void makeVolume(const QString &folder)
{
    Layout layout;
    placeLayout(layout, v1Fields);
    Db db;
    // 0x80 is passed where the volume is new; the tests that reopen it pass 0.
    QCOMPARE(openDatabase(nullptr, layout.p, folder, QStringLiteral("p.edb"), 0x80, db), 0);
    // Neither table is stored yet, so these two calls create them from the layout before
    // fillPlaces writes into them.
    QCOMPARE(db->OpenTable(1000, 0, nullptr), 0);
    QCOMPARE(db->OpenTable(1001, 0, nullptr), 0);
    fillPlaces(db);
}

// Gives the OID of the stored table, or the initial 0 when describe does not set one. Comparing it
// before and after OpenTable tells a rebuild, which gives the name a new OID, from a description
// rewritten in place, which keeps the old one.
CEOID storedOid(zepCEdbDatabase *db, const char16_t *name)
{
    CEOID oid = 0;
    describe(db, name, &oid, nullptr);
    return oid;
}

// Counts the properties in the stored description, not those of the layout; the two differ after a
// field is merely dropped. The table is opened with 1 so that counting cannot itself set off a
// rebuild. A failure gives -1, which no expected count equals.
int storedPropCount(zepCEdbDatabase *db, int tableId)
{
    zepCUDSObjectPtr<zepCUDSTable> table;
    if (db->OpenTable(tableId, 1, &table) < 0)
        return -1;
    zepCEdbTable::StoredDefinition def;
    if (edbTable(table)->ReadStoredDefinition(def) < 0)
        return -1;
    return int(def.Props.size());
}

} // namespace

class EdbTableTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, so a fault left armed by a
    // test that returned early cannot reach the next one.
    void init() { Faults::reset(); }

    void sortOrderKeyFlags_data()
    {
        QTest::addColumn<uint>("indexFlags");
        QTest::addColumn<uint>("keyFlags");
        QTest::addColumn<uint>("propFlags");
        QTest::newRow("plain") << 0u << 0u << 0u;
        QTest::newRow("unique") << 0x10u << 0x200u << 0u;
        // The two bits are translated separately and combined: 0x10 gives 0x200 as in the row
        // above, and 0x2 adds 0x1000, together 0x1200.
        QTest::newRow("0x2 before unique") << 0x12u << 0x1200u << 0u;
        // 0x8 leaves the key flags at 0 and shows up as flag 1 on the properties instead.
        QTest::newRow("descending") << 0x8u << 0u << 1u;
        // With 0x10000 set the low 16 bits go through untranslated: 0x1FF12 gives 0xFF12, where
        // translating its 0x12 would have given 0x1200.
        QTest::newRow("provider kind taken as it is") << 0x1FF12u << 0xFF12u << 0u;
    }
    // Checks the translation of a layout index into a sort order on its own. BuildSortOrder needs
    // just the table layout and the index, so no volume is opened.
    void sortOrderKeyFlags()
    {
        QFETCH(uint, indexFlags);
        QFETCH(uint, keyFlags);
        QFETCH(uint, propFlags);
        Layout layout;
        zepCDbTableLayout *t = layout.AddTable(1000, u"T");
        t->AddField(u"A", CEVT_I4, 0, nullptr);
        t->AddField(u"B", CEVT_LPWSTR, 0, nullptr);
        zepCUDSObjectPtr<zepCDbIndexLayout> index;
        t->AddIndex(2, u"I", indexFlags, &index);
        // Gives the index a second key field. It was created on field 2, so the key is B, then A.
        index->AddKeyField(1);
        SORTORDERSPECEX sort;
        QCOMPARE(zepCEdbTable::BuildSortOrder(t, index, &sort), 0);
        QCOMPARE(sort.wVersion, WORD(2));
        QCOMPARE(sort.wNumProps, WORD(2));
        QCOMPARE(uint(sort.wKeyFlags), keyFlags);
        // Properties stand in key order, not field order, and each id joins the field's ordinal
        // with its type: (2, CEVT_LPWSTR) comes before (1, CEVT_I4).
        QCOMPARE(sort.rgPropID[0], MakePropID(2, CEVT_LPWSTR));
        QCOMPARE(sort.rgPropID[1], MakePropID(1, CEVT_I4));
        // The direction applies to the whole index, so both key properties carry the same flag.
        QCOMPARE(uint(sort.rgdwFlags[0]), propFlags);
        QCOMPARE(uint(sort.rgdwFlags[1]), propFlags);
    }

    void createdFromLayoutAndFoundAgain()
    {
        QTemporaryDir dir;
        Layout layout;
        placeLayout(layout, v1Fields, 1);
        // A second index with the same key and flags adds no sort order.
        zepCUDSObjectPtr<zepCDbTableLayout> place;
        QVERIFY(layout.p->FindTable(1000, &place));
        // The layout now has three indexes, ByFirst, BySecond and this one, but the stored table
        // is expected to show two sort orders.
        place->AddIndex(1, u"ByFirstAgain", 0, nullptr);
        Db db;
        QCOMPARE(openDatabase(nullptr, layout.p, dir.path(), QStringLiteral("c.edb"), 0x80, db), 0);
        zepCUDSObjectPtr<zepCUDSTable> table, same;
        QCOMPARE(db->OpenTable(1000, 0, &table), 0);
        QCOMPARE(db->OpenTable(1000, 0, &same), 0);
        // Opening a table that is already open hands out the same object, not a second one on the
        // same storage.
        QCOMPARE(same.operator->(), table.operator->());
        CEOID oid = 0;
        CEDBASEINFOEX info;
        QVERIFY(describe(db, u"Place", &oid, &info));
        QCOMPARE(oid, edbTable(table)->GetStorageOid());
        QCOMPARE(info.wNumSortOrder, WORD(2));
        QCOMPARE(storedPropCount(db, 1000), 3);
        zepCEdbTable::StoredDefinition def;
        QCOMPARE(edbTable(table)->ReadStoredDefinition(def), 0);
        QCOMPARE(QString::fromUtf16(def.Props[1]->pwszPropName), QStringLiteral("Rank"));
        // The type is part of the property id, so a stored Rank of another type would have another
        // id even at the same ordinal.
        QCOMPARE(def.Props[1]->propid, MakePropID(2, CEVT_I4));
        db->Close();

        // Both pointers still hold objects of the closed database and are let go before they are
        // filled again from the reopened one.
        table.Release();
        same.Release();
        QCOMPARE(openDatabase(nullptr, layout.p, dir.path(), QStringLiteral("c.edb"), 0, db), 0);
        QCOMPARE(db->OpenTable(1000, 0, &table), 0);
        // An equal OID shows that the stored table was found by the layout and not created a
        // second time.
        QCOMPARE(edbTable(table)->GetStorageOid(), oid);
        // An id the layout does not know is an error, and the next line checks that the failed
        // call left nothing registered as open.
        QCOMPARE(db->OpenTable(4242, 0, nullptr), UDS_E_INTERNAL);
        QVERIFY(!db->FindOpenTable(4242, &same));
    }

    // The fields stay as stored and two indexes are added. That is settled by rewriting the
    // description: the OID stays, the sort orders grow from one to three, and the rows are not
    // touched.
    void addedIndexRewritesDescription()
    {
        QTemporaryDir dir;
        makeVolume(dir.path());
        Layout layout;
        placeLayout(layout, v1Fields, 2);
        Db db;
        QCOMPARE(openDatabase(nullptr, layout.p, dir.path(), QStringLiteral("p.edb"), 0, db), 0);
        const CEOID before = storedOid(db, u"Place");
        QCOMPARE(db->OpenTable(1000, 0, nullptr), 0);
        CEOID after = 0;
        CEDBASEINFOEX info;
        QVERIFY(describe(db, u"Place", &after, &info));
        QCOMPARE(after, before);
        QCOMPARE(info.wNumSortOrder, WORD(3));
        // Entry 1 is BySecond; its index flags 0x10 become 0x200, as in sortOrderKeyFlags.
        QCOMPARE(info.rgSortSpecs[1].wKeyFlags, WORD(0x200));
        checkPlaces(db, CEVT_I4);
    }

    // Each row gives the new field list, whether a rebuild is due, how many properties are stored
    // afterwards and the type Rank then has.
    void changedFieldRebuilds_data()
    {
        QTest::addColumn<QVector<FieldDef>>("fields");
        QTest::addColumn<bool>("rebuilt");
        QTest::addColumn<int>("storedProps");
        QTest::addColumn<int>("rankType");
        QTest::newRow("same fields") << v1Fields << false << 3 << int(CEVT_I4);
        QTest::newRow("type change") << QVector<FieldDef>{{u"Name", CEVT_LPWSTR}, {u"Rank", CEVT_LPWSTR}, {u"Note", CEVT_LPWSTR}}
                                     << true << 3 << int(CEVT_LPWSTR);
        QTest::newRow("to double") << QVector<FieldDef>{{u"Name", CEVT_LPWSTR}, {u"Rank", CEVT_R8}, {u"Note", CEVT_LPWSTR}}
                                   << true << 3 << int(CEVT_R8);
        // A field missing from the layout is no reason to rebuild: the OID stays and all three
        // stored properties remain, Note among them.
        QTest::newRow("field dropped only") << QVector<FieldDef>{{u"Name", CEVT_LPWSTR}, {u"Rank", CEVT_I4}} << false << 3
                                            << int(CEVT_I4);
        // Names and types are unchanged, but Rank moves from ordinal 2 to 3 and Note from 3 to 2.
        // The property ids no longer match, so the rows have to be copied.
        QTest::newRow("field moved") << QVector<FieldDef>{{u"Name", CEVT_LPWSTR}, {u"Note", CEVT_LPWSTR}, {u"Rank", CEVT_I4}}
                                     << true << 3 << int(CEVT_I4);
        // The changed type of Rank forces the rebuild, and the new table is made from the layout
        // alone. This is where the dropped Note goes away, leaving two properties.
        QTest::newRow("dropped and changed")
            << QVector<FieldDef>{{u"Name", CEVT_LPWSTR}, {u"Rank", CEVT_LPWSTR}} << true << 2 << int(CEVT_LPWSTR);
    }
    void changedFieldRebuilds()
    {
        QFETCH(QVector<FieldDef>, fields);
        QFETCH(bool, rebuilt);
        QFETCH(int, storedProps);
        QFETCH(int, rankType);
        QTemporaryDir dir;
        makeVolume(dir.path());
        Layout layout;
        placeLayout(layout, fields);
        Db db;
        QCOMPARE(openDatabase(nullptr, layout.p, dir.path(), QStringLiteral("p.edb"), 0, db), 0);
        // Has to be read before OpenTable, which may replace the stored table.
        const CEOID before = storedOid(db, u"Place");
        zepCUDSObjectPtr<zepCUDSTable> table;
        QCOMPARE(db->OpenTable(1000, 0, &table), 0);
        const CEOID after = storedOid(db, u"Place");
        QCOMPARE(after != before, rebuilt);
        QCOMPARE(edbTable(table)->GetStorageOid(), after);
        QCOMPARE(storedPropCount(db, 1000), storedProps);
        // After a rebuild the new table has taken over the old name and no temporary table remains
        // beside it.
        QCOMPARE(storedNames(db), (QStringList{QStringLiteral("Place"), QStringLiteral("Visit")}));

        std::map<CEOID, Row> places;
        QCOMPARE(readRows(db, 1000, places), 0);
        QCOMPARE(places.size(), std::size_t(3));
        // Rank is looked up by name because one data row moves it. Ordinals start at 1, hence i +
        // 1.
        int rankOrdinal = 0;
        for (int i = 0; i < fields.size(); ++i)
            if (QString::fromUtf16(fields[i].name) == QLatin1String("Rank"))
                rankOrdinal = i + 1;
        for (auto &p : places) {
            const QVariant rank = p.second[rankOrdinal];
            const int expected = p.second[1].toString() == QLatin1String("north") ? 10
                                 : p.second[1].toString() == QLatin1String("south") ? 20 : 30;
            if (rankType == CEVT_LPWSTR)
                QCOMPARE(rank.toString(), QString::number(expected));
            else
                QCOMPARE(rank.toDouble(), double(expected));
        }
        // Visits name their places by the new OIDs.
        std::map<CEOID, Row> visits;
        QCOMPARE(readRows(db, 1001, visits), 0);
        for (auto &v : visits) {
            const QString label = v.second[2].toString();
            if (label == QLatin1String("stray") || label == QLatin1String("nowhere"))
                continue;
            const CEOID target = CEOID(v.second[1].toLongLong());
            // Tested first, because indexing the map with an unknown OID would insert an empty row
            // instead of failing here.
            QVERIFY(places.count(target));
            QCOMPARE(places[target][1].toString(), label);
        }
    }

    // Node refers to itself, so the table being rebuilt is also the one whose references need new
    // OIDs. Root, child and grandchild form a chain, which shows that the parent values are
    // remapped in the copied rows as well.
    void selfReferenceRemapped()
    {
        QTemporaryDir dir;
        auto nodeLayout = [](Layout &layout, WORD weightType) {
            zepCDbTableLayout *node = layout.AddTable(1002, u"Node");
            node->AddField(u"Name", CEVT_LPWSTR, 0, nullptr);
            node->AddField(u"Parent", CEVT_UI4, 0, nullptr);
            node->AddField(u"Weight", weightType, 0, nullptr);
            zepCUDSObjectPtr<zepCDbIndexLayout> byParent;
            node->AddIndex(2, u"ByParent", 0, &byParent);
            node->AddRef(nullptr, byParent, -1, u"Children", u"Node", 0, nullptr);
        };
        {
            Layout layout;
            nodeLayout(layout, CEVT_I4);
            Db db;
            QCOMPARE(openDatabase(nullptr, layout.p, dir.path(), QStringLiteral("n.edb"), 0x80, db), 0);
            const CEOID root = writeRow(db, 1002, {{1, CEVT_LPWSTR, QStringLiteral("root")}, {3, CEVT_I4, 1}});
            QVERIFY(root != 0);
            const CEOID child = writeRow(
                db, 1002, {{1, CEVT_LPWSTR, QStringLiteral("child")}, {2, CEVT_UI4, qlonglong(root)}, {3, CEVT_I4, 2}});
            QVERIFY(writeRow(db, 1002,
                             {{1, CEVT_LPWSTR, QStringLiteral("grandchild")}, {2, CEVT_UI4, qlonglong(child)},
                              {3, CEVT_I4, 3}}) != 0);
        }
        Layout layout;
        // Weight turns from CEVT_I4 to CEVT_R8, which is what forces the rebuild; the Parent field
        // itself is the same in both layouts.
        nodeLayout(layout, CEVT_R8);
        Db db;
        QCOMPARE(openDatabase(nullptr, layout.p, dir.path(), QStringLiteral("n.edb"), 0, db), 0);
        const CEOID before = storedOid(db, u"Node");
        QCOMPARE(db->OpenTable(1002, 0, nullptr), 0);
        QVERIFY(storedOid(db, u"Node") != before);
        QCOMPARE(storedNames(db), QStringList{QStringLiteral("Node")});
        std::map<CEOID, Row> rows;
        QCOMPARE(readRows(db, 1002, rows), 0);
        QCOMPARE(rows.size(), std::size_t(3));
        std::map<QString, CEOID> byName;
        for (auto &r : rows)
            byName[r.second[1].toString()] = r.first;
        QCOMPARE(rows[byName[QStringLiteral("child")]][2].toLongLong(), qlonglong(byName[QStringLiteral("root")]));
        QCOMPARE(rows[byName[QStringLiteral("grandchild")]][2].toLongLong(),
                 qlonglong(byName[QStringLiteral("child")]));
        QCOMPARE(rows[byName[QStringLiteral("grandchild")]][3].toDouble(), 3.0);
        // Root was written without a parent and must not gain one, not even 0.
        QVERIFY(!rows[byName[QStringLiteral("root")]].count(2));
    }

    // The layout differs from the stored table in the type of Rank and by one index, enough for a
    // rebuild. Opened with 1, the table keeps its OID and its single sort order.
    void noCheckKeepsStoredTable()
    {
        QTemporaryDir dir;
        makeVolume(dir.path());
        Layout layout;
        placeLayout(layout, {{u"Name", CEVT_LPWSTR}, {u"Rank", CEVT_LPWSTR}, {u"Note", CEVT_LPWSTR}}, 1);
        Db db;
        QCOMPARE(openDatabase(nullptr, layout.p, dir.path(), QStringLiteral("p.edb"), 0, db), 0);
        const CEOID before = storedOid(db, u"Place");
        QCOMPARE(db->OpenTable(1000, 1, nullptr), 0);
        CEDBASEINFOEX info;
        CEOID after = 0;
        QVERIFY(describe(db, u"Place", &after, &info));
        QCOMPARE(after, before);
        QCOMPARE(info.wNumSortOrder, WORD(1));
        // Once open, the table is not compared again.
        QCOMPARE(db->OpenTable(1000, 0, nullptr), 0);
        QCOMPARE(storedOid(db, u"Place"), before);
    }

    void leftoverTempNameIsSkipped()
    {
        QTemporaryDir dir;
        makeVolume(dir.path());
        Layout layout;
        placeLayout(layout, {{u"Name", CEVT_LPWSTR}, {u"Rank", CEVT_LPWSTR}, {u"Note", CEVT_LPWSTR}});
        Db db;
        QCOMPARE(openDatabase(nullptr, layout.p, dir.path(), QStringLiteral("p.edb"), 0, db), 0);
        CEDBASEINFOEX info;
        zepCUDSObjectPtr<zepCDbTableLayout> place;
        QVERIFY(layout.p->FindTable(1000, &place));
        // Builds a real description of Place and changes nothing but the name, so the leftover
        // looks like one an interrupted rebuild could have made.
        QCOMPARE(zepCEdbTable::BuildDatabaseInfo(place, false, &info), 0);
        // Clears the whole name buffer first, so that no character of the earlier name can follow
        // the new one.
        std::memset(info.szDbaseName, 0, sizeof info.szDbaseName);
        zepstring_t(u"Place__TEMP").CopyTo(info.szDbaseName);
        std::vector<CEPROPSPEC> props;
        zepCEdbTable::BuildPropSpecs(place, props);
        const CEOID leftover = UdaCreateDatabase(db->VolumeGuid(), &info, WORD(props.size()), props.data());
        QVERIFY(leftover != 0);
        QCOMPARE(db->OpenTable(1000, 0, nullptr), 0);
        // The rebuild went through under some other temporary name: the leftover still has its own
        // OID, and the list below has no further table.
        QCOMPARE(storedOid(db, u"Place__TEMP"), leftover);
        QCOMPARE(storedNames(db),
                 (QStringList{QStringLiteral("Place"), QStringLiteral("Place__TEMP"), QStringLiteral("Visit")}));
        checkPlaces(db, CEVT_LPWSTR);
    }

    // A rebuild with no rows to copy still has to replace the table. The one visit names OID 77,
    // which no place has, and must keep that value.
    void emptyTableRebuilds()
    {
        QTemporaryDir dir;
        {
            Layout layout;
            placeLayout(layout, v1Fields);
            Db db;
            QCOMPARE(openDatabase(nullptr, layout.p, dir.path(), QStringLiteral("e.edb"), 0x80, db), 0);
            QCOMPARE(db->OpenTable(1000, 0, nullptr), 0);
            QCOMPARE(db->OpenTable(1001, 0, nullptr), 0);
            QVERIFY(writeRow(db, 1001, {{1, CEVT_UI4, qlonglong(77)}, {2, CEVT_LPWSTR, QStringLiteral("x")}}) != 0);
        }
        Layout layout;
        placeLayout(layout, {{u"Name", CEVT_LPWSTR}, {u"Rank", CEVT_R8}});
        Db db;
        QCOMPARE(openDatabase(nullptr, layout.p, dir.path(), QStringLiteral("e.edb"), 0, db), 0);
        const CEOID before = storedOid(db, u"Place");
        QCOMPARE(db->OpenTable(1000, 0, nullptr), 0);
        QVERIFY(storedOid(db, u"Place") != before);
        QCOMPARE(storedPropCount(db, 1000), 2);
        std::map<CEOID, Row> rows;
        QCOMPARE(readRows(db, 1000, rows), 0);
        QCOMPARE(rows.size(), std::size_t(0));
        QCOMPARE(readRows(db, 1001, rows), 0);
        QCOMPARE(rows.begin()->second[1].toLongLong(), qlonglong(77));
    }

    // Name holds text such as "north", which cannot become a CEVT_I4. The rebuild has to give up,
    // leave the table unopened and keep the stored one, which the old layout then opens with its
    // rows and references intact.
    void unconvertibleValueKeepsOldTable()
    {
        QTemporaryDir dir;
        makeVolume(dir.path());
        Layout layout;
        placeLayout(layout, {{u"Name", CEVT_I4}, {u"Rank", CEVT_I4}, {u"Note", CEVT_LPWSTR}});
        Db db;
        QCOMPARE(openDatabase(nullptr, layout.p, dir.path(), QStringLiteral("p.edb"), 0, db), 0);
        const CEOID before = storedOid(db, u"Place");
        QCOMPARE(db->OpenTable(1000, 0, nullptr), UDS_E_CONVERT_DB);
        zepCUDSObjectPtr<zepCUDSTable> none;
        QVERIFY(!db->FindOpenTable(1000, &none));
        QCOMPARE(storedOid(db, u"Place"), before);
        // The half-filled temporary table is not left behind.
        QCOMPARE(storedNames(db), (QStringList{QStringLiteral("Place"), QStringLiteral("Visit")}));
        db->Close();
        Layout old;
        placeLayout(old, v1Fields);
        QCOMPARE(openDatabase(nullptr, old.p, dir.path(), QStringLiteral("p.edb"), 0, db), 0);
        checkPlaces(db, CEVT_I4);
    }

    void rebuildFailedAtEveryStep_data()
    {
        // A single fault lets the cleanup after it succeed; a persistent one makes the cleanup
        // fail too, as if the storage had gone away.
        QTest::addColumn<bool>("persistent");
        QTest::newRow("one call fails") << false;
        QTest::newRow("every call fails from there on") << true;
    }
    void rebuildFailedAtEveryStep()
    {
        QFETCH(bool, persistent);
        Layout layout;
        placeLayout(layout, {{u"Name", CEVT_LPWSTR}, {u"Rank", CEVT_LPWSTR}, {u"Note", CEVT_LPWSTR}});
        QTemporaryDir original;
        makeVolume(original.path());
        bool completed = false;
        int failures = 0;
        // Step n makes the nth storage call of OpenTable fail, on a new copy of the volume. If a
        // run makes 57 calls, step 58 meets no fault and ends the loop. The limit of 400 stops a
        // run that would not end, and completed is then still false.
        for (int step = 1; step < 400 && !completed; ++step) {
            QTemporaryDir dir;
            for (const char *file : {"p.edb", "p.edb.meta"})
                QVERIFY(QFile::copy(original.filePath(QLatin1String(file)), dir.filePath(QLatin1String(file))));
            Db db;
            // faultContext routes the storage calls through the counter. It is armed after this
            // call, so step counts the calls of OpenTable and not those of opening the volume.
            QCOMPARE(openDatabase(nullptr, layout.p, dir.path(), QStringLiteral("p.edb"), 0, db, faultContext()), 0);
            Faults::reset(step, persistent);
            const int r = db->OpenTable(1000, 0, nullptr);
            // Fewer calls than step means the fault was not reached. This must be read before the
            // reset below.
            completed = Faults::calls() < step;
            Faults::reset();
            if (completed)
                QCOMPARE(r, 0);
            else if (r < 0)
                ++failures;
            db->Close();

            // A later open without faults finishes the work and finds every
            // row, and every reference, where it belongs.
            QCOMPARE(openDatabase(nullptr, layout.p, dir.path(), QStringLiteral("p.edb"), 0, db), 0);
            const int reopened = db->OpenTable(1000, 0, nullptr);
            QVERIFY2(reopened == 0, qPrintable(QStringLiteral("call %1: %2").arg(step).arg(reopened)));
            checkPlaces(db, CEVT_LPWSTR);
            // A failed check inside checkPlaces returns from that function alone, so the loop has
            // to ask for it and then names the step.
            if (QTest::currentTestFailed()) {
                qWarning("failing storage call %d (%s)", step, persistent ? "persistent" : "once");
                return;
            }
            const QStringList names = storedNames(db);
            QVERIFY(names.contains(QStringLiteral("Place")));
            // With persistent faults the removal of the temporary table can fail as well, so a
            // leftover is accepted there. After a single fault none may remain.
            if (!persistent) {
                for (const QString &n : names)
                    QVERIFY2(!n.contains(QLatin1String("__TEMP")), qPrintable(n));
            }
        }
        QVERIFY(completed);
        // Guards against a pass without substance: the faults must really have made the rebuild
        // fail at more than ten places.
        QVERIFY(failures > 10);
    }

    // Suspending takes the sort orders out of the stored description, and restoring must bring
    // back the same ones, compared byte for byte over the whole array.
    void suspendAndRestoreIndexes()
    {
        QTemporaryDir dir;
        makeVolume(dir.path());
        Layout layout;
        placeLayout(layout, v1Fields);
        Db db;
        QCOMPARE(openDatabase(nullptr, layout.p, dir.path(), QStringLiteral("p.edb"), 0, db), 0);
        zepCUDSObjectPtr<zepCUDSTable> table;
        QCOMPARE(db->OpenTable(1000, 0, &table), 0);
        CEDBASEINFOEX before, suspended, restored;
        QVERIFY(describe(db, u"Place", nullptr, &before));
        QCOMPARE(table->SuspendIndexes(true), 0);
        QVERIFY(describe(db, u"Place", nullptr, &suspended));
        QCOMPARE(suspended.wNumSortOrder, WORD(0));
        QCOMPARE(table->SuspendIndexes(false), 0);
        QVERIFY(describe(db, u"Place", nullptr, &restored));
        QCOMPARE(restored.wNumSortOrder, before.wNumSortOrder);
        QCOMPARE(std::memcmp(restored.rgSortSpecs, before.rgSortSpecs, sizeof before.rgSortSpecs), 0);
        checkPlaces(db, CEVT_I4);
    }

    void extractorModes()
    {
        QTemporaryDir dir;
        makeVolume(dir.path());
        Layout layout;
        placeLayout(layout, v1Fields);
        Db db;
        QCOMPARE(openDatabase(nullptr, layout.p, dir.path(), QStringLiteral("p.edb"), 0, db), 0);
        zepCUDSObjectPtr<zepCUDSTable> table;
        QCOMPARE(db->OpenTable(1000, 0, &table), 0);
        const int words[] = {-1, 0, 2};
        zepCUDSObjectPtr<zepCUDSExtractor> extractor;
        // Mode 2 is refused; 0 and 1 are accepted below.
        QCOMPARE(table->OpenExtractor(2, words, 3, &extractor), UDS_E_INVALIDARG);
        QCOMPARE(table->OpenExtractor(0, words, 3, &extractor), 0);
        int count = -1;
        // Mode 0 needs no buffer and just counts. Reaching the end is reported by
        // UDS_S_NO_MORE_ROWS together with the count.
        QCOMPARE(extractor->ReadBatch(nullptr, 0, &count), UDS_S_NO_MORE_ROWS);
        QCOMPARE(count, 3);
        // The first Close returns 1, a repeated one 0, so closing twice is allowed.
        QCOMPARE(extractor->Close(), 1);
        QCOMPARE(extractor->Close(), 0);
        extractor.Release();
        // Packed: OID then Rank for each row.
        QCOMPARE(table->OpenExtractor(1, words, 3, &extractor), 0);
        unsigned char buffer[64];
        QCOMPARE(extractor->ReadBatch(buffer, sizeof buffer, &count), UDS_S_NO_MORE_ROWS);
        QCOMPARE(count, 3);
        std::int32_t rank = 0;
        // Rank follows the four bytes of the OID. memcpy avoids reading an int through a byte
        // pointer, and any of the three ranks will do because the row order is not part of the
        // check.
        std::memcpy(&rank, buffer + 4, 4);
        QVERIFY(rank == 10 || rank == 20 || rank == 30);
        QCOMPARE(extractor->Rewind(), 0);
        // One packed row needs eight bytes, four for the OID and four for Rank, so a buffer of
        // four cannot take even the first.
        QCOMPARE(extractor->ReadBatch(buffer, 4, &count), UDS_E_BUFFER_TOO_SMALL);
        QCOMPARE(zepCEdbExtractor::MapResult(3), UDS_E_EXTRACTOR);
        QCOMPARE(zepCEdbExtractor::MapResult(4), UDS_E_ALIGNMENT);
        QCOMPARE(zepCEdbExtractor::MapResult(5), UDS_E_NOT_SUPPORTED);
        // A code without a mapping of its own ends up as the general error.
        QCOMPARE(zepCEdbExtractor::MapResult(9), UDS_E_CATASTROPHIC);
    }
};

ZW_TEST(EdbTableTest)

#include "tst_edbTable.moc"
