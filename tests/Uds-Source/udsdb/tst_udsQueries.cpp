// Typed queries on a real device database (the storage engine, a layout
// with the address book's unique keys and indexes): statements with bound
// parameters and their seeks, sort and filter replacement, the unique-key
// lookups of the entity classes, and IN lists of rows.
#include "zwtest.h"

#include "UdsDbTestSupport.h"

#include "../include/ByteStream.h"
#include "UdsResult.h"
#include "ZWDemoUdsLayout.h"
#include "zepCDbIndexLayout.h"
#include "zepCDbLayout.h"
#include "zepCDbTableLayout.h"
#include "zepCFilterChain.h"
#include "zepCUDSRecord.h"
#include "zepCUdsAddress.h"
#include "zepCUdsAddressGroup.h"
#include "zepCUdsCollectionRW.h"
#include "zepCUdsContact.h"
#include "zepCUdsContext.h"
#include "zepCUdsGeoPoint.h"
#include "zepCUdsINQuery.h"
#include "zepCUdsQuery.h"
#include "zepCUdsQueryPivot.h"
#include "zepCUdsSavedRoute.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

namespace {

typedef zepCStdVariantT<zepCEdbVarData> Value;

using udsdbtest::guid;
using udsdbtest::q;
using udsdbtest::stamp;
using udsdbtest::z;

// The seed ties a lookup to a stored row: contacts are saved with guid(300 + i), so guidValue(302)
// names the contact with i = 2, Carl.
Value guidValue(int seed)
{
    Value v;
    v.SetGuid(guid(seed));
    return v;
}

void addIndex(zepCDbTableLayout *table, const char16_t *name, std::uint32_t flags,
              std::initializer_list<std::int16_t> fields)
{
    // The index is created on the first field and the others are appended in list order, which
    // becomes the key order. The list must hold at least one field, since its first element is
    // read unconditionally.
    zepCUDSObjectPtr<zepCDbIndexLayout> index;
    table->AddIndex(*fields.begin(), name, flags, &index);
    for (auto it = fields.begin() + 1; it != fields.end(); ++it)
        index->AddKeyField(*it);
}

// The demo address-book layout with the unique keys and indexes the entity
// lookups name, and the contacts' business-address reference.
bool writeLayout(const QString &path)
{
    zepCUDSObjectPtr<zepCDbLayout> layout(ZWDemoUdsLayout::Make());
    const std::uint32_t unique = zepCDbIndexLayout::FlagUnique;
    addIndex(layout->GetTable(1024), u"UQ_Contact_UID", unique, {1});
    addIndex(layout->GetTable(1024), u"IX_Contact_Name", 0, {4});
    addIndex(layout->GetTable(1007), u"UQ_Address_UID", unique, {1});
    // The five key fields are listed in the order in which FindByKey takes its values: name,
    // street, Field4, Field5, Field6.
    addIndex(layout->GetTable(1007), u"UQ_Address", unique, {2, 3, 4, 5, 6});
    addIndex(layout->GetTable(1023), u"UQ_AddressGroup_UID", unique, {1});
    addIndex(layout->GetTable(1003), u"IX_LatLon", 0, {1, 2});
    addIndex(layout->GetTable(1032), u"IX_DepartureDate", 0, {1});
    // A contact's business address: its field 12 holds the address's OID.
    addIndex(layout->GetTable(1024), u"IX_Contact_Business", 0, {12});
    // The reference is tied to the index at the back of the contact table's list. The business
    // index must therefore be the last one added to table 1024 before this call.
    layout->GetTable(1007)->AddRef(nullptr, layout->GetTable(1024)->GetIndexes().back(), 102401, u"BusinessContacts",
                                   u"BusinessAddress", 0, nullptr);
    layout->SetVersion(u"1 (engine_version: 1.8)");
    ByteStream out;
    const bool saved = layout->Save(&out);
    layout->Clear();
    QFile file(path);
    // The file is opened only if the layout was saved, and a short write counts as a failure too.
    // The file closes when the function returns, so its bytes are on disk before the context reads
    // them.
    const bool ok = saved && file.open(QIODevice::WriteOnly) && file.write(out.data) == out.data.size();
    return ok;
}

// Joins one text field of the remaining rows in the order the collection delivers them, so the
// expected strings check the order as well as the content. No rows give an empty string.
template <class T, class Field>
QString names(zepCUdsCollectionRW<T> rows, Field (T::*field)() const)
{
    QStringList out;
    while (rows.Next())
        out << q((rows.Current().*field)());
    return out.join(',');
}

} // namespace

// The tests share one database that initTestCase fills once. They only read it, so the expected
// names hold whichever test runs first; a new test that saves or deletes contacts would disturb
// the others.
class TestUdsQueries : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after m_dir so that it is destroyed first, before the temporary directory is
    // removed.
    zepCUdsContext m_context;

    // The query goes in by address and is evaluated while the rows are fetched, so it has to stay
    // alive until the reading is done.
    zepCUdsCollectionRW<zepCUdsContact> contacts(zepBCUdsQuery *query)
    {
        return m_context.Contacts(query);
    }
    static QString contactNames(zepCUdsCollectionRW<zepCUdsContact> rows)
    {
        return names(rows, &zepCUdsContact::Name);
    }

private slots:
    // Five contacts with icons 7000..7004, an address each, three groups,
    // three points, three routes.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(writeLayout(m_dir.filePath("uds-test.bin")));
        m_context.CreateObject(z(m_dir.path()), zepstring_t(u"UDS-Test32.edb"), zepstring_t(u"uds-test.bin"), 0,
                               0x80, zepstring_t(), false, zepstring_t(), zepstring_t());
        QVERIFY(m_context.IsOpen());
        // The order matters: where no sort or index order applies, the expected lists follow this
        // order of saving, as in "Anton,Cem" for icons above 7002.
        const char16_t *contactNames[] = {u"Carla", u"Bruno", u"Carl", u"Anton", u"Cem"};
        // Carla and Cem work at Office 0, Bruno at 1, Carl at 2, Anton has
        // no business address.
        std::vector<int> offices;
        // The loop counter fixes the values the tests rely on. For i = 3, Anton gets UID seed 303,
        // icon 7003 and DestType 1, while the address made in the same pass is Office 3 with UID
        // seed 203.
        for (int i = 0; i < 5; ++i) {
            zepCUdsAddress address;
            QCOMPARE(m_context.TryCreate(address), 0);
            address.UID() = guid(200 + i);
            address.Name() = z(QString("Office %1").arg(i));
            address.Street() = z("Main Street");
            // One more than the office number, so the key lookup for Office 1 has to pass "2"
            // here.
            address.Field4() = z(QString::number(i + 1));
            address.Field5() = z("Town");
            address.Field6() = z("80331");
            // The address is saved before the contact, so the OID written to a contact's field 12
            // names a stored row.
            QCOMPARE(address.Save(), 0);
            offices.push_back(int(address.GetOid()));

            zepCUdsContact contact;
            QCOMPARE(m_context.TryCreate(contact), 0);
            contact.UID() = guid(300 + i);
            contact.Name() = zepstring_t(contactNames[i]);
            contact.IconID() = 7000 + i;
            contact.DestType() = i % 2;
            // Positions in offices, with -1 for no address. An entry may not exceed i, because
            // only the addresses of this and earlier passes have been collected: Cem at i = 4 can
            // point back to 0.
            const int office[] = {0, 1, 2, -1, 0};
            if (office[i] >= 0)
                contact.GetRecord()->SetValue(12, Value(offices[std::size_t(office[i])]));
            QCOMPARE(contact.Save(), 0);
        }
        for (int g = 0; g < 3; ++g) {
            zepCUdsAddressGroup group;
            QCOMPARE(m_context.TryCreate(group), 0);
            group.UID() = guid(100 + g);
            group.Name() = z(QString("Group %1").arg(g));
            QCOMPARE(group.Save(), 0);

            zepCUdsGeoPoint point;
            QCOMPARE(m_context.TryCreate(point), 0);
            // Only the latitude differs between the points (48.0, 49.0, 50.0), so it alone decides
            // which one a lookup finds.
            point.Lat() = 48.0 + g;
            point.Lon() = 11.5;
            QCOMPARE(point.Save(), 0);

            zepCUdsSavedRoute route;
            QCOMPARE(m_context.TryCreate(route), 0);
            // The routes depart at stamp(0), stamp(10) and stamp(20), so a seek from stamp(10)
            // starts at Route 1.
            route.DepartureDate() = stamp(10 * g);
            route.Field11() = z(QString("Route %1").arg(g));
            QCOMPARE(route.Save(), 0);
        }
    }
    // Closes the database while its directory still exists; m_dir is removed only when the test
    // object is destroyed.
    void cleanupTestCase() { m_context.Close(); }

    void statements_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("parameter"); // "name=text" or "name=i:int"
        QTest::addColumn<QString>("sort");      // field name, "-" first for descending
        QTest::addColumn<QString>("rows");
        QTest::newRow("text parameter") << "Name == @name" << "name=Bruno" << "" << "Bruno";
        // Icons 7002 and 7003 lie in the range: the lower bound is included and the upper bound
        // 7004 is not, which leaves out Cem.
        QTest::newRow("int parameter and a range") << "IconID >= @low && IconID < 7004" << "low=i:7002" << ""
                                                   << "Carl,Anton";
        // The rows come in index order, so Carl precedes Carla although Carla was saved first.
        QTest::newRow("prefix seek on the name index") << "Name LIKE 'Car%'" << "" << "" << "Carl,Carla";
        // The seek on the name finds Cem, whose DestType is 4 % 2 = 0, and the parameter is then
        // checked against that row. With t = 0 it stays, with t = 1 in the next case it is
        // dropped.
        QTest::newRow("equality seek, parameter filters") << "Name == 'Cem' && DestType == @t" << "t=i:0" << ""
                                                         << "Cem";
        QTest::newRow("equality seek, parameter rejects") << "Name == 'Cem' && DestType == @t" << "t=i:1" << ""
                                                         << "";
        // DestType 0 belongs to Carla, Carl and Cem with icons 7000, 7002 and 7004, which the
        // descending sort turns round.
        QTest::newRow("sorted descending") << "DestType == @t" << "t=i:0" << "-IconID" << "Cem,Carl,Carla";
        QTest::newRow("sorted by name") << "" << "" << "Name" << "Anton,Bruno,Carl,Carla,Cem";
        // The whole text is compared with Name as one value, and no contact has that name. Were it
        // pasted into the statement, the LIKE part would match every contact.
        QTest::newRow("quote in a parameter stays a value") << "Name == @name" << "name=Cem' || Name LIKE '%"
                                                             << "" << "";
    }
    void statements()
    {
        QFETCH(QString, statement);
        QFETCH(QString, parameter);
        QFETCH(QString, sort);
        QFETCH(QString, rows);
        zepCUdsQuery query;
        query.SetStatement(statement.toStdU16String().c_str());
        if (!parameter.isEmpty()) {
            const QString name = parameter.section('=', 0, 0);
            // Takes everything after the first equals sign, so a value may itself contain one.
            // "low=i:7002" splits into the name low and the value i:7002.
            const QString value = parameter.section('=', 1);
            // Assigning to this object binds the value in the query. The "i:" mark decides whether
            // an int or a text is bound, because the type has to suit the field it is compared
            // with.
            zepCUdsQueryParam p = query.Parameter(name.toStdU16String().c_str());
            if (value.startsWith("i:"))
                p = value.mid(2).toInt();
            else
                p = z(value);
        }
        // A leading minus is cut off the field name and passed as the descending flag: "-IconID"
        // becomes IconID and true.
        if (!sort.isEmpty())
            query.SetSort(sort.mid(sort.startsWith('-') ? 1 : 0).toStdU16String().c_str(), sort.startsWith('-'));
        QCOMPARE(contactNames(contacts(&query)), rows);
    }

    void statementErrors()
    {
        zepCUdsQuery query;
        query.SetStatement("Name ==");
        QVERIFY(!query.Parse());
        // Opening the rows with a faulty statement raises nothing yet. The error appears at the
        // first fetch, as a return code from TryNext and as an exception from Next.
        zepCUdsCollectionRW<zepCUdsContact> rows = contacts(&query);
        QCOMPARE(rows.TryNext(), int(UDS_E_OQL_STATEMENT));
        QCOMPARE(udsdbtest::thrownCode([&] { contacts(&query).Next(); }), int(UDS_E_OQL_STATEMENT));
        query.SetStatement("Name == @missing");
        QCOMPARE(contacts(&query).TryNext(), int(UDS_E_PARAM_NOT_FOUND));
        // Binding the parameter on the same query is enough to make it run; the statement does not
        // have to be set again.
        query.Parameter(u"missing") = zepstring_t(u"Anton");
        QCOMPARE(contactNames(contacts(&query)), QString("Anton"));
    }

    // A filter set on the query replaces its statement, the seek the
    // statement chose included; clearing it brings the statement back.
    void filterReplacesStatement()
    {
        zepCUdsQuery query;
        query.SetStatement(u"Name == 'Anton'");
        QCOMPARE(contactNames(contacts(&query)), QString("Anton"));
        zepCUdsQuery other;
        other.SetStatement(u"IconID > 7002");
        query.SetFilter(other);
        // Anton has icon 7003 and Cem 7004. Had the seek on the name Anton remained in force, Cem
        // would be missing here.
        QCOMPARE(contactNames(contacts(&query)), QString("Anton,Cem"));
        query.ClearFilter();
        QCOMPARE(contactNames(contacts(&query)), QString("Anton"));
    }

    void uniqueKeyLookups()
    {
        QCOMPARE(contactNames(zepCUdsContact::FindByUID(m_context, 0, guidValue(302))), QString("Carl"));
        // A key that no row has gives an empty collection, not an error.
        QCOMPARE(contactNames(zepCUdsContact::FindByUID(m_context, 0, guidValue(999))), QString());
        QCOMPARE(names(zepCUdsAddress::FindByUID(m_context, 0, guidValue(203)), &zepCUdsAddress::Name),
                 QString("Office 3"));
        QCOMPARE(names(zepCUdsAddress::FindByKey(m_context, 0, Value(u"Office 1"), Value(u"Main Street"), Value(u"2"),
                                                 Value(u"Town"), Value(u"80331")),
                       &zepCUdsAddress::Name),
                 QString("Office 1"));
        QCOMPARE(names(zepCUdsAddressGroup::FindByUID(m_context, 0, guidValue(101)), &zepCUdsAddressGroup::Name),
                 QString("Group 1"));

        zepCUdsCollectionRW<zepCUdsGeoPoint> points = zepCUdsGeoPoint::FindByLatLon(m_context, 0, Value(49.0), Value(11.5));
        QVERIFY(points.Next());
        QCOMPARE(double(points.Current().Lat()), 49.0);
        // The second fetch must fail, which shows that the seek stops after the single point at
        // latitude 49.0.
        QVERIFY(!points.Next());

        // Seek kind 4: departures from the second route's on, in index order.
        QCOMPARE(names(zepCUdsSavedRoute::FindByDepartureDate(m_context, 4, Value(stamp(10))),
                       &zepCUdsSavedRoute::Field11),
                 QString("Route 1,Route 2"));
    }

    // A lookup passes all its values, empty ones too: they find nothing.
    // Keys that do not fit the index fail when the rows are first fetched.
    void lookupErrors()
    {
        // Office 1 does exist, but its street is Main Street. The empty values are compared as
        // keys and do not act as wildcards, so no row fits.
        zepCUdsCollectionRW<zepCUdsAddress> partial =
            zepCUdsAddress::FindByKey(m_context, 0, Value(u"Office 1"), Value(), Value(), Value(), Value());
        QCOMPARE(partial.TryNext(), int(UDS_S_NO_MORE_ROWS));
        // The index has a single key field but gets two keys, which is reported as UDS_E_INDEX2.
        // An index name the layout lacks gives UDS_E_INDEX below.
        zepCUdsQuery twoKeys(zepCUdsQueryPivot(0, u"UQ_Contact_UID", guidValue(300), guidValue(301), Value(),
                                               Value(), Value()));
        QCOMPARE(contacts(&twoKeys).TryNext(), int(UDS_E_INDEX2));
        zepCUdsQuery unknown(zepCUdsQueryPivot(0, u"UQ_Nothing", Value(1), Value(), Value(), Value(), Value()));
        QCOMPARE(contacts(&unknown).TryNext(), int(UDS_E_INDEX));
    }

    void inLists()
    {
        zepCUdsCollectionRW<zepCUdsContact> all = m_context.Contacts();
        QVERIFY(all.Next());
        zepCUdsContact first = all.Current();
        // Two steps on from Carla pass over Bruno and reach Carl. The contact kept in first still
        // refers to Carla's row after the collection has moved on.
        QVERIFY(all.Next());
        QVERIFY(all.Next());
        zepCUdsContact third = all.Current();

        zepCUdsINQuery in(0);
        in.Set(first);
        QCOMPARE(contactNames(contacts(&in)), QString("Carla"));
        // Add extends the list, whereas Set starts it afresh with the one row.
        in.Add(third);
        QCOMPARE(contactNames(contacts(&in)), QString("Carla,Carl"));

        zepCUdsCollectionRW<zepCUdsAddress> addresses = m_context.Addresses();
        QVERIFY(addresses.Next());
        // The list already holds contacts, so a row of another table is refused and the list keeps
        // its content. A contact without a record is refused as well.
        QCOMPARE(in.TryAdd(addresses.Current()), int(UDS_E_INVALIDARG));
        QCOMPARE(contactNames(contacts(&in)), QString("Carla,Carl"));
        QCOMPARE(in.TryAdd(zepCUdsContact()), int(UDS_E_INVALIDARG));

        // Every contact whose icon is above 7002, through a narrowed
        // collection.
        zepCUdsQuery high;
        high.SetStatement(u"IconID > 7002");
        zepCUdsCollectionRW<zepCUdsContact> source = contacts(&high);
        // Replaces the list of Carla and Carl with the rows of the narrowed collection.
        in.SetCollection(source);
        QCOMPARE(contactNames(contacts(&in)), QString("Anton,Cem"));

        // Copies share the list.
        zepCUdsINQuery copy(in);
        copy.Set(first);
        QCOMPARE(contactNames(contacts(&in)), QString("Carla"));

        // An IN list and a statement together in a filter chain.
        zepCUdsCollectionRW<zepCUdsContact> everyone = m_context.Contacts();
        // With every contact in the list, the IN query rejects none, so the statement alone
        // decides: DestType 1 belongs to Bruno and Anton.
        in.SetCollection(everyone);
        zepCUdsQuery odd;
        odd.SetStatement(u"DestType == @t");
        odd.Parameter(u"t") = 1;
        zepCUdsQuery both;
        // Mode 0 requires a row to pass both filters. The chain is a temporary that is gone when
        // the rows are read, so the query has to keep hold of the filters by itself.
        both.SetFilter(zepCFilterChain(in, odd, 0));
        QCOMPARE(contactNames(contacts(&both)), QString("Bruno,Anton"));
    }

    // The contacts whose business address is in the list: the IN query
    // follows the reference from each contact to its address.
    void inListThroughReferences()
    {
        zepCUdsCollectionRW<zepCUdsAddress> office0 = zepCUdsAddress::FindByUID(m_context, 0, guidValue(200));
        QVERIFY(office0.Next());
        zepCUdsINQuery in(0);
        in.Set(office0.Current());
        QCOMPARE(contactNames(contacts(&in)), QString("Carla,Cem"));
        zepCUdsCollectionRW<zepCUdsAddress> office1 = zepCUdsAddress::FindByUID(m_context, 0, guidValue(201));
        QVERIFY(office1.Next());
        in.Add(office1.Current());
        // Office 1 adds Bruno. The rows follow the order of the contacts, not of the addresses in
        // the list, so he comes between Carla and Cem.
        QCOMPARE(contactNames(contacts(&in)), QString("Carla,Bruno,Cem"));
        zepCUdsCollectionRW<zepCUdsAddress> office4 = zepCUdsAddress::FindByUID(m_context, 0, guidValue(204));
        QVERIFY(office4.Next());
        in.Set(office4.Current());
        // No contact refers to Office 4, and Set has dropped the two earlier offices from the
        // list.
        QCOMPARE(contactNames(contacts(&in)), QString());
    }
};
ZW_TEST(TestUdsQueries)

#include "tst_udsQueries.moc"
