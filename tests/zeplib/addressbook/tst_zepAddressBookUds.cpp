// The address book in the device database: opening, counting, reading,
// finding, deleting, inserting and updating entries, checked by reading back
// through a fresh typed context and by counting rows with the sqlite3 shell.
#include "zwtest.h"

#include "../device/devicetestsupport.h"

#include "ZWDemoAddressBook.h"
#include "ZWDemoUdsLayout.h"
#include "zepCDbLayout.h"
#include "zepCDbTableLayout.h"
#include "zepAddress.h"
#include "edbVfs.h"
#include "zepAddressBook.h"
#include "zepAddressRecord.h"
#include "zepCUDSException.h"
#include "zepCUDSRecord.h"
#include "zepCUdsAddress.h"
#include "zepCUdsAddressBook.h"
#include "zepCUdsAddressGroup.h"
#include "zepCUdsContact.h"
#include "zepCUdsContext.h"
#include "zepCUdsGeoPoint.h"
#include "zwkillchild.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace {

typedef ZWDemoAddressBook::BookEntry BookEntry;

// The length is passed explicitly, so text with an embedded zero keeps its full size and an empty
// QString becomes an empty string, not a read up to some terminator. The cast only changes the
// element type, as utf16() hands out 16-bit units under another type name.
std::u16string u16(const QString &s)
{
    return std::u16string(reinterpret_cast<const char16_t *>(s.utf16()), size_t(s.size()));
}

// A null zepstring_t has no buffer to read, so it becomes a null QString. Otherwise the text is
// taken up to its terminating zero.
QString qtext(const zepstring_t &s)
{
    return s.c_str() ? QString::fromUtf16(s.c_str()) : QString();
}

// Describes an entry for the demo writer. Type 0 makes the given street, phone and position the
// home address, type 1 the business address. The phone has a default because few tests look at it.
BookEntry entry(const QString &name, const QString &street, double lat, double lon, int type = 0,
                const QString &phone = QStringLiteral("555-0100"))
{
    BookEntry e;
    e.name = u16(name);
    e.street = u16(street);
    e.phone = u16(phone);
    e.latitude = lat;
    e.longitude = lon;
    e.addressType = type;
    return e;
}

// Fills just what identifies an entry, its name and position, plus the type that picks the home
// (0) or business (1) address. Tests set the other fields themselves when they matter.
zepAddressRecord record(const QString &name, double lat, double lon, int type = 0)
{
    zepAddressRecord r;
    r.name = name;
    r.latitude = lat;
    r.longitude = lon;
    r.addressType = type;
    return r;
}

// A unit folder with its uds folder; the database is written by the tests.
class Unit
{
public:
    // Without a sub name the temporary folder itself is the unit. With one, the unit is a folder
    // inside it, so two units can be told apart and a unit can be renamed while the temporary
    // folder still holds it and removes it at the end.
    explicit Unit(const QString &sub = QString())
    {
        m_root = sub.isEmpty() ? m_dir.path() : m_dir.filePath(sub);
        QDir().mkpath(m_root + "/uds");
    }
    QString root() const { return m_root; }
    // The demo writer takes narrow paths, so the name goes through Qt's file name encoding rather
    // than a plain Latin-1 or ASCII conversion.
    std::string folder() const { return QFile::encodeName(m_root).toStdString(); }
    QString volume() const { return m_root + "/uds/UDS-Test32.edb"; }
    QString layout() const { return m_root + "/uds/uds-test.bin"; }

    // The unit's own book of n entries (and the other group's rows).
    bool writeBook(int n) const { return ZWDemoAddressBook::writeUnitBook(folder(), n) == 0; }
    // Groups "Group 1".."Group 3" only, no address book group.
    bool writeBare() const { return ZWDemoAddressBook::write(folder(), 0) == 0; }

    // Adds entries to group (made when no group has that name).
    bool add(const QString &group, const QList<BookEntry> &entries) const
    {
        zepCUdsContext context;
        // Nothing was opened here, so this path leaves without the two close calls at the end.
        if (ZWDemoAddressBook::open(folder(), 0, context) != 0)
            return false;
        bool ok = true;
        // The group handles live inside this block, so they are gone before the database is closed
        // below. An exception from the store also ends here and becomes a false result, and the
        // closing still runs.
        try {
            zepCUdsAddressGroup target;
            auto groups = context.AddressGroups();
            // Stops at the first group whose name matches exactly, case included. "home" therefore
            // makes a new group beside an existing "Home", which the tests on group names rely on.
            while (target.IsEmpty() && groups.Next()) {
                zepCUdsAddressGroup g = groups.Current();
                if (qtext(g.Name()) == group)
                    target = g;
            }
            if (target.IsEmpty()) {
                // The new group is committed before any entry refers to it. With an empty entry
                // list this is the whole effect of the call: a group with nothing in it.
                context.Create(target);
                target.Name() = zepstring_t(u16(group).c_str());
                target.Commit();
            }
            // Once one entry fails, the short circuit skips the remaining ones. Those added before
            // it stay in the database.
            for (const BookEntry &e : entries)
                ok = ok && ZWDemoAddressBook::addBookEntry(context, e, target) == 0;
        } catch (const zepCUDSException &) {
            ok = false;
        }
        context.CloseDatabase();
        context.Close();
        return ok;
    }

    // The rows of a table, counted by the sqlite3 shell; -1 on failure.
    int rows(const char *table) const
    {
        // Counting in another process shows what the database file holds for an outside reader.
        // Changes that a deferred batch has not committed yet don't appear in these numbers, and
        // the batch test depends on that.
        QProcess shell;
        shell.start("sqlite3", {volume(), QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)});
        // A shell that is missing, hangs for a minute or ends with an error gives -1, which no
        // real row count can equal.
        if (!shell.waitForFinished(60000) || shell.exitCode() != 0)
            return -1;
        // The flag tells a genuine count of 0 from output that is no number, since toInt gives 0
        // for both.
        bool ok = false;
        const int n = QString::fromUtf8(shell.readAllStandardOutput()).trimmed().toInt(&ok);
        return ok ? n : -1;
    }
    // Tests index this list by position, so the order is fixed: book rows, groups, contacts,
    // addresses, points. One inserted entry in an existing group changes it by 1, 0, 1, 2, 2.
    QList<int> counts() const
    {
        return {rows("AddressBook"), rows("AddressGroup"), rows("Contact"), rows("Address"), rows("GeoPoint")};
    }

private:
    QTemporaryDir m_dir;
    QString m_root;
};

// A text field as stored; a field never written reads as null.
QString field(zepCUdsFieldRW<zepstring_t> accessor, bool *null = nullptr)
{
    try {
        // The conversion to zepstring_t is what reads the field, so it has to stand inside the
        // try. A throw from it is reported as null, just like a text that reads as null.
        const zepstring_t text = accessor;
        if (null)
            *null = text.IsNull();
        return qtext(text);
    } catch (const zepCUDSException &) {
        if (null)
            *null = true;
        return QString();
    }
}

int number(zepCUdsFieldRW<int> accessor)
{
    // The conversion to int does the reading here too. A field that can't be read gives -1, the
    // same value StoredRow starts with, so a test expecting 0 or 1 fails on it.
    try {
        return accessor;
    } catch (const zepCUDSException &) {
        return -1;
    }
}

// The stored form of one AddressBook row, read through its own context.
struct StoredRow
{
    // Home and business values are kept side by side, because a row can carry a real address under
    // one reference and a placeholder under the other. An absent address leaves the defaults, so
    // its position reads 0, 0 like a placeholder's.
    QString group, contact, homeName, homeStreet, homePhone, businessName, businessStreet, businessPhone;
    double homeLat = 0, homeLon = 0, businessLat = 0, businessLon = 0;
    int destType = -1, iconId = -1;
    bool homeStreetNull = false, businessStreetNull = false;
};

// Walks the rows of every group, in store order, without going through zepAddressBook, so a fault
// in that class's own reading can't hide a wrong write. A database that doesn't open gives an
// empty list; callers should check the size before indexing.
QList<StoredRow> storedRows(const Unit &unit)
{
    QList<StoredRow> out;
    zepCUdsContext context;
    if (ZWDemoAddressBook::open(unit.folder(), 0, context) != 0)
        return out;
    auto rows = context.AddressBooks();
    while (rows.Next()) {
        zepCUdsAddressBook row = rows.Current();
        StoredRow s;
        s.group = qtext(row.AddressGroup()->Name());
        zepCUdsContact c = row.Contact();
        s.contact = qtext(c.Name());
        s.destType = number(c.DestType());
        s.iconId = number(c.IconID());
        zepCUdsAddress home = c.HomeAddress();
        zepCUdsAddress business = c.BusinessAddress();
        // Either reference may be empty, as writeBrokenEntry makes it. The guard keeps such a row
        // readable here, which lets the tests inspect a book that zepAddressBook itself stops at.
        if (!home.IsEmpty()) {
            s.homeName = field(home.Name());
            // The null flag is kept apart from the text because qtext gives an empty-looking
            // string for both a null and an empty street, and a placeholder's street must be null.
            s.homeStreet = field(home.Street(), &s.homeStreetNull);
            s.homePhone = field(home.Phone());
            s.homeLat = home.GeoPoint()->Lat();
            s.homeLon = home.GeoPoint()->Lon();
        }
        if (!business.IsEmpty()) {
            s.businessName = field(business.Name());
            s.businessStreet = field(business.Street(), &s.businessStreetNull);
            s.businessPhone = field(business.Phone());
            s.businessLat = business.GeoPoint()->Lat();
            s.businessLon = business.GeoPoint()->Lon();
        }
        out.append(s);
    }
    context.CloseDatabase();
    context.Close();
    return out;
}

// Writes a unit whose book holds "Fine" and then "Broken", the second's
// business address emptied behind the library's back.
void writeBrokenEntry(Unit &unit)
{
    // QVERIFY returns from this helper only, not from the test that called it. Callers therefore
    // ask QTest::currentTestFailed() before they go on.
    QVERIFY(unit.writeBare());
    QVERIFY(unit.add("SimpleAddressBook", {entry("Fine", "f", 1.5, 3.5), entry("Broken", "b", 2.5, 3.5)}));
    zepCUdsContext context;
    QCOMPARE(ZWDemoAddressBook::open(unit.folder(), 0, context), 0);
    {
        // The inner block ends the lives of the iterator, row and contact before the database they
        // came from is closed.
        auto rows = context.AddressBooks();
        QVERIFY(rows.Next());
        // The bare unit starts with no book rows, so the first step lands on "Fine" and the second
        // on "Broken". "Fine" has to come first: the batch test needs a good entry to be changed
        // before the walk reaches the bad one.
        QVERIFY(rows.Next());
        zepCUdsAddressBook row = rows.Current();
        zepCUdsContact contact = row.Contact();
        // Assigning an empty address clears the contact's reference, and the change reaches the
        // database with the contact's Commit.
        contact.BusinessAddress() = zepCUdsAddress();
        contact.Commit();
    }
    context.CloseDatabase();
    context.Close();
}

// Joins the first argument of the caught signals without separators, so a search also matches text
// that was logged in several pieces, and count() works over the whole run of an operation.
QString trace(QSignalSpy &spy)
{
    QString all;
    for (const QList<QVariant> &args : spy)
        all += args.at(0).toString();
    return all;
}

// A file that can't be opened gives an empty array. Comparing sums taken before and after an
// operation therefore also catches a file that vanished in between.
QByteArray md5Of(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5) : QByteArray();
}

} // namespace

// Tests of the stored book write a unit with the demo code, run zepAddressBook on it, then look at
// the result by other ways: storedRows, the sqlite3 counts, checksums and the log signal. Their
// data is a fresh Unit per test or data row, so they don't depend on their order. The one thing
// they share is the program folder.
class TestZepAddressBookUds : public QObject
{
    Q_OBJECT

    QTemporaryDir m_program;

private slots:
    // Qt Test runs this once before the first test. The folder is a member, not a local, so that
    // it lasts for as long as the tests run.
    void initTestCase()
    {
        // Traced, so the tests can read the operations' log lines.
        devtest::useProgramDir(m_program);
    }

    // The rows spell out the rule for groups that are read: case is ignored, "simpleaddressbook"
    // may stand inside a longer name, "Homework" passes as "Home" does, and a name with a tab
    // passes too. "Simple Address Book" with its blanks does not. The insert uses a stricter rule,
    // shown in insertGroup.
    void simpleGroup_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("simple");
        QTest::newRow("SimpleAddressBook") << "SimpleAddressBook" << true;
        QTest::newRow("simpleaddressbook") << "simpleaddressbook" << true;
        QTest::newRow("inside") << "My SIMPLEADDRESSBOOK 2" << true;
        QTest::newRow("Home") << "Home" << true;
        QTest::newRow("HOME") << "HOME" << true;
        QTest::newRow("Homework") << "Homework" << true;
        QTest::newRow("tab") << "a\tb" << true;
        QTest::newRow("Work") << "Work" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("Simple Address Book") << "Simple Address Book" << false;
    }
    void simpleGroup()
    {
        QFETCH(QString, name);
        QFETCH(bool, simple);
        QCOMPARE(zepAddressBook::isSimpleGroup(name), simple);
    }

    // The reader's split: pieces at commas, zip words tested one by one.
    void readerSplit_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("fields"); // address1, address2, city, state, zip
        // Three pieces mean street, city, and state with zip. Blanks around a piece are trimmed,
        // and the last piece is cut into "IL" and "62701".
        QTest::newRow("three pieces") << " 12 Main St , Springfield ,IL 62701"
                                      << QStringList{"12 Main St", "", "Springfield", "IL", "62701"};
        // Only commas separate. The line break before "Chicago" goes with the trimming, while the
        // one inside "12 Main St\nApt 4" stays, so a second address line comes back as part of
        // address1.
        QTest::newRow("line break, not comma") << "12 Main St\nApt 4,\nChicago,IL 60601"
                                               << QStringList{"12 Main St\nApt 4", "", "Chicago", "IL", "60601"};
        // A fourth piece makes the second one address2. "Texas" is shortened to "TX" although a
        // zip follows it, because the zip is taken off before the state is looked up; findSplit
        // differs in this.
        QTest::newRow("four pieces") << "1 A St, Suite 9 ,Austin,Texas 73301"
                                     << QStringList{"1 A St", "Suite 9", "Austin", "TX", "73301"};
        QTest::newRow("two pieces") << "1 A St, Austin " << QStringList{"1 A St", "", "Austin", "", ""};
        // "10001" is taken as the zip, and the words left over, "New York", are looked up together
        // and give "NY".
        QTest::newRow("New York and zip") << "5 B Av,NYC,New York 10001"
                                          << QStringList{"5 B Av", "", "NYC", "NY", "10001"};
        QTest::newRow("state alone") << "5 B Av,Peoria,IL" << QStringList{"5 B Av", "", "Peoria", "IL", ""};
        // A number is taken as a zip only after a first word. Standing alone it is that first
        // word, so it lands in the state.
        QTest::newRow("number alone") << "5 B Av,Peoria,60601" << QStringList{"5 B Av", "", "Peoria", "60601", ""};
        // The two blanks are kept, so the text doesn't equal the state name "New York" and stays
        // as stored.
        QTest::newRow("double blank") << "5 B Av,NYC,New  York" << QStringList{"5 B Av", "", "NYC", "New  York", ""};
        // "IL" is the state, "1" becomes the zip, and then "2" replaces it.
        QTest::newRow("later zip wins") << "x,y,IL 1 2" << QStringList{"x", "", "y", "IL", "2"};
        // Without a comma nothing is split or trimmed: the outer blanks stay in address1.
        QTest::newRow("no comma") << " 5 B Av " << QStringList{" 5 B Av ", "", "", "", ""};
        // Four commas make five pieces, more than the split knows, so the whole text goes to
        // address1 uncut.
        QTest::newRow("four commas") << "a, b,c,d,e 1" << QStringList{"a, b,c,d,e 1", "", "", "", ""};
        // This is the text buildAddressText makes of a record with no address at all. It must come
        // back as five empty fields, not as stray punctuation.
        QTest::newRow("built empty") << ",\n, " << QStringList{"", "", "", "", ""};
    }
    void readerSplit()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, fields);
        zepAddressBook book;
        zepAddressRecord r;
        // The split has to reset the zip itself. Rows whose stored text has no zip, such as "1 A
        // St, Austin ", fail if this old value survives.
        r.zip = "stale";
        book.splitStoredAddress(stored, r);
        QCOMPARE((QStringList{r.address1, r.address2, r.city, r.state, r.zip}), fields);
    }

    // The find's split: the whole state part abbreviated, then cut at blanks.
    void findSplit_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("code and zip") << "1 A St,\nPeoria,IL 61602" << QStringList{"1 A St", "", "Peoria", "IL", "61602"};
        // The state part is "New York" as a whole, which is a state name, so it becomes "NY"
        // before the cut at blanks.
        QTest::newRow("full name alone") << "1 A St,NYC,New York" << QStringList{"1 A St", "", "NYC", "NY", ""};
        // "Illinois 61602" as a whole is no state name, so nothing is shortened and the cut gives
        // "Illinois" and "61602". The reader's split would give "IL" for the same kind of text.
        QTest::newRow("one-word name and zip") << "1 A St,Peoria,Illinois 61602"
                                               << QStringList{"1 A St", "", "Peoria", "Illinois", "61602"};
        // Cut at blanks, the state part is "New", "York", "10001". The first word goes to the
        // state and the second to the zip, so the real zip is dropped. Callers that re-read a
        // record after an insert or update get this form.
        QTest::newRow("two-word name and zip") << "1 A St,NYC,New York 10001"
                                               << QStringList{"1 A St", "", "NYC", "New", "York"};
        // Two blanks enclose an empty word. That empty word is the second one, so the zip is
        // empty.
        QTest::newRow("two blanks") << "1 A St,Peoria,IL  61602" << QStringList{"1 A St", "", "Peoria", "IL", ""};
        QTest::newRow("four pieces") << "1 A St,Fl 2,Peoria,IL 61602"
                                     << QStringList{"1 A St", "Fl 2", "Peoria", "IL", "61602"};
        QTest::newRow("no comma") << "1 A St" << QStringList{"1 A St", "", "", "", ""};
        // As in the reader's split, more than four pieces leave the text whole in address1.
        QTest::newRow("five pieces") << "a,b,c,d,e" << QStringList{"a,b,c,d,e", "", "", "", ""};
    }
    void findSplit()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, fields);
        zepAddressBook book;
        zepAddressRecord r;
        book.splitFoundAddress(stored, r);
        QCOMPARE((QStringList{r.address1, r.address2, r.city, r.state, r.zip}), fields);
    }

    // The text has the shape address1, line break and address2 if there is one, then ",\n", city,
    // ",", state, a blank and zip. The "built" column tells whether the record is rewritten as
    // well.
    void addressText_data()
    {
        QTest::addColumn<QStringList>("fields"); // address1, address2, city, state, zip
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("built");
        // With a street but no city, state or zip, the street alone is the text. The second line
        // "B" is left out of it, and the record keeps its fields.
        QTest::newRow("street only") << QStringList{"A", "B", "", "", ""} << "A" << false;
        QTest::newRow("no second line") << QStringList{"A", "", "C", "S", "Z"} << "A,\nC,S Z" << true;
        QTest::newRow("second line") << QStringList{"A", "B", "C", "S", "Z"} << "A\nB,\nC,S Z" << true;
        // An empty street doesn't take the short way above: the pattern is filled with empty
        // values, leaving just its punctuation.
        QTest::newRow("all empty") << QStringList{"", "", "", "", ""} << ",\n, " << true;
        // Values that look like Qt's place markers must come through as they are. Filling the
        // pattern with one arg() call after another would replace a "%1" that an earlier value
        // brought in.
        QTest::newRow("markers stay") << QStringList{"%2", "", "%1", "S", "Z"} << "%2,\n%1,S Z" << true;
    }
    void addressText()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, text);
        QFETCH(bool, built);
        zepAddressRecord r;
        r.address1 = fields[0];
        r.address2 = fields[1];
        r.city = fields[2];
        r.state = fields[3];
        r.zip = fields[4];
        QCOMPARE(zepAddressBook::buildAddressText(r), text);
        // Collected after the call, because buildAddressText changes its argument. A built text
        // moves into address1 and the four other fields are emptied, so the parts can't be joined
        // a second time.
        const QStringList after{r.address1, r.address2, r.city, r.state, r.zip};
        QCOMPARE(after, (built ? QStringList{text, "", "", "", ""} : fields));
    }

    // A missing file: every operation fails, reports it and writes nothing.
    void missingFile_data()
    {
        QTest::addColumn<bool>("volumeMissing");
        QTest::newRow("volume") << true;
        QTest::newRow("layout") << false;
    }
    void missingFile()
    {
        QFETCH(bool, volumeMissing);
        Unit unit;
        QVERIFY(unit.writeBook(2));
        const QString missing = volumeMissing ? unit.volume() : unit.layout();
        // The file is moved aside, not deleted, so it can be put back at the end and the tables
        // counted to show that nothing was written.
        const QString moved = missing + ".away";
        QVERIFY(QFile::rename(missing, moved));
        const QString expected = QStringLiteral("%1 does NOT exist!!").arg(QDir::toNativeSeparators(missing));

        zepAddressBook book;
        QSignalSpy messages(&book, &zepBase::sysmessage);
        QCOMPARE(book.getUDSAddressCount(unit.volume(), unit.layout()), 0);
        QCOMPARE(book.lastError(), expected);
        // The list starts with one null element. A failed read still has to empty it, so a caller
        // never goes through entries from an earlier read.
        QList<zepAddressRecord *> list{nullptr};
        QVERIFY(!book.readUDSAddressBook(unit.volume(), unit.layout(), list));
        QVERIFY(list.isEmpty());
        // Name and position are those of the demo book's first entry, so with both files present
        // the find and the delete would have had something to match.
        zepAddressRecord r = record("Place 0", 33.1, -117.2);
        r.iconId = 5;
        r.city = "C";
        const zepAddressRecord before = r;
        QVERIFY(!book.readSingleUDSAddress(unit.volume(), unit.layout(), &r));
        QVERIFY(!book.deleteUDSAddress(unit.volume(), unit.layout(), &r));
        // Find and delete leave the record alone when they fail.
        QCOMPARE(r.city, before.city);
        QVERIFY(!book.insertUDSAddress(unit.volume(), unit.layout(), &r));
        // Insert prepares the record before it finds the file missing: the icon is reset to 0, and
        // with only the city set the address becomes ",\n" + "C" + "," + " ". A caller that tries
        // again after a failure does so with this changed record.
        QCOMPARE(r.iconId, 0);
        QCOMPARE(r.address1, QStringLiteral(",\nC, "));
        QVERIFY(!book.updateUDSAddress(unit.volume(), unit.layout(), &r));
        // Six operations ran, with one message from each: count, read, find, delete, insert,
        // update. Index 5 below is therefore the update's message.
        QCOMPARE(messages.size(), 6);
        QCOMPARE(messages.at(0).at(0).toUInt(), zepAddressBook::kErrorCode);
        QCOMPARE(messages.at(5).at(1).toString(), expected);
        // Opening must not create the file it misses.
        QVERIFY(!QFileInfo::exists(missing));

        QVERIFY(QFile::rename(moved, missing));
        // Two entries of the book and two rows of the other group make four AddressBook rows and
        // four contacts, spread over two groups.
        QCOMPARE(unit.counts(), (QList<int>{4, 2, 4, 6, 6}));
    }

    // A damaged volume: the store refuses it, and the file stays as it was.
    void damagedVolume()
    {
        Unit unit;
        QVERIFY(unit.writeBook(1));
        {
            // The block closes the file, so the damaged bytes are on disk before the checksum is
            // taken and the store opens it.
            QFile f(unit.volume());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray(4096, '\x5a'));
        }
        const QByteArray sum = md5Of(unit.volume());
        zepAddressBook book;
        QCOMPARE(book.getUDSAddressCount(unit.volume(), unit.layout()), 0);
        // The store's own exception is caught inside the operation here and turned into a message
        // with a negative code and a text. Broken entries met during a walk behave differently:
        // there the exception reaches the caller.
        QVERIFY(book.lastError().startsWith("UDS Exception Code:-"));
        QCOMPARE(book.lastError().contains(" - "), true);
        zepAddressRecord r = record("X", 1, 2);
        QVERIFY(!book.insertUDSAddress(unit.volume(), unit.layout(), &r));
        QVERIFY(!book.updateUDSAddress(unit.volume(), unit.layout(), &r));
        QVERIFY(!book.deleteUDSAddress(unit.volume(), unit.layout(), &r));
        QCOMPARE(md5Of(unit.volume()), sum);
    }

    // An older layout file beside the database (a table the database lacks,
    // none of the address tables): the insert fails and the database and
    // its ".meta" sidecar keep every byte.
    void insertWithAnotherLayout()
    {
        Unit unit;
        QVERIFY(unit.writeBook(2));
        // The layout is built by hand and saved over the unit's own layout file. Its Contact table
        // has just two fields, and "Extra" doesn't exist in the database, so file and database
        // disagree in both directions.
        zepCUDSObjectPtr<zepCDbLayout> layout(new zepCDbLayout);
        layout->AddSystemTables();
        zepCUDSObjectPtr<zepCDbTableLayout> contact(new zepCDbTableLayout(layout, 1024, u"Contact", 0));
        contact->AddField(u"UID", CEVT_LPWSTR, 0, nullptr);
        contact->AddField(u"Name", CEVT_LPWSTR, 0, nullptr);
        layout->AddTable(contact);
        zepCUDSObjectPtr<zepCDbTableLayout> extra(new zepCDbTableLayout(layout, 1040, u"Extra", 0));
        extra->AddField(u"UID", CEVT_LPWSTR, 0, nullptr);
        extra->AddField(u"Note", CEVT_LPWSTR, 0, nullptr);
        layout->AddTable(extra);
        layout->AddRootLinks();
        layout->SetVersion(u"1 (engine_version: 1.8)");
        QVERIFY(ZWDemoUdsLayout::Save(layout, QFile::encodeName(unit.layout()).constData()));
        layout->Clear();
        // Taken after the layout was replaced and before the insert, so a difference can only come
        // from the insert.
        const QByteArray volume = md5Of(unit.volume());
        const QByteArray sidecar = md5Of(unit.volume() + ".meta");
        const QList<int> counts = unit.counts();

        zepAddressBook book;
        zepAddressRecord r = record("Other Layout", 45.5, -73.5);
        const bool inserted = book.insertUDSAddress(unit.volume(), unit.layout(), &r);
        QVERIFY(!inserted);
        QCOMPARE(md5Of(unit.volume()), volume);
        QCOMPARE(md5Of(unit.volume() + ".meta"), sidecar);
        QCOMPARE(unit.counts(), counts);
        // A "-journal" file beside an SQLite database belongs to a write transaction. One left
        // here would mean that the failed insert had not been wound up.
        QVERIFY(!QFileInfo::exists(unit.volume() + "-journal"));
    }

    // The demo unit's own book reads back as the generator wrote it; the
    // other group's rows are neither counted nor read.
    void readDemoBook()
    {
        Unit unit;
        QVERIFY(unit.writeBook(6));
        zepAddressBook book;
        QSignalSpy log(&book, &zepBase::log);
        QCOMPARE(book.getUDSAddressCount(unit.volume(), unit.layout()), 6);
        QList<zepAddressRecord *> list;
        QVERIFY(book.readUDSAddressBook(unit.volume(), unit.layout(), list));
        // The read hands out raw pointers that the caller must delete. These unique_ptrs take them
        // over, so a failing check further down doesn't leak them, while the list goes on pointing
        // at the same records.
        std::vector<std::unique_ptr<zepAddressRecord>> owned(list.begin(), list.end());
        QCOMPARE(list.size(), 6);
        for (int i = 0; i < 6; ++i) {
            const BookEntry e = ZWDemoAddressBook::bookEntry(i);
            const zepAddressRecord &r = *list.at(i);
            QCOMPARE(r.name, QString::fromStdU16String(e.name));
            QCOMPARE(r.addressType, e.addressType);
            QCOMPARE(r.latitude, e.latitude);
            QCOMPARE(r.longitude, e.longitude);
            // The uid is not a stored random value: it is computed from the name and the position,
            // so it can be worked out again here.
            QCOMPARE(r.uid, zepAddress::identityOf(r.name, e.latitude, e.longitude));
            // The generator's pattern for entry 5 gives "6 Demo Street", "Demo Town 5", state "IL"
            // (5 % 4 = 1) and zip 90005.
            QCOMPARE(r.address1, QStringLiteral("%1 Demo Street").arg(i % 200 + 1));
            QCOMPARE(r.city, QStringLiteral("Demo Town %1").arg(i % 17));
            QCOMPARE(r.state, QString(QStringList{"CA", "IL", "TX", "NY"}.at(i % 4)));
            QCOMPARE(r.zip, QString::number(90000 + i));
            QCOMPARE(r.phone, QString::fromStdU16String(e.phone));
            QCOMPARE(r.iconId, 0);
            QVERIFY(r.timestamp > 116444736000000000ULL);
        }
        const QString all = trace(log);
        // The walk logs the other group's name even though it doesn't read that group's entries.
        QVERIFY(all.contains("AddressGroup - Work"));
        // The log spreads an address over two lines, breaking it after the street's comma, so
        // street and town are looked for separately.
        QVERIFY(all.contains(QStringLiteral("Home Address(%1, Place 0, 1 Demo Street,\r\n").arg(list.at(0)->uid)));
        QVERIFY(all.contains(QStringLiteral("-Demo Town 0,CA 90000, 33.1, -117.2, %1, 0)").arg(list.at(0)->timestamp)));
        QVERIFY(all.contains("Business Address("));
        QVERIFY(all.contains("Address Count = 6"));
        QVERIFY(all.contains(QString(45, '-')));
    }

    // Which groups are read, and placeholders skipped only at exactly 0, 0.
    void readGroupsAndPositions()
    {
        Unit unit;
        QVERIFY(unit.writeBare());
        QVERIFY(unit.add("home", {entry("A", "a,b,IL", 1, 2, 0)}));
        QVERIFY(unit.add("x\ty", {entry("B", "b", 3, 4, 1)}));
        QVERIFY(unit.add("Work", {entry("W", "w", 5, 6, 0)}));
        // Both addresses at 0, 0: counted, never read.
        QVERIFY(unit.add("SimpleAddressBook", {entry("Z", "z", 0, 0, 0), entry("N", "n", -0.0, 0.0, 0),
                                              entry("E", "e", 0, 7.5, 0)}));
        zepAddressBook book;
        // Counted are A, B, Z, N and E. W is left out because "Work" is not a group that is read.
        QCOMPARE(book.getUDSAddressCount(unit.volume(), unit.layout()), 5);
        QList<zepAddressRecord *> list;
        QVERIFY(book.readUDSAddressBook(unit.volume(), unit.layout(), list));
        std::vector<std::unique_ptr<zepAddressRecord>> owned(list.begin(), list.end());
        QStringList names;
        for (const zepAddressRecord *r : list)
            names << QStringLiteral("%1/%2").arg(r->name).arg(r->addressType);
        // Z and N are skipped because both coordinates equal zero, and -0.0 compares equal to 0.0.
        // E has latitude 0 but longitude 7.5, so it is a real place and stays.
        QCOMPARE(names, (QStringList{"A/0", "B/1", "E/0"}));
        QCOMPARE(list.at(2)->longitude, 7.5);
    }

    // Paths with letters outside Latin-1 reach the store unchanged.
    void unicodePath()
    {
        // The unit sits in a sub folder so that the folder can be renamed within the temporary
        // one. The temporary folder still contains it afterwards and cleans it up.
        Unit unit(QStringLiteral("plain"));
        QVERIFY(unit.writeBook(3));
        const QString root = QDir::cleanPath(unit.root() + QStringLiteral("/../\u041f\u043e\u043b\u044c\u0437\u043e\u0432\u0430\u0442\u0435\u043b\u044c \u5f20"));
        QVERIFY(QDir().rename(unit.root(), root));
        // The paths are built anew from the new root, since the Unit object still answers with the
        // old ones.
        const QString volume = root + "/uds/UDS-Test32.edb";
        const QString layout = root + "/uds/uds-test.bin";
        zepAddressBook book;
        const int count = book.getUDSAddressCount(volume, layout);
        // Checked before the count, so that a failed open shows its message in the test output
        // instead of a bare 0.
        QCOMPARE(book.lastError(), QString());
        QCOMPARE(count, 3);
        zepAddressRecord r = record("Neu", 10.5, 20.25);
        QVERIFY(book.insertUDSAddress(volume, layout, &r));
        QVERIFY(r.timestamp != 0);
        QCOMPARE(book.getUDSAddressCount(volume, layout), 4);
        // unit.volume() is still the old path. A file there would mean that a mangled or stale
        // path had been opened and created.
        QVERIFY(!QFileInfo::exists(unit.volume()));
    }

    // An insert: six new rows (and a group when needed), the entry under its
    // kind's reference, the placeholder under the other, DestType 1, IconID
    // 0, and the caller's record re-read from the store.
    void insert_data()
    {
        // Both kinds run through the same checks. The test mirrors its expectations with "home",
        // because the entry and its placeholder swap references between the two rows.
        QTest::addColumn<int>("type");
        QTest::newRow("home") << 0;
        QTest::newRow("business") << 1;
    }
    void insert()
    {
        QFETCH(int, type);
        Unit unit;
        QVERIFY(unit.writeBare());
        const QList<int> before = unit.counts();
        zepAddressBook book;
        QSignalSpy log(&book, &zepBase::log);
        zepAddressRecord r = record(QStringLiteral("Caf\u00e9 \u5f20"), 33.25, -117.5, type);
        // The incoming uid shows up in the log line but is not kept: the re-read replaces it with
        // the identity computed from name and position.
        r.uid = "incoming";
        r.address1 = "1 Main St";
        r.address2 = "Suite 2";
        r.city = "Oceanside";
        r.state = "California";
        r.zip = "92054";
        r.phone = "760-555-0101";
        // A value other than 0, to show that the icon is neither stored nor handed back.
        r.iconId = 7;
        QVERIFY(book.insertUDSAddress(unit.volume(), unit.layout(), &r));
        // The bare unit has no group to file into, so the insert adds a group as well: one book
        // row, one group, one contact, two addresses and two points.
        QCOMPARE(unit.counts(), (QList<int>{before.at(0) + 1, before.at(1) + 1, before.at(2) + 1, before.at(3) + 2, before.at(4) + 2}));

        // The re-read: stored values, split by the find's rule.
        QCOMPARE(r.iconId, 0);
        QCOMPARE(r.addressType, type);
        QCOMPARE(r.uid, zepAddress::identityOf(r.name, 33.25, -117.5));
        // The stored text is "1 Main St\nSuite 2,\nOceanside,California 92054". It has two commas
        // and so three pieces, which is why the suite comes back inside address1 and address2 is
        // empty.
        QCOMPARE(r.address1, QStringLiteral("1 Main St\nSuite 2"));
        QCOMPARE(r.address2, QString());
        QCOMPARE(r.city, QStringLiteral("Oceanside"));
        // Not shortened to "CA": the find's split looks up "California 92054" as a whole, and that
        // is no state name.
        QCOMPARE(r.state, QStringLiteral("California"));
        QCOMPARE(r.zip, QStringLiteral("92054"));
        QVERIFY(r.timestamp > 116444736000000000ULL);

        const QList<StoredRow> rows = storedRows(unit);
        QCOMPARE(rows.size(), 1);
        const StoredRow &s = rows.at(0);
        QCOMPARE(s.group, QStringLiteral("SimpleAddressBook"));
        QCOMPARE(s.contact, r.name);
        QCOMPARE(s.destType, 1);
        QCOMPARE(s.iconId, 0);
        const QString text = QStringLiteral("1 Main St\nSuite 2,\nOceanside,California 92054");
        const bool home = type == 0;
        QCOMPARE(home ? s.homeStreet : s.businessStreet, text);
        QCOMPARE(home ? s.homePhone : s.businessPhone, r.phone);
        QCOMPARE(home ? s.homeLat : s.businessLat, 33.25);
        QCOMPARE(home ? s.homeLon : s.businessLon, -117.5);
        // Both addresses carry the entry's name. What marks the placeholder is the position 0, 0,
        // a street that was never written and no phone.
        QCOMPARE(s.homeName, r.name);
        QCOMPARE(s.businessName, r.name);
        QVERIFY(home ? s.businessStreetNull : s.homeStreetNull);
        QCOMPARE(home ? s.businessLat : s.homeLat, 0.0);
        QCOMPARE(home ? s.businessLon : s.homeLon, 0.0);
        QCOMPARE(home ? s.businessPhone : s.homePhone, QString());

        const QString all = trace(log);
        QVERIFY(all.contains("Creating Address Group: SimpleAddressBook"));
        QVERIFY(all.contains(QStringLiteral("Inserting (incoming) '%1' into AddressBook...").arg(r.name)));
        // The log prints the address without its line breaks, so "St" and "Suite" run together
        // here.
        QVERIFY(all.contains("type=(" + QString::number(type)
                             + ") lat='33.25' lon='-117.5' addr1='1 Main StSuite 2,Oceanside,California 92054' "
                               "phone='760-555-0101'"));
        // These two lines are logged for a home entry and must be absent for a business one; the
        // comparison with "home" checks both directions.
        QCOMPARE(all.contains("Processing abook.write - Done"), home);
        QCOMPARE(all.contains("Processing Address Name...#2"), home);
        QVERIFY(all.contains("Found MD5 Match...."));

        // A fresh reader sees the entry once.
        QList<zepAddressRecord *> list;
        QVERIFY(book.readUDSAddressBook(unit.volume(), unit.layout(), list));
        std::vector<std::unique_ptr<zepAddressRecord>> owned(list.begin(), list.end());
        // One record, although the row has two addresses: the reader skips the placeholder.
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.at(0)->timestamp, r.timestamp);
    }

    // The group an insert files into: exactly "SimpleAddressBook" or "Home".
    void insertGroup_data()
    {
        // The insert compares names exactly. "home" and "simpleaddressbook" count as book groups
        // for the reader, yet the insert passes them over and makes "SimpleAddressBook".
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("used");
        QTest::newRow("Home") << "Home" << "Home";
        QTest::newRow("SimpleAddressBook") << "SimpleAddressBook" << "SimpleAddressBook";
        QTest::newRow("home") << "home" << "SimpleAddressBook";
        QTest::newRow("My Home") << "My Home" << "SimpleAddressBook";
        QTest::newRow("simpleaddressbook") << "simpleaddressbook" << "SimpleAddressBook";
    }
    void insertGroup()
    {
        QFETCH(QString, existing);
        QFETCH(QString, used);
        Unit unit;
        QVERIFY(unit.writeBare());
        QVERIFY(unit.add(existing, {}));
        const int groups = unit.rows("AddressGroup");
        zepAddressBook book;
        zepAddressRecord r = record("G", 1.5, 2.5);
        r.address1 = "street only";
        QVERIFY(book.insertUDSAddress(unit.volume(), unit.layout(), &r));
        // The group count stays when the existing group was used, and grows by one when
        // "SimpleAddressBook" had to be made.
        QCOMPARE(unit.rows("AddressGroup"), groups + (used == existing ? 0 : 1));
        const QList<StoredRow> rows = storedRows(unit);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).group, used);
        // No city, state or zip was set, so the street is stored alone, without the pattern's
        // commas.
        QCOMPARE(rows.at(0).homeStreet, QStringLiteral("street only"));
        // Inserting again adds a second entry with the same identity.
        zepAddressRecord again = record("G", 1.5, 2.5);
        QVERIFY(book.insertUDSAddress(unit.volume(), unit.layout(), &again));
        QCOMPARE(unit.rows("AddressBook"), 2);
        QCOMPARE(again.uid, r.uid);
    }

    // The find: first match in walk order, by two-decimal identity, on an
    // address with a position; no match leaves the record as it was.
    void find()
    {
        Unit unit;
        QVERIFY(unit.writeBook(0));
        // Added before the matching entries, so it stands earlier in the table. Finding "first"
        // below shows that the walk leaves out the Work group.
        QVERIFY(unit.add("Work", {entry("Same", "w,x,IL 1", 40.111, -80.222)}));
        QVERIFY(unit.add("SimpleAddressBook", {entry("Same", "first,c,IL 60601", 40.111, -80.222),
                                              entry("Same", "second,c,TX 1", 40.112, -80.221)}));
        zepAddressBook book;
        // At two decimals 40.109, 40.111 and 40.112 all give 40.11, and -80.2249, -80.222 and
        // -80.221 all give -80.22. Both book entries share the record's identity, and the first
        // one is taken.
        zepAddressRecord r = record("Same", 40.109, -80.2249);
        r.iconId = 9;
        QVERIFY(book.readSingleUDSAddress(unit.volume(), unit.layout(), &r));
        QCOMPARE(r.address1, QStringLiteral("first"));
        QCOMPARE(r.state, QStringLiteral("IL"));
        QCOMPARE(r.zip, QStringLiteral("60601"));
        // The stored position replaces the approximate one the record was searched with.
        QCOMPARE(r.latitude, 40.111);
        QCOMPARE(r.iconId, 0);

        zepAddressRecord miss = record("Same", 40.12, -80.22);
        miss.city = "kept";
        miss.iconId = 3;
        // True means that the search ran, not that something was found. A caller tells the
        // difference by the record, whose uid is still empty here.
        QVERIFY(book.readSingleUDSAddress(unit.volume(), unit.layout(), &miss));
        QCOMPARE(miss.city, QStringLiteral("kept"));
        QCOMPARE(miss.iconId, 3);
        QCOMPARE(miss.uid, QString());
    }

    // An entry with both addresses set gives the business values.
    void findBothAddresses()
    {
        Unit unit;
        QVERIFY(unit.writeBare());
        QVERIFY(unit.add("SimpleAddressBook", {entry("Both", "home st,c,IL 1", 1.25, 2.25, 0)}));
        // Give the placeholder a position of its own.
        {
            zepCUdsContext context;
            QCOMPARE(ZWDemoAddressBook::open(unit.folder(), 0, context), 0);
            {
                // Entities go before their database does.
                auto rows = context.AddressBooks();
                QVERIFY(rows.Next());
                zepCUdsAddressBook row = rows.Current();
                zepCUdsContact contact = row.Contact();
                zepCUdsAddress business = contact.BusinessAddress();
                business.Street() = zepstring_t(u"work st,d,TX 2");
                business.Phone() = zepstring_t(u"");
                business.Commit();
                // The position is a row of its own, so it is committed apart from the address.
                zepCUdsGeoPoint p = business.GeoPoint();
                p.Lat() = 3.5;
                p.Lon() = 4.5;
                p.Commit();
            }
            context.CloseDatabase();
            context.Close();
        }
        // Confirms the preparation itself before the find is judged by it.
        const QList<StoredRow> rows = storedRows(unit);
        QCOMPARE(rows.at(0).businessLat, 3.5);
        QCOMPARE(rows.at(0).businessStreet, QStringLiteral("work st,d,TX 2"));
        zepAddressBook book;
        // The record matches the home address at 1.25, 2.25. The answer is nevertheless the
        // business address, with type, uid, street and position all taken from there, so the uid
        // after a find can differ from the one searched for.
        zepAddressRecord r = record("Both", 1.25, 2.25);
        QVERIFY(book.readSingleUDSAddress(unit.volume(), unit.layout(), &r));
        QCOMPARE(r.addressType, 1);
        QCOMPARE(r.uid, zepAddress::identityOf("Both", 3.5, 4.5));
        QCOMPARE(r.address1, QStringLiteral("work st"));
        QCOMPARE(r.latitude, 3.5);
    }

    // The delete removes every matching entry, and only those.
    void deleteMatching()
    {
        Unit unit;
        QVERIFY(unit.writeBook(3));
        const BookEntry kept = ZWDemoAddressBook::bookEntry(1);
        QVERIFY(unit.add("SimpleAddressBook", {entry("Twin", "a", 12.5, 13.5), entry("Twin", "b", 12.5, 13.5, 1)}));
        QVERIFY(unit.add("Work", {entry("Twin", "w", 12.5, 13.5)}));
        // Three book entries, two rows the demo writer puts in the other group, the two book twins
        // and the Work twin.
        QCOMPARE(unit.rows("AddressBook"), 8);
        zepAddressBook book;
        QSignalSpy log(&book, &zepBase::log);
        zepAddressRecord r = record("Twin", 12.5, 13.5);
        // These two values just appear in the log line. They match nothing in the store, and the
        // delete works all the same, since it goes by name and position.
        r.uid = "u1";
        r.timestamp = 42;
        QVERIFY(book.deleteUDSAddress(unit.volume(), unit.layout(), &r));
        QCOMPARE(unit.rows("AddressBook"), 6);
        QCOMPARE(trace(log).count("Deleting <Twin> <u1> <42> from AddressBook"), 2);
        QCOMPARE(book.getUDSAddressCount(unit.volume(), unit.layout()), 3);
        // The Work row with the same identity is still there.
        const QList<StoredRow> rows = storedRows(unit);
        int twins = 0;
        for (const StoredRow &s : rows)
            twins += s.contact == "Twin" ? 1 : 0;
        QCOMPARE(twins, 1);
        zepAddressRecord other = record(QString::fromStdU16String(kept.name), kept.latitude, kept.longitude);
        QVERIFY(book.readSingleUDSAddress(unit.volume(), unit.layout(), &other));
        // The record went in with type 0 and comes back with 1, which shows that entry 1 was
        // really found and not just left untouched.
        QCOMPARE(other.addressType, 1);
    }

    // A record at 0, 0 has the identity of every same-named placeholder: it
    // finds, deletes and overwrites nothing.
    void placeholderNeverMatches()
    {
        Unit unit;
        QVERIFY(unit.writeBook(0));
        QVERIFY(unit.add("SimpleAddressBook", {entry("Dup", "one", 5.5, 6.5, 0), entry("Dup", "two", 7.5, 8.5, 1)}));
        const QList<StoredRow> before = storedRows(unit);
        const QList<int> counts = unit.counts();
        zepAddressBook book;
        QSignalSpy log(&book, &zepBase::log);
        // Both entries have a placeholder named "Dup" at 0, 0, so the record's identity equals
        // theirs. The operations must look at the position as well as the identity.
        zepAddressRecord r = record("Dup", 0, 0);
        r.city = "c";
        QVERIFY(book.readSingleUDSAddress(unit.volume(), unit.layout(), &r));
        QCOMPARE(r.city, QStringLiteral("c"));
        QVERIFY(book.deleteUDSAddress(unit.volume(), unit.layout(), &r));
        QVERIFY(book.updateUDSAddress(unit.volume(), unit.layout(), &r));
        // The first entry's placeholder hangs under the business reference, the second's under
        // home. Updates of both types are tried, so each placeholder gets its chance to be
        // overwritten.
        zepAddressRecord business = record("Dup", 0, 0, 1);
        QVERIFY(book.updateUDSAddress(unit.volume(), unit.layout(), &business));
        QCOMPARE(unit.counts(), counts);
        const QList<StoredRow> after = storedRows(unit);
        // The sizes must agree before the loop uses one index for both lists.
        QCOMPARE(after.size(), before.size());
        for (int i = 0; i < after.size(); ++i) {
            QCOMPARE(after[i].homeStreet, before[i].homeStreet);
            QCOMPARE(after[i].businessStreet, before[i].businessStreet);
            QCOMPARE(after[i].homeLat, before[i].homeLat);
            QCOMPARE(after[i].businessLat, before[i].businessLat);
        }
        // This shorter text is the start of both log lines, the find's "Found MD5 Match...." and
        // the update's "Found MD5 Match for Update....", so neither may occur.
        QVERIFY(!trace(log).contains("Found MD5 Match"));
    }

    // The update overwrites the chosen address of every matching entry with
    // the values as they came in; other rows and references stay.
    void update()
    {
        Unit unit;
        QVERIFY(unit.writeBook(2));
        // 20.001 and 20.004 round to 20.00, 30.001 and 29.996 to 30.00. Both entries therefore
        // match a record at 20.0, 30.0 although neither has exactly that position.
        QVERIFY(unit.add("SimpleAddressBook", {entry("Twin", "old1", 20.001, 30.001), entry("Twin", "old2", 20.004, 29.996)}));
        QVERIFY(unit.add("Work", {entry("Twin", "work", 20.0, 30.0)}));
        const QList<int> counts = unit.counts();
        zepAddressBook book;
        QSignalSpy log(&book, &zepBase::log);
        zepAddressRecord r = record("Twin", 20.0, 30.0);
        r.address1 = "9 New Rd";
        r.city = "Town";
        r.state = "Texas";
        r.zip = "75001";
        r.phone = "new phone";
        r.iconId = 4;
        QVERIFY(book.updateUDSAddress(unit.volume(), unit.layout(), &r));
        QCOMPARE(unit.counts(), counts);
        QCOMPARE(trace(log).count("Found MD5 Match for Update...."), 2);
        const QString text = QStringLiteral("9 New Rd,\nTown,Texas 75001");
        int written = 0;
        // The demo entries are passed over and the Work twin must keep its street. "written" then
        // makes sure the loop really met both book twins and didn't pass by finding none.
        for (const StoredRow &s : storedRows(unit)) {
            if (s.contact != "Twin")
                continue;
            if (s.group == "Work") {
                QCOMPARE(s.homeStreet, QStringLiteral("work"));
                continue;
            }
            ++written;
            QCOMPARE(s.homeStreet, text);
            QCOMPARE(s.homePhone, QStringLiteral("new phone"));
            // The stored position becomes exactly the record's, so after the update both twins
            // stand on the same spot.
            QCOMPARE(s.homeLat, 20.0);
            QCOMPARE(s.homeLon, 30.0);
            QCOMPARE(s.businessLat, 0.0);
            QVERIFY(s.businessStreetNull);
            QCOMPARE(s.iconId, 0);
            QCOMPARE(s.destType, 1);
        }
        QCOMPARE(written, 2);
        // The record is the re-read's.
        QCOMPARE(r.address1, QStringLiteral("9 New Rd"));
        QCOMPARE(r.city, QStringLiteral("Town"));
        // "Texas 75001" is no state name as a whole, so the re-read leaves "Texas" unabbreviated.
        QCOMPARE(r.state, QStringLiteral("Texas"));
        QCOMPARE(r.zip, QStringLiteral("75001"));
        QVERIFY(r.timestamp != 0);
        QCOMPARE(r.iconId, 0);
    }

    // No match: nothing written, true, the record prepared all the same.
    void updateNoMatch()
    {
        Unit unit;
        QVERIFY(unit.writeBook(2));
        const QList<StoredRow> before = storedRows(unit);
        zepAddressBook book;
        const BookEntry e = ZWDemoAddressBook::bookEntry(0);
        // The demo entry is called "Place 0". The identity respects case, so "place 0" at the same
        // position is a different entry.
        zepAddressRecord r = record("place 0", e.latitude, e.longitude);
        r.address1 = "a";
        r.city = "c";
        r.iconId = 2;
        QVERIFY(book.updateUDSAddress(unit.volume(), unit.layout(), &r));
        // No entry matched, so no re-read splits the text again. The record stays in the prepared
        // form: joined text in address1, empty city, icon 0.
        QCOMPARE(r.address1, QStringLiteral("a,\nc, "));
        QCOMPARE(r.city, QString());
        QCOMPARE(r.iconId, 0);
        const QList<StoredRow> after = storedRows(unit);
        QCOMPARE(after.size(), before.size());
        for (int i = 0; i < after.size(); ++i)
            QCOMPARE(after[i].homeStreet, before[i].homeStreet);
    }

    // A business update of a home entry writes only the business reference.
    void updateOtherReference()
    {
        Unit unit;
        QVERIFY(unit.writeBare());
        QVERIFY(unit.add("SimpleAddressBook", {entry("H", "home text", 1.5, 1.5, 0)}));
        zepAddressBook book;
        // Type 1 doesn't narrow the search to business addresses: the entry is found by its home
        // position, and the type then picks the reference to write. The placeholder there gets the
        // street and the record's position.
        zepAddressRecord r = record("H", 1.5, 1.5, 1);
        r.address1 = "business text";
        QVERIFY(book.updateUDSAddress(unit.volume(), unit.layout(), &r));
        const QList<StoredRow> rows = storedRows(unit);
        QCOMPARE(rows.at(0).homeStreet, QStringLiteral("home text"));
        QCOMPARE(rows.at(0).businessStreet, QStringLiteral("business text"));
        QCOMPARE(rows.at(0).businessLat, 1.5);
    }

    // A batch leaves the book as the same changes one after the other do
    // and hands back the same records (stamps aside). Its changes are in the
    // database as each returns; deferred, none of them is until the commit.
    // Changes: "i|u|d name lat lon type street".
    void batchAsOneAfterTheOther_data()
    {
        // In a delete the "-" merely fills the street's place. The cases let later changes depend
        // on earlier ones, such as an update of an entry the same batch inserted, or of one it has
        // just deleted, which matches nothing and still succeeds.
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<bool>("deferred");
        const QList<QPair<const char *, QStringList>> cases = {
            {"inserts, then changes of them",
             {"i New 10.5 20.5 0 1 Elm St", "i Other 11.5 21.5 1 2 Oak St", "u New 10.5 20.5 0 3 Ash St",
              "d Other 11.5 21.5 1 -", "i Last 12.5 22.5 0 4 Fir St"}},
            {"changes of the book's entries",
             {"u Twin 20.0 30.0 0 9 New Rd", "d Place 0 33.1 -117.2 0 -", "u Place 1 33.101 -117.2 1 8 Rd",
              "u Twin 20.0 30.0 1 7 Business Rd"}},
            {"a change of a deleted entry, an insert of its place",
             {"d Twin 20.0 30.0 0 -", "u Twin 20.0 30.0 0 1 Gone St", "i Twin 20.0 30.0 0 2 Back St",
              "u Twin 20.0 30.0 0 3 Again St"}},
        };
        // Each case runs twice, with changes committed one by one and with deferred ones.
        for (const auto &[name, changes] : cases) {
            QTest::newRow(name) << changes << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, deferred").arg(QLatin1String(name)))) << changes << true;
        }
    }
    void batchAsOneAfterTheOther()
    {
        QFETCH(QStringList, changes);
        QFETCH(bool, deferred);
        // Both units start with the same content. One takes the changes through a book without a
        // batch and supplies the expected result for the other.
        Unit alone(QStringLiteral("alone"));
        Unit batched(QStringLiteral("batched"));
        for (Unit *unit : {&alone, &batched}) {
            QVERIFY(unit->writeBook(2));
            QVERIFY(unit->add("SimpleAddressBook",
                              {entry("Twin", "old1", 20.001, 30.001), entry("Twin", "old2", 20.004, 29.996)}));
            QVERIFY(unit->add("Work", {entry("Twin", "work", 20.0, 30.0)}));
        }
        auto apply = [](zepAddressBook &book, const Unit &unit, const QString &change, zepAddressRecord &r) {
            QStringList f = change.split(QLatin1Char(' '));
            // A name of two words ("Place 0") keeps its number.
            if (f.at(1) == QLatin1String("Place")) {
                // "d Place 0 33.1 -117.2 0 -" splits into seven parts. Joining "Place" and "0"
                // moves the latitude back to index 2, where the lines below expect it.
                f[1] += QLatin1Char(' ') + f.at(2);
                f.removeAt(2);
            }
            r = record(f.at(1), f.at(2).toDouble(), f.at(3).toDouble(), f.at(4).toInt());
            // What is left from index 5 on is the street, so it may contain blanks, as in "1 Elm
            // St". The city makes the address a built text that the re-read has to split again.
            r.address1 = f.mid(5).join(' ');
            r.city = QStringLiteral("Town");
            if (f.at(0) == QLatin1String("i"))
                return book.insertUDSAddress(unit.volume(), unit.layout(), &r);
            if (f.at(0) == QLatin1String("u"))
                return book.updateUDSAddress(unit.volume(), unit.layout(), &r);
            return book.deleteUDSAddress(unit.volume(), unit.layout(), &r);
        };
        zepAddressBook single;
        QList<zepAddressRecord> singleRecords;
        for (const QString &change : changes) {
            zepAddressRecord r;
            QVERIFY2(apply(single, alone, change, r), qPrintable(change));
            // The stamps depend on when each run took place, so they are left out of the
            // comparison.
            r.timestamp = 0;
            singleRecords << r;
        }
        const QList<int> before = batched.counts();
        zepAddressBook book;
        book.beginBatch(deferred);
        for (int i = 0; i < changes.size(); ++i) {
            zepAddressRecord r;
            QVERIFY2(apply(book, batched, changes.at(i), r), qPrintable(changes.at(i)));
            // A stamp comes from the re-read. Deletes have none, and neither does an update
            // without a match, which is recognised by the empty uid in the one-by-one run.
            QVERIFY(r.timestamp != 0 || changes.at(i).startsWith('d') || singleRecords.at(i).uid.isEmpty());
            r.timestamp = 0;
            QCOMPARE(r.uid, singleRecords.at(i).uid);
            QCOMPARE(r.address1, singleRecords.at(i).address1);
            QCOMPARE(r.city, singleRecords.at(i).city);
            QCOMPARE(r.addressType, singleRecords.at(i).addressType);
        }
        // Each change is in the database already; deferred, the file holds
        // none of them until the commit (as another program reads it).
        const QList<StoredRow> inBatch = storedRows(batched);
        if (deferred)
            QCOMPARE(batched.counts(), before);
        QVERIFY(book.commitBatch());
        const QList<StoredRow> want = storedRows(alone);
        // Compares the rows seen during the batch and those after the commit with the same
        // expectation, position by position, so the order of the rows has to agree as well.
        for (const QList<StoredRow> &got : {inBatch, storedRows(batched)}) {
            QCOMPARE(got.size(), want.size());
            for (int i = 0; i < want.size(); ++i) {
                QCOMPARE(got[i].group, want[i].group);
                QCOMPARE(got[i].contact, want[i].contact);
                QCOMPARE(got[i].homeStreet, want[i].homeStreet);
                QCOMPARE(got[i].businessStreet, want[i].businessStreet);
                QCOMPARE(got[i].homeLat, want[i].homeLat);
                QCOMPARE(got[i].businessLat, want[i].businessLat);
                QCOMPARE(got[i].homePhone, want[i].homePhone);
            }
        }
    }

    // A process killed at a random moment of a batch of inserts and updates
    // leaves a book that opens and reads, each entry whole: one row, one
    // contact, two addresses and two points more per entry, and every entry
    // read back either as first written or as updated.
    void killedMidBatch_data()
    {
        // The number of entries between two flushes. It also chooses the mode: 1 means an ordinary
        // batch, anything greater a deferred one.
        QTest::addColumn<int>("group");
        QTest::newRow("each change on its own") << 1;
        QTest::newRow("deferred, flushed every 8 entries") << 8;
    }
    void killedMidBatch()
    {
        QFETCH(int, group);
        constexpr int kEntries = 40;
        // This runs in a child process. Each entry is inserted as "old" and then updated to "new"
        // before a flush can happen, so a flushed entry has had both steps.
        auto push = [group](const Unit &unit) {
            zepAddressBook book;
            book.beginBatch(group > 1);
            for (int i = 0; i < kEntries; ++i) {
                // Steps of 0.01 still differ at two decimals, and the names differ too, so an
                // update can hit no entry but its own.
                zepAddressRecord r = record(QStringLiteral("Pushed %1").arg(i), 10 + i * 0.01, 20, i % 2);
                r.address1 = QStringLiteral("old");
                if (!book.insertUDSAddress(unit.volume(), unit.layout(), &r))
                    return false;
                r.address1 = QStringLiteral("new");
                // With city, state and zip empty the street is stored alone. The readers below can
                // then compare address1 with plain "old" or "new".
                r.city = QString();
                if (!book.updateUDSAddress(unit.volume(), unit.layout(), &r))
                    return false;
                if ((i + 1) % group == 0 && !book.flushBatch())
                    return false;
            }
            return book.commitBatch();
        };
        Unit whole(QStringLiteral("whole"));
        QVERIFY(whole.writeBook(2));
        const QList<int> base = whole.counts();
        // This run isn't killed. It shows that the whole batch gets through, and its duration
        // limits the moments at which the later runs are killed.
        const qint64 took = zwtest::inChild(-1, [&] { return push(whole); });
        QVERIFY(took > 0);
        QCOMPARE(whole.counts().at(0), base.at(0) + kEntries);
        for (int round = 0; round < 3; ++round) {
            Unit unit(QStringLiteral("killed%1").arg(round));
            QVERIFY(unit.writeBook(2));
            const qint64 at = QRandomGenerator::global()->bounded(took);
            QVERIFY(zwtest::inChild(at, [&] { return push(unit); }) >= 0);
            // The shell is the first to open the file after the kill. SQLite undoes an unfinished
            // transaction from its journal at such an opening, so what is counted is the state
            // after that recovery.
            const QList<int> c = unit.counts();
            const int added = c.at(0) - base.at(0);
            qInfo("killed after %lld of %lld us: %d of %d entries in", static_cast<long long>(at),
                  static_cast<long long>(took), added, kEntries);
            // With a group of 8 just 0, 8, 16 and so on up to 40 may appear. Any other number
            // would mean that part of a flush had reached the book.
            QVERIFY2(added >= 0 && added <= kEntries && added % group == 0, qPrintable(QString::number(added)));
            // The number of groups stays, since the demo book already has the one the inserts go
            // to. The other tables grow in step with the entries, so no half-written entry is
            // left.
            QCOMPARE(c, (QList<int>{base.at(0) + added, base.at(1), base.at(2) + added,
                                    base.at(3) + 2 * added, base.at(4) + 2 * added}));
            zepAddressBook reader;
            QList<zepAddressRecord *> list;
            QVERIFY(reader.readUDSAddressBook(unit.volume(), unit.layout(), list));
            std::vector<std::unique_ptr<zepAddressRecord>> owned(list.begin(), list.end());
            QCOMPARE(int(list.size()), 2 + added);
            for (const zepAddressRecord *r : list) {
                // "old" is a proper result when changes are committed one by one and the kill
                // falls between an entry's insert and its update.
                if (r->name.startsWith(QLatin1String("Pushed")))
                    QVERIFY2(r->address1 == QLatin1String("old") || r->address1 == QLatin1String("new"),
                             qPrintable(r->address1));
            }
        }
    }

    // A deferred batch whose commit cannot remove its journal (the unit's
    // folder went away right before) does not flush: the unit keeps the
    // book as it was, and the next change opens it anew.
    void flushThatDoesNotStayFails()
    {
        Unit unit;
        QVERIFY(unit.writeBook(2));
        const QList<int> base = unit.counts();
        // Static, because the hook below is a lambda without captures and can reach only names
        // that need none.
        static QString root;
        root = unit.root();
        zepAddressBook book;
        book.beginBatch(true);
        for (int i = 0; i < 3; ++i) {
            zepAddressRecord r = record(QStringLiteral("Held %1").arg(i), 10 + i * 0.01, 20);
            QVERIFY(book.insertUDSAddress(unit.volume(), unit.layout(), &r));
        }
        // In SQLite's rollback mode a transaction counts as committed once its journal is deleted.
        // Moving the folder away just before that makes the deletion fail, and the journal that
        // remains undoes the written pages at the next open.
        edbVfsBeforeJournalDelete = [](const char *) { QDir().rename(root, root + QStringLiteral(".away")); };
        const bool flushed = book.flushBatch();
        // The hook is global, so it is taken out before the first check. A failing QVERIFY returns
        // at once and would otherwise leave it in place for the following tests.
        edbVfsBeforeJournalDelete = nullptr;
        QVERIFY(!flushed);
        // The folder has to be back before the counting, as unit.volume() names the original path.
        QVERIFY(QDir().rename(root + QStringLiteral(".away"), root));
        QCOMPARE(unit.counts(), base);
        zepAddressRecord later = record(QStringLiteral("Later"), 11, 21);
        QVERIFY(book.insertUDSAddress(unit.volume(), unit.layout(), &later));
        QVERIFY(book.commitBatch());
        // One more entry, not four: the three held inserts were lost with the failed flush and are
        // not written again by the later commit.
        QCOMPARE(unit.counts().at(0), base.at(0) + 1);
    }

    // A change of a batch that meets a broken entry leaves with the store's
    // exception, its part rolled back; the batch's next change opens anew.
    void batchChangeMeetsBrokenEntry()
    {
        Unit unit;
        writeBrokenEntry(unit);
        // A failed check inside writeBrokenEntry doesn't stop this function, so it is asked for
        // here.
        if (QTest::currentTestFailed())
            return;
        const QList<int> counts = unit.counts();
        zepAddressBook book;
        book.beginBatch();
        // "Fine" comes first in the walk and matches, so its street is changed before the walk
        // reaches "Broken" and throws. The unchanged "f" below therefore proves a rollback and not
        // merely an early stop.
        zepAddressRecord fine = record("Fine", 1.5, 3.5);
        fine.address1 = "changed";
        // Stays 0 if nothing is thrown, so a missing exception fails the comparison as a wrong
        // code does.
        int code = 0;
        try {
            book.updateUDSAddress(unit.volume(), unit.layout(), &fine);
        } catch (const zepCUDSException &e) {
            code = e.GetCode();
        }
        QCOMPARE(code, -65557);
        QCOMPARE(unit.counts(), counts);
        QCOMPARE(storedRows(unit).at(0).homeStreet, QStringLiteral("f"));
        zepAddressRecord added = record("Added", 4.5, 5.5);
        added.address1 = "a";
        // No new beginBatch is needed after the exception; the same batch goes on with this insert
        // and commits it.
        QVERIFY(book.insertUDSAddress(unit.volume(), unit.layout(), &added));
        QVERIFY(book.commitBatch());
        QCOMPARE(unit.counts().at(0), counts.at(0) + 1);
    }

    // A walk that meets a broken entry leaves with the store's exception and
    // the database closed; the next open works.
    void brokenEntry()
    {
        Unit unit;
        writeBrokenEntry(unit);
        if (QTest::currentTestFailed())
            return;
        const QList<int> counts = unit.counts();
        zepAddressBook book;
        QList<zepAddressRecord *> list;
        int code = 0;
        try {
            book.readUDSAddressBook(unit.volume(), unit.layout(), list);
        } catch (const zepCUDSException &e) {
            code = e.GetCode();
        }
        QCOMPARE(code, -65557);
        // What was read before the broken address stays the caller's.
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(1)->name, QStringLiteral("Broken"));
        // The records belong to the caller even though the read threw, so they are deleted here.
        qDeleteAll(list);
        for (int op = 0; op < 3; ++op) {
            // The record matches the broken entry's home position, so the delete and the update
            // have an entry to work on when the exception comes. The unchanged counts below show
            // that the delete's part did not stay.
            zepAddressRecord r = record("Broken", 2.5, 3.5);
            code = 0;
            try {
                if (op == 0)
                    book.readSingleUDSAddress(unit.volume(), unit.layout(), &r);
                else if (op == 1)
                    book.deleteUDSAddress(unit.volume(), unit.layout(), &r);
                else
                    book.updateUDSAddress(unit.volume(), unit.layout(), &r);
            } catch (const zepCUDSException &e) {
                code = e.GetCode();
            }
            QCOMPARE(code, -65557);
        }
        QCOMPARE(unit.counts(), counts);
        // Counting still works on this book, which also shows that the three failed operations
        // left a database that can be opened again.
        QCOMPARE(book.getUDSAddressCount(unit.volume(), unit.layout()), 2);
    }
};

// The test class is defined in this source file, not in a header, so the code moc generates for it
// has to be included at the end, after the class.
ZW_TEST(TestZepAddressBookUds)
#include "tst_zepAddressBookUds.moc"
