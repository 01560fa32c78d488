// A device database made through the typed entities on the storage engine:
// uds/UDS-Test32.edb with the layout file uds/uds-test.bin (our layout
// writer) holding address books, groups, contacts, addresses, geographic
// points and saved routes, linked through the entities' reference
// accessors. A new process (this test program run for the reader class
// only) opens it through the typed context, walks every table through the
// typed collections and dumps every field; the dump must equal the writer's
// own. The reader then follows the references both ways. The stock sqlite3
// shell checks the volume.
#include "zwtest.h"

#include "UdsDbTestSupport.h"
#include "../include/VariantText.h"

#include "ZWDemoAddressBook.h"
#include "ZWDemoUdsLayout.h"
#include "zepCUDSContext.h"
#include "zepCUDSOpenParams.h"
#include "zepCUDSRecord.h"
#include "zepCUdsAddress.h"
#include "zepCUdsAddressBook.h"
#include "zepCUdsAddressGroup.h"
#include "zepCUdsContact.h"
#include "zepCUdsContext.h"
#include "zepCUdsGeoPoint.h"
#include "zepCUdsSavedRoute.h"
#include "zepuds.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

typedef zepCStdVariantT<zepCEdbVarData> Value;

const char *const FolderVariable = "ZW_UDS_E2E_FOLDER";

using udsdbtest::guid;
using udsdbtest::q;
using udsdbtest::stamp;
using udsdbtest::z;

QString render(const Value *v)
{
    if (!v)
        return "missing";
    return v->IsNull() ? QStringLiteral("null") : describe(*v);
}

QString line(int table, const zepBCObject &entity)
{
    zepCUDSRecord *record = entity.GetRecord();
    QStringList fields{QString::number(table), QString::number(entity.GetOid())};
    for (int f = 1; f <= record->GetValueCount(); ++f)
        fields << render(record->GetValue(f));
    return fields.join('|');
}

// Every row of the six entity tables, walked through the typed collections.
template <class T>
void dumpTable(zepCUdsCollectionRW<T> rows, QStringList &lines)
{
    while (rows.Next())
        lines << line(T::GetTableId(), rows.Current());
}

QString dump(const zepCUdsContext &context)
{
    QStringList lines;
    dumpTable(context.GeoPoints(), lines);
    dumpTable(context.Addresses(), lines);
    dumpTable(context.AddressBooks(), lines);
    dumpTable(context.AddressGroups(), lines);
    dumpTable(context.Contacts(), lines);
    dumpTable(context.SavedRoutes(), lines);
    return lines.join('\n');
}

int openContext(const QString &folder, std::uint32_t flags, zepCUdsContext &typed)
{
    return ZWDemoAddressBook::open(QFile::encodeName(folder).toStdString(), flags, typed);
}

QString shell(const QString &db, const QString &sql)
{
    QProcess p;
    p.start("sqlite3", {db, sql});
    if (!p.waitForFinished(60000))
        return "timeout";
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}

// The entries written: each has a geographic point, an address, a contact
// and an address-book row tying them to one of the groups.
constexpr int Groups = 3;
constexpr int Entries = 9;
constexpr int Routes = 4;

void write(zepCUdsContext &context)
{
    std::vector<zepCUdsAddressGroup> groups;
    for (int g = 0; g < Groups; ++g) {
        zepCUdsAddressGroup group;
        QCOMPARE(context.TryCreate(group), 0);
        group.UID() = guid(100 + g);
        group.Name() = z(QStringLiteral("Group %1").arg(g));
        if (g != 1)
            group.Field3() = z(QStringLiteral("Note für Gruppe %1").arg(g));
        // The later groups are the first one's subgroups.
        if (g)
            group.AddressGroup() = groups[0];
        QCOMPARE(group.Save(), 0);
        groups.push_back(group);
    }
    for (int i = 0; i < Entries; ++i) {
        zepCUdsGeoPoint point;
        QCOMPARE(context.TryCreate(point), 0);
        point.Lat() = 48.137154 + i * 0.001;
        point.Lon() = -11.576124 - i * 0.25;
        QCOMPARE(point.Save(), 0);

        zepCUdsAddress address;
        QCOMPARE(context.TryCreate(address), 0);
        address.UID() = guid(200 + i);
        address.Name() = z(QStringLiteral("Büro %1").arg(i));
        address.Street() = z(QStringLiteral("Hauptstraße %1").arg(i + 1));
        address.Field5() = z(QStringLiteral("Town %1").arg(i % 4));
        address.Field6() = z(QStringLiteral("%1").arg(80331 + i));
        if (i % 2)
            address.Phone() = z(QStringLiteral("+49 89 %1").arg(1000 + i));
        address.Field15() = z(QString(40 + i, QChar('x')));
        address.GeoPoint() = point;
        QCOMPARE(address.Save(), 0);

        zepCUdsContact contact;
        QCOMPARE(context.TryCreate(contact), 0);
        contact.UID() = guid(300 + i);
        contact.Name() = z(QStringLiteral("Contact %1").arg(i));
        contact.Field3() = z(QStringLiteral("Vorname%1").arg(i));
        contact.Field10() = stamp(i);
        contact.Field11() = stamp(i + 50);
        // Odd entries are business entries, the others home entries.
        if (i % 2)
            contact.BusinessAddress() = address;
        else
            contact.HomeAddress() = address;
        contact.DestType() = i % 3;
        contact.IconID() = 7000 + i;
        QCOMPARE(contact.Save(), 0);

        zepCUdsAddressBook entry;
        QCOMPARE(context.TryCreate(entry), 0);
        entry.GeoPoint() = point;
        entry.Contact() = contact;
        entry.AddressGroup() = groups[std::size_t(i % Groups)];
        QCOMPARE(entry.Save(), 0);
    }
    for (int r = 0; r < Routes; ++r) {
        zepCUdsSavedRoute route;
        QCOMPARE(context.TryCreate(route), 0);
        route.DepartureDate() = stamp(900 + r);
        route.ArrivalDate() = stamp(950 + r);
        route.RouteType() = zepSavedRouteType_t(r % 2);
        route.Distance() = 1234.5 * (r + 1);
        route.Field5() = r % 2 == 0;
        route.Field6() = 0.125 * r;
        route.Field9() = r;
        route.Field10() = -r;
        route.Field11() = z(QStringLiteral("Route %1 → Ziel").arg(r));
        route.Field12() = 1e-3 * r;
        route.Field13() = 1e6 + r;
        QCOMPARE(route.Save(), 0);
    }
}

// The reopened database read through the reference accessors: every
// address-book row leads to its contact, the contact's address, the
// address's point and the row's group; the collections lead back.
void followReferences(const zepCUdsContext &context)
{
    int i = 0;
    zepCUdsCollectionRW<zepCUdsAddressBook> book = context.AddressBooks();
    while (book.Next()) {
        zepCUdsAddressBook entry = book.Current();
        zepCUdsContact contact = entry.Contact();
        QCOMPARE(q(contact.Name()), QStringLiteral("Contact %1").arg(i));
        QCOMPARE(int(contact.IconID()), 7000 + i);
        zepCUdsAddress business = contact.BusinessAddress();
        zepCUdsAddress home = contact.HomeAddress();
        zepCUdsAddress third = contact.ThirdAddress();
        // A reference without a target gives an unbound entity.
        QVERIFY(!third.GetRecord());
        QVERIFY(!(i % 2 ? home : business).GetRecord());
        zepCUdsAddress address = i % 2 ? business : home;
        QVERIFY(address.GetRecord());
        QCOMPARE(q(address.Name()), QStringLiteral("Büro %1").arg(i));
        QCOMPARE(q(address.Street()), QStringLiteral("Hauptstraße %1").arg(i + 1));
        QCOMPARE(double(address.GeoPoint()->Lat()), 48.137154 + i * 0.001);
        QCOMPARE(double(address.GeoPoint()->Lon()), -11.576124 - i * 0.25);
        QCOMPARE(entry.GeoPoint()->GetOid(), address.GeoPoint()->GetOid());
        zepCUdsAddressGroup group = entry.AddressGroup();
        QCOMPARE(q(group.Name()), QStringLiteral("Group %1").arg(i % Groups));

        // Back from the point to its address, and from the address to the
        // contact that names it.
        zepCUdsGeoPoint point = entry.GeoPoint();
        zepCUdsCollectionRW<zepCUdsAddress> addresses = point.Addresses();
        QVERIFY(addresses.Next());
        QCOMPARE(addresses.Current().GetOid(), address.GetOid());
        QVERIFY(!addresses.Next());
        zepCUdsCollectionRW<zepCUdsContact> contacts =
            i % 2 ? address.ContactsByBusinessAddress() : address.ContactsByHomeAddress();
        QVERIFY(contacts.Next());
        QCOMPARE(contacts.Current().GetOid(), contact.GetOid());
        QVERIFY(!contacts.Next());
        QVERIFY(!(i % 2 ? address.ContactsByHomeAddress() : address.ContactsByBusinessAddress()).Next());
        ++i;
    }
    QCOMPARE(i, Entries);

    // The first group's subgroups: each holds the first group's OID. The
    // group's own reference is a self reference, which a record follows to
    // its children: the first group reaches a subgroup, a subgroup nothing.
    zepCUdsCollectionRW<zepCUdsAddressGroup> groups = context.AddressGroups();
    QVERIFY(groups.Next());
    zepCUdsAddressGroup top = groups.Current();
    QStringList names;
    zepCUdsCollectionRW<zepCUdsAddressGroup> subgroups = top.AddressGroups();
    while (subgroups.Next()) {
        zepCUdsAddressGroup sub = subgroups.Current();
        names << q(sub.Name());
        QCOMPARE(unsigned(*sub.GetRecord()->GetValue(4)), top.GetOid());
        QVERIFY(!zepCUdsAddressGroup(sub.AddressGroup()).GetRecord());
    }
    names.sort();
    QCOMPARE(names, (QStringList{"Group 1", "Group 2"}));
    const zepCUdsAddressGroup first = top.AddressGroup();
    QVERIFY(names.contains(q(first.Name())));
}

} // namespace

// Runs only as the child of TestUdsEndToEnd.
class TestUdsEndToEndReader : public QObject
{
    Q_OBJECT
private slots:
    void read()
    {
        const QString folder = qEnvironmentVariable(FolderVariable);
        if (folder.isEmpty())
            return;
        zepCUdsContext context;
        QCOMPARE(openContext(folder, 0, context), 0);
        QFile out(folder + "/dump.txt");
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(dump(context).toUtf8());
        // A typed read of a few fields, beside the record dump.
        zepCUdsCollectionRW<zepCUdsContact> contacts = context.Contacts();
        QVERIFY(contacts.Next());
        zepCUdsContact first = contacts.Current();
        QCOMPARE(q(first.Name()), QString("Contact 0"));
        QCOMPARE(int(first.IconID()), 7000);
        zepCUdsCollectionRW<zepCUdsGeoPoint> points = context.GeoPoints();
        QVERIFY(points.Next());
        QCOMPARE(double(points.Current().Lat()), 48.137154);
        followReferences(context);
        context.Close();
    }
};

class TestUdsEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void writeCloseReopenInANewProcess()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("uds"));
        const QString volume = dir.path() + "/uds/UDS-Test32.edb";
        QVERIFY(ZWDemoUdsLayout::Save(QFile::encodeName(dir.path() + "/uds/uds-test.bin").constData()));

        QString written;
        {
            zepCUdsContext context;
            QCOMPARE(openContext(dir.path(), 0x80, context), 0);
            context.BeginTransaction();
            write(context);
            if (QTest::currentTestFailed())
                return;
            context.CommitTransaction();
            written = dump(context);
            QCOMPARE(written.count('\n') + 1, Groups + 4 * Entries + Routes);
            // The writer's own context follows the same references.
            followReferences(context);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(context.CloseDatabase(), 0);
            context.Close();
        }
        QVERIFY(QFile::exists(volume + ".meta"));

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(FolderVariable, dir.path());
        env.insert("ZW_TEST_CLASS", "TestUdsEndToEndReader");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(child.waitForFinished(120000));
        if (child.exitCode() != 0)
            qWarning().noquote() << QString::fromUtf8(child.readAll()).right(4000);
        QCOMPARE(child.exitCode(), 0);
        QFile dumped(dir.path() + "/dump.txt");
        QVERIFY(dumped.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(dumped.readAll()), written);

        QCOMPARE(shell(volume, "PRAGMA integrity_check"), QString("ok"));
    }
};

ZW_TEST(TestUdsEndToEndReader)
ZW_TEST(TestUdsEndToEnd)
#include "tst_endToEnd.moc"
