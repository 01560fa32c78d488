// Pluggable storage providers through the storage access interface, with a
// provider built as a real shared library (udaTestProvider.cpp) and copied
// into a temporary Plugins folder under one name per copy: queued settings,
// loading by base name, the fan-out order of mounts and transactions, the
// enumeration order, and calls routed by table name, OID and handle.
//
// Registered providers stay for the rest of the process, so the copies are
// put to sleep at the end (TestProviderDormant) and answer later mounts of
// other tests with plain success.
#include "zwtest.h"

#include "edbTestVolume.h"
#include "udaapi.h"
#include "udaVolumeTable.h"
#include "zepCEdbContext.h"
#include "zepCUdaProviderList.h"
#include "zepCUdaSettingsQueues.h"
#include "zwPluginLibrary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <dlfcn.h>

using namespace edbtest;

namespace {

QStringList g_events;

void recordEvent(const char *event)
{
    g_events << QString::fromUtf8(event);
}

typedef void (*ConfigureFn)(const char *, CEOID, void (*)(const char *));
typedef void (*SwitchesFn)(int, int, int, int);
typedef int (*FreedFn)();
typedef void (*DormantFn)();

struct Copy {
    void *module = nullptr;
    SwitchesFn switches = nullptr;
    FreedFn freed = nullptr;
    DormantFn dormant = nullptr;
};

QStringList matching(const QString &prefix)
{
    QStringList out;
    for (const QString &e : g_events)
        if (e.contains(prefix))
            out << e;
    return out;
}

const std::vector<Prop> kProps = {{"Name", CEVT_LPWSTR}, {"Zip", CEVT_I4}};

// The own provider behind a context that keeps the pluggable providers out.
struct BypassContext : zepCEdbContext {
    bool BypassProviders() const override { return true; }
};

} // namespace

class TestProviderPlugins : public QObject
{
    Q_OBJECT
    QTemporaryDir programDir;
    QTemporaryDir volumes;
    QByteArray savedProgramDir;
    bool hadProgramDir = false;
    std::map<QString, Copy> copies;

    QString pluginPath(const QString &name) const { return programDir.filePath("Plugins/" + name); }

    // Puts a copy of the test provider into the Plugins folder and opens it
    // here too (the same file gives the same module), to configure it before
    // the interface loads it.
    Copy &install(const QString &name, const char *tag, CEOID oidBase)
    {
        QFile::copy(zwtest::path("UDA_TEST_PROVIDER"), pluginPath(name));
        Copy &c = copies[name];
        c.module = dlopen(QFile::encodeName(pluginPath(name)).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!c.module)
            return c;
        reinterpret_cast<ConfigureFn>(dlsym(c.module, "TestProviderConfigure"))(tag, oidBase, recordEvent);
        c.switches = reinterpret_cast<SwitchesFn>(dlsym(c.module, "TestProviderSwitches"));
        c.freed = reinterpret_cast<FreedFn>(dlsym(c.module, "TestProviderFreedBuffers"));
        c.dormant = reinterpret_cast<DormantFn>(dlsym(c.module, "TestProviderDormant"));
        return c;
    }

    CEGUID mount(const QString &file, BOOL *ok, int *error = nullptr, DWORD flags = EDB_OPEN_ALWAYS)
    {
        CEGUID id{};
        const std::u16string name = volumes.filePath(file).toStdU16String();
        zwSetLastError(0);
        *ok = UdaMountDBVolWithProviders(nullptr, &id, name.c_str(), nullptr, flags);
        if (error)
            *error = zwGetLastError();
        return id;
    }

    void queue(const char16_t *dll, const char16_t *table, const char16_t *spec)
    {
        UdaAddProviderTables(dll, &spec, &table, 1);
    }

private slots:
    void initTestCase()
    {
        hadProgramDir = qEnvironmentVariableIsSet("ZW_PROGRAM_DIR");
        savedProgramDir = qgetenv("ZW_PROGRAM_DIR");
        qputenv("ZW_PROGRAM_DIR", QFile::encodeName(programDir.path()));
        QVERIFY(QDir(programDir.path()).mkpath("Plugins"));
        QVERIFY(zepCUdaSettingsQueues::Instance().providers.empty());
    }

    void cleanupTestCase()
    {
        for (auto &c : copies) {
            if (c.second.dormant)
                c.second.dormant();
            if (c.second.module)
                dlclose(c.second.module);
        }
        zepCUdaSettingsQueues::Instance().providers.clear();
        zepCUdaSettingsQueues::Instance().related.clear();
        if (hadProgramDir)
            qputenv("ZW_PROGRAM_DIR", savedProgramDir);
        else
            qunsetenv("ZW_PROGRAM_DIR");
    }

    void init() { g_events.clear(); }

    void pluginsResolveByBaseName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file"); // under Plugins/, empty for none
        QTest::newRow("bare") << "zepvstg.dll" << "zepvstg.dll";
        QTest::newRow("windows path") << "C:\\Program Files\\Maker\\zepvstg.dll" << "zepvstg.dll";
        QTest::newRow("climbing path") << "../../../../usr/lib/libc.so.6" << "libc.so.6";
        QTest::newRow("absolute") << "/tmp/evil.so" << "evil.so";
        QTest::newRow("folder only") << "plugins/" << "";
        QTest::newRow("dot dot") << "a/.." << "";
        QTest::newRow("empty") << "" << "";
    }
    void pluginsResolveByBaseName()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        const std::string resolved = zwPluginPath(name.toStdString());
        QCOMPARE(QString::fromStdString(resolved), file.isEmpty() ? QString() : pluginPath(file));
    }

    void missingLibraryKeepsTheQueue()
    {
        // The layout names the library with a Windows path; only its base
        // name counts.
        queue(u"C:\\Maker\\alpha.dll", u"TrailA", u"bbox(2,3);distance(2,3)");
        UdaAddRelatedTable(u"TrailA", u"Trips");
        BOOL ok = TRUE;
        int error = 0;
        const int volumesBefore = udaVolumeCount();
        mount("first.edb", &ok, &error);
        QCOMPARE(ok, FALSE);
        QCOMPARE(error, ZW_ERROR_PROVIDER_LOAD);
        QCOMPARE(udaVolumeCount(), volumesBefore);
        QCOMPARE(zepCUdaSettingsQueues::Instance().providers.size(), size_t(1));
        QCOMPARE(zepCUdaSettingsQueues::Instance().related.size(), size_t(1));

        // Once the file is in place the next mount loads it and empties the queues.
        QVERIFY(install("alpha.dll", "A", 0x10000000).module);
        CEGUID id = mount("first.edb", &ok, &error);
        QVERIFY2(ok, qPrintable(QString::number(error)));
        QVERIFY(zepCUdaSettingsQueues::Instance().providers.empty());
        QVERIFY(zepCUdaSettingsQueues::Instance().related.empty());
        QCOMPARE(g_events, QStringList({"A:PluggableStorageEntry", "A:RelateTable TrailA Trips", "A:Mount 4",
                                        "A:AttachTable TrailA bbox(2,3);distance(2,3)"}));
        QVERIFY(UdaUnmountDBVol(&id));
        QCOMPARE(g_events.last(), QString("A:Unmount"));
    }

    void badEntriesAreNotRegistered_data()
    {
        QTest::addColumn<bool>("entryFails");
        QTest::addColumn<bool>("leaveEmpty");
        QTest::newRow("entry answers 0") << true << false;
        QTest::newRow("entry leaves an entry empty") << false << true;
    }
    void badEntriesAreNotRegistered()
    {
        QFETCH(bool, entryFails);
        QFETCH(bool, leaveEmpty);
        const QString file = QString("broken%1.dll").arg(entryFails ? 1 : 2);
        Copy &c = install(file, "X", 0x50000000);
        QVERIFY(c.module);
        c.switches(0, 0, entryFails, leaveEmpty);
        const int before = zepCUdaProviderList::Instance().Count();
        const std::u16string dll = file.toStdU16String();
        queue(dll.c_str(), u"Broken", u"");
        BOOL ok = TRUE;
        int error = 0;
        mount("broken.edb", &ok, &error);
        QCOMPARE(ok, FALSE);
        QCOMPARE(error, ZW_ERROR_PROVIDER_LOAD);
        QCOMPARE(zepCUdaProviderList::Instance().Count(), before);
        // Nothing of the volume stays mounted.
        QCOMPARE(matching(":Mount").size(), 0);
        zepCUdaSettingsQueues::Instance().providers.clear();
        c.dormant();
    }

    void twoProvidersFanOutInRegistrationOrder()
    {
        QVERIFY(install("beta.dll", "B", 0x20000000).module);
        // Two tables naming one library give one provider; a table queued
        // twice is served once.
        queue(u"beta.dll", u"TrailB1", u"s1");
        queue(u"beta.dll", u"TrailB2", u"s2");
        queue(u"beta.dll", u"TrailB1", u"again");
        const int before = zepCUdaProviderList::Instance().Count();
        BOOL ok = FALSE;
        CEGUID id = mount("fanout.edb", &ok);
        QVERIFY(ok);
        QCOMPARE(zepCUdaProviderList::Instance().Count(), before + 1);
        const zepCUdaProvider *beta = zepCUdaProviderList::Instance().Provider(before + 1);
        QCOMPARE(beta->TableCount(), 2);
        QVERIFY(beta->Path() == u"beta.dll");
        QCOMPARE(matching("PluggableStorageEntry").size(), 3); // loaded per table, freed for the repeats
        QCOMPARE(matching(":Mount") + matching(":AttachTable"),
                 QStringList({"A:Mount 4", "B:Mount 4", "A:AttachTable TrailA bbox(2,3);distance(2,3)",
                              "B:AttachTable TrailB1 s1", "B:AttachTable TrailB2 s2"}));
        // Each provider attaches right after its own mount.
        QVERIFY(g_events.indexOf("A:AttachTable TrailA bbox(2,3);distance(2,3)") < g_events.indexOf("B:Mount 4"));

        // Own databases first, then A's, then B's.
        PropList props(kProps);
        const CEDBASEINFOEX own = describe("Own", {}, kProps);
        const CEOID ownOid = UdaCreateDatabase(&id, &own, props.count(), props.data());
        QVERIFY(ownOid != 0 && ownOid < 0x10000000);
        const CEDBASEINFOEX served = describe("TrailA", {}, kProps);
        g_events.clear();
        QCOMPARE(UdaCreateDatabase(&id, &served, props.count(), props.data()), CEOID(0x10000000 + 2));
        QCOMPARE(g_events, QStringList({"A:CreateDatabase TrailA", "A:AttachTable - bbox(2,3);distance(2,3)"}));

        UDAHANDLE e = UdaFindFirstDatabase(&id, 0);
        QVERIFY(udaIsHandle(e));
        QCOMPARE(UdaFindNextDatabase(e, nullptr), ownOid);
        QCOMPARE(UdaFindNextDatabase(e, nullptr), CEOID(0x10000000 + 2));
        // A second enumeration starts over, also at the first provider.
        UDAHANDLE e2 = UdaFindFirstDatabase(&id, 0);
        std::vector<CEOID> seen;
        while (const CEOID oid = UdaFindNextDatabase(e2, nullptr))
            seen.push_back(oid);
        QCOMPARE(seen, std::vector<CEOID>({ownOid, 0x10000000 + 2, 0x20000000 + 1, 0x20000000 + 2}));
        QVERIFY(UdaCloseHandle(e));
        QVERIFY(UdaCloseHandle(e2));

        CEOIDINFOEX info{};
        QVERIFY(UdaOidGetInfo(&id, 0x20000000 + 2, &info));
        QCOMPARE(QString::fromStdU16String(info.infDatabase.szDbaseName), QString("TrailB2"));

        g_events.clear();
        UDAHANDLE session = UdaCreateSession(&id);
        QVERIFY(udaIsHandle(session));
        QCOMPARE(g_events, QStringList({"A:SessionCreated", "B:SessionCreated"}));

        // Transactions go to every provider first, then to the storage provider.
        g_events.clear();
        QVERIFY(UdaBeginTransaction(session, 1));
        QVERIFY(UdaEndTransaction(session, TRUE));
        QCOMPARE(g_events, QStringList({"A:BeginTransaction 1", "B:BeginTransaction 1", "A:EndTransaction 1",
                                        "B:EndTransaction 1"}));
        copies["beta.dll"].switches(0, 1, 0, 0);
        QCOMPARE(UdaBeginTransaction(session, 1), FALSE);
        copies["beta.dll"].switches(0, 0, 0, 0);
        // The storage provider never began one, so there is none to end.
        QCOMPARE(UdaEndTransaction(session, TRUE), FALSE);

        // A database served by B: every call on its handle goes to B.
        CEOID oid = 0;
        UDAHANDLE db = UdaOpenDatabase(session, &id, &oid, u"TrailB1", nullptr, 0, nullptr);
        QVERIFY(udaIsHandle(db));
        QCOMPARE(oid, CEOID(0x20000000 + 1));
        int index = 0;
        QVERIFY(UdaGetProviderIndex(db, &index));
        QCOMPARE(index, before + 1);
        DWORD flags = 0;
        QVERIFY(UdaGetProviderFlags(db, &flags));
        QCOMPARE(flags, DWORD(1));
        CEPROPVAL values[2] = {};
        values[0].propid = MakePropID(1, CEVT_I4);
        values[0].val.ulVal = 11;
        values[1].propid = MakePropID(2, CEVT_I4);
        values[1].val.ulVal = 22;
        const CEOID rec = UdaWriteRecordProps(db, 0, 2, values);
        QVERIFY(rec != 0);
        QCOMPARE(UdaSeekDatabase(db, 2, 0, 0, nullptr), rec);
        WORD count = 0;
        LPBYTE buffer = nullptr;
        DWORD size = 0;
        QCOMPARE(UdaReadRecordProps(db, 0, &count, nullptr, &buffer, &size, nullptr), rec);
        QCOMPARE(reinterpret_cast<CEPROPVAL *>(buffer)[1].val.ulVal, ULONG(22));
        const int freed = copies["beta.dll"].freed();
        QVERIFY(UdaFreeRecordBuffer(&id, index, buffer));
        QCOMPARE(copies["beta.dll"].freed(), freed + 1);
        BY_HANDLE_DB_INFORMATION bi{};
        QVERIFY(UdaGetDBInformationByHandle(db, &bi));
        QCOMPARE(bi.infDatabase.dwNumRecords, DWORD(1));
        QVERIFY(UdaDeleteRecord(db, rec));
        // The extractor reads through the provider and gives its buffers back.
        int columns[] = {0, 1, 2};
        UDAHANDLE x = UdaOpenExtractor(session, &id, 0x20000000 + 1, columns, 3, 1);
        QVERIFY(udaIsHandle(x));
        UdaWriteRecordProps(db, 0, 2, values);
        QCOMPARE(UdaExtractorRewind(x), 0);
        BYTE packed[64];
        DWORD records = 0;
        QCOMPARE(UdaExtractorRead(x, packed, sizeof packed, &records), 2);
        QCOMPARE(records, DWORD(1));
        DWORD v[3];
        std::memcpy(v, packed, sizeof v);
        QCOMPARE(v[1], DWORD(11));
        QCOMPARE(v[2], DWORD(22));
        QCOMPARE(copies["beta.dll"].freed(), freed + 2);
        g_events.clear();
        QVERIFY(UdaCloseExtractor(x));
        QVERIFY(UdaCloseHandle(db));
        QCOMPARE(g_events, QStringList({"B:CloseHandle", "B:CloseHandle"}));

        // Related rows: the provider that serves the table is asked.
        g_events.clear();
        QCOMPARE(UdaDeleteRelated(session, 0, u"TrailA", 77), TRUE);
        QCOMPARE(UdaDeleteRelated(session, 0, u"Unserved", 77), FALSE);
        QCOMPARE(g_events, QStringList({"A:DeleteRelated TrailA 77"}));
        QCOMPARE(UdaFreeRecordBuffer(&id, zepCUdaProviderList::Instance().Count() + 1, buffer), FALSE);

        QVERIFY(UdaDeleteDatabase(&id, 0x10000000 + 2));
        QVERIFY(UdaCloseHandle(session));
        g_events.clear();
        QVERIFY(UdaFlushDBVol(&id));
        QVERIFY(UdaUnmountDBVol(&id));
        QCOMPARE(g_events, QStringList({"A:Flush", "B:Flush", "A:Unmount", "B:Unmount"}));
    }

    void failingProviderMountUndoesTheMount()
    {
        copies["alpha.dll"].switches(1, 0, 0, 0);
        BOOL ok = TRUE;
        CEGUID id = mount("undone.edb", &ok);
        QCOMPARE(ok, FALSE);
        // The fan-out stops at A; B is never mounted.
        QCOMPARE(matching(":Mount"), QStringList({"A:Mount 4"}));
        QVERIFY(udaFindVolume(&id) == nullptr);
        copies["alpha.dll"].switches(0, 0, 0, 0);
        // The storage mount was undone too: the own provider refuses to
        // create a volume anew while it is mounted.
        int error = 0;
        id = mount("undone.edb", &ok, &error, EDB_CREATE_ALWAYS);
        QVERIFY2(ok, qPrintable(QString::number(error) + " " + g_events.join(',')));
        QCOMPARE(udaFindVolume(&id)->OpenCount(), 1);
        QVERIFY(UdaUnmountDBVol(&id));
        QVERIFY(udaFindVolume(&id) == nullptr);
        QCOMPARE(UdaCreateSession(&id), UDA_INVALID_HANDLE);
    }

    void bypassingContextSkipsProviders()
    {
        zepCRefHolder<zepCEdbContext> context(new BypassContext);
        QVERIFY(context->Load(1));
        const std::u16string name = volumes.filePath("bypass.edb").toStdU16String();
        CEGUID id{};
        QVERIFY(UdaMountDBVolWithProviders(context, &id, name.c_str(), nullptr, EDB_CREATE_ALWAYS));
        UDAHANDLE session = UdaCreateSession(&id);
        QVERIFY(udaIsHandle(session));
        QVERIFY(UdaBeginTransaction(session, 1));
        QVERIFY(UdaEndTransaction(session, FALSE));
        // A served table name goes to the storage provider here.
        PropList props(kProps);
        const CEDBASEINFOEX served = describe("TrailA", {}, kProps);
        const CEOID t = UdaCreateDatabase(&id, &served, props.count(), props.data());
        QVERIFY(t != 0 && t < 0x10000000);
        CEOID oid = t;
        UDAHANDLE db = UdaOpenDatabase(session, &id, &oid, nullptr, nullptr, 0, nullptr);
        DWORD flags = 0;
        QCOMPARE(UdaGetProviderFlags(db, &flags), FALSE);
        int index = 7;
        QVERIFY(UdaGetProviderIndex(db, &index));
        QCOMPARE(index, 0);
        QCOMPARE(UdaDeleteRelated(session, 0, u"TrailA", 1), FALSE);
        QVERIFY(UdaCloseHandle(db));
        QVERIFY(UdaCloseHandle(session));
        QVERIFY(UdaUnmountDBVol(&id));
        QCOMPARE(g_events, QStringList());
    }

    void plainMountKeepsTheCopyFlagFromProviders()
    {
        const std::u16string name = volumes.filePath("plain.edb").toStdU16String();
        CEGUID id{};
        QVERIFY(UdaMountDBVol(&id, name.c_str(), nullptr, EDB_OPEN_ALWAYS | EDB_MOUNT_COPY_RECORDS));
        QCOMPARE(matching(":Mount"), QStringList({"A:Mount 4", "B:Mount 4"}));
        QVERIFY(UdaUnmountDBVol(&id));
    }
};

ZW_TEST(TestProviderPlugins)
#include "tst_providerPlugins.moc"
