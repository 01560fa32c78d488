// The synchronisation's decisions, driven from tables without a window, a
// device or a clock: what happens to a local row of the device given its
// tick, what the device holds for it and the two stamps; what happens to a
// device entry in the second pass; and what the fingerprint of an entry
// takes in.
#include "ZWSyncPlan.h"
#include "zwtest.h"

#include <QtTest>

using namespace ZWSyncPlan;

// Feeds hand-made facts to the plan's pure functions and compares each answer with the one a table
// row names. Qt Test runs a slot ending in _data first and then its partner once per row, so the
// columns added there have to match the partner's QFETCH lines in name and type. The enums are
// declared as metatypes so that they can travel through those tables. Each case builds its facts
// or records afresh and the class holds no state, so cases may be added or reordered freely.
Q_DECLARE_METATYPE(ZWSyncPlan::Tick)
Q_DECLARE_METATYPE(ZWSyncPlan::Entry)
Q_DECLARE_METATYPE(ZWSyncPlan::RowAction)
Q_DECLARE_METATYPE(ZWSyncPlan::EntryAction)

namespace {
// Stamps on the library scale: a second, and an hour.
constexpr quint64 kSecond = 10000000ULL;
// Comes to 36,000,000,000 units, more than 32 bits hold, so the arithmetic has to stay in quint64.
constexpr quint64 kHour = 3600 * kSecond;
// Far larger than an hour, so kNow - kHour cannot wrap around in the unsigned type and the stamps
// keep their order.
constexpr quint64 kNow = 134000000000000000ULL;
} // namespace

// Qt Test finds its tests among the private slots, so a helper placed there would be run as a test
// too.
class SyncPlanTest : public QObject
{
    Q_OBJECT

private slots:
    // The facts of the first pass, one combination per row. The order of the << values is the
    // order of the columns, and each value must have exactly the column's type. That is why a
    // missing device stamp is written quint64(0): a bare 0 would be an int.
    void row_data()
    {
        QTest::addColumn<Tick>("tick");
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<bool>("sameIdentity");
        QTest::addColumn<quint64>("local");
        QTest::addColumn<quint64>("device");
        QTest::addColumn<bool>("baseKnown");
        QTest::addColumn<RowAction>("want");

        // The device entry is both changed and an hour newer here, and still nothing happens: an
        // unticked row is left alone before the entry or the stamps count.
        QTest::newRow("unticked, whatever the device holds")
            << Tick::Off << Entry::Changed << true << kNow << kNow + kHour << false << RowAction::Leave;
        QTest::newRow("unticked, not on the device") << Tick::Off << Entry::Missing << true << kNow << quint64(0)
                                                     << false << RowAction::Leave;
        QTest::newRow("new on the computer") << Tick::Changed << Entry::Missing << true << kNow << quint64(0)
                                             << false << RowAction::Insert;
        // A removal on the device is not carried over to the computer. A ticked row whose entry is
        // missing is inserted, whether its tick is Changed or InStep.
        QTest::newRow("in step, removed on the device: written again")
            << Tick::InStep << Entry::Missing << true << kNow << quint64(0) << false << RowAction::Insert;
        QTest::newRow("in step on both sides") << Tick::InStep << Entry::Unchanged << true << kNow << kNow
                                               << false << RowAction::Mark;
        // A stamp tells nothing while only one side changed.
        QTest::newRow("edited here, the clock moved back an hour")
            << Tick::Changed << Entry::Unchanged << true << kNow - kHour << kNow << false << RowAction::Update;
        // Equal stamps do not make the edit look already sent: the Changed tick alone calls for
        // the update.
        QTest::newRow("edited here in the second the last Sync wrote")
            << Tick::Changed << Entry::Unchanged << true << kNow << kNow << false << RowAction::Update;
        // The unit's stamp is the older one by an hour, yet its edit is pulled, because the row
        // here has not changed since the last Sync.
        QTest::newRow("edited on the unit, its clock an hour behind")
            << Tick::InStep << Entry::Changed << true << kNow << kNow - kHour << false << RowAction::Pull;
        // Same facts as a plain pull except for sameIdentity, which turns Pull into PullRenamed.
        QTest::newRow("renamed on the unit") << Tick::InStep << Entry::Changed << false << kNow << kNow + kSecond
                                             << false << RowAction::PullRenamed;
        // The counterpart in the other direction: with a different identity the change is a
        // Replace and not an Update.
        QTest::newRow("renamed here, unit untouched")
            << Tick::Changed << Entry::Unchanged << false << kNow << kNow - kHour << false << RowAction::Replace;
        // Both changed: the later stamp wins.
        QTest::newRow("both edited, here later")
            << Tick::Changed << Entry::Changed << true << kNow + kSecond << kNow << false << RowAction::Update;
        // One second is enough to decide. With the device stamp at kNow + kSecond the unit's
        // version is taken, the mirror of the row above.
        QTest::newRow("both edited, unit later")
            << Tick::Changed << Entry::Changed << true << kNow << kNow + kSecond << false << RowAction::Pull;
        // A tie goes to the computer, so the unit wins a double edit only with a strictly later
        // stamp.
        QTest::newRow("both edited in one second") << Tick::Changed << Entry::Changed << true << kNow << kNow
                                                   << false << RowAction::Update;
        // Stamps settle a rename conflict in the same way. The identity only picks the kind of
        // action: PullRenamed when the unit is later, Replace when the computer is.
        QTest::newRow("renamed here, edited on the unit later")
            << Tick::Changed << Entry::Changed << false << kNow << kNow + kHour << false << RowAction::PullRenamed;
        QTest::newRow("edited on the unit, renamed here later")
            << Tick::Changed << Entry::Changed << false << kNow + kHour << kNow << false << RowAction::Replace;
        // The last Sync's texts known: settled part by part, whatever the
        // stamps say.
        QTest::newRow("both edited, last Sync's texts known")
            << Tick::Changed << Entry::Changed << true << kNow << kNow + kHour << true << RowAction::Merge;
        // The same facts without the texts give PullRenamed above. Known texts turn a double
        // change into a merge even when the identities differ.
        QTest::newRow("renamed here, edited on the unit, texts known")
            << Tick::Changed << Entry::Changed << false << kNow << kNow + kHour << true << RowAction::Merge;
        // Known texts alone do not cause a merge. With a change on one side only, the plain Update
        // or Pull remains.
        QTest::newRow("edited here only, texts known")
            << Tick::Changed << Entry::Unchanged << true << kNow << kNow << true << RowAction::Update;
        QTest::newRow("edited on the unit only, texts known")
            << Tick::InStep << Entry::Changed << true << kNow << kNow << true << RowAction::Pull;
    }
    // Passes the row's columns on as RowFacts. A new fact needs a column, a fetch and an
    // assignment here, or decideRow would be tested with whatever the struct starts with.
    void row()
    {
        QFETCH(Tick, tick);
        QFETCH(Entry, entry);
        QFETCH(bool, sameIdentity);
        QFETCH(quint64, local);
        QFETCH(quint64, device);
        QFETCH(bool, baseKnown);
        QFETCH(RowAction, want);
        RowFacts facts;
        facts.baseKnown = baseKnown;
        facts.tick = tick;
        facts.entry = entry;
        facts.sameIdentity = sameIdentity;
        facts.localStamp = local;
        facts.deviceStamp = device;
        QCOMPARE(decideRow(facts), want);
    }

    // The facts of the second pass, seen from the device entry. Where hasRow is false, rowTick and
    // agrees are mere fillers, kept at Off and true.
    void entry_data()
    {
        QTest::addColumn<bool>("hasRow");
        QTest::addColumn<Tick>("rowTick");
        QTest::addColumn<bool>("agrees");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("replacement");
        QTest::addColumn<Entry>("since");
        QTest::addColumn<EntryAction>("want");

        QTest::newRow("known to a ticked row: the first pass settled it")
            << true << Tick::InStep << true << false << false << false << Entry::Missing << EntryAction::Leave;
        // Texts that differ do not matter while the row is ticked; the entry is left to the
        // decision taken for the row.
        QTest::newRow("known to a row to be synchronised")
            << true << Tick::Changed << false << false << false << false << Entry::Changed << EntryAction::Leave;
        // The unit holds the POI: the tick shows it (a twin made on two
        // units ticks the second one too).
        QTest::newRow("known to an unticked row with its texts")
            << true << Tick::Off << true << false << false << false << Entry::Missing << EntryAction::Mark;
        // Only agreement of the texts separates this from the row above: equal texts just set the
        // tick, different ones ask for a Resend.
        QTest::newRow("known to an unticked row with other texts")
            << true << Tick::Off << false << false << false << false << Entry::Changed << EntryAction::Resend;
        // Identical to the Mark case but for the written flag, which therefore takes precedence:
        // an entry this run wrote is recorded.
        QTest::newRow("written by this run") << true << Tick::Off << true << true << false << false << Entry::Missing
                                             << EntryAction::Record;
        QTest::newRow("new on the device") << false << Tick::Off << true << false << false << false << Entry::Missing
                                           << EntryAction::Copy;
        // A pending deletion goes through when the entry is Unchanged, and also when it is Missing
        // from the records, as the next row shows.
        QTest::newRow("deleted here, unchanged there")
            << false << Tick::Off << true << false << true << false << Entry::Unchanged << EntryAction::Delete;
        QTest::newRow("deleted here, nothing recorded of it")
            << false << Tick::Off << true << false << true << false << Entry::Missing << EntryAction::Delete;
        // An edit on the unit outweighs the deletion here: the entry is copied back instead of
        // being lost.
        QTest::newRow("deleted here, edited there since")
            << false << Tick::Off << true << false << true << false << Entry::Changed << EntryAction::Copy;
        // While the replacement is pending the old entry must stay, so that the POI is not gone
        // from the unit before its successor is there. The next row shows that an edit on the unit
        // does not change this.
        QTest::newRow("renamed here, not validated yet")
            << false << Tick::Off << true << false << true << true << Entry::Unchanged << EntryAction::Wait;
        QTest::newRow("renamed here, not validated, edited there")
            << false << Tick::Off << true << false << true << true << Entry::Changed << EntryAction::Wait;
    }
    void entry()
    {
        QFETCH(bool, hasRow);
        QFETCH(Tick, rowTick);
        QFETCH(bool, agrees);
        QFETCH(bool, written);
        QFETCH(bool, pending);
        QFETCH(bool, replacement);
        QFETCH(Entry, since);
        QFETCH(EntryAction, want);
        EntryFacts facts;
        facts.hasRow = hasRow;
        facts.rowTick = rowTick;
        facts.rowAgrees = agrees;
        facts.writtenThisRun = written;
        facts.deletionPending = pending;
        facts.replacementPending = replacement;
        facts.sinceLastSync = since;
        QCOMPARE(decideEntry(facts), want);
    }

    // A POI both sides changed, part by part: "name;address1;phone;icon".
    void merge_data()
    {
        // base is the state at the last Sync, and a part counts as changed on a side when it
        // differs from base there. The two unsigned columns name the parts each side takes from
        // the other, 0 for none. They are cast from the enum because the column type is unsigned.
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("computer");
        QTest::addColumn<QString>("device");
        QTest::addColumn<bool>("computerLater");
        QTest::addColumn<unsigned>("fromDevice");
        QTest::addColumn<unsigned>("fromComputer");
        const QString base = QStringLiteral("Cafe;1 Main St;555-0001;0");
        QTest::newRow("renamed here, phone changed on the unit")
            << base << "Bistro;1 Main St;555-0001;0" << "Cafe;1 Main St;555-0002;0" << false << unsigned(PhonePart)
            << unsigned(NamePart);
        // computerLater is true, yet the name comes from the unit: the later side matters only for
        // a part that both changed.
        QTest::newRow("moved here, renamed on the unit")
            << base << "Cafe;9 Oak Ave;555-0001;0" << "Diner;1 Main St;555-0001;0" << true << unsigned(NamePart)
            << unsigned(PlacePart);
        // 555-0001 became 555-0003 here and 555-0002 on the unit. The unit is later, so its number
        // is taken and nothing is sent back.
        QTest::newRow("phone changed on both, the unit later")
            << base << "Cafe;1 Main St;555-0003;0" << "Cafe;1 Main St;555-0002;0" << false << unsigned(PhonePart)
            << 0u;
        QTest::newRow("phone changed on both, here later")
            << base << "Cafe;1 Main St;555-0003;0" << "Cafe;1 Main St;555-0002;0" << true << 0u
            << unsigned(PhonePart);
        // Both sides already hold 555-0009, so there is no conflict to settle and nothing to move.
        QTest::newRow("the same change on both") << base << "Cafe;1 Main St;555-0009;0"
                                                 << "Cafe;1 Main St;555-0009;0" << false << 0u << 0u;
        // The stamp is applied per part. The name differs on all three sides and goes to the later
        // computer, while the phone changed only on the unit and is still taken from there.
        QTest::newRow("renamed on both and phone on the unit, here later")
            << base << "Bistro;1 Main St;555-0001;0" << "Diner;1 Main St;555-0002;0" << true << unsigned(PhonePart)
            << unsigned(NamePart);
        // The units give no POI type (0): the computer's stays, nothing is
        // sent for it.
        QTest::newRow("POI type here, the unit carries none")
            << base << "Cafe;1 Main St;555-0001;9217" << "Cafe;1 Main St;555-0002;0" << false << unsigned(PhonePart)
            << 0u;
        // The type went from 5 to 7 on the unit only. Being nonzero it counts as a real change and
        // is pulled, although the computer is later.
        QTest::newRow("POI type changed on a unit that carries one")
            << "Cafe;1 Main St;555-0001;5" << "Cafe;1 Main St;555-0009;5" << "Cafe;1 Main St;555-0001;7" << true
            << unsigned(PoiTypePart) << unsigned(PhonePart);
    }
    // Checks the two sets of parts first, then applies them to copies of both records to see that
    // the sides really meet.
    void merge()
    {
        QFETCH(QString, base);
        QFETCH(QString, computer);
        QFETCH(QString, device);
        QFETCH(bool, computerLater);
        QFETCH(unsigned, fromDevice);
        QFETCH(unsigned, fromComputer);
        // Builds a record from a table text, which needs all four fields since at() does not
        // tolerate a missing one. The remaining values are constants, so base, computer and device
        // differ only in what the row spells out.
        const auto record = [](const QString &spec) {
            const QStringList f = spec.split(QLatin1Char(';'));
            zepAddressRecord r;
            r.name = f.at(0);
            r.address1 = f.at(1);
            r.city = QStringLiteral("Irvine");
            r.state = QStringLiteral("CA");
            r.phone = f.at(2);
            r.iconId = f.at(3).toInt();
            r.addressType = 1;
            r.latitude = 33.5;
            r.longitude = -117.5;
            return r;
        };
        const zepAddressRecord c = record(computer);
        const zepAddressRecord d = record(device);
        // The qualification is needed: inside the class a bare merge would find this slot and not
        // the function under test.
        const Merge m = ZWSyncPlan::merge(record(base), c, d, computerLater);
        QCOMPARE(m.fromDevice, fromDevice);
        QCOMPARE(m.fromComputer, fromComputer);
        // Both sides end with the same parts.
        zepAddressRecord here = c;
        zepAddressRecord there = d;
        // Both calls read from the untouched c and d, so the second does not see what the first
        // has changed.
        takeParts(here, d, m.fromDevice);
        takeParts(there, c, m.fromComputer);
        // Nothing is sent for the type to a unit that carries none, so 9217 here against 0 there
        // is a permitted difference. It is levelled before the comparison.
        if (d.iconId == 0)
            there.iconId = here.iconId;
        QCOMPARE(textsOf(here), textsOf(there));
    }

    // The last Sync's texts come back as the entry they were taken from.
    void textsRoundTrip()
    {
        zepAddressRecord a;
        // Accented letters and quotation marks are in the name because they are what a careless
        // encoding or escaping would damage.
        a.name = QStringLiteral("Caf\u00e9 \"Zo\u00eb\"");
        a.address1 = QStringLiteral("1 Main St");
        a.address2 = QStringLiteral("Apt 4");
        a.city = QStringLiteral("Irvine");
        a.state = QStringLiteral("CA");
        a.zip = QStringLiteral("92618");
        a.phone = QStringLiteral("555-0100");
        a.iconId = 9217;
        a.addressType = 1;
        a.latitude = 33.123456;
        a.longitude = -117.654321;
        zepAddressRecord back;
        // QVERIFY leaves the slot on failure, so back is not examined unless the texts were read.
        QVERIFY(entryOfTexts(textsOf(a), &back));
        // Compares the written form of both records, which also covers the coordinates without
        // comparing doubles directly.
        QCOMPARE(textsOf(back), textsOf(a));
        QCOMPARE(back.name, a.name);
        QCOMPARE(seenOf(a).print, fingerprintOf(a));
        QVERIFY(!entryOfTexts(QString(), &back));
        // A text with the wrong number of parts is refused, just like a null one, so a caller has
        // to check the result before using the entry.
        QVERIFY(!entryOfTexts(QStringLiteral("only;three;parts"), &back));
    }

    void tick_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<Tick>("want");
        QTest::newRow("0") << 0 << Tick::Off;
        QTest::newRow("1") << 1 << Tick::Changed;
        QTest::newRow("2") << 2 << Tick::InStep;
        // A value outside the known ones reads as Off, which the row table above answers with
        // Leave: an unexpected column value never triggers a write.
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
        // The field name serves as row tag and as key into the table of changes in fingerprint(),
        // so a name added here needs an entry there.
        for (const char *f : {"name", "address1", "address2", "city", "state", "zip", "phone", "iconId",
                              "addressType", "latitude", "longitude"})
            QTest::newRow(f) << QString::fromLatin1(f) << true;
        QTest::newRow("timestamp") << QStringLiteral("timestamp") << false;
        QTest::newRow("uid") << QStringLiteral("uid") << false;
    }
    // Alters a single field in a copy of a record and asks whether the fingerprint notices.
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
        // Each entry changes b in place through its reference and does nothing until called.
        // Coordinates move by 0.0001 only, 33.5 to 33.5001 for instance, so a fingerprint that
        // rounds more coarsely would fail.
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
        // An unknown field name would yield an empty std::function here, and calling that throws
        // std::bad_function_call.
        change.value(field)();
        QCOMPARE(fingerprintOf(a) != fingerprintOf(b), differs);
        // Equal contents must give equal fingerprints. Without this check, a value that varied
        // from call to call would still pass the rows that expect a difference.
        QCOMPARE(fingerprintOf(a), fingerprintOf(zepAddressRecord(a)));
    }
};

// The moc include below has to come after the class, since Q_OBJECT is used in a .cpp file and the
// generated code needs the full definition.
ZW_TEST(SyncPlanTest)
#include "tst_syncplan.moc"
