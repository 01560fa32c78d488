// The typed context's sync log and Purge on a device database of the storage
// engine: GeoPoint (1003) owns references to GpsFix (1002) and AddressBook
// (1022) rows, keyed on the point's OID.
#include "zwtest.h"

#include "UdsDbTestSupport.h"

#include "../include/ByteStream.h"
#include "UdsResult.h"
#include "zepCDbLayout.h"
#include "zepCDbTableLayout.h"
#include "zepCStdVariantT.h"
#include "zepCUDSContext.h"
#include "zepCUDSRecord.h"
#include "zepCUDSRowset.h"
#include "zepCUdsContext.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

typedef zepCStdVariantT<zepCEdbVarData> Value;

enum : int { GeoPointId = 1003, GpsFixId = 1002, AddressBookId = 1022 };

using udsdbtest::z;

// Builds the three tables, their indexes and the references between them, and returns the saved
// layout as bytes. An empty array means that saving failed; initTestCase checks for it.
QByteArray purgeLayout()
{
    zepCUDSObjectPtr<zepCDbLayout> layout(new zepCDbLayout);
    layout->AddSystemTables();
    zepCUDSObjectPtr<zepCDbTableLayout> point(new zepCDbTableLayout(layout, GeoPointId, u"GeoPoint", 0));
    // Fields are numbered in the order they are added, so Name is field 1 and, in the other two
    // tables, GeoPoint is field 2. The indexes below and addRow use these numbers.
    point->AddField(u"Name", CEVT_LPWSTR, 0, nullptr);
    layout->AddTable(point);
    zepCUDSObjectPtr<zepCDbTableLayout> fix(new zepCDbTableLayout(layout, GpsFixId, u"GpsFix", 0));
    fix->AddField(u"Name", CEVT_LPWSTR, 0, nullptr);
    fix->AddField(u"GeoPoint", CEVT_I4, 0, nullptr);
    layout->AddTable(fix);
    zepCUDSObjectPtr<zepCDbTableLayout> book(new zepCDbTableLayout(layout, AddressBookId, u"AddressBook", 0));
    book->AddField(u"Name", CEVT_LPWSTR, 0, nullptr);
    book->AddField(u"GeoPoint", CEVT_I4, 0, nullptr);
    layout->AddTable(book);
    zepCUDSObjectPtr<zepCDbIndexLayout> byFix, byBook;
    fix->AddIndex(2, u"IX_GpsFix_GeoPoint", 0, &byFix);
    book->AddIndex(2, u"IX_AddressBook_GeoPoint", 0, &byBook);
    // The references run from the point to the rows that carry its OID and are built on the
    // indexes, so both indexes have to exist first.
    point->AddRef(nullptr, byFix, 100201, u"Fixes", u"GeoPoint", 0, nullptr);
    point->AddRef(nullptr, byBook, 102201, u"Books", u"GeoPoint", 0, nullptr);
    layout->AddRootLinks();
    layout->SetVersion(u"purge 1");
    ByteStream out;
    const bool saved = layout->Save(&out);
    layout->Clear();
    return saved ? out.data : QByteArray();
}

// Returns the new row's OID, or 0 if it could not be created or saved. A point of 0 leaves field 2
// alone, which the GeoPoint rows need because their table has no such field.
std::uint32_t addRow(zepCUDSContext *context, int tableId, const char16_t *name, int point = 0)
{
    zepCUDSObjectPtr<zepCUDSRecord> record;
    if (context->CreateRecord(tableId, &record) != 0)
        return 0;
    record->SetValue(1, Value(name));
    if (point != 0)
        record->SetValue(2, Value(point));
    return record->Save() == 0 ? record->GetOid() : 0;
}

// Failures come back as text in the list, so a comparison fails with a readable reason. The names
// are sorted, so the expected lists are alphabetical and do not depend on the row order.
QStringList names(zepCUDSContext *context, int tableId)
{
    QStringList out;
    zepCUDSObjectPtr<zepCUDSRowset> rowset;
    if (context->OpenRowset(tableId, &rowset) != 0)
        return {"(no rowset)"};
    // A result other than 0 ends the walk, whether it means the end of the rows or an error.
    for (int r = rowset->MoveFirst(); r == 0; r = rowset->MoveNext()) {
        zepCUDSObjectPtr<zepCUDSRecord> row;
        if (rowset->GetRecord(&row) != 0)
            return {"(no record)"};
        out << QString::fromUtf16(row->GetValue(1)->GetString());
    }
    out.sort();
    return out;
}

// The Root rows' OIDs, ascending.
std::vector<std::uint32_t> rootOids(zepCUDSContext *context)
{
    // Table 10 holds the Root rows. If it cannot be opened the result is empty, and the ascending
    // order lets two snapshots be compared directly.
    std::vector<std::uint32_t> out;
    zepCUDSObjectPtr<zepCUDSRowset> rowset;
    if (context->OpenRowset(10, &rowset) != 0)
        return out;
    for (int r = rowset->MoveFirst(); r == 0; r = rowset->MoveNext()) {
        zepCUDSObjectPtr<zepCUDSRecord> row;
        if (rowset->GetRecord(&row) == 0)
            out.push_back(row->GetOid());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A Root row of the GeoPoint table that no point links to.
std::uint32_t orphanRoot(zepCUDSContext *context)
{
    // Field 1 of a Root row names the table its entity belongs to. Since no GeoPoint is saved
    // along with it, the row is left without an entity.
    zepCUDSObjectPtr<zepCUDSRecord> root;
    if (context->NewTableRecord(10, &root) != 0 || !root->SetValue(1, Value(int(GeoPointId))))
        return 0;
    return root->Save() == 0 ? root->GetOid() : 0;
}

} // namespace

// The tests share only the layout file. Those that need a database open a new one, so rows and
// sync log entries do not carry over from one test or data row to the next.
class TestUdsSyncLogPurge : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_layout;
    int m_volumes = 0;

    // A new device database of the purge layout.
    void open(zepCUdsContext &context)
    {
        // The counter rises before it is used, so the volumes are unit1.edb, unit2.edb and so on,
        // and no two calls share a file.
        const QString volume = m_dir.filePath(QStringLiteral("unit%1.edb").arg(++m_volumes));
        context.CreateObject(z(volume), z(m_layout), 0, zepCUDSContext::OpenNewVolume, zepstring_t());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_layout = m_dir.filePath(QStringLiteral("purge.bin"));
        const QByteArray bytes = purgeLayout();
        QVERIFY(!bytes.isEmpty());
        // The local file object closes on return, so the layout is fully written before a test
        // opens a database with it.
        QFile file(m_layout);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }

    void emptyContext()
    {
        // This context is not opened. The Try methods then return UDS_E_INTERNAL, and their
        // counterparts without Try throw the same code.
        zepCUdsContext context;
        int oids[2] = {1, 2};
        int oid = 0;
        QCOMPARE(context.TryAddSyncLogEntry(1, 2), UDS_E_INTERNAL);
        QCOMPARE(context.TryRemoveSyncLogEntry(1), UDS_E_INTERNAL);
        QCOMPARE(context.TrySeekSyncLogEntry(oids), UDS_E_INTERNAL);
        QCOMPARE(context.TryGetLocalOid(1, &oid), UDS_E_INTERNAL);
        QCOMPARE(context.TryGetRemoteOid(1, &oid), UDS_E_INTERNAL);
        QCOMPARE(context.TryPurgeTable(GeoPointId, 0, nullptr, 0), UDS_E_INTERNAL);
        QCOMPARE(udsdbtest::thrownCode([&] { context.AddSyncLogEntry(1, 2); }), UDS_E_INTERNAL);
        QCOMPARE(udsdbtest::thrownCode([&] { context.Purge(1); }), UDS_E_INTERNAL);
        // With no bit set there is nothing to purge, so the call succeeds even without a database.
        QCOMPARE(context.Purge(0), 0);
    }

    void syncLog()
    {
        zepCUdsContext context;
        open(context);
        QVERIFY(context.IsOpen());
        context.AddSyncLogEntry(5, 50);
        context.AddSyncLogEntry(6, 60);

        // By remote when the local OID is 0: both are filled.
        int oids[2] = {0, 60};
        QVERIFY(context.SeekSyncLogEntry(oids));
        QCOMPARE(oids[0], 6);
        QCOMPARE(oids[1], 60);
        // By local otherwise: the remote one given is overwritten.
        int byLocal[2] = {5, 999};
        QVERIFY(context.SeekSyncLogEntry(byLocal));
        QCOMPARE(byLocal[1], 50);
        int none[2] = {0, 999};
        QVERIFY(!context.SeekSyncLogEntry(none));
        // A failed search leaves the local slot at 0.
        QCOMPARE(none[0], 0);
        QCOMPARE(context.TrySeekSyncLogEntry(nullptr), UDS_E_INTERNAL);

        int oid = 0;
        // The method is named after the OID it returns, and the argument is the opposite one:
        // remote 50 gives local 5, and below local 6 gives remote 60.
        QVERIFY(context.GetLocalOid(50, &oid));
        QCOMPARE(oid, 5);
        QVERIFY(context.GetRemoteOid(6, &oid));
        QCOMPARE(oid, 60);
        QVERIFY(!context.GetLocalOid(999, &oid));
        QVERIFY(!context.GetRemoteOid(999, &oid));

        QVERIFY(context.RemoveSyncLogEntry(5));
        // Removal goes by the local OID. A second attempt answers false and does not throw, and
        // the entry for 6 is untouched.
        QVERIFY(!context.RemoveSyncLogEntry(5));
        QVERIFY(!context.GetRemoteOid(5, &oid));
        QVERIFY(context.GetRemoteOid(6, &oid));
    }

    void purgeGeoPoints_data()
    {
        QTest::addColumn<unsigned>("flags");
        QTest::addColumn<QStringList>("points");
        QTest::newRow("nothing") << 0u << QStringList{"alone", "book", "fix"};
        // A reference from an address book keeps a point, but one from a GPS fix does not, so
        // "alone" and "fix" go and only "book" stays.
        QTest::newRow("geo points") << 1u << QStringList{"book"};
    }
    void purgeGeoPoints()
    {
        QFETCH(unsigned, flags);
        QFETCH(QStringList, points);
        zepCUdsContext context;
        open(context);
        zepCUDSContext *db = context.GetContext();
        addRow(db, GeoPointId, u"alone");
        const int fixed = int(addRow(db, GeoPointId, u"fix"));
        const int booked = int(addRow(db, GeoPointId, u"book"));
        QVERIFY(fixed != 0 && booked != 0);
        // The OID in field 2 is what makes a row refer to its point, so the points are saved
        // first.
        addRow(db, GpsFixId, u"f", fixed);
        addRow(db, AddressBookId, u"b", booked);
        QCOMPARE(context.Purge(flags), 0);
        QCOMPARE(names(db, GeoPointId), points);
        // Purging the point called "fix" does not take the GpsFix row with it; the row "f" is
        // still there in both cases.
        QCOMPARE(names(db, GpsFixId), QStringList{"f"});
        QCOMPARE(names(db, AddressBookId), QStringList{"b"});
        // Purge must not leave a transaction open behind it.
        QVERIFY(!context.IsInTransaction());
    }

    // Bit 1 purges the Root rows left without their entity and keeps those
    // the sync log names; the answer is that purge's.
    void purgeRoots()
    {
        zepCUdsContext context;
        open(context);
        zepCUDSContext *db = context.GetContext();
        const int booked = int(addRow(db, GeoPointId, u"book"));
        addRow(db, AddressBookId, u"b", booked);
        // Taken before the orphans are added, so it holds just the Root rows that the purge has to
        // leave in place.
        const std::vector<std::uint32_t> live = rootOids(db);
        const std::uint32_t lost = orphanRoot(db);
        const std::uint32_t synced = orphanRoot(db);
        QVERIFY(lost && synced);
        // The entry names the Root row by its OID on the local side. That is all that sets synced
        // apart from lost, so after the purge the one remains and the other is gone.
        context.AddSyncLogEntry(int(synced), 77);

        QCOMPARE(context.Purge(2), 0);
        std::vector<std::uint32_t> expected = live;
        expected.push_back(synced);
        // rootOids returns its list in ascending order, so the expected list has to be sorted the
        // same way.
        std::sort(expected.begin(), expected.end());
        QCOMPARE(rootOids(db), expected);
        QCOMPARE(names(db, GeoPointId), QStringList{"book"});

        // A Root row of a table the layout lacks: the purge's refusal is
        // thrown and nothing is deleted.
        orphanRoot(db);
        zepCUDSObjectPtr<zepCUDSRecord> bad;
        QCOMPARE(db->NewTableRecord(10, &bad), 0);
        QVERIFY(bad->SetValue(1, Value(4242)));
        QCOMPARE(bad->Save(), 0);
        // This snapshot includes the orphan just added, which a purge would normally delete. If it
        // is still there afterwards, the refusal came without a partial purge.
        const std::vector<std::uint32_t> before = rootOids(db);
        // Only the sign is checked: a negative code is a failure, whichever one the purge reports.
        QVERIFY(udsdbtest::thrownCode([&] { context.Purge(2); }) < 0);
        QCOMPARE(rootOids(db), before);
        QVERIFY(!context.IsInTransaction());
    }
};
ZW_TEST(TestUdsSyncLogPurge)

#include "tst_udsSyncLogPurge.moc"
