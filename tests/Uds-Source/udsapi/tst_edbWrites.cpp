// Record writes on a real volume: the record's own row, its Root row with
// type, time stamp and change mask, its QuickSpell rows, duplicate keys and
// provider-filled record ids; the stock sqlite3 shell checks the volume.
#include "zwtest.h"

#include "edbRowsetFixture.h"

#include <QFileInfo>

#include <cmath>
#include <cstring>

using namespace edbrowsets;

namespace {

// Root field ordinals, counted from 1. The two masks act as one 64-bit set: field n is bit n-1, so
// fields 1 to 32 fall in MaskLow and field 33 is bit 0 of MaskHigh.
enum : int { RootType = 1, RootStamp = 2, RootFlags = 3, MaskLow = 4, MaskHigh = 5 };
// QuickSpell field ordinals. A row points to its owner through the OID of the Root row, not that
// of the contact, so lookups here go by GetRootOid().
enum : int { QsValue = 1, QsOrdinal = 2, QsRoot = 3, QsType = 4 };

// Joins the two FILETIME halves into one number that can be compared. The high half is widened
// before the shift, because shifting a 32-bit value by 32 is undefined. The root must not be null.
std::uint64_t stampOf(zepCUDSRecord *root)
{
    const FILETIME t = *root->GetValue(RootStamp);
    return std::uint64_t(t.dwHighDateTime) << 32 | t.dwLowDateTime;
}

// Relies on the value's own conversion to unsigned and dereferences GetValue unchecked, so the
// record and the field must exist.
unsigned int uintOf(zepCUDSRecord *record, int ordinal)
{
    return *record->GetValue(ordinal);
}

} // namespace

// Each test function, and each data row of changeMask, runs between its own init and cleanup. It
// therefore starts on a new Database, which is why tests can compare absolute row counts.
class TestEdbWrites : public QObject
{
    Q_OBJECT

    Database *db = nullptr;

    // The QuickSpell rows as "ordinal:value" sorted, for one Root OID.
    QStringList quickSpellOf(std::uint32_t rootOid) const
    {
        QStringList out;
        for (const auto &row : db->Rows(11)) {
            // Rows of other contacts are skipped, so a test with several records can check one of
            // them alone.
            if (uintOf(row, QsRoot) != rootOid)
                continue;
            out << QStringLiteral("%1:%2").arg(uintOf(row, QsOrdinal)).arg(text(row->GetValue(QsValue)));
            // A bad type adds an extra entry instead of failing here, so the caller's list
            // comparison fails and shows the reason.
            if (uintOf(row, QsType) != unsigned(ContactId))
                out << QStringLiteral("wrong type");
        }
        // The order in which the table yields its rows must not matter. The sort is textual, which
        // is enough for the ordinals 1 and 2 expected here; "10:" would come before "2:".
        out.sort();
        return out;
    }
    // Follows the link held by the record itself, so it is meant for use after a save has set the
    // Root OID.
    zepCUDSObjectPtr<zepCUDSRecord> rootOf(zepCUDSRecord *record) const
    {
        return db->Load(10, record->GetRootOid());
    }

private slots:
    void init()
    {
        db = new Database;
        QCOMPARE(db->OpenResult(), 0);
    }
    void cleanup()
    {
        // The record pointers local to a test are already released here, since its function has
        // returned; the database goes last.
        delete db;
        db = nullptr;
    }

    void insertCreatesRootAndQuickSpellRows()
    {
        zepCUDSObjectPtr<zepCUDSRecord> record = db->NewContact("Anna Maria", "BERLIN", 30, 1);
        // Taken before the save so that the check below measures a difference: the insert counts
        // as one change of the contact table, and the Root and QuickSpell rows written along with
        // it add nothing to that count.
        const std::uint32_t before = db->Context()->GetTableChangeCount(ContactId);
        QCOMPARE(record->Save(), 0);
        QVERIFY(record->GetOid() != 0);
        QCOMPARE(db->Context()->GetTableChangeCount(ContactId), before + 1);
        QVERIFY(record->GetRootOid() != 0);

        zepCUDSObjectPtr<zepCUDSRecord> root = rootOf(record);
        QVERIFY(root);
        QCOMPARE(uintOf(root, RootType), unsigned(ContactId));
        QCOMPARE(uintOf(root, RootFlags), 0u);
        // An insert sets no mask bits, although it stores several fields; bits appear with later
        // updates.
        QCOMPARE(uintOf(root, MaskLow), 0u);
        QCOMPARE(uintOf(root, MaskHigh), 0u);
        QVERIFY(stampOf(root) != 0);
        // The words are stored in lower case, while the contact's own row keeps "Anna Maria" as
        // given.
        QCOMPARE(quickSpellOf(root->GetOid()), (QStringList{"1:anna maria", "2:berlin"}));

        // The stored row holds the Root link.
        zepCUDSObjectPtr<zepCUDSRecord> stored = db->Load(ContactId, record->GetOid());
        QCOMPARE(stored->GetRootOid(), record->GetRootOid());
        QCOMPARE(text(stored->GetValue(Name)), QString("Anna Maria"));
    }

    // A new entity whose Root record was already linked in memory (asked
    // for before the first save) keeps that one as its Root row.
    void rootLinkedInMemoryBecomesTheRootRow()
    {
        zepCUDSObjectPtr<zepCUDSRecord> record = db->NewContact("Carl", "Ulm", 40, 3);
        zepCUDSObjectPtr<zepCUDSRecord> root;
        QVERIFY(record->GetRootRecord(&root));
        // The linked Root record exists in memory only at this point; OID 0 marks it as not yet
        // stored.
        QCOMPARE(root->GetOid(), 0u);
        QCOMPARE(record->Save(), 0);
        QVERIFY(root->GetOid() != 0);
        QCOMPARE(record->GetRootOid(), root->GetOid());
        // One row in all shows that the save stored the linked object and did not create a second
        // Root beside it.
        QCOMPARE(db->Rows(10).size(), std::size_t(1));
        QCOMPARE(uintOf(rootOf(record), RootType), unsigned(ContactId));
        QCOMPARE(quickSpellOf(root->GetOid()), (QStringList{"1:carl", "2:ulm"}));
        // Once stored, the two are tied by OID, and neither object may still report a relation.
        QVERIFY(!record->HasRelations() && !root->HasRelations());
    }

    void fieldWithoutTextHasNoQuickSpellRow()
    {
        zepCUDSObjectPtr<zepCUDSRecord> record = db->NewContact("Bert", QString(), 25, 2);
        QCOMPARE(record->Save(), 0);
        // The missing city gives no row at all, not a row with an empty word such as "2:".
        QCOMPARE(quickSpellOf(record->GetRootOid()), QStringList{"1:bert"});
    }

    // Updates of single fields against the Root row's mask.
    void changeMask_data()
    {
        QTest::addColumn<unsigned>("lowBefore");
        QTest::addColumn<unsigned>("highBefore");
        QTest::addColumn<int>("field");
        QTest::addColumn<unsigned>("lowAfter");
        QTest::addColumn<unsigned>("highAfter");
        // Field 3 is bit 2, so the low mask becomes 1 << 2 = 0x4. The next row repeats this with
        // the bit already set: it must stay set and not be toggled.
        QTest::newRow("field 3") << 0u << 0u << 3 << 0x4u << 0u;
        QTest::newRow("field 3 again") << 0x4u << 0u << 3 << 0x4u << 0u;
        // Field 40 is bit 39, which is bit 7 of the high half, 0x80. The low 0x4 from before must
        // survive.
        QTest::newRow("field 40") << 0x4u << 0u << 40 << 0x4u << 0x80u;
        // Fields 32 and 33 sit on either side of the split: 32 is the top bit of the low half,
        // 0x80000000, and 33 the lowest bit of the high half, 0x1.
        QTest::newRow("field 32") << 0u << 0x80u << 32 << 0x80000000u << 0x80u;
        QTest::newRow("field 33 after bit 31") << 0x80000000u << 0u << 33 << 0x80000000u << 0x1u;
    }
    void changeMask()
    {
        QFETCH(unsigned, lowBefore);
        QFETCH(unsigned, highBefore);
        QFETCH(int, field);
        QFETCH(unsigned, lowAfter);
        QFETCH(unsigned, highAfter);
        zepCUDSObjectPtr<zepCUDSRecord> record = db->NewContact("Carl", "Celle", 40, 3);
        QCOMPARE(record->Save(), 0);
        {
            // Puts the starting mask into the stored Root row through a separate record, so the
            // later save has to merge its bit with what the row holds.
            zepCUDSObjectPtr<zepCUDSRecord> root = rootOf(record);
            QVERIFY(root->SetValue(MaskLow, Value(lowBefore)));
            QVERIFY(root->SetValue(MaskHigh, Value(highBefore)));
            QCOMPARE(root->Save(), 0);
        }
        // Read after the seeding save, so the comparison below covers just the update of the
        // contact.
        const std::uint64_t stamp = stampOf(rootOf(record));
        const QStringList words = quickSpellOf(record->GetRootOid());
        QVERIFY(record->SetValue(field, Value(77)));
        QCOMPARE(record->Save(), 0);

        zepCUDSObjectPtr<zepCUDSRecord> root = rootOf(record);
        QCOMPARE(uintOf(root, MaskLow), lowAfter);
        QCOMPARE(uintOf(root, MaskHigh), highAfter);
        // Equality is allowed, because two saves close together can get the same clock reading.
        QVERIFY(stampOf(root) >= stamp);
        // Changing a field that has no QuickSpell word must leave the existing words as they were.
        QCOMPARE(quickSpellOf(record->GetRootOid()), words);
        QCOMPARE(int(*db->Load(ContactId, record->GetOid())->GetValue(field)), 77);
    }

    void quickSpellFollowsItsField()
    {
        zepCUDSObjectPtr<zepCUDSRecord> record = db->NewContact("Dora", "Dresden", 30, 4);
        QCOMPARE(record->Save(), 0);
        const std::uint32_t root = record->GetRootOid();
        // Also covers a letter outside ASCII: the capital D is lowered and the ü is kept.
        QVERIFY(record->SetValue(City, Value(u"Düsseldorf")));
        QCOMPARE(record->Save(), 0);
        QCOMPARE(quickSpellOf(root), (QStringList{"1:dora", "2:düsseldorf"}));
        // Cleared text: its row goes; new text: a new row.
        Value none;
        // Typed as a string but given no text, which is how a field is cleared here.
        none.SetEdbType(CEVT_LPWSTR);
        QVERIFY(record->SetValue(City, none));
        QCOMPARE(record->Save(), 0);
        QCOMPARE(quickSpellOf(root), QStringList{"1:dora"});
        QVERIFY(record->SetValue(City, Value(u"Essen")));
        QCOMPARE(record->Save(), 0);
        QCOMPARE(quickSpellOf(root), (QStringList{"1:dora", "2:essen"}));
        // Counts the whole table, so a city row left behind by one of the three updates would show
        // up even under another Root OID.
        QCOMPARE(db->Rows(11).size(), std::size_t(2));
    }

    void deleteKeepsRootDropsQuickSpell()
    {
        zepCUDSObjectPtr<zepCUDSRecord> keep = db->NewContact("Emil", "Essen", 35, 5);
        zepCUDSObjectPtr<zepCUDSRecord> gone = db->NewContact("Fritz", "Fulda", 50, 6);
        QCOMPARE(keep->Save(), 0);
        QCOMPARE(gone->Save(), 0);
        // Read before the delete, so the checks below do not depend on what the deleted record
        // still holds.
        const std::uint32_t root = gone->GetRootOid();
        QCOMPARE(gone->Delete(), 0);
        QVERIFY(gone->IsDeleted());
        QVERIFY(!db->Load(ContactId, gone->GetOid()));
        QVERIFY(db->Load(10, root));
        QCOMPARE(quickSpellOf(root), QStringList());
        QCOMPARE(quickSpellOf(keep->GetRootOid()), (QStringList{"1:emil", "2:essen"}));

        // A record without QuickSpell rows deletes nothing else.
        zepCUDSObjectPtr<zepCUDSRecord> bare = db->NewContact(QString(), QString(), 1, 7);
        QCOMPARE(bare->Save(), 0);
        const std::size_t words = db->Rows(11).size();
        QCOMPARE(bare->Delete(), 0);
        QCOMPARE(db->Rows(11).size(), words);
        // Three contacts were saved and two deleted, yet all three Root rows remain.
        QCOMPARE(db->Rows(10).size(), std::size_t(3));
    }

    // A record read into the provider's own row buffer and changed keeps
    // its new text when the handle it came from moves on (the write below
    // takes that handle from the cursor cache): the provider copies only the
    // values that still point into the row.
    void changedRecordSurvivesItsHandleMoving()
    {
        const std::uint32_t oid = db->AddContact("Hugo", "Halle", 44, 13);
        QVERIFY(db->AddContact("Ines", "Iserlohn", 45, 14));
        zepCUDSObjectPtr<zepCUDSRecord> record = db->Load(ContactId, oid);
        QVERIFY(record->SetValue(City, Value(u"Husum")));
        QCOMPARE(record->Save(), 0);
        // The neighbouring row must be untouched: a write through the wrong row would change
        // "Iserlohn".
        QCOMPARE(names(db->Rows(ContactId), City), (QStringList{"Husum", "Iserlohn"}));
        QCOMPARE(text(record->GetValue(City)), QString("Husum"));
        // The name was never set on this record, so it is one of the values that came from the row
        // buffer and had to be copied to stay valid.
        QCOMPARE(text(record->GetValue(Name)), QString("Hugo"));
        record.Release();
        QCOMPARE(quickSpellOf(db->Load(ContactId, oid)->GetRootOid()), (QStringList{"1:hugo", "2:husum"}));
    }

    void unmodifiedWriteStoresNothing()
    {
        zepCUDSObjectPtr<zepCUDSRecord> record = db->NewContact("Gabi", "Gera", 20, 8);
        QCOMPARE(record->Save(), 0);
        const std::uint32_t changes = db->Context()->GetTableChangeCount(ContactId);
        const std::uint64_t mask = uintOf(rootOf(record), MaskLow);
        // Straight through the table: only the Root row is rewritten.
        QCOMPARE(db->Table(ContactId)->WriteRecord(record), 0);
        // The contact row itself is not written, so its table's change count stands still, and
        // with no modified field the mask gains no bits.
        QCOMPARE(db->Context()->GetTableChangeCount(ContactId), changes);
        QCOMPARE(std::uint64_t(uintOf(rootOf(record), MaskLow)), mask);
    }

    void oneTransactionOneStamp()
    {
        // The outer transaction spans both saves. The stamps must be equal, not merely close, so
        // the time belongs to the transaction and not to the single record.
        QCOMPARE(db->Db()->Begin(), 0);
        zepCUDSObjectPtr<zepCUDSRecord> a = db->NewContact("Hans", "Hof", 1, 9);
        zepCUDSObjectPtr<zepCUDSRecord> b = db->NewContact("Ida", "Jena", 2, 10);
        QCOMPARE(a->Save(), 0);
        QCOMPARE(b->Save(), 0);
        QCOMPARE(db->Db()->Commit(), 0);
        QCOMPARE(stampOf(rootOf(a)), stampOf(rootOf(b)));
    }

    void recordIdFilledByTheProvider()
    {
        zepCUDSObjectPtr<zepCUDSRecord> record = db->NewContact("Jan", "Kiel", 3, 11);
        QCOMPARE(record->Save(), 0);
        const Value *uid = record->GetValue(Uid);
        // The pointer is tested first, because GetValue's result is dereferenced right after.
        QVERIFY(uid && !uid->IsNull());
        const CEGUID filled = uid->GetGuid();
        const CEGUID zero{};
        QVERIFY(std::memcmp(&filled, &zero, sizeof zero) != 0);
        // The id in memory must be byte for byte the one in the stored row, not a second one
        // generated separately.
        const CEGUID stored = db->Load(ContactId, record->GetOid())->GetValue(Uid)->GetGuid();
        QVERIFY(std::memcmp(&filled, &stored, sizeof stored) == 0);
        QVERIFY(!record->IsModified());
        // Every new row gets an id of its own.
        zepCUDSObjectPtr<zepCUDSRecord> next = db->NewContact("Ole", "Kiel", 4, 12);
        QCOMPARE(next->Save(), 0);
        const CEGUID other = next->GetValue(Uid)->GetGuid();
        QVERIFY(std::memcmp(&filled, &other, sizeof other) != 0);
        const CEGUID otherStored = db->Load(ContactId, next->GetOid())->GetValue(Uid)->GetGuid();
        QVERIFY(std::memcmp(&other, &otherStored, sizeof other) == 0);
    }

    // A new row whose record id the provider fills is read back: the record
    // then holds the row as stored, also where the store keeps a value in
    // another form (a NaN number is stored as null), and is no longer
    // modified.
    void readBackTakesTheStoredRow()
    {
        zepCUDSObjectPtr<zepCDbLayout> layout(new zepCDbLayout);
        layout->AddSystemTables();
        zepCUDSObjectPtr<zepCDbTableLayout> table(new zepCDbTableLayout(layout, 1005, u"Place", 0));
        layout->AddTable(table);
        // Ordinals follow the order of the AddField calls: UID is 1, Name 2, Lat 3, Lon 4, Note 5
        // and When 6. The root link is added after them and is read below as field 7, so a new
        // field would shift these numbers.
        table->AddField(u"UID", CEVT_RECID, 0, nullptr);
        table->AddField(u"Name", CEVT_LPWSTR, 0, nullptr);
        table->AddField(u"Lat", CEVT_R8, 0, nullptr);
        table->AddField(u"Lon", CEVT_R8, 0, nullptr);
        table->AddField(u"Note", CEVT_LPWSTR, 0, nullptr);
        table->AddField(u"When", CEVT_FILETIME, 0, nullptr);
        layout->AddRootLinks();
        Database places(QString(), layout);
        QCOMPARE(places.OpenResult(), 0);

        // Declared after places, so it is released before that database is destroyed.
        zepCUDSObjectPtr<zepCUDSRecord> record(new zepCUDSRecord);
        QVERIFY(record->Bind(places.Table(1005)));
        QVERIFY(record->SetValue(2, Value(u"Kiel")));
        QVERIFY(record->SetValue(3, Value(std::nan(""))));
        QVERIFY(record->SetValue(4, Value(10.125)));
        // An empty text is a value of its own and must come back as empty, not as null.
        QVERIFY(record->SetValue(5, Value(u"")));
        // The two halves differ, so a swap on the way to the store or back would be noticed.
        FILETIME when{0x89ABCDEFu, 0x01D00001u};
        QVERIFY(record->SetValue(6, Value(when)));
        QCOMPARE(record->Save(), 0);
        QVERIFY(!record->IsModified());
        QCOMPARE(record->GetModifiedMask(), std::uint64_t(0));

        zepCUDSObjectPtr<zepCUDSRecord> stored = places.Load(1005, record->GetOid());
        QVERIFY(stored);
        const CEGUID a = record->GetValue(1)->GetGuid(), b = stored->GetValue(1)->GetGuid();
        QVERIFY(std::memcmp(&a, &b, sizeof a) == 0);
        QCOMPARE(text(record->GetValue(2)), QString("Kiel"));
        // The record was given a NaN; finding null in it, and not just in the stored copy, proves
        // that it was refilled from the row.
        QVERIFY(record->GetValue(3)->IsNull());
        QVERIFY(stored->GetValue(3)->IsNull());
        QCOMPARE(double(*record->GetValue(4)), 10.125);
        QVERIFY(!record->GetValue(5)->IsNull());
        QCOMPARE(text(record->GetValue(5)), QString());
        const FILETIME back = record->GetValue(6)->GetFileTime();
        QCOMPARE(back.dwLowDateTime, when.dwLowDateTime);
        QCOMPARE(back.dwHighDateTime, when.dwHighDateTime);
        // The Root link is the record's own, not a copy of the row's.
        QCOMPARE(record->GetRootOid(), std::uint32_t(*stored->GetValue(7)));
        QVERIFY(places.Load(10, record->GetRootOid()));
    }

    void duplicateKeyRollsBack()
    {
        QCOMPARE(db->AddContact("Kai", "Lahr", 4, 12) != 0, true);
        const std::size_t roots = db->Rows(10).size();
        const std::size_t words = db->Rows(11).size();
        // Shares just the last argument, 12, with the contact above; name, city and number differ,
        // so that value alone causes the collision.
        zepCUDSObjectPtr<zepCUDSRecord> twin = db->NewContact("Lea", "Mainz", 5, 12);
        QCOMPARE(twin->Save(), int(UDS_E_DUPLICATE_KEY));
        // The failed record keeps OID 0 and so still counts as not stored.
        QCOMPARE(twin->GetOid(), 0u);
        // The Save's transaction took the bookkeeping rows back.
        QCOMPARE(db->Rows(10).size(), roots);
        QCOMPARE(db->Rows(11).size(), words);
    }

    void systemTablesKeepNoBookkeeping()
    {
        // Table 13 is one of the system tables. The volume is new, so the zero counts below mean
        // that this save added neither a Root nor a QuickSpell row.
        zepCUDSObjectPtr<zepCUDSRecord> variable(new zepCUDSRecord);
        QVERIFY(variable->Bind(db->Table(13)));
        QVERIFY(variable->SetValue(1, Value(u"@@LayoutVersion")));
        QVERIFY(variable->SetValue(2, Value(u"18")));
        QCOMPARE(variable->Save(), 0);
        QCOMPARE(db->Rows(10).size(), std::size_t(0));
        QCOMPARE(db->Rows(11).size(), std::size_t(0));
        QCOMPARE(text(db->Load(13, variable->GetOid())->GetValue(2)), QString("18"));
    }

    void volumePassesTheStockShell()
    {
        // The last argument must be unique per contact, hence 100 + i. The cities repeat after
        // three, which shows that equal words still get a row for each contact.
        for (int i = 0; i < 20; ++i)
            QVERIFY(db->AddContact(QStringLiteral("Name %1").arg(i), QStringLiteral("City %1").arg(i % 3), i, 100 + i));
        QCOMPARE(db->Db()->Flush(), 0);
        // The path is fetched while the database is open; the shell then reads the file after the
        // close, with everything flushed.
        const QString path = db->Path();
        db->Close();
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(edbtest::shell(path, {"PRAGMA integrity_check"}), QString("ok"));
        QCOMPARE(edbtest::shell(path, {"SELECT count(*) FROM \"Contact\""}), QString("20"));
        QCOMPARE(edbtest::shell(path, {"SELECT count(*) FROM \"Root\""}), QString("20"));
        // 20 contacts with a name and a city each make 20 * 2 = 40 rows.
        QCOMPARE(edbtest::shell(path, {"SELECT count(*) FROM \"QuickSpell\""}), QString("40"));
    }
};

ZW_TEST(TestEdbWrites)
#include "tst_edbWrites.moc"
