// Entities reaching each other through the references of the demo address-book
// layout on the storage engine: reference accessors loading once and being set
// from stored and unsaved parents, Root rows and orphans, related
// collections and their walks to the end, reference values moved between
// databases, an entity outliving its typed context, and a graph of new
// entities written by one save and let go afterwards.
#include "zwtest.h"

#include "UdsDbTestSupport.h"

#include "../include/ByteStream.h"
#include "ZWDemoUdsLayout.h"
#include "zepCUDSContext.h"
#include "zepCUDSRecord.h"
#include "zepCUDSRowset.h"
#include "zepCUDSTable.h"
#include "zepCUdsAddress.h"
#include "zepCUdsAddressBook.h"
#include "zepCUdsAddressGroup.h"
#include "zepCUdsCategory.h"
#include "zepCUdsContact.h"
#include "zepCUdsContext.h"
#include "zepCUdsGeoPoint.h"
#include "zepCUdsQuery.h"
#include "zepCUdsRoot.h"
#include "zepCUdsVariantList.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

namespace {

typedef zepCStdVariantT<zepCEdbVarData> Value;

using udsdbtest::q;
using udsdbtest::thrownCode;
using udsdbtest::z;

enum : int { RootTableId = 10 };
// Ordinals of the demo layout's foreign keys.
enum : int { AddressGeoPoint = 16, ContactBusiness = 12, ContactHome = 13, ContactThird = 14 };

// The stored value of a field as an int; -1 for null.
int fieldInt(const zepBCObject &entity, int ordinal)
{
    const Value *v = entity.GetRecord() ? entity.GetRecord()->GetValue(ordinal) : nullptr;
    return !v || v->IsNull() ? -1 : int(*v);
}

// Every row of the collection, rendered.
template <class T, class Render>
QStringList rows(zepCUdsCollectionRW<T> collection, Render render)
{
    QStringList out;
    while (collection.Next())
        out << render(collection.Current());
    return out;
}

template <class T>
QStringList names(zepCUdsCollectionRW<T> collection)
{
    QStringList out = rows(collection, [](const T &e) { return q(e.Name()); });
    out.sort();
    return out;
}

template <class T>
T firstOf(zepCUdsCollectionRW<T> collection)
{
    return collection.Next() ? collection.Current() : T();
}

// A new Address, Contact or AddressGroup with its name, saved unless asked.
template <class T>
T named(zepCUdsContext &context, const char16_t *name, bool save = true)
{
    T e;
    context.Create(e);
    e.Name() = zepstring_t(name);
    if (save)
        e.Commit();
    return e;
}

int countRows(zepCUdsContext &context, int tableId)
{
    zepCUDSObjectPtr<zepCUDSRowset> rowset;
    if (context.GetContext()->OpenRowset(tableId, &rowset) != 0)
        return -1;
    int n = 0;
    for (int r = rowset->MoveFirst(); r == 0; r = rowset->MoveNext())
        ++n;
    return n;
}

} // namespace

class TestUdsEntityReferences : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_volumes = 0;
    zepCUdsContext m_context;

    // A new device database of the demo layout.
    bool open(zepCUdsContext &context)
    {
        const QString volume = QString("UDS-Refs%1.edb").arg(++m_volumes);
        try {
            context.CreateObject(z(m_dir.path()), z(volume), zepstring_t(u"uds-test.bin"), 0, 0x80, zepstring_t(),
                                 false, zepstring_t(), zepstring_t());
        } catch (const zepCUDSException &e) {
            qWarning("open: %d", e.GetCode());
            return false;
        }
        return context.IsOpen();
    }

    zepCUdsGeoPoint point(double lat, double lon, bool save = true)
    {
        zepCUdsGeoPoint p;
        m_context.Create(p);
        p.Lat() = lat;
        p.Lon() = lon;
        if (save)
            p.Commit();
        return p;
    }
    // The stored row of the entity, read afresh through its table.
    template <class T>
    T reread(const T &entity)
    {
        zepCUdsCollectionRW<T> all(m_context.GetContext(), nullptr);
        while (all.Next()) {
            T row = all.Current();
            if (row.GetOid() == entity.GetOid())
                return row;
        }
        return T();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(ZWDemoUdsLayout::Save(QFile::encodeName(m_dir.filePath("uds-test.bin")).constData()));
    }
    void init() { QVERIFY(open(m_context)); }
    void cleanup() { m_context.Close(); }

    // A stored point linked to a stored address: the foreign key is filled at
    // once; an accessor loads its target once and keeps it; setting reloads.
    void referenceFromStoredParent()
    {
        zepCUdsGeoPoint p1 = point(48.1, 11.5);
        zepCUdsGeoPoint p2 = point(52.5, 13.4);
        {
            zepCUdsAddress a = named<zepCUdsAddress>(m_context, u"Office");
            a.GeoPoint() = p1;
            QCOMPARE(fieldInt(a, AddressGeoPoint), p1.GetOid());
            QVERIFY(a.GetRecord()->IsModified());
            a.Commit();
        }
        zepCUdsAddress stored = firstOf(m_context.Addresses());
        QCOMPARE(fieldInt(stored, AddressGeoPoint), p1.GetOid());

        zepCUdsRefField<zepCUdsGeoPoint> ref = stored.GeoPoint();
        zepCUdsGeoPoint *loaded = ref.operator->();
        QVERIFY(loaded && !loaded->IsEmpty());
        QCOMPARE(loaded->GetOid(), p1.GetOid());
        QVERIFY(loaded->GetRecord() != p1.GetRecord());
        QCOMPARE(double(loaded->Lat()), 48.1);

        // The point changes in storage: the accessor keeps what it loaded, a
        // new accessor sees the change.
        p1.Lat() = 40.0;
        p1.Commit();
        zepCUdsGeoPoint again;
        QCOMPARE(ref.Get(again), 0);
        QCOMPARE(again.GetRecord(), loaded->GetRecord());
        QVERIFY(ref.operator->() == loaded);
        QCOMPARE(double(ref->Lat()), 48.1);
        QCOMPARE(double(stored.GeoPoint()->Lat()), 40.0);

        // Set drops the loaded entity; the next read follows the new link.
        ref = p2;
        QCOMPARE(fieldInt(stored, AddressGeoPoint), p2.GetOid());
        QCOMPARE(ref->GetOid(), p2.GetOid());
        const zepCUdsGeoPoint viaConversion = stored.GeoPoint();
        QCOMPARE(viaConversion.GetOid(), p2.GetOid());

        // An unbound entity clears the link: no target is an unbound entity.
        QCOMPARE(stored.GeoPoint().Set(zepCUdsGeoPoint()), 0);
        QCOMPARE(fieldInt(stored, AddressGeoPoint), -1);
        stored.Commit();
        zepCUdsAddress cleared = reread(stored);
        QCOMPARE(fieldInt(cleared, AddressGeoPoint), -1);
        zepCUdsRefField<zepCUdsGeoPoint> none = cleared.GeoPoint();
        zepCUdsGeoPoint nothing(p1.GetRecord());
        QCOMPARE(none.Get(nothing), 0);
        QVERIFY(nothing.IsEmpty());
        QVERIFY(none->IsEmpty());
    }

    // A new point linked to an address: linked in memory, written with the
    // address's save and only then keyed.
    void referenceFromUnsavedParent_data()
    {
        QTest::addColumn<bool>("addressStored");
        QTest::newRow("stored address") << true;
        QTest::newRow("new address") << false;
    }
    void referenceFromUnsavedParent()
    {
        QFETCH(bool, addressStored);
        zepCUdsAddress a = named<zepCUdsAddress>(m_context, u"Home", addressStored);
        zepCUdsGeoPoint p = point(47.3, 8.5, false);
        a.GeoPoint() = p;
        QCOMPARE(fieldInt(a, AddressGeoPoint), -1);
        QCOMPARE(a.GeoPoint()->GetRecord(), p.GetRecord());
        QCOMPARE(firstOf(p.Addresses()).GetRecord(), a.GetRecord());

        QCOMPARE(a.Save(), 0);
        QVERIFY(p.GetOid() != 0);
        QCOMPARE(fieldInt(a, AddressGeoPoint), p.GetOid());
        zepCUdsAddress stored = reread(a);
        QCOMPARE(fieldInt(stored, AddressGeoPoint), p.GetOid());
        QCOMPARE(double(stored.GeoPoint()->Lat()), 47.3);
        QCOMPARE(countRows(m_context, zepCUdsGeoPoint::GetTableId()), 1);

        // A new child of the now stored point gets its key at once.
        zepCUdsAddress second = named<zepCUdsAddress>(m_context, u"Second", false);
        second.GeoPoint() = p;
        QCOMPARE(fieldInt(second, AddressGeoPoint), p.GetOid());
    }

    // Root rows: of stored and new entities, a row whose Root row is gone,
    // and Root rows whose entity row is gone.
    void rootAndOrphan()
    {
        zepCUdsContact c = named<zepCUdsContact>(m_context, u"Ada");
        QVERIFY(c.GetRootOid() != 0);
        for (const zepCUdsContact &e : {c, reread(c)}) {
            const zepCUdsRoot root = e.Root();
            QVERIFY(!root.IsEmpty());
            QCOMPARE(int(root.GetRecord()->GetOid()), c.GetRootOid());
            QCOMPARE(root.GetType(), zepCUdsContact::GetTableId());
            QVERIFY(!root.IsOrphan());
            QCOMPARE(root.Contact()->GetOid(), c.GetOid());
            QVERIFY(root.Address()->IsEmpty());
        }

        // A new entity's Root is made in memory and written with it.
        zepCUdsAddress fresh = named<zepCUdsAddress>(m_context, u"New", false);
        zepCUdsRoot freshRoot = fresh.Root();
        QVERIFY(!freshRoot.IsEmpty());
        QCOMPARE(freshRoot.GetType(), zepCUdsAddress::GetTableId());
        QVERIFY(!freshRoot.IsOrphan());
        QCOMPARE(fresh.Root().GetRecord(), freshRoot.GetRecord());
        fresh.Commit();
        QVERIFY(freshRoot.GetRecord()->GetOid() != 0);
        QCOMPARE(fresh.GetRootOid(), int(freshRoot.GetRecord()->GetOid()));
        QVERIFY(FILETIME(reread(fresh).Root().TimeStamp()).dwHighDateTime != 0);
        freshRoot.Flags() = 5;
        freshRoot.Commit();
        QCOMPARE(int(reread(fresh).Root().Flags()), 5);

        // Root rows without their entity row, or naming no entity table.
        for (int type : {zepCUdsContact::GetTableId(), 1099}) {
            zepCUDSObjectPtr<zepCUDSRecord> orphan;
            QCOMPARE(m_context.GetContext()->NewTableRecord(RootTableId, &orphan), 0);
            orphan->SetValue(1, Value(type));
            QCOMPARE(orphan->Save(), 0);
            const zepCUdsRoot root(orphan);
            QCOMPARE(root.GetType(), type);
            QVERIFY(root.IsOrphan());
        }

        // A row whose Root row is gone (taken from its table directly: a
        // delete through the record is refused while the row refers to it)
        // has an unbound Root.
        zepCUdsContact lost = named<zepCUdsContact>(m_context, u"Lost");
        {
            zepCUDSObjectPtr<zepCUDSRecord> root(lost.Root().GetRecord());
            QCOMPARE(root->GetTable()->DeleteRecord(root), 0);
        }
        QVERIFY(reread(lost).Root().IsEmpty());
        QVERIFY(lost.GetRootOid() != 0);
    }

    // Related collections over an address book: two groups (one inside the
    // other), a point, three addresses, contacts and their entries.
    void relatedWalks()
    {
        zepCUdsAddressGroup simple = named<zepCUdsAddressGroup>(m_context, u"SimpleAddressBook");
        zepCUdsAddressGroup inner = named<zepCUdsAddressGroup>(m_context, u"Inner");
        inner.AddressGroup() = simple;
        inner.Commit();
        zepCUdsGeoPoint p = point(48.0, 11.0);
        zepCUdsGeoPoint far = point(0.0, 0.0);
        auto a1 = named<zepCUdsAddress>(m_context, u"A1");
        auto a2 = named<zepCUdsAddress>(m_context, u"A2");
        auto a3 = named<zepCUdsAddress>(m_context, u"A3");
        a1.GeoPoint() = p;
        a2.GeoPoint() = p;
        a3.GeoPoint() = far;
        for (zepCUdsAddress *a : {&a1, &a2, &a3})
            a->Commit();
        auto ada = named<zepCUdsContact>(m_context, u"Ada");
        auto bob = named<zepCUdsContact>(m_context, u"Bob");
        ada.BusinessAddress() = a1;
        ada.HomeAddress() = a2;
        bob.HomeAddress() = a1;
        ada.Commit();
        bob.Commit();
        const struct { zepCUdsContact *c; zepCUdsAddressGroup *g; } entries[] = {
            {&ada, &simple}, {&bob, &simple}, {&ada, &inner}};
        for (const auto &e : entries) {
            zepCUdsAddressBook book;
            m_context.Create(book);
            book.Contact() = *e.c;
            book.AddressGroup() = *e.g;
            book.Commit();
        }

        QCOMPARE(names(p.Addresses()), QStringList({"A1", "A2"}));
        QCOMPARE(names(far.Addresses()), QStringList({"A3"}));
        QCOMPARE(names(a1.ContactsByBusinessAddress()), QStringList({"Ada"}));
        QCOMPARE(names(a1.ContactsByHomeAddress()), QStringList({"Bob"}));
        QCOMPARE(names(a2.ContactsByHomeAddress()), QStringList({"Ada"}));
        QVERIFY(names(a2.ContactsByBusinessAddress()).isEmpty());
        QVERIFY(names(a3.ContactsByThirdAddress()).isEmpty());
        QCOMPARE(names(simple.AddressGroups()), QStringList({"Inner"}));
        QVERIFY(names(inner.AddressGroups()).isEmpty());
        // Two walks over the same reference at once keep their own rows; past
        // the end a walk stays there until it is rewound.
        {
            zepCUdsCollectionRW<zepCUdsAddress> near = p.Addresses(), other = far.Addresses();
            QStringList seen;
            while (near.Next()) {
                seen << q(near.Current().Name());
                if (other.Next())
                    seen << q(other.Current().Name());
            }
            QCOMPARE(seen, QStringList({"A1", "A3", "A2"}));
            QVERIFY(!near.Next());
            QVERIFY(!other.Next());
            QVERIFY(!other.Next());
            other.Rewind();
            QVERIFY(other.Next());
            QCOMPARE(q(other.Current().Name()), QStringLiteral("A3"));
        }
        // A copy shares the walk's rowset: when the copy goes, the rowset
        // stays the walk's and is not lent to the next walk of the reference.
        {
            zepCUdsCollectionRW<zepCUdsAddress> walk = p.Addresses();
            QVERIFY(walk.Next());
            QStringList seen{q(walk.Current().Name())};
            {
                zepCUdsCollectionRW<zepCUdsAddress> copy(walk);
            }
            zepCUdsCollectionRW<zepCUdsAddress> other = far.Addresses();
            QVERIFY(other.Next());
            QCOMPARE(q(other.Current().Name()), QStringLiteral("A3"));
            while (walk.Next())
                seen << q(walk.Current().Name());
            QCOMPARE(seen, QStringList({"A1", "A2"}));
        }
        // Walked from a stored row read afresh, and narrowed by a query.
        QCOMPARE(names(reread(p).Addresses()), QStringList({"A1", "A2"}));
        zepCUdsQuery onlyA2;
        onlyA2.SetStatement(u"Name == 'A2'");
        QCOMPARE(names(p.Addresses(&onlyA2)), QStringList({"A2"}));
        // The Category table is not in this layout.
        QCOMPARE(thrownCode([&] { a1.Categories().Next(); }), -65547);

        // The device address book's walk: each entry's contact and group, the
        // contact's addresses and their points.
        const QStringList walked = rows(m_context.AddressBooks(), [](zepCUdsAddressBook book) {
            const zepCUdsAddressGroup g = book.AddressGroup();
            QStringList line{q(g.Name()), q(book.Contact()->Name())};
            zepCUdsContact c = book.Contact();
            for (zepCUdsRefField<zepCUdsAddress> ref : {c.HomeAddress(), c.BusinessAddress()}) {
                if (ref->IsEmpty()) {
                    line << "-";
                    continue;
                }
                line << QString("%1@%2").arg(q(ref->Name())).arg(double(ref->GeoPoint()->Lat()));
            }
            return line.join(' ');
        });
        QCOMPARE(walked, QStringList({"SimpleAddressBook Ada A2@48 A1@48", "SimpleAddressBook Bob A1@48 -",
                                      "Inner Ada A2@48 A1@48"}));
        QCOMPARE(firstOf(firstOf(m_context.AddressBooks()).Contact()->Root().Contact()->HomeAddress()->
                             ContactsByHomeAddress()).GetOid(), ada.GetOid());
    }

    // The rows of a new entity's related collection are its new children in
    // memory; a stored row without related rows has an empty collection.
    void relatedOfUnsavedOwner()
    {
        zepCUdsGeoPoint p = point(1.0, 2.0, false);
        QVERIFY(names(p.Addresses()).isEmpty());
        auto a1 = named<zepCUdsAddress>(m_context, u"N1", false);
        auto a2 = named<zepCUdsAddress>(m_context, u"N2", false);
        a1.GeoPoint() = p;
        a2.GeoPoint() = p;
        QCOMPARE(names(p.Addresses()), QStringList({"N1", "N2"}));
        QCOMPARE(p.Save(), 0);
        QCOMPARE(a1.Save(), 0);
        QCOMPARE(a2.Save(), 0);
        QCOMPARE(names(reread(p).Addresses()), QStringList({"N1", "N2"}));
        QVERIFY(names(point(3.0, 4.0).Addresses()).isEmpty());
    }

    // Reference values: one int per foreign key of the row, moved into a
    // second database where the rows they name got other OIDs.
    void refValuesMoveBetweenDatabases()
    {
        auto work = named<zepCUdsAddress>(m_context, u"Work");
        auto home = named<zepCUdsAddress>(m_context, u"Home");
        zepCUdsContact ada = named<zepCUdsContact>(m_context, u"Ada");
        ada.BusinessAddress() = work;
        ada.HomeAddress() = home;
        ada.Commit();
        zepCUdsVariantList values;
        QVERIFY(ada.TryGetRefValues(values));
        QCOMPARE(values.GetCount(), 3); // Business, Home, Third
        int v = -1;
        QVERIFY(values.GetInt(0, v) && v == work.GetOid());
        QVERIFY(values.GetInt(1, v) && v == home.GetOid());
        QVERIFY(values.GetInt(2, v) && v == 0);

        zepCUdsContext other;
        QVERIFY(open(other));
        {
            // The other database already has rows, so the copies get new OIDs.
            named<zepCUdsAddress>(other, u"Filler");
            auto copy = [&](zepBCObject &from, zepBCObject &to) {
                ByteStream bytes;
                from.WriteTo(&bytes);
                to.ReadFrom(other, &bytes);
                QCOMPARE(to.GetOid(), 0);
            };
            zepCUdsAddress work2, home2;
            copy(work, work2);
            copy(home, home2);
            work2.Commit();
            home2.Commit();
            QVERIFY(work2.GetOid() != work.GetOid() || home2.GetOid() != home.GetOid());
            zepCUdsContact ada2;
            copy(ada, ada2);
            zepCUdsVariantList moved;
            ada2.GetRefValues(moved);
            moved.SetInt(0, work2.GetOid());
            moved.SetInt(1, home2.GetOid());
            ada2.SetRefValues(moved);
            QVERIFY(ada2.GetRecord()->IsModified());
            ada2.Commit();
        }
        const zepCUdsContact ada2 = firstOf(other.Contacts());
        QCOMPARE(q(ada2.Name()), QStringLiteral("Ada"));
        QCOMPARE(q(ada2.BusinessAddress()->Name()), QStringLiteral("Work"));
        QCOMPARE(q(ada2.HomeAddress()->Name()), QStringLiteral("Home"));
        QVERIFY(ada2.ThirdAddress()->IsEmpty());
        other.Close();

        // A list of the wrong length, or an empty entity.
        zepCUdsVariantList two(zepCDbVariantList::Create());
        two.GetList()->Add(Value(1));
        two.GetList()->Add(Value(2));
        QVERIFY(!ada.TrySetRefValues(two));
        QCOMPARE(thrownCode([&] { ada.SetRefValues(two); }), -65537);
        QCOMPARE(fieldInt(ada, ContactBusiness), work.GetOid());
        const zepCUdsContact empty;
        zepCUdsVariantList none;
        QVERIFY(!empty.TryGetRefValues(none));
        QCOMPARE(thrownCode([&] { empty.GetRefValues(none); }), -65537);
        QCOMPARE(none.GetCount(), 0);
    }

    // An entity may outlive the typed context it was read through: its
    // record keeps the database open, and the row buffer it holds goes back
    // to that database before the last entity's going closes it.
    void entityOutlivesItsContext()
    {
        zepCUdsContext other;
        QVERIFY(open(other));
        named<zepCUdsContact>(other, u"Eve");
        const zepCUdsContact read = firstOf(other.Contacts());
        other.Close();
        QVERIFY(!other.IsOpen());
        QCOMPARE(q(read.Name()), QStringLiteral("Eve"));
    }

    // The device address book's insert: every entity new, linked in memory
    // and written by one save of the entry; the records let go of each other
    // once the last entity is gone.
    void unsavedGraphInOneSave()
    {
        zepCUDSObjectPtr<zepCUDSRecord> bookRecord, homeRecord, pointRecord;
        {
            zepCUdsAddressBook book;
            zepCUdsContact c;
            zepCUdsAddress business, home;
            zepCUdsGeoPoint businessPoint, homePoint;
            zepCUdsAddressGroup g;
            m_context.Create(book);
            m_context.Create(c);
            m_context.Create(business);
            m_context.Create(home);
            m_context.Create(businessPoint);
            m_context.Create(homePoint);
            m_context.Create(g);
            g.Name() = zepstring_t(u"SimpleAddressBook");
            c.Name() = zepstring_t(u"Ada");
            business.Name() = zepstring_t(u"Ada");
            home.Name() = zepstring_t(u"Ada");
            business.Street() = zepstring_t(u"1 Main Street");
            business.Phone() = zepstring_t(u"+1 555");
            businessPoint.Lat() = 40.7;
            businessPoint.Lon() = -74.0;
            homePoint.Lat() = 0.0;
            homePoint.Lon() = 0.0;
            business.GeoPoint() = businessPoint;
            home.GeoPoint() = homePoint;
            c.BusinessAddress() = business;
            c.HomeAddress() = home;
            book.Contact() = c;
            book.AddressGroup() = g;
            c.DestType() = 1;
            c.IconID() = 42;
            bookRecord = book.GetRecord();
            homeRecord = home.GetRecord();
            pointRecord = homePoint.GetRecord();
            QCOMPARE(book.Commit(), 0);

            for (const zepBCObject *e : std::initializer_list<const zepBCObject *>{
                     &book, &c, &business, &home, &businessPoint, &homePoint, &g}) {
                QVERIFY(e->GetOid() != 0);
                QVERIFY(e->GetRootOid() != 0);
            }
            QCOMPARE(fieldInt(c, ContactBusiness), business.GetOid());
            QCOMPARE(fieldInt(c, ContactHome), home.GetOid());
            QCOMPARE(fieldInt(c, ContactThird), -1);
            QCOMPARE(fieldInt(home, AddressGeoPoint), homePoint.GetOid());
        }
        QCOMPARE(countRows(m_context, RootTableId), 7);
        for (int table : {1003, 1007, 1022, 1023, 1024})
            QCOMPARE(countRows(m_context, table), table == 1003 || table == 1007 ? 2 : 1);
        // Read back: the business entry is the contact's reference 102401.
        const zepCUdsAddressBook book = firstOf(m_context.AddressBooks());
        const zepCUdsContact c = book.Contact();
        QCOMPARE(q(book.AddressGroup()->Name()), QStringLiteral("SimpleAddressBook"));
        QCOMPARE(int(c.IconID()), 42);
        QCOMPARE(q(c.BusinessAddress()->Street()), QStringLiteral("1 Main Street"));
        QCOMPARE(double(c.BusinessAddress()->GeoPoint()->Lat()), 40.7);
        QCOMPARE(c.Root().GetType(), zepCUdsContact::GetTableId());
        QCOMPARE(names(zepCUdsCollectionRW<zepCUdsContact>(zepCUdsAddress(c.BusinessAddress()).GetRecord(),
                                                           nullptr, 102401)),
                 QStringList({"Ada"}));

        // Nothing holds the written graph together any more.
        for (zepCUDSRecord *r : std::initializer_list<zepCUDSRecord *>{bookRecord, homeRecord, pointRecord}) {
            QVERIFY(!r->HasRelations());
            QCOMPARE(r->GetWrapperCount(), 0);
            QCOMPARE(r->GetRefCount(), 1);
        }
    }

    // An unsaved graph dropped without saving comes apart when its last
    // entity goes, not before.
    void unsavedGraphUnbinds()
    {
        zepCUDSObjectPtr<zepCUDSRecord> pointRecord, addressRecord;
        {
            zepCUdsAddress a = named<zepCUdsAddress>(m_context, u"Kept", false);
            addressRecord = a.GetRecord();
            {
                zepCUdsGeoPoint p = point(1.0, 1.0, false);
                pointRecord = p.GetRecord();
                a.GeoPoint() = p;
            }
            QVERIFY(pointRecord->HasRelations());
            QCOMPARE(a.GeoPoint()->GetRecord(), static_cast<zepCUDSRecord *>(pointRecord));
        }
        for (zepCUDSRecord *r : std::initializer_list<zepCUDSRecord *>{pointRecord, addressRecord}) {
            QVERIFY(!r->HasRelations());
            QCOMPARE(r->GetRefCount(), 1);
        }
        QCOMPARE(countRows(m_context, zepCUdsGeoPoint::GetTableId()), 0);
    }
};

ZW_TEST(TestUdsEntityReferences)
#include "tst_udsEntityReferences.moc"
