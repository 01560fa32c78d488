// Entities and field accessors on records of the in-memory storage: reads and
// writes by ordinal with their codes, wrapper counting, saving, and the empty
// entity; reference accessors without an owner.
#include "zwtest.h"

#include "UdsDbTestSupport.h"

#include "../udsapi/RecordTestStore.h"
#include "zepBCUdsObject.h"
#include "zepCUDSException.h"
#include "zepCUdsContext.h"
#include "zepCUdsGeoPoint.h"
#include "zepCUdsFieldRO.h"
#include "zepCUdsFieldRW.h"
#include "zepCUdsRefField.h"
#include "zepCUdsRoot.h"

#include <functional>

using namespace recordtest;

namespace {

// An entity over the test store's Contact table.
class TestContact : public zepBCUdsObject<TestContact>
{
public:
    // The default null record makes an empty entity, which the tests use for the unbound cases.
    explicit TestContact(zepCUDSRecord *record = nullptr) : zepBCUdsObject<TestContact>(record) {}
    static int GetTableId() { return ContactId; }
    // Each call builds a new accessor over the entity's record. Assigning to that temporary writes
    // into the record, not the entity, which is why a const method can hand out a writable
    // accessor.
    zepCUdsFieldRW<zepstring_t> Name() const { return zepCUdsFieldRW<zepstring_t>(GetRecord(), recordtest::Name); }
    zepCUdsFieldRW<int> Age() const { return zepCUdsFieldRW<int>(GetRecord(), recordtest::Age); }
    zepCUdsFieldRO<double> Score() const { return zepCUdsFieldRO<double>(GetRecord(), recordtest::Score); }
    // Takes the ordinal from the caller so that a test can address a field the table does not
    // have.
    zepCUdsFieldRW<double> Field(int ordinal) const { return zepCUdsFieldRW<double>(GetRecord(), ordinal); }
};

} // namespace

// The tests share no state: those that need rows build their own TestStore. Failures are compared
// as numeric codes, mostly in pairs, where the Try form returns the code that the plain form
// throws.
class TestUdsEntityBase : public QObject
{
    Q_OBJECT
private slots:
    void readsAndWritesByOrdinal()
    {
        TestStore store;
        zepCUDSObjectPtr<zepCUDSRecord> record = store.New(ContactId);
        TestContact contact(record);
        QCOMPARE(int(contact.Age()), 18); // the table's default
        contact.Name() = zepstring_t(u"Ada");
        contact.Age() = 36;
        QCOMPARE(QString::fromUtf16(zepstring_t(contact.Name()).c_str()), QStringLiteral("Ada"));
        QCOMPARE(int(contact.Age()), 36);
        QVERIFY(record->GetModifiedMask() & 1u);
        // Score was never written, so it is null: TryRead() returns -65563 and the conversion to
        // double throws the same code.
        QVERIFY(contact.Score().IsNull());
        QCOMPARE(contact.Score().TryRead(), -65563);
        QCOMPARE(udsdbtest::thrownCode([&] { (void)double(contact.Score()); }), -65563);
        // IsNull() is also true for an ordinal without a field, so it does not tell a null value
        // from a missing field. Only the code does: -65550 here against -65563 for Score.
        QVERIFY(contact.Field(9).IsNull());
        QCOMPARE(udsdbtest::thrownCode([&] { (void)double(contact.Field(9)); }), -65550);
        QCOMPARE(udsdbtest::thrownCode([&] { contact.Field(9) = 1.5; }), -65550);
        // One accessor is kept across the change, and its next read must see the null instead of
        // the 36 written earlier.
        zepCUdsFieldRW<int> age = contact.Age();
        QCOMPARE(age.TrySetNull(), 0);
        QVERIFY(age.IsNull());
        QCOMPARE(udsdbtest::thrownCode([&] { (void)int(age); }), -65563);
        const TestContact empty;
        QVERIFY(empty.Age().IsNull());
        QCOMPARE(empty.Age().TryRead(), -65557);
        // TryWrite() answers with a bool, unlike TryRead(), so an empty entity gives false and no
        // code.
        QVERIFY(!empty.Age().TryWrite(1));
    }
    // A text goes into the record without touching the caller's string; the
    // record's own earlier text is replaced, and every read of the same
    // accessor hands out the stored text.
    void textsThroughOneAccessor()
    {
        TestStore store;
        zepCUDSObjectPtr<zepCUDSRecord> record = store.New(ContactId);
        TestContact contact(record);
        zepCUdsFieldRW<zepstring_t> name = contact.Name();
        const zepstring_t given(u"Ada Lovelace");
        name = given;
        QCOMPARE(QString::fromUtf16(given.c_str()), QStringLiteral("Ada Lovelace"));
        // Read from the record itself, so the check does not depend on the accessor that wrote the
        // text.
        QCOMPARE(text(*record->GetValue(recordtest::Name)), QStringLiteral("Ada Lovelace"));
        name = zepstring_t(u"Grace");
        // Two reads in a row show that the first one does not take the text out of the record.
        const zepstring_t first = name;
        const zepstring_t second = name;
        QCOMPARE(QString::fromUtf16(first.c_str()), QStringLiteral("Grace"));
        QCOMPARE(QString::fromUtf16(second.c_str()), QStringLiteral("Grace"));
        QCOMPARE(text(*record->GetValue(recordtest::Name)), QStringLiteral("Grace"));
        // An empty text is a value: the field is not null and its length is 0.
        name = zepstring_t(u"");
        QVERIFY(!name.IsNull());
        QCOMPARE(zepstring_t(name).GetLength(), 0);
    }
    void wrapperCounts()
    {
        TestStore store;
        zepCUDSObjectPtr<zepCUDSRecord> record = store.New(ContactId);
        TestContact a(record);
        // The count follows entities, not record pointers: it is 1 although the local smart
        // pointer holds the record as well.
        QCOMPARE(record->GetWrapperCount(), 1);
        {
            TestContact b(a);
            QCOMPARE(record->GetWrapperCount(), 2);
            b = a; // same record: unchanged
            a = a;
            QCOMPARE(record->GetWrapperCount(), 2);
        }
        QCOMPARE(record->GetWrapperCount(), 1);
        // Detaching gives up the last wrapper and empties the entity; the record stays alive
        // through the local pointer, so its count can still be read.
        a.Detach();
        QCOMPARE(record->GetWrapperCount(), 0);
        QVERIFY(a.IsEmpty());
    }
    void commitStoresTheRow()
    {
        TestStore store;
        TestContact contact(store.Contact(u"Grace", u"grace@example.org"));
        // An OID of 0 marks a row that is not stored yet; the first Commit() assigns one.
        QCOMPARE(contact.GetOid(), 0);
        QVERIFY(contact.Commit() >= 0);
        QVERIFY(contact.GetOid() != 0);
        QCOMPARE(text(store.Stored(ContactId, std::uint32_t(contact.GetOid()), recordtest::Name)),
                 QStringLiteral("Grace"));
        // The second save is looked up under the same OID, which shows that it updated the row.
        contact.Age() = 40;
        contact.Commit();
        QCOMPARE(int(store.Stored(ContactId, std::uint32_t(contact.GetOid()), recordtest::Age)), 40);
    }
    void emptyEntity()
    {
        TestContact empty;
        QCOMPARE(empty.GetRootOid(), 0);
        QCOMPARE(empty.GetOid(), 0);
        QVERIFY(!empty.Serialize(nullptr));
        zepCUDSObjectPtr<zepCUDSRecord> root;
        QCOMPARE(empty.TryGetRootRecord(root), -65557);
        QCOMPARE(udsdbtest::thrownCode([&] { empty.Root(); }), -65557);
        QCOMPARE(udsdbtest::thrownCode([&] { empty.Commit(); }), -65557);
        QVERIFY(empty.GetContext().GetContext() == nullptr);
        // The null target gives -65537, not the -65557 that Root() and Commit() throw for the
        // missing record.
        QCOMPARE(udsdbtest::thrownCode([&] { empty.WriteTo(nullptr); }), -65537);
    }
    void referenceWithoutOwner()
    {
        // The null owner makes reading, following and setting the reference fail alike with
        // -65557: Get() and Set() return it, the arrow and the assignment throw it.
        zepCUdsRefField<zepCUdsGeoPoint> ref(nullptr, 100701);
        zepCUdsGeoPoint point;
        QCOMPARE(ref.Get(point), -65557);
        QCOMPARE(udsdbtest::thrownCode([&] { (void)ref->Lat(); }), -65557);
        QCOMPARE(ref.Set(point), -65557);
        QCOMPARE(udsdbtest::thrownCode([&] { ref = point; }), -65557);
        const zepCUdsRoot root;
        // An unbound Root is not an orphan and has type 0, so a false IsOrphan() alone does not
        // prove that an entity row exists.
        QVERIFY(!root.IsOrphan());
        QCOMPARE(root.GetType(), 0);
    }
};

ZW_TEST(TestUdsEntityBase)
#include "tst_udsEntityBase.moc"
