// The synchronisation's decisions, driven from tables without a window, a
// device or a clock: what happens to a local row of the device given its
// tick, what the device holds for it and the two stamps; what happens to a
// device entry in the second pass; and what the fingerprint of an entry
// takes in.
#include "ZWSyncPlan.h"
#include "zwtest.h"

#include <QtTest>

using namespace ZWSyncPlan;

Q_DECLARE_METATYPE(ZWSyncPlan::Tick)
Q_DECLARE_METATYPE(ZWSyncPlan::Entry)
Q_DECLARE_METATYPE(ZWSyncPlan::RowAction)
Q_DECLARE_METATYPE(ZWSyncPlan::EntryAction)

namespace {
// Stamps on the library scale: a second, and an hour.
constexpr quint64 kSecond = 10000000ULL;
constexpr quint64 kHour = 3600 * kSecond;
constexpr quint64 kNow = 134000000000000000ULL;
} // namespace

class SyncPlanTest : public QObject
{
    Q_OBJECT

private slots:
    void row_data()
    {
        QTest::addColumn<Tick>("tick");
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<bool>("sameIdentity");
        QTest::addColumn<quint64>("local");
        QTest::addColumn<quint64>("device");
        QTest::addColumn<RowAction>("want");

        QTest::newRow("unticked, whatever the device holds")
            << Tick::Off << Entry::Changed << true << kNow << kNow + kHour << RowAction::Leave;
        QTest::newRow("unticked, not on the device") << Tick::Off << Entry::Missing << true << kNow << quint64(0)
                                                     << RowAction::Leave;
        QTest::newRow("new on the computer") << Tick::Changed << Entry::Missing << true << kNow << quint64(0)
                                             << RowAction::Insert;
        QTest::newRow("in step, removed on the device: written again")
            << Tick::InStep << Entry::Missing << true << kNow << quint64(0) << RowAction::Insert;
        QTest::newRow("in step on both sides") << Tick::InStep << Entry::Unchanged << true << kNow << kNow
                                               << RowAction::Mark;
        // A stamp tells nothing while only one side changed.
        QTest::newRow("edited here, the clock moved back an hour")
            << Tick::Changed << Entry::Unchanged << true << kNow - kHour << kNow << RowAction::Update;
        QTest::newRow("edited here in the second the last Sync wrote")
            << Tick::Changed << Entry::Unchanged << true << kNow << kNow << RowAction::Update;
        QTest::newRow("edited on the unit, its clock an hour behind")
            << Tick::InStep << Entry::Changed << true << kNow << kNow - kHour << RowAction::Pull;
        QTest::newRow("renamed on the unit") << Tick::InStep << Entry::Changed << false << kNow << kNow + kSecond
                                             << RowAction::PullRenamed;
        QTest::newRow("renamed here, unit untouched")
            << Tick::Changed << Entry::Unchanged << false << kNow << kNow - kHour << RowAction::Replace;
        // Both changed: the later stamp wins.
        QTest::newRow("both edited, here later")
            << Tick::Changed << Entry::Changed << true << kNow + kSecond << kNow << RowAction::Update;
        QTest::newRow("both edited, unit later")
            << Tick::Changed << Entry::Changed << true << kNow << kNow + kSecond << RowAction::Pull;
        QTest::newRow("both edited in one second") << Tick::Changed << Entry::Changed << true << kNow << kNow
                                                   << RowAction::Update;
        QTest::newRow("renamed here, edited on the unit later")
            << Tick::Changed << Entry::Changed << false << kNow << kNow + kHour << RowAction::PullRenamed;
        QTest::newRow("edited on the unit, renamed here later")
            << Tick::Changed << Entry::Changed << false << kNow + kHour << kNow << RowAction::Replace;
    }
    void row()
    {
        QFETCH(Tick, tick);
        QFETCH(Entry, entry);
        QFETCH(bool, sameIdentity);
        QFETCH(quint64, local);
        QFETCH(quint64, device);
        QFETCH(RowAction, want);
        RowFacts facts;
        facts.tick = tick;
        facts.entry = entry;
        facts.sameIdentity = sameIdentity;
        facts.localStamp = local;
        facts.deviceStamp = device;
        QCOMPARE(decideRow(facts), want);
    }

    void entry_data()
    {
        QTest::addColumn<bool>("hasRow");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("replacement");
        QTest::addColumn<Entry>("since");
        QTest::addColumn<EntryAction>("want");

        QTest::newRow("known to a row") << true << false << false << false << Entry::Missing << EntryAction::Leave;
        QTest::newRow("known, unticked: the tick stays the user's")
            << true << false << true << false << Entry::Changed << EntryAction::Leave;
        QTest::newRow("written by this run") << true << true << false << false << Entry::Missing
                                             << EntryAction::Record;
        QTest::newRow("new on the device") << false << false << false << false << Entry::Missing
                                           << EntryAction::Copy;
        QTest::newRow("deleted here, unchanged there")
            << false << false << true << false << Entry::Unchanged << EntryAction::Delete;
        QTest::newRow("deleted here, nothing recorded of it")
            << false << false << true << false << Entry::Missing << EntryAction::Delete;
        QTest::newRow("deleted here, edited there since")
            << false << false << true << false << Entry::Changed << EntryAction::Copy;
        QTest::newRow("renamed here, not validated yet")
            << false << false << true << true << Entry::Unchanged << EntryAction::Wait;
        QTest::newRow("renamed here, not validated, edited there")
            << false << false << true << true << Entry::Changed << EntryAction::Wait;
    }
    void entry()
    {
        QFETCH(bool, hasRow);
        QFETCH(bool, written);
        QFETCH(bool, pending);
        QFETCH(bool, replacement);
        QFETCH(Entry, since);
        QFETCH(EntryAction, want);
        EntryFacts facts;
        facts.hasRow = hasRow;
        facts.writtenThisRun = written;
        facts.deletionPending = pending;
        facts.replacementPending = replacement;
        facts.sinceLastSync = since;
        QCOMPARE(decideEntry(facts), want);
    }

    void tick_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<Tick>("want");
        QTest::newRow("0") << 0 << Tick::Off;
        QTest::newRow("1") << 1 << Tick::Changed;
        QTest::newRow("2") << 2 << Tick::InStep;
        QTest::newRow("unknown") << 7 << Tick::Off;
    }
    void tick()
    {
        QFETCH(int, column);
        QFETCH(Tick, want);
        QCOMPARE(tickOf(column), want);
    }

    // Every text, type and position counts; the stamp does not (its reading
    // depends on the time zone).
    void fingerprint_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("differs");
        for (const char *f : {"name", "address1", "address2", "city", "state", "zip", "phone", "iconId",
                              "addressType", "latitude", "longitude"})
            QTest::newRow(f) << QString::fromLatin1(f) << true;
        QTest::newRow("timestamp") << QStringLiteral("timestamp") << false;
        QTest::newRow("uid") << QStringLiteral("uid") << false;
    }
    void fingerprint()
    {
        QFETCH(QString, field);
        QFETCH(bool, differs);
        zepAddressRecord a;
        a.name = QStringLiteral("Home");
        a.address1 = QStringLiteral("1 Main St");
        a.city = QStringLiteral("Irvine");
        a.state = QStringLiteral("CA");
        a.zip = QStringLiteral("92618");
        a.phone = QStringLiteral("555-0100");
        a.latitude = 33.5;
        a.longitude = -117.5;
        a.timestamp = kNow;
        zepAddressRecord b = a;
        const QHash<QString, std::function<void()>> change = {
            {QStringLiteral("name"), [&] { b.name += QLatin1Char('x'); }},
            {QStringLiteral("address1"), [&] { b.address1 += QLatin1Char('x'); }},
            {QStringLiteral("address2"), [&] { b.address2 = QStringLiteral("Apt 2"); }},
            {QStringLiteral("city"), [&] { b.city += QLatin1Char('x'); }},
            {QStringLiteral("state"), [&] { b.state = QStringLiteral("NV"); }},
            {QStringLiteral("zip"), [&] { b.zip = QStringLiteral("92619"); }},
            {QStringLiteral("phone"), [&] { b.phone = QStringLiteral("555-0101"); }},
            {QStringLiteral("iconId"), [&] { b.iconId = 3; }},
            {QStringLiteral("addressType"), [&] { b.addressType = 1; }},
            {QStringLiteral("latitude"), [&] { b.latitude += 0.0001; }},
            {QStringLiteral("longitude"), [&] { b.longitude -= 0.0001; }},
            {QStringLiteral("timestamp"), [&] { b.timestamp += kHour; }},
            {QStringLiteral("uid"), [&] { b.uid = QStringLiteral("abc"); }},
        };
        change.value(field)();
        QCOMPARE(fingerprintOf(a) != fingerprintOf(b), differs);
        QCOMPARE(fingerprintOf(a), fingerprintOf(zepAddressRecord(a)));
    }
};

ZW_TEST(SyncPlanTest)
#include "tst_syncplan.moc"
