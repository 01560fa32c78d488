// Own EDB provider volumes and databases: mount modes, the volume table,
// databases as SQL tables with their sidecar, descriptions, enumeration,
// rename and delete; the files judged by the stock sqlite3 shell.
#include "zwtest.h"

#include "edbHandles.h"
#include "edbMlang.h"
#include "edbProviderRecords.h"
#include "edbTestVolume.h"
#include "edbVfs.h"
#include "edbVolume.h"

#include <QTemporaryDir>

#include <sqlite3.h>

using namespace edbtest;

namespace {

// Property ids are 1-based positions in this list: Name is property 1, Zip is property 2. The
// third value of Zip, 1, is its flag and comes out as NOT NULL in the table, while Name has no
// flag and stays nullable.
const std::vector<Prop> kAddressProps = {{"Name", CEVT_LPWSTR}, {"Zip", CEVT_I4, 1}};

// Outcome of one mount. The id is meaningful when ok is true; error keeps the last-error value
// read straight after the call, so that later provider calls cannot overwrite it before a test
// compares it.
struct Mounted {
    CEGUID id{};
    bool ok = false;
    int error = 0;
};

Mounted mount(const QString &path, DWORD flags)
{
    Mounted m;
    // Cleared first, so that an error left by an earlier call is not taken for the result of this
    // mount.
    zwSetLastError(0);
    // The string has to be a named local: the mount call gets a bare pointer into its buffer.
    const std::u16string name = path.toStdU16String();
    m.ok = EdbMountDBVol(&m.id, name.c_str(), nullptr, flags) == TRUE;
    m.error = zwGetLastError();
    return m;
}

// Creates a database with the two address properties and one sort order on property 1. Key flag
// 0x200 makes that order unique, so "Addresses" gets the unique index IX_Addresses0 on Name. The
// result is the new OID, or 0 on failure, which callers have to check themselves.
CEOID createAddresses(CEGUID *id, const QString &name = "Addresses")
{
    PropList props(kAddressProps);
    const CEDBASEINFOEX info = describe(name, {{{1}, 0x200}}, kAddressProps);
    return EdbCreateDatabase(id, &info, props.count(), props.data());
}

// Writes one address row through the handle; its OID or 0.
CEOID writeAddress(EDBHANDLE db, const char16_t *name, int zip)
{
    // Zeroed, so that the fields not set below are not left undefined.
    CEPROPVAL v[2] = {};
    // A propid joins the 1-based position with the type, so both must match kAddressProps.
    v[0].propid = MakePropID(1, CEVT_LPWSTR);
    v[0].val.lpwstr = const_cast<char16_t *>(name);
    v[1].propid = MakePropID(2, CEVT_I4);
    v[1].val.lVal = zip;
    // OID 0 names no existing row, so the values go in as a new one: two calls on the same
    // database leave two rows.
    return EdbWriteRecordProps(db, 0, 2, v);
}

// Walks the handle through every row, reading each, and leaves it past the
// end, so that none of its statements still stands on a row.
int walkAll(EDBHANDLE db)
{
    int rows = 0;
    // Seek returns the OID of the row it lands on and 0 when there is none, which ends the loop at
    // once on an empty database and after the last row otherwise.
    for (CEOID at = EdbSeekDatabase(db, EDB_SEEK_BEGINNING, 0, 0, nullptr); at;
         at = EdbSeekDatabase(db, EDB_SEEK_CURRENT, 1, 0, nullptr)) {
        WORD count = 0;
        // Reset on each turn, so that after a failed read the release below cannot get the buffer
        // of the row before.
        LPBYTE buf = nullptr;
        // A row that is found but cannot be read is not counted, so a read failure shows up as a
        // total that is too low.
        if (EdbReadRecordProps(db, 0, &count, nullptr, &buf, nullptr, nullptr))
            ++rows;
        EdbFreeRecordBuffer(buf);
    }
    return rows;
}

} // namespace

// The slots share one temporary directory and the provider's one volume table, so each test works
// on file names of its own and unmounts what it mounts. A volume left mounted would take a slot
// that volumeTableLimit needs, and would keep its files from being complete on disk for the shell.
class TestEdbProviderVolumes : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    QString path(const QString &name) const { return dir.filePath(name); }

    // A volume on disk with one database, and its sidecar.
    void makeVolume(const QString &file)
    {
        // This mode replaces a file that is already there, so the result does not depend on what
        // an earlier call left under the name.
        Mounted m = mount(file, EDB_CREATE_ALWAYS);
        QVERIFY(m.ok);
        // The first database of a new volume, so its OID is 1; tests that open the volume later
        // rely on that number.
        QVERIFY(createAddresses(&m.id) != 0);
        // The unmount is what brings the volume and its sidecar to disk; the callers read, hash or
        // damage these files right afterwards.
        QVERIFY(EdbUnmountDBVol(&m.id));
    }

private slots:
    // Follows a new volume from memory to disk and then pins both files: the SQLite file through
    // the stock shell and its header, the sidecar by its exact bytes.
    void freshVolumeFiles()
    {
        const QString file = path("fresh.edb");
        Mounted m = mount(file, EDB_CREATE_NEW);
        QVERIFY(m.ok);
        // These three fields have a fixed form: Data2 is zero, Data3 carries the volume tag, and
        // Data4 lies below the number of volumes the table can hold.
        QCOMPARE(m.id.Data2, DWORD(0));
        QCOMPARE(m.id.Data3, EDB_VOLUME_TAG);
        QVERIFY(m.id.Data4 < DWORD(EDB_MAX_VOLUMES));
        QCOMPARE(createAddresses(&m.id), CEOID(1));
        // A new volume stays in memory until it is synced.
        QVERIFY(!QFile::exists(file));
        // The sidecar waits for the sync just as the volume does, even though a database was
        // already created.
        QVERIFY(!QFile::exists(file + ".meta"));
        QVERIFY(EdbUnmountDBVol(&m.id));
        QVERIFY(QFile::exists(file));

        // The shell is a separate process, so it can judge the files only after the unmount above
        // has written them.
        QCOMPARE(shell(file, {"PRAGMA integrity_check"}), QString("ok"));
        QCOMPARE(shell(file, {"PRAGMA encoding"}), QString("UTF-16le"));
        // IF NOT EXISTS is added by the shell when it prints a table whose name is quoted; the
        // stored statement does not contain it, as mlangVolumes shows by reading sqlite_master
        // directly.
        QCOMPARE(shell(file, {".schema"}),
                 QString("CREATE TABLE IF NOT EXISTS \"Addresses\"('Name' VARCHAR,'Zip' INTEGER NOT NULL);\n"
                         "CREATE UNIQUE INDEX \"IX_Addresses0\" ON \"Addresses\"('Name');"));
        // Record file format 1 (header offset 44).
        QCOMPARE(readAll(file).mid(44, 4), QByteArray("\0\0\0\1", 4));

        // The sidecar byte for byte.
        const QByteArray expected = QByteArray::fromHex(
            "01000000"                                               // one database
            "12000000" "4100640064007200650073007300650073 00"        // "Addresses"
            "01000000" "02000000" "02000000"                         // OID 1, root page 2, 2 properties
            "0c000000" "27004e0061006d0065002700" "0000" "1f00"      // 'Name', flags 0, VARCHAR
            "0a000000" "27005a00690070002700" "0100" "0300"          // 'Zip', NOT NULL, I4
            "01000000"                                               // one sort order
            "49585f4164647265737365733000000000000000000000000000000000000000"
            "0000000000000000000000000000000000000000000000000000000000000000" // "IX_Addresses0"
            "0100" "000000000000000000000000000000000000000000000000000000000000" // ordinal 1
            "00020000" "03000000");                                  // unique, root page 3
        QCOMPARE(readAll(file + ".meta").toHex(), expected.toHex());
    }

    void sameStatementsSameContent()
    {
        // A reference volume built by the stock shell from the same
        // statements holds the same schema.
        const QString ours = path("ours.edb");
        makeVolume(ours);
        const QString ref = path("ref.edb");
        // The encoding has to be set before the first table, since SQLite fixes it when the
        // database is created. The legacy switch makes the shell write file format 1 instead of
        // its newer default.
        shell(ref, {"PRAGMA encoding = \"UTF-16\"", ".dbconfig legacy_file_format on",
                    "CREATE TABLE \"Addresses\"('Name' VARCHAR,'Zip' INTEGER NOT NULL)",
                    "CREATE UNIQUE INDEX \"IX_Addresses0\" ON \"Addresses\"('Name')"});
        // The hash covers the schema content and not the file bytes, so differences in page layout
        // or header counters do not matter.
        QCOMPARE(shell(ours, {".sha3sum --schema"}), shell(ref, {".sha3sum --schema"}));
        // The format number is in the file header, outside what the hash covers, so it is compared
        // separately.
        QCOMPARE(readAll(ours).mid(44, 4), readAll(ref).mid(44, 4));
    }

    // Crosses the state of the file with the mount mode. Creating is refused while the volume is
    // mounted, even with mode 2, which replaces an unmounted file; opening it a second time is
    // allowed. On refused rows the databases column is 0 and is not looked at.
    void mountModes_data()
    {
        QTest::addColumn<QString>("state"); // missing, volume, mounted
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("databases"); // databases seen after a successful mount
        QTest::newRow("create new, missing") << "missing" << 1 << true << 0 << 0;
        QTest::newRow("create new, exists") << "volume" << 1 << false << 5 << 0;
        QTest::newRow("create always, missing") << "missing" << 2 << true << 0 << 0;
        QTest::newRow("create always, exists") << "volume" << 2 << true << 0 << 0;
        QTest::newRow("open existing, missing") << "missing" << 3 << false << 5 << 0;
        QTest::newRow("open existing, exists") << "volume" << 3 << true << 0 << 1;
        QTest::newRow("open always, missing") << "missing" << 4 << true << 0 << 0;
        QTest::newRow("open always, exists") << "volume" << 4 << true << 0 << 1;
        QTest::newRow("mode 5") << "volume" << 5 << false << 87 << 0;
        QTest::newRow("create new, mounted") << "mounted" << 1 << false << 5 << 0;
        QTest::newRow("create always, mounted") << "mounted" << 2 << false << 5 << 0;
        QTest::newRow("open existing, mounted") << "mounted" << 3 << true << 0 << 1;
        QTest::newRow("open always, mounted") << "mounted" << 4 << true << 0 << 1;
    }
    void mountModes()
    {
        QFETCH(QString, state);
        QFETCH(int, mode);
        QFETCH(bool, ok);
        QFETCH(int, error);
        QFETCH(int, databases);
        // State and mode together are unique per row, as in modes-volume-2.edb, so a "missing"
        // file is really missing and no row meets the leftovers of another.
        const QString file = path(QString("modes-%1-%2.edb").arg(state).arg(mode));
        Mounted first;
        // The "mounted" state needs the file as well, so it passes through here before its first
        // mount below.
        if (state != "missing")
            makeVolume(file);
        if (state == "mounted") {
            // This mount is held across the one under test, which then becomes the second mount of
            // the same file.
            first = mount(file, EDB_OPEN_EXISTING);
            QVERIFY(first.ok);
        }
        // Taken before the mount under test, so that a refusal can be shown to have left the
        // volume file as it was.
        const QByteArray before = md5(file);
        Mounted m = mount(file, DWORD(mode));
        QCOMPARE(m.ok, ok);
        if (!ok) {
            QCOMPARE(m.error, error);
            QCOMPARE(md5(file), before); // a refused mount changes nothing
        } else {
            EDBHANDLE e = EdbFindFirstDatabase(&m.id, 0);
            int seen = 0;
            // The enumeration ends with 0, and so could a failure; the error checked after the
            // loop tells that it really reached the end.
            while (EdbFindNextDatabase(e, nullptr) != 0)
                ++seen;
            QCOMPARE(zwGetLastError(), ERROR_NO_MORE_ITEMS);
            EdbCloseHandle(e);
            QCOMPARE(seen, databases);
            // Mounting the same path again hands out the same id: both mounts share one volume
            // entry.
            if (state == "mounted")
                QCOMPARE(std::memcmp(&m.id, &first.id, sizeof(CEGUID)), 0);
            if (mode == EDB_CREATE_ALWAYS) {
                // Started anew: database OIDs from 1 again, no sidecar left.
                QVERIFY(!QFile::exists(file + ".meta"));
                // The replaced volume already had a database with OID 1, so getting 1 again proves
                // that the old entries are gone.
                QCOMPARE(createAddresses(&m.id, "Other"), CEOID(1));
            }
            // In the "mounted" rows this takes back one of two mounts, and the volume remains
            // until the unmount of the first below.
            QVERIFY(EdbUnmountDBVol(&m.id));
        }
        // Set in the "mounted" rows alone. It is also true when the second mount was refused: a
        // refusal must not use up the first mount, whose unmount still has to succeed.
        if (first.ok) {
            QVERIFY(EdbUnmountDBVol(&first.id));
            // Mounted twice, unmounted twice: the volume is gone.
            QCOMPARE(EdbCreateSession(&first.id), EDB_INVALID_HANDLE);
            QCOMPARE(zwGetLastError(), ERROR_INVALID_PARAMETER);
        }
    }

    // Fills the volume table to its last slot and asks for one more. It needs an empty table at
    // the start, because all EDB_MAX_VOLUMES mounts have to succeed.
    void volumeTableLimit()
    {
        std::vector<Mounted> mounted;
        for (int i = 0; i < EDB_MAX_VOLUMES; ++i) {
            mounted.push_back(mount(path(QString("many%1.edb").arg(i)), EDB_OPEN_ALWAYS));
            QVERIFY(mounted.back().ok);
        }
        Mounted extra = mount(path("seventeen.edb"), EDB_OPEN_ALWAYS);
        QVERIFY(!extra.ok);
        // The provider's code for a limit that is exceeded; createDatabaseLimits meets the same
        // value for too many properties and too many databases.
        QCOMPARE(extra.error, -20003);
        // The refused mount must not have disturbed the others, so each id still has to accept a
        // session before it is unmounted.
        for (Mounted &m : mounted) {
            EDBHANDLE s = EdbCreateSession(&m.id); // still mounted
            QVERIFY(s != EDB_INVALID_HANDLE);
            EdbCloseHandle(s);
            QVERIFY(EdbUnmountDBVol(&m.id));
        }
        // After its unmount an id is stale and no longer opens a session.
        QCOMPARE(EdbCreateSession(&mounted.front().id), EDB_INVALID_HANDLE);
    }

    // Tries the limits on properties, types and databases in one volume. The refused calls come
    // first, so the OIDs counted later also show that a refusal uses up no number.
    void createDatabaseLimits()
    {
        Mounted m = mount(path("limits.edb"), EDB_CREATE_ALWAYS);
        QVERIFY(m.ok);
        // 65 properties, P0 to P64, are one more than a database may have.
        std::vector<Prop> many;
        for (int i = 0; i < 65; ++i)
            many.push_back({QString("P%1").arg(i), CEVT_I4});
        PropList tooMany(many);
        CEDBASEINFOEX info = describe("Wide");
        QCOMPARE(EdbCreateDatabase(&m.id, &info, tooMany.count(), tooMany.data()), CEOID(0));
        QCOMPARE(zwGetLastError(), -20003);

        // The first property is valid and the second has a type the provider does not take, so the
        // check has to reach beyond the first entry.
        PropList badType({{"A", CEVT_I4}, {"B", 4}});
        info = describe("BadType");
        QCOMPARE(EdbCreateDatabase(&m.id, &info, badType.count(), badType.data()), CEOID(0));
        QCOMPARE(zwGetLastError(), ERROR_INVALID_PARAMETER);
        EDBHANDLE e = EdbFindFirstDatabase(&m.id, 0);
        QCOMPARE(EdbFindNextDatabase(e, nullptr), CEOID(0)); // no entry left behind
        EdbCloseHandle(e);

        PropList one({{"A", CEVT_I4}});
        // Db0 to Db63 fill the volume and get the OIDs 1 to 64. Db0 getting 1 shows that the two
        // refused databases above took none.
        for (int i = 0; i < 64; ++i) {
            info = describe(QString("Db%1").arg(i));
            QCOMPARE(EdbCreateDatabase(&m.id, &info, one.count(), one.data()), CEOID(i + 1));
        }
        // The 65th database, refused although its name and property are valid.
        info = describe("Db64");
        QCOMPARE(EdbCreateDatabase(&m.id, &info, one.count(), one.data()), CEOID(0));
        QCOMPARE(zwGetLastError(), -20003);
        QVERIFY(EdbUnmountDBVol(&m.id));
        // Counted in the file itself: the refused databases left no table behind either.
        QCOMPARE(shell(path("limits.edb"), {"SELECT count(*) FROM sqlite_master WHERE type='table'"}), QString("64"));
    }

    // Each row breaks one of the two names and keeps the other valid, so the refusal can come only
    // from the name under test. Besides quotes and separators, this covers empty names, a leading
    // digit, a non-ASCII letter and a property name of 62 characters.
    void namesAreCheckedBeforeSql_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("property");
        QTest::newRow("quote in table") << "x\"); DROP TABLE \"Keep" << "A";
        QTest::newRow("semicolon in table") << "x;DROP" << "A";
        QTest::newRow("space in table") << "Two words" << "A";
        QTest::newRow("digit first") << "1st" << "A";
        QTest::newRow("non-ASCII table") << QString::fromUtf16(u"Stra\u00DFen") << "A";
        QTest::newRow("empty table") << "" << "A";
        QTest::newRow("quote in property") << "Fine" << "a') ; DROP TABLE Keep; --";
        QTest::newRow("empty property") << "Fine" << "";
        QTest::newRow("long property") << "Fine" << QString(62, 'p');
    }
    void namesAreCheckedBeforeSql()
    {
        QFETCH(QString, database);
        QFETCH(QString, property);
        // The rows share this file. The first one creates it and the later ones open it again,
        // which is why the mode is EDB_OPEN_ALWAYS.
        const QString file = path("names.edb");
        Mounted m = mount(file, EDB_OPEN_ALWAYS);
        QVERIFY(m.ok);
        PropList keepProps({{"K", CEVT_I4}});
        CEDBASEINFOEX keep = describe("Keep");
        // The result is not checked: from the second row on, Keep already exists. The final query
        // shows that the repeated call adds nothing.
        EdbCreateDatabase(&m.id, &keep, keepProps.count(), keepProps.data());
        PropList props({{property, CEVT_I4}});
        const CEDBASEINFOEX info = describe(database);
        QCOMPARE(EdbCreateDatabase(&m.id, &info, props.count(), props.data()), CEOID(0));
        QCOMPARE(zwGetLastError(), ERROR_INVALID_PARAMETER);
        QVERIFY(EdbUnmountDBVol(&m.id));
        // Keep as the sole entry proves both halves: no statement hidden in a name dropped it, and
        // the refused database created nothing.
        QCOMPARE(shell(file, {"SELECT group_concat(name) FROM sqlite_master"}), QString("Keep"));
    }

    // Opens a database by name and by OID, then lets a sort specification choose among its three
    // sort orders. The handle's sortOrder field, a 0-based index, tells which one was taken.
    void openDatabaseAndChooseSortOrder()
    {
        Mounted m = mount(path("open.edb"), EDB_CREATE_ALWAYS);
        QVERIFY(m.ok);
        const std::vector<Prop> props = {{"A", CEVT_I4}, {"B", CEVT_LPWSTR}, {"C", CEVT_FILETIME}};
        PropList list(props);
        // Order 0 is keyed on property 3, order 1 on properties 1 and 2, order 2 on property 2
        // alone and unique.
        const CEDBASEINFOEX info = describe("Three", {{{3}}, {{1, 2}}, {{2}, 0x200}}, props);
        const CEOID oid = EdbCreateDatabase(&m.id, &info, list.count(), list.data());
        QCOMPARE(oid, CEOID(1));
        EDBHANDLE session = EdbCreateSession(&m.id);
        QVERIFY(session != EDB_INVALID_HANDLE);

        // Starts at 0 so that the database has to be found by its name; the call fills in the OID
        // it found.
        CEOID byName = 0;
        const std::u16string name = u"Three";
        EDBHANDLE db = EdbOpenDatabase(session, &m.id, &byName, name.c_str(), nullptr, 0, nullptr);
        QVERIFY(db != EDB_INVALID_HANDLE);
        QCOMPARE(byName, oid);
        QCOMPARE(EdbGetProviderFlags(db), DWORD(1));
        EdbCloseHandle(db);

        CEOID none = 0;
        const std::u16string unknown = u"Nope";
        QCOMPARE(EdbOpenDatabase(session, &m.id, &none, unknown.c_str(), nullptr, 0, nullptr), EDB_INVALID_HANDLE);
        QCOMPARE(zwGetLastError(), ERROR_NOT_FOUND);
        // The name is unknown here too, yet the error is the one for a bad parameter: the missing
        // session is noticed before the name is looked up.
        QCOMPARE(EdbOpenDatabase(nullptr, &m.id, &none, unknown.c_str(), nullptr, 0, nullptr), EDB_INVALID_HANDLE);
        QCOMPARE(zwGetLastError(), ERROR_INVALID_PARAMETER);

        // Properties 2 and 1 pick the sort order keyed on 1 then 2.
        SORTORDERSPECEX spec{};
        spec.wNumProps = 2;
        spec.rgPropID[0] = MakePropID(2, CEVT_LPWSTR);
        spec.rgPropID[1] = MakePropID(1, CEVT_I4);
        CEOID o = oid;
        db = EdbOpenDatabase(session, &m.id, &o, nullptr, &spec, 0, nullptr);
        QVERIFY(db != EDB_INVALID_HANDLE);
        QCOMPARE(static_cast<EdbDatabaseHandle *>(db)->sortOrder, 1);
        EdbCloseHandle(db);
        // With the count at 1 the second propid left in the spec is ignored. Order 1 on {1, 2}
        // contains property 2 and wins over order 2, which matches exactly but comes later.
        spec.wNumProps = 1;
        spec.rgPropID[0] = MakePropID(2, CEVT_LPWSTR);
        db = EdbOpenDatabase(session, &m.id, &o, nullptr, &spec, 0, nullptr);
        QCOMPARE(static_cast<EdbDatabaseHandle *>(db)->sortOrder, 1); // the first that covers it
        EdbCloseHandle(db);
        // Order 0 has property 3 and order 1 has property 1, but no order has both, so the open
        // fails instead of falling back to another order.
        spec.rgPropID[0] = MakePropID(3, CEVT_FILETIME);
        spec.rgPropID[1] = MakePropID(1, CEVT_I4);
        spec.wNumProps = 2;
        QCOMPARE(EdbOpenDatabase(session, &m.id, &o, nullptr, &spec, 0, nullptr), EDB_INVALID_HANDLE);
        QCOMPARE(zwGetLastError(), ERROR_INVALID_PARAMETER);
        EdbCloseHandle(session);
        QVERIFY(EdbUnmountDBVol(&m.id));
    }

    // Shows how long reads keep other processes from writing: the hold starts with a read and ends
    // with a flush or with the last database handle. The shell plays the other process, and its
    // "locked" message is the sign that the hold stands.
    void readsHoldTheVolumeUntilFlushOrIdle()
    {
        const QString file = path("held.edb");
        makeVolume(file);
        Mounted m = mount(file, EDB_OPEN_EXISTING);
        QVERIFY(m.ok);
        EDBHANDLE session = EdbCreateSession(&m.id);
        CEOID oid = 1;
        EDBHANDLE db = EdbOpenDatabase(session, &m.id, &oid, nullptr, nullptr, 0, nullptr);
        QVERIFY(db != EDB_INVALID_HANDLE);
        QVERIFY(writeAddress(db, u"Anna", 10115));
        const QString insert = "INSERT INTO Addresses VALUES('Other', 1)";

        // Between two reads the volume stays share-locked: another process
        // reads it, but cannot write it.
        QCOMPARE(walkAll(db), 1);
        // The row is already visible outside although the volume was neither flushed nor
        // unmounted: the write was committed to the file.
        QCOMPARE(shell(file, {"SELECT count(*) FROM Addresses"}), QString("1"));
        QVERIFY(shell(file, {insert}).contains("locked"));

        // A write through another session (a clone's) is seen by the next
        // read of this handle, and commits under the hold.
        EDBHANDLE other = EdbCreateSession(&m.id);
        EDBHANDLE second = EdbOpenDatabase(other, &m.id, &oid, nullptr, nullptr, 0, nullptr);
        QVERIFY(writeAddress(second, u"Bernd", 20095));
        QCOMPARE(walkAll(db), 2);
        QCOMPARE(shell(file, {"SELECT group_concat(Zip) FROM Addresses"}), QString("10115,20095"));

        // A flush lets go: another process writes, and the next read sees it.
        QVERIFY(EdbFlushDBVol(&m.id));
        // The shell prints nothing when a statement succeeds, so empty output means that the
        // insert went through.
        QCOMPARE(shell(file, {insert}), QString());
        QCOMPARE(walkAll(db), 3);
        // The walk just before took the hold again, so the flush released it for the time up to
        // the next read only.
        QVERIFY(shell(file, {"DELETE FROM Addresses WHERE Name='Other'"}).contains("locked"));

        // So does closing the last database handle of the volume.
        EdbCloseHandle(second);
        // One database handle is still open, so closing the second one is not enough.
        QVERIFY(shell(file, {"DELETE FROM Addresses WHERE Name='Other'"}).contains("locked"));
        EdbCloseHandle(db);
        // Both sessions are still open here: database handles keep the hold, sessions do not.
        QCOMPARE(shell(file, {"DELETE FROM Addresses WHERE Name='Other'"}), QString());
        EdbCloseHandle(other);
        EdbCloseHandle(session);
        QVERIFY(EdbUnmountDBVol(&m.id));
        QCOMPARE(shell(file, {"PRAGMA integrity_check"}), QString("ok"));
        // The row added by the other process is gone again and the two written through the
        // provider remain.
        QCOMPARE(shell(file, {"SELECT group_concat(Zip) FROM Addresses"}), QString("10115,20095"));
    }

    void schemaChangesWhileReadsHold()
    {
        // SQLite refuses to drop a table or index while a statement reads:
        // the hold of a handle that has read must not stand in the way.
        const QString file = path("schema.edb");
        makeVolume(file);
        Mounted m = mount(file, EDB_OPEN_EXISTING);
        EDBHANDLE session = EdbCreateSession(&m.id);
        CEOID oid = 1;
        EDBHANDLE db = EdbOpenDatabase(session, &m.id, &oid, nullptr, nullptr, 0, nullptr);
        QVERIFY(writeAddress(db, u"Anna", 10115));
        QCOMPARE(walkAll(db), 1);

        // Creates a database in the middle of another handle's hold. The walks between the schema
        // changes are more than checks: each one puts the hold back, so that the next change meets
        // it again.
        const CEOID extra = createAddresses(&m.id, "Extra");
        QVERIFY(extra);
        QCOMPARE(walkAll(db), 1);
        CEDBASEINFOEX info = describe("Addresses", {{{2}}}, kAddressProps);
        // Limits the update to the sort orders; the name is not among the parts marked valid.
        info.dwFlags = CEDB_VALIDSORTSPEC;
        // The new index gets the name of the old one, IX_Addresses0, so the old one has to be
        // dropped although the handle has just read.
        QVERIFY(EdbSetDatabaseInfo(&m.id, oid, &info));
        QCOMPARE(walkAll(db), 1);
        QVERIFY(EdbDeleteDatabase(&m.id, extra));
        QCOMPARE(walkAll(db), 1);
        EdbCloseHandle(db);
        EdbCloseHandle(session);
        QVERIFY(EdbUnmountDBVol(&m.id));
        QCOMPARE(shell(file, {"SELECT group_concat(name) FROM sqlite_master"}), QString("Addresses,IX_Addresses0"));
        // Property 2 is Zip, and the new order has no key flag, so the index is no longer UNIQUE.
        QCOMPARE(shell(file, {"SELECT sql FROM sqlite_master WHERE type='index'"}),
                 QString("CREATE INDEX \"IX_Addresses0\" ON \"Addresses\"('Zip')"));
    }

    // Reads the description of a database back in three ways: by OID, by open handle, and property
    // by property.
    void describeDatabase()
    {
        Mounted m = mount(path("describe.edb"), EDB_CREATE_ALWAYS);
        QVERIFY(m.ok);
        const CEOID oid = createAddresses(&m.id);
        CEOIDINFOEX info;
        // Filled with a pattern instead of zeros, so that a field the call forgets to write shows
        // up as 0xEE bytes in the checks below.
        std::memset(&info, 0xEE, sizeof(info));
        // The outer version belongs to the caller and must come back as 7, while the versions in
        // the nested structures are written by the call.
        info.wVersion = 7;
        QVERIFY(EdbOidGetInfo(&m.id, oid, &info));
        QCOMPARE(info.wVersion, WORD(7));
        QCOMPARE(info.wObjType, WORD(OBJTYPE_DATABASE));
        const CEDBASEINFOEX &d = info.infDatabase;
        QCOMPARE(d.wVersion, WORD(2));
        QCOMPARE(d.dwFlags, DWORD(CEDB_VALIDNAME | CEDB_VALIDSORTSPEC));
        QCOMPARE(QString::fromUtf16(d.szDbaseName), QString("Addresses"));
        QCOMPARE(d.wNumSortOrder, WORD(1));
        QCOMPARE(d.rgSortSpecs[0].wVersion, WORD(2));
        QCOMPARE(d.rgSortSpecs[0].wNumProps, WORD(1));
        QCOMPARE(d.rgSortSpecs[0].wKeyFlags, WORD(0x200));
        QCOMPARE(d.rgSortSpecs[0].rgPropID[0], MakePropID(1, CEVT_LPWSTR));
        QCOMPARE(d.dwNumRecords, DWORD(0));
        // The slot after the last sort order must be cleared, not left with the fill pattern.
        QCOMPARE(d.rgSortSpecs[1].wNumProps, WORD(0));
        QVERIFY(!EdbOidGetInfo(&m.id, 99, &info));
        QCOMPARE(zwGetLastError(), ERROR_NOT_FOUND);

        EDBHANDLE session = EdbCreateSession(&m.id);
        CEOID o = oid;
        EDBHANDLE db = EdbOpenDatabase(session, &m.id, &o, nullptr, nullptr, 0, nullptr);
        BY_HANDLE_DB_INFORMATION byHandle{};
        QVERIFY(EdbGetDBInformationByHandle(db, &byHandle));
        QCOMPARE(std::memcmp(&byHandle.guidVol, &m.id, sizeof(CEGUID)), 0);
        QCOMPARE(byHandle.oidDbase, oid);
        QCOMPARE(QString::fromUtf16(byHandle.infDatabase.szDbaseName), QString("Addresses"));

        // With no buffer for the specs the call just reports how many properties there are.
        WORD count = 0;
        QVERIFY(EdbGetDatabaseProps(db, &count, nullptr, nullptr));
        QCOMPARE(count, WORD(2));
        char16_t names[2][16] = {};
        char16_t tiny[3] = {};
        CEPROPSPEC specs[3] = {};
        specs[0].pwszPropName = names[0];
        specs[0].cchPropName = 16;
        specs[1].pwszPropName = names[1];
        specs[1].cchPropName = 16;
        // The count goes in as the room in the array, 3, and comes back as the number filled, 2.
        count = 3;
        QVERIFY(EdbGetDatabaseProps(db, &count, nullptr, specs));
        QCOMPARE(count, WORD(2));
        QCOMPARE(QString::fromUtf16(names[0]), QString("Name"));
        QCOMPARE(specs[0].propid, MakePropID(1, CEVT_LPWSTR));
        QCOMPARE(QString::fromUtf16(names[1]), QString("Zip"));
        QCOMPARE(specs[1].dwFlags, DWORD(1));
        // By id, into a buffer shorter than the name: cut, terminated.
        const CEPROPID ids[1] = {MakePropID(1, CEVT_LPWSTR)};
        specs[0].pwszPropName = tiny;
        // The size counts the terminator, so 3 leaves room for two letters and "Name" is cut to
        // "Na".
        specs[0].cchPropName = 3;
        count = 1;
        QVERIFY(EdbGetDatabaseProps(db, &count, ids, specs));
        QCOMPARE(QString::fromUtf16(tiny), QString("Na"));
        EdbCloseHandle(db);
        EdbCloseHandle(session);
        QVERIFY(EdbUnmountDBVol(&m.id));
    }

    // Takes three databases through listing, renaming and deleting, then mounts the volume again
    // to see that the sidecar kept the result: OIDs stay with their databases and the gap left by
    // the deleted one is not closed.
    void enumerateRenameDelete()
    {
        const QString file = path("edit.edb");
        Mounted m = mount(file, EDB_CREATE_ALWAYS);
        QVERIFY(m.ok);
        const CEOID a = createAddresses(&m.id, "First");
        const CEOID b = createAddresses(&m.id, "Second");
        const CEOID c = createAddresses(&m.id, "Third");
        QVERIFY(a && b && c);
        EDBHANDLE e = EdbFindFirstDatabase(&m.id, 0);
        // Receives the volume of the database just found; the later calls pass null because that
        // output is optional.
        CEGUID seen{};
        QCOMPARE(EdbFindNextDatabase(e, &seen), a);
        QCOMPARE(std::memcmp(&seen, &m.id, sizeof(CEGUID)), 0);
        QCOMPARE(EdbFindNextDatabase(e, nullptr), b);
        QCOMPARE(EdbFindNextDatabase(e, nullptr), c);
        QCOMPARE(EdbFindNextDatabase(e, nullptr), CEOID(0));
        QCOMPARE(zwGetLastError(), ERROR_NO_MORE_ITEMS);
        EdbCloseHandle(e);
        // Without a volume id the enumeration is empty, even though a volume with three databases
        // is mounted at this point.
        EDBHANDLE empty = EdbFindFirstDatabase(nullptr, 0);
        QCOMPARE(EdbFindNextDatabase(empty, nullptr), CEOID(0));
        QCOMPARE(zwGetLastError(), ERROR_NO_MORE_ITEMS);
        EdbCloseHandle(empty);

        CEDBASEINFOEX rename = describe("Renamed");
        QVERIFY(EdbSetDatabaseInfo(&m.id, b, &rename));

        EDBHANDLE session = EdbCreateSession(&m.id);
        CEOID o = a;
        // This open handle is what makes the first delete fail; once it is closed the same call
        // succeeds.
        EDBHANDLE db = EdbOpenDatabase(session, &m.id, &o, nullptr, nullptr, 0, nullptr);
        QVERIFY(!EdbDeleteDatabase(&m.id, a));
        QCOMPARE(zwGetLastError(), ERROR_SHARING_VIOLATION);
        EdbCloseHandle(db);
        QVERIFY(EdbDeleteDatabase(&m.id, a));
        QVERIFY(!EdbDeleteDatabase(&m.id, a));
        QCOMPARE(zwGetLastError(), ERROR_NOT_FOUND);
        // A handle on a later entry still finds its database.
        o = c;
        db = EdbOpenDatabase(session, &m.id, &o, nullptr, nullptr, 0, nullptr);
        BY_HANDLE_DB_INFORMATION info{};
        QVERIFY(EdbGetDBInformationByHandle(db, &info));
        QCOMPARE(QString::fromUtf16(info.infDatabase.szDbaseName), QString("Third"));
        EdbCloseHandle(db);
        EdbCloseHandle(session);
        QVERIFY(EdbUnmountDBVol(&m.id));

        // The rename kept the index name; the volume mounts again.
        QVERIFY(shell(file, {"SELECT name FROM sqlite_master WHERE tbl_name='Renamed'"}).contains("IX_Second0"));
        QCOMPARE(shell(file, {"PRAGMA integrity_check"}), QString("ok"));
        Mounted again = mount(file, EDB_OPEN_EXISTING);
        QVERIFY(again.ok);
        e = EdbFindFirstDatabase(&again.id, 0);
        // The OIDs 2 and 3 survive the new mount, and the deleted 1 does not come back.
        QCOMPARE(EdbFindNextDatabase(e, nullptr), b);
        QCOMPARE(EdbFindNextDatabase(e, nullptr), c);
        EdbCloseHandle(e);
        CEOIDINFOEX oi{};
        QVERIFY(EdbOidGetInfo(&again.id, b, &oi));
        QCOMPARE(QString::fromUtf16(oi.infDatabase.szDbaseName), QString("Renamed"));
        // New databases continue after the highest OID in the sidecar.
        QCOMPARE(createAddresses(&again.id, "Fourth"), CEOID(4));
        QVERIFY(EdbUnmountDBVol(&again.id));
    }

    // Replaces the single unique order on Name with two others and checks them both in the
    // description and in the stored index statements.
    void replaceSortOrders()
    {
        const QString file = path("resort.edb");
        Mounted m = mount(file, EDB_CREATE_ALWAYS);
        const CEOID oid = createAddresses(&m.id);
        // Order 0 is Zip alone; order 1 is Zip and then Name, unique. Their indexes are numbered
        // from 0 again and keep the property order given here.
        CEDBASEINFOEX info = describe("Addresses", {{{2}}, {{2, 1}, 0x200}}, kAddressProps);
        info.dwFlags = CEDB_VALIDSORTSPEC;
        QVERIFY(EdbSetDatabaseInfo(&m.id, oid, &info));
        CEOIDINFOEX oi{};
        QVERIFY(EdbOidGetInfo(&m.id, oid, &oi));
        QCOMPARE(oi.infDatabase.wNumSortOrder, WORD(2));
        // The description carries the full propid, so the type has to be right along with the
        // position.
        QCOMPARE(oi.infDatabase.rgSortSpecs[1].rgPropID[0], MakePropID(2, CEVT_I4));
        QVERIFY(EdbUnmountDBVol(&m.id));
        QCOMPARE(shell(file, {"SELECT group_concat(sql, ';') FROM sqlite_master WHERE type='index'"}),
                 QString("CREATE INDEX \"IX_Addresses0\" ON \"Addresses\"('Zip');"
                         "CREATE UNIQUE INDEX \"IX_Addresses1\" ON \"Addresses\"('Zip','Name')"));
    }

    // New string columns take the MLANG collation when the volume's schema already uses it
    // somewhere. Dev is not in the sidecar, so the provider has to learn this from the schema and
    // not from its own databases.
    void mlangVolumes()
    {
        const QString file = path("mlang.edb");
        makeVolume(file);
        // A device volume whose schema declares MLANG on one column.
        {
            sqlite3 *raw = nullptr;
            QCOMPARE(sqlite3_open(file.toUtf8(), &raw), SQLITE_OK);
            // SQLite refuses a CREATE TABLE that names an unknown collation, so the registration
            // has to come first on this connection.
            QCOMPARE(mlangRegister(raw), SQLITE_OK);
            QCOMPARE(sqlite3_exec(raw, "CREATE TABLE Dev(a VARCHAR COLLATE MLANG)", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(raw);
        }
        Mounted m = mount(file, EDB_OPEN_EXISTING);
        QVERIFY(m.ok);
        // One integer stands between two strings: the clause must appear on Street and City and
        // not on No, and it follows NOT NULL where that is set.
        PropList props({{"Street", CEVT_LPWSTR}, {"No", CEVT_I4}, {"City", CEVT_LPWSTR, 1}});
        const CEDBASEINFOEX info = describe("Streets");
        QVERIFY(EdbCreateDatabase(&m.id, &info, props.count(), props.data()));
        QVERIFY(EdbUnmountDBVol(&m.id));
        QCOMPARE(shell(file, {"SELECT sql FROM sqlite_master WHERE name='Streets'"}),
                 QString("CREATE TABLE \"Streets\"('Street' VARCHAR COLLATE MLANG,'No' INTEGER,"
                         "'City' VARCHAR NOT NULL COLLATE MLANG)"));
        // A volume without the clause anywhere keeps binary comparison.
        const QString plain = path("plain.edb");
        makeVolume(plain);
        Mounted p = mount(plain, EDB_OPEN_EXISTING);
        QVERIFY(EdbCreateDatabase(&p.id, &info, props.count(), props.data()));
        QVERIFY(EdbUnmountDBVol(&p.id));
        QVERIFY(!shell(plain, {"SELECT sql FROM sqlite_master"}).contains("MLANG"));
    }

    // A volume comes from a device: its schema is not trusted, so a view or
    // trigger of its own cannot call the functions the engine registers,
    // and nothing reaches its schema or pages around SQLite's checks. The
    // engine's own reads and writes go on as ever (every test here).
    void deviceSchemaIsUntrusted()
    {
        const QString file = path("untrusted.edb");
        makeVolume(file);
        // The shell does not know probe() either. SQLite accepts the view nevertheless, because
        // functions in a view are resolved when it is used.
        QCOMPARE(shell(file, {"CREATE VIEW Probe AS SELECT probe() AS v"}), QString());
        EdbVolume *v = nullptr;
        // Opens the volume below the provider's mount layer to get at the connection itself;
        // closeVolumeDb at the end is its counterpart.
        QCOMPARE(openVolumeDb(file.toStdU16String().c_str(), false, &v), 0);
        int trusted = -1;
        int defensive = -1;
        // The value -1 asks for the current setting without changing it.
        QCOMPARE(sqlite3_db_config(v->db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, -1, &trusted), SQLITE_OK);
        QCOMPARE(sqlite3_db_config(v->db, SQLITE_DBCONFIG_DEFENSIVE, -1, &defensive), SQLITE_OK);
        QCOMPARE(trusted, 0);
        QCOMPARE(defensive, 1);
        // A function as the engine registers its own (not marked harmless).
        const auto probe = [](sqlite3_context *ctx, int, sqlite3_value **) { sqlite3_result_int(ctx, 1); };
        QCOMPARE(sqlite3_create_function_v2(v->db, "probe", 0, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, probe,
                                            nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_stmt *st = nullptr;
        // Called directly from the engine's own SQL the function works, which shows that the
        // refusal below comes from the view and not from the registration.
        QCOMPARE(sqlite3_prepare_v2(v->db, "SELECT probe()", -1, &st, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_step(st), SQLITE_ROW);
        sqlite3_finalize(st);
        // The same function reached through the view is already refused at prepare, before any row
        // is read.
        QCOMPARE(sqlite3_prepare_v2(v->db, "SELECT v FROM Probe", -1, &st, nullptr), SQLITE_ERROR);
        QCOMPARE(QString::fromUtf8(sqlite3_errmsg(v->db)), QString("unsafe use of probe()"));
        // A failed prepare leaves the statement null, and finalizing null does nothing.
        sqlite3_finalize(st);
        QCOMPARE(sqlite3_exec(v->db, "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = 'x'", nullptr,
                              nullptr, nullptr),
                 SQLITE_ERROR);
        closeVolumeDb(v);
        QCOMPARE(shell(file, {"PRAGMA integrity_check"}), QString("ok"));
    }

    // Without its sidecar the volume still mounts but lists nothing, although the table is still
    // in the file. This differs from an empty sidecar, which damagedSidecarFailsAndChangesNothing
    // expects to fail.
    void missingSidecarMeansNoDatabases()
    {
        const QString file = path("nometa.edb");
        makeVolume(file);
        QVERIFY(QFile::remove(file + ".meta"));
        Mounted m = mount(file, EDB_OPEN_EXISTING);
        QVERIFY(m.ok);
        EDBHANDLE e = EdbFindFirstDatabase(&m.id, 0);
        QCOMPARE(EdbFindNextDatabase(e, nullptr), CEOID(0));
        EdbCloseHandle(e);
        QVERIFY(EdbUnmountDBVol(&m.id));
    }

    // Replaces the sidecar with damaged versions and expects each mount to fail without touching
    // the volume; the cut ones are also compared afterwards to show that the mount did not rewrite
    // them.
    void damagedSidecarFailsAndChangesNothing()
    {
        const QString file = path("damaged.edb");
        makeVolume(file);
        const QByteArray meta = readAll(file + ".meta");
        const QByteArray volume = md5(file);
        auto tryMount = [&](const QByteArray &bytes) {
            QFile f(file + ".meta");
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(bytes);
            f.close();
            Mounted m = mount(file, EDB_OPEN_EXISTING);
            // An unexpected success is unmounted at once, so that the next try starts from an
            // unmounted volume.
            if (m.ok)
                EdbUnmountDBVol(&m.id);
            return m;
        };
        // Every truncated prefix fails the mount (the empty file is a
        // sidecar that cannot even give its count).
        for (int n = 0; n < meta.size(); ++n) {
            Mounted m = tryMount(meta.left(n));
            QVERIFY2(!m.ok, qPrintable(QString("prefix %1").arg(n)));
            QVERIFY(m.error != 0);
            QCOMPARE(readAll(file + ".meta"), meta.left(n));
            QCOMPARE(md5(file), volume);
        }
        struct Damage {
            int offset;
            QByteArray bytes;
            int error;
        };
        // The offsets follow the layout spelled out in freshVolumeFiles: count at 0, name length
        // at 4, the 18-byte name from 8 to 25, OID at 26, root page at 30, property count at 34.
        // For example 01040000 at 26 reads as 0x401, 1025. The texts at 8 overwrite the first four
        // letters, so the last one turns Addresses into Zzzzesses, a valid name with no table
        // behind it.
        const QVector<Damage> damages = {
            {0, QByteArray::fromHex("41000000"), -20003},          // 65 databases, more than a volume holds
            {0, QByteArray::fromHex("ffffffff"), -10011},          // negative count
            {4, QByteArray::fromHex("ffffff7f"), -10011},          // absurd name length
            {8, QByteArray("B\0a\0d\0\"\0", 8), -10011},           // quote in the table name
            {26, QByteArray::fromHex("01040000"), -10011},         // database OID 1025
            {34, QByteArray::fromHex("41000000"), -10011},         // 65 properties
            {8, QByteArray("Z\0z\0z\0z\0", 8), -10101},            // table the volume does not have
        };
        for (const Damage &d : damages) {
            // Starts from the intact bytes each time and replaces a piece with one of the same
            // length, so a single field is wrong and the rest stays in place.
            QByteArray bad = meta;
            bad.replace(d.offset, d.bytes.size(), d.bytes);
            Mounted m = tryMount(bad);
            QVERIFY2(!m.ok, qPrintable(QString("damage at %1").arg(d.offset)));
            QCOMPARE(m.error, d.error);
            QCOMPARE(md5(file), volume);
        }
        // The intact sidecar still mounts.
        QVERIFY(tryMount(meta).ok);
    }

    void damagedVolumeFailsAndChangesNothing()
    {
        const QString file = path("garbage.edb");
        makeVolume(file);
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Only the volume is spoiled and the sidecar stays intact, so the failure has to come from
        // SQLite reading the file header.
        f.write(QByteArray(8192, 'x'));
        f.close();
        const QByteArray before = md5(file);
        const QByteArray meta = md5(file + ".meta");
        Mounted m = mount(file, EDB_OPEN_EXISTING);
        QVERIFY(!m.ok);
        // The code is SQLite's own result offset by ten thousand and negated: SQLITE_NOTADB is 26,
        // which gives -10026.
        QCOMPARE(m.error, -10026); // SQLite: not a database
        QCOMPARE(md5(file), before);
        QCOMPARE(md5(file + ".meta"), meta);
    }
};
ZW_TEST(TestEdbProviderVolumes)

#include "tst_edbProviderVolumes.moc"
