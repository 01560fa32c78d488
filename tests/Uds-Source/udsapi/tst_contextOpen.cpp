// Opening a context: the layout file through the layout cache, the storage
// database through the installed maker, and the layout-version check as a
// table over the stored variable and the open flags. Also the faults the
// context mends: a failed Open followed by a second one, contexts on several
// threads and clones sharing one cached layout.
#include "zwtest.h"

#include "../include/ByteStream.h"
#include "MemDatabase.h"
#include "MemVolume.h"
#include "UdsResult.h"
#include "zepCDbLayout.h"
#include "zepCDbTableLayout.h"
#include "zepCLayoutCache.h"
#include "zepCUDSContext.h"
#include "zepCUDSOpenParams.h"
#include "zepCUDSRecord.h"
#include "zepuds.h"

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace {

// What the context asked of storage.
struct OpenLog
{
    // An entry is added before the failure check in OpenTable, so a table that was made to fail
    // appears here as well.
    std::vector<std::pair<int, unsigned>> tables; // (id, options) of OpenTable
    // Modes passed to SyncVolume, in call order. The tests expect a single 0 after a successful
    // Open and a single -1 after one that failed on a table.
    std::vector<int> syncs;
    // 0 switches the forced failure off, since the tables opened here have ids 10 to 13 and 1000.
    int failTable = 0;
};

// One volume per thread, so threads share only the layout cache.
thread_local memstore::MemVolume *currentVolume = nullptr;
// Null turns recording off. The pointer is read when the maker builds a database, so it has to be
// set before Open; changing it later does not affect a database that already exists.
thread_local OpenLog *currentLog = nullptr;

// Storage comes from the in-memory base class; this layer adds the record of calls and one table
// that can be made to fail. The data lives in the volume, so a later database over the same volume
// finds what an earlier one stored.
class LoggingDatabase : public memstore::MemDatabase
{
public:
    LoggingDatabase(zepCUDSContext *context, zepCDbLayout *layout, memstore::MemVolume *volume, OpenLog *log)
        : MemDatabase(context, layout, volume), m_log(log)
    {
    }
    int OpenTable(int tableId, unsigned int options, zepCUDSTable **out) override
    {
        if (m_log) {
            m_log->tables.emplace_back(tableId, options);
            // Returns without calling the base class or writing to *out, so the context sees a
            // plain open failure for this one table.
            if (tableId == m_log->failTable)
                return UDS_E_CONVERT_DB;
        }
        return MemDatabase::OpenTable(tableId, options, out);
    }
    bool SyncVolume(int mode) override
    {
        // The base class is not called and the result is true in every case; a test learns about
        // syncs from the log alone.
        if (m_log)
            m_log->syncs.push_back(mode);
        return true;
    }

private:
    // Not owned and may be null. The log must outlive the database, which is why the tests declare
    // it before the context that holds the database.
    OpenLog *m_log;
};

// The maker receives no path, so the storage is whatever volume the calling thread has set, and
// the VolumePath in the open parameters plays no part in choosing it.
int makeDatabase(zepCUDSContext *context, zepCDbLayout *layout, zepCUDSDatabase **out)
{
    LoggingDatabase *database = new LoggingDatabase(context, layout, currentVolume, currentLog);
    // This reference belongs to the caller that receives *out.
    database->AddRef();
    *out = database;
    return 0;
}

// Builds a small layout in memory and returns it in file form, or a null array when saving fails.
// The version text is the part that appears before the bracket in the stored variable: u"7" leads
// to "7 (engine_version: 1.8)".
QByteArray layoutBytes(const char16_t *version)
{
    zepCUDSObjectPtr<zepCDbLayout> layout(new zepCDbLayout);
    // Added before Contact because checkOpened expects the order 10, 11, 12, 1000.
    layout->AddSystemTables();
    zepCUDSObjectPtr<zepCDbTableLayout> contact(new zepCDbTableLayout(layout, 1000, u"Contact", 0));
    contact->AddField(u"Name", CEVT_LPWSTR, 0, nullptr);
    layout->AddTable(contact);
    layout->AddRootLinks();
    layout->SetVersion(version);
    ByteStream out;
    // The result is kept so that Clear runs whether or not saving worked.
    const bool saved = layout->Save(&out);
    layout->Clear();
    return saved ? out.data : QByteArray();
}

// SysVars first, then every table of the layout in its order, all with the
// option; the system-variable lookups in between open SysVars with 1.
// SysVars itself is opened before the check, so only the flags decide its
// option.
bool checkOpened(const OpenLog &log, unsigned option, unsigned sysVarsOption)
{
    // The empty test has to come first, since front() on an empty vector is undefined.
    if (log.tables.empty() || log.tables.front() != std::make_pair(13, sysVarsOption))
        return false;
    bool first = true;
    std::vector<int> others;
    for (const std::pair<int, unsigned> &opened : log.tables) {
        if (opened.first == 13) {
            // The first opening was compared with sysVarsOption above and may differ from option.
            // For an equal version with no flag, sysVarsOption is 0 and option is 1, so (13,0),
            // (13,1), (10,1), (11,1), (12,1), (1000,1) passes, while (10,0) would fail.
            if (!first && opened.second != option && opened.second != 1)
                return false;
            first = false;
            continue;
        }
        if (opened.second != option)
            return false;
        others.push_back(opened.first);
    }
    // Compares order and count too, so a table that is missing, repeated or out of place fails.
    // Repeated openings of SysVars were filtered out above.
    return others == std::vector<int>{10, 11, 12, 1000};
}

// Looks for one table from layoutBytes (1000) and one system table (13), so a layout that was
// emptied or half loaded gives false. GetLayout must succeed before the pointer is used.
bool whole(zepCUDSContext *context)
{
    zepCUDSObjectPtr<zepCDbLayout> layout;
    return context->GetLayout(&layout) && layout->GetTable(1000) && layout->GetTable(13);
}

} // namespace

// Replaces the database maker for the whole run and puts the old one back at the end. Each test
// function writes layout files under names of its own, because the layout cache is queried by path
// and the entry counts must not mix between tests.
class ContextOpenTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    zepCUDSContext::DatabaseMaker m_previous = nullptr;

    // Stops the run with qFatal because QVERIFY expands to a bare return, which a function with a
    // result cannot use. The QFile closes on return, so the bytes are written out before the
    // caller opens the path.
    QString writeLayout(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Hands over one reference. Callers assign the result to a smart pointer, which takes its own,
    // and then call Release through the arrow to give this one back.
    static zepCUDSContext *newContext()
    {
        zepCUDSContext *context = new zepCUDSContext;
        context->AddRef();
        return context;
    }

    static int open(zepCUDSContext *context, const QString &path, unsigned flags)
    {
        zepCUDSOpenParams params;
        // Points into the string's own buffer, which the caller's QString keeps alive for the
        // whole call.
        params.LayoutPath = reinterpret_cast<const char16_t *>(path.utf16());
        params.VolumePath = u"unit.vol";
        params.OpenFlags = flags;
        return context->Open(&params);
    }

    // A version 7 layout written to `file` (its path in `path`) over a fresh
    // volume, held by `volume`, that has `stored` as the layout's stored
    // version (none when it is null).
    void layoutStoring(const QString &file, const QString &stored, QString &path,
                       zepCUDSObjectPtr<memstore::MemVolume> &volume)
    {
        path = writeLayout(file, layoutBytes(u"7"));
        volume = new memstore::MemVolume;
        // A raw pointer; the caller's smart pointer keeps the volume alive after this helper
        // returns.
        currentVolume = volume;
        // Keeps the setup Open below out of the log that the test examines. A caller that wants a
        // log sets it after this helper.
        currentLog = nullptr;
        // Null, not merely empty, means the variable stays absent.
        if (stored.isNull())
            return;
        zepCUDSObjectPtr<zepCUDSContext> setup;
        setup = newContext();
        setup->Release();
        // With 0x400 the Open neither checks nor writes the version, so the volume ends up with
        // exactly the text set on the next line. A failed QCOMPARE returns from this helper only,
        // so callers must ask currentTestFailed.
        QCOMPARE(open(setup, path, 0x400), 0);
        QCOMPARE(setup->SetSysVar(u"@@LayoutVersion", reinterpret_cast<const char16_t *>(stored.utf16())), 0);
        setup->Close();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_previous = zepCUDSContext::SetDatabaseMaker(&makeDatabase);
    }
    void cleanupTestCase() { zepCUDSContext::SetDatabaseMaker(m_previous); }

    void versionCheck_data()
    {
        QTest::addColumn<QString>("stored"); // "" absent, else the stored text
        QTest::addColumn<unsigned>("flags");
        QTest::addColumn<unsigned>("option");
        QTest::addColumn<bool>("written");
        const QString same = QStringLiteral("7 (engine_version: 1.8)");
        const QString other = QStringLiteral("6 (engine_version: 1.8)");
        const struct { const char *name; unsigned flags; } flagRows[] = {
            {"no flag", 0}, {"0x80", 0x80}, {"0x400", 0x400}, {"0x80+0x400", 0x480}};
        // Three stored states times four flag sets give twelve rows. Either flag skips the check;
        // 0x80 still writes the current version, 0x400 does not. So "different, 0x400" opens the
        // tables with 1 and keeps the 6, while "different, no flag" opens them with 0 and stores
        // the 7.
        for (const auto &f : flagRows) {
            const bool checked = f.flags == 0;
            const bool writesAnyway = (f.flags & 0x80) != 0;
            QTest::addRow("absent, %s", f.name) << QString() << f.flags << (checked ? 0u : 1u)
                                                << (checked || writesAnyway);
            // The option is 1 in all four rows, as even a check finds nothing to upgrade. Whether
            // the version is written cannot be seen here, since the text would be the same.
            QTest::addRow("equal, %s", f.name) << same << f.flags << 1u << writesAnyway;
            QTest::addRow("different, %s", f.name) << other << f.flags << (checked ? 0u : 1u)
                                                   << (checked || writesAnyway);
        }
    }
    void versionCheck()
    {
        QFETCH(QString, stored);
        QFETCH(unsigned, flags);
        QFETCH(unsigned, option);
        QFETCH(bool, written);
        QString path;
        zepCUDSObjectPtr<memstore::MemVolume> volume;
        layoutStoring(QStringLiteral("version.bin"), stored, path, volume);
        if (QTest::currentTestFailed())
            return;

        // Declared before the context, so it is destroyed after it and the database's pointer to
        // it stays valid.
        OpenLog log;
        currentLog = &log;
        zepCUDSObjectPtr<zepCUDSContext> context;
        context = newContext();
        context->Release();
        QCOMPARE(open(context, path, flags), 0);
        QVERIFY(context->IsOpen());
        // SysVars is opened with 0 when no flag is set and with 1 otherwise, whatever version is
        // stored.
        QVERIFY(checkOpened(log, option, flags ? 1u : 0u));
        QCOMPARE(log.syncs, std::vector<int>{0});

        zepstring_t now;
        const int r = context->GetSysVar(u"@@LayoutVersion", now);
        // Without a write the old state must survive, and a null string carries "still absent"
        // through to the test below.
        const QString expected = written ? QStringLiteral("7 (engine_version: 1.8)") : stored;
        if (expected.isNull()) {
            QCOMPARE(r, UDS_S_NOTHING);
        } else {
            QCOMPARE(r, 0);
            QCOMPARE(QString::fromUtf16(now.c_str()), expected);
        }
        // A second Open of an open context changes nothing.
        log.tables.clear();
        QCOMPARE(open(context, path, flags), UDS_S_NOTHING);
        QVERIFY(log.tables.empty());
        context->Close();
        currentLog = nullptr;
    }

    // 0x800 opens only what is up to date: every table with option 3 (as it
    // is, nothing to write); any other stored version fails before a table
    // of the layout is opened and leaves the stored version as it was.
    void noUpgradeOpen_data()
    {
        QTest::addColumn<QString>("stored"); // "" absent, else the stored text
        QTest::addColumn<int>("result");
        QTest::newRow("equal") << QStringLiteral("7 (engine_version: 1.8)") << 0;
        QTest::newRow("different") << QStringLiteral("6 (engine_version: 1.8)") << UDS_E_LAYOUT_UPGRADE;
        QTest::newRow("absent") << QString() << UDS_E_LAYOUT_UPGRADE;
    }
    void noUpgradeOpen()
    {
        QFETCH(QString, stored);
        QFETCH(int, result);
        QString path;
        zepCUDSObjectPtr<memstore::MemVolume> volume;
        layoutStoring(QStringLiteral("noupgrade.bin"), stored, path, volume);
        if (QTest::currentTestFailed())
            return;

        OpenLog log;
        currentLog = &log;
        zepCUDSObjectPtr<zepCUDSContext> context;
        context = newContext();
        context->Release();
        // The same setup as in versionCheck, but a version that differs or is absent now ends the
        // Open with an error instead of an upgrade.
        QCOMPARE(open(context, path, zepCUDSContext::OpenNoUpgrade), result);
        QCOMPARE(context->IsOpen(), result == 0);
        if (result == 0) {
            QVERIFY(checkOpened(log, 3u, 3u));
        } else {
            // SysVars alone: first as it is, then by the version lookup.
            QVERIFY(!log.tables.empty());
            QCOMPARE(log.tables.front(), std::make_pair(13, 3u));
            for (const std::pair<int, unsigned> &opened : log.tables)
                QCOMPARE(opened.first, 13);
        }
        // Also runs in the rows where the Open failed and the context is not open.
        context->Close();
        currentLog = nullptr;

        // What is stored afterwards, read by a plain open that writes nothing.
        zepCUDSObjectPtr<zepCUDSContext> reader;
        // A new context over the same volume, so the value comes from storage and not from
        // anything the first context kept.
        reader = newContext();
        reader->Release();
        QCOMPARE(open(reader, path, 0x400), 0);
        zepstring_t now;
        const int r = reader->GetSysVar(u"@@LayoutVersion", now);
        if (stored.isNull()) {
            QCOMPARE(r, UDS_S_NOTHING);
        } else {
            QCOMPARE(r, 0);
            QCOMPARE(QString::fromUtf16(now.c_str()), stored);
        }
        reader->Close();
    }

    void badLayoutFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("expected");
        // A null array means no file is written at all; the next row is empty but not null and
        // produces a file of zero bytes. Both give the same error.
        QTest::newRow("missing") << QByteArray() << UDS_E_LAYOUT_NOT_FOUND;
        QTest::newRow("empty") << QByteArray("") << UDS_E_LAYOUT_NOT_FOUND;
        // The length is given because the data contains a zero byte, at which the constructor
        // would otherwise stop. The 14 bytes are six escapes, seven letters and the closing zero.
        QTest::newRow("not a layout") << QByteArray("\xff\xff\xff\xff\x12\x00garbage", 14) << UDS_E_LAYOUT_FORMAT;
        QTest::newRow("truncated") << layoutBytes(u"7").left(40) << UDS_E_LAYOUT_FORMAT;
    }
    void badLayoutFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, expected);
        QString path = m_dir.filePath(QStringLiteral("absent.bin"));
        // The file is named after the row, for example "not_a_layout.bin". For the null row the
        // path stays "absent.bin", which is never created.
        if (!bytes.isNull())
            path = writeLayout(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + ".bin", bytes);
        zepCUDSObjectPtr<memstore::MemVolume> volume(new memstore::MemVolume);
        currentVolume = volume;
        zepCUDSObjectPtr<zepCUDSContext> context;
        context = newContext();
        context->Release();
        QCOMPARE(open(context, path, 0), expected);
        QVERIFY(!context->IsOpen());
        // A file that could not be loaded must leave nothing in the cache, or a later Open of the
        // same path could meet it.
        QCOMPARE(zepCLayoutCache::Instance().GetEntryCount(zepstring_t(reinterpret_cast<const char16_t *>(path.utf16()))), 0);
    }

    // A table that fails to open drops the pending changes once and leaves the
    // context closed; the next Open really opens again with the full schema.
    void failedOpenThenSecondOpen()
    {
        const QString path = writeLayout(QStringLiteral("retry.bin"), layoutBytes(u"7"));
        const zepstring_t key(reinterpret_cast<const char16_t *>(path.utf16()));
        zepCUDSObjectPtr<memstore::MemVolume> volume(new memstore::MemVolume);
        currentVolume = volume;
        OpenLog log;
        // Contact comes last in the opening order, so the system tables are already open when the
        // failure strikes.
        log.failTable = 1000;
        currentLog = &log;
        zepCUDSObjectPtr<zepCUDSContext> context;
        context = newContext();
        context->Release();
        QCOMPARE(open(context, path, 0), UDS_E_CONVERT_DB);
        QVERIFY(!context->IsOpen());
        QCOMPARE(log.syncs, std::vector<int>{-1});
        QCOMPARE(zepCLayoutCache::Instance().GetEntryCount(key), 0);

        // Assigns in place, so currentLog still points to it. This empties both lists and also
        // switches the forced failure off.
        log = OpenLog();
        QCOMPARE(open(context, path, 0), 0);
        QVERIFY(context->IsOpen());
        QVERIFY(whole(context));
        // Option 0 is what an absent version gives, so this also shows that the failed Open stored
        // no version in the volume.
        QVERIFY(checkOpened(log, 0, 0));
        QCOMPARE(log.syncs, std::vector<int>{0});
        // The entry lasts as long as the one open context: 1 here and 0 again after Close.
        QCOMPARE(zepCLayoutCache::Instance().GetEntryCount(key), 1);
        context->Close();
        QCOMPARE(zepCLayoutCache::Instance().GetEntryCount(key), 0);
        currentLog = nullptr;
    }

    void withoutMakerOrRecords()
    {
        const QString path = writeLayout(QStringLiteral("plain.bin"), layoutBytes(u"7"));
        zepCUDSObjectPtr<memstore::MemVolume> volume(new memstore::MemVolume);
        currentVolume = volume;
        zepCUDSObjectPtr<zepCUDSContext> context;
        context = newContext();
        context->Release();
        // The call returns the maker it replaces, which is put back before the second Open. The
        // same context then opens normally, so the refusal leaves no lasting mark on it.
        zepCUDSContext::DatabaseMaker mine = zepCUDSContext::SetDatabaseMaker(nullptr);
        QCOMPARE(open(context, path, 0), UDS_E_NOTIMPL);
        zepCUDSContext::SetDatabaseMaker(mine);
        QCOMPARE(open(context, path, 0), 0);

        zepCUDSObjectPtr<zepCUDSRecord> record;
        // No table of this layout has id 999, yet the expected answer is the system-table error.
        QCOMPARE(context->CreateRecord(999, &record), UDS_E_CREATE_SYSTEM);
        QCOMPARE(context->CreateRecord(1000, &record), 0);
        QVERIFY(record->SetValue(1, zepCUDSRecord::Value(u"Ann")));
        QCOMPARE(record->Save(), 0);
        const std::uint32_t oid = record->GetOid();
        QVERIFY(oid != 0);
        zepCUDSObjectPtr<zepCUDSRecord> loaded;
        QCOMPARE(context->LoadRecord(oid, 1000, &loaded), 0);
        QCOMPARE(QString::fromUtf16(loaded->GetValue(1)->GetString()), QStringLiteral("Ann"));
        zepCUDSObjectPtr<zepCUDSRecord> none;
        // Only one record was saved, so nothing has this id. The next line uses a valid id with
        // table 0 and gets an argument error instead.
        QCOMPARE(context->LoadRecord(oid + 100, 1000, &none), UDS_E_NOT_OBJECT);
        QCOMPARE(context->LoadRecord(oid, 0, &none), UDS_E_INVALIDARG);

        zepstring_t value;
        // An absent variable is reported as UDS_S_NOTHING with an empty value. Setting x twice
        // below replaces the value.
        QCOMPARE(context->GetSysVar(u"nothing", value), UDS_S_NOTHING);
        QVERIFY(value == u"");
        QCOMPARE(context->SetSysVar(u"x", u"1"), 0);
        QCOMPARE(context->SetSysVar(u"x", u"2"), 0);
        QCOMPARE(context->GetSysVar(u"x", value), 0);
        QVERIFY(value == u"2");
        context->Close();
    }

    void openContextEntry()
    {
        const QString path = writeLayout(QStringLiteral("entry.bin"), layoutBytes(u"7"));
        zepCUDSObjectPtr<memstore::MemVolume> volume(new memstore::MemVolume);
        currentVolume = volume;
        zepCUDSOpenParams params;
        params.LayoutPath = u"/nonexistent/uds-test.bin";
        // A marker that is only compared, never followed. It shows that a failed call leaves the
        // caller's pointer as it was.
        zepCUDSContext *untouched = reinterpret_cast<zepCUDSContext *>(0x10);
        zepCUDSContext *out = untouched;
        QCOMPARE(UdsOpenContext(&params, &out), UDS_E_LAYOUT_NOT_FOUND);
        QVERIFY(out == untouched);

        params.LayoutPath = reinterpret_cast<const char16_t *>(path.utf16());
        QCOMPARE(UdsOpenContext(&params, &out), 0);
        QVERIFY(out != untouched);
        // The caller holds the only reference, so the single Release below ends the context. The
        // entry count of 0 afterwards shows that this frees the layout without an explicit Close.
        QCOMPARE(out->GetRefCount(), 1);
        QVERIFY(out->IsOpen() && whole(out));
        out->Release();
        QCOMPARE(zepCLayoutCache::Instance().GetEntryCount(params.LayoutPath), 0);
    }

    // Contexts on two threads open the same layout path at once; every one
    // sees the whole schema while it is open, and clones keep it after the
    // original goes.
    void threadsAndClonesShareTheLayout()
    {
        const QString path = writeLayout(QStringLiteral("shared.bin"), layoutBytes(u"7"));
        const zepstring_t key(reinterpret_cast<const char16_t *>(path.utf16()));
        // Workers only count failures, because a QCOMPARE inside the lambda would merely return
        // from the lambda. The main thread compares the total after the joins.
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 2; ++t) {
            threads.emplace_back([&]() {
                zepCUDSObjectPtr<memstore::MemVolume> volume(new memstore::MemVolume);
                // Thread-local variables start out null in a new thread, so each worker must set
                // its own volume before its first Open.
                currentVolume = volume;
                currentLog = nullptr;
                // Repeated so that one thread's Open can meet the other's last release of the
                // cached layout. Each round adds at most one failure, so the total cannot exceed
                // 60.
                for (int i = 0; i < 30; ++i) {
                    zepCUDSObjectPtr<zepCUDSContext> context, clone;
                    context = newContext();
                    context->Release();
                    if (open(context, path, 0) != 0 || !whole(context)) {
                        ++failures;
                        continue;
                    }
                    if (context->Clone(&clone) != 0) {
                        ++failures;
                        continue;
                    }
                    // Release with a dot empties the smart pointer and drops the original context;
                    // with an arrow it would lower the object's count and leave the pointer set.
                    // From here on the clone alone has to keep the layout.
                    context.Release();
                    if (!clone->IsOpen() || !whole(clone))
                        ++failures;
                }
                currentVolume = nullptr;
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        QCOMPARE(failures.load(), 0);
        // Safe to expect only after both joins, when every context and clone has been destroyed.
        QCOMPARE(zepCLayoutCache::Instance().GetEntryCount(key), 0);
    }
};

ZW_TEST(ContextOpenTest)
#include "tst_contextOpen.moc"
