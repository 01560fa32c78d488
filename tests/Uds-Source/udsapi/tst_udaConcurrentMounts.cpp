// The storage access interface used from several threads at once, as
// contexts on different threads use it: each thread mounts a volume, makes a
// session, walks a database, and closes and unmounts again, in a loop. The
// threads either share one volume file (and so one mount of the provider) or
// each have their own; a writer may add records meanwhile. The volume table,
// the open counts and the records must come out whole.
#include "zwtest.h"

#include "edbProviderRecords.h"
#include "edbTestVolume.h"
#include "udaapi.h"
#include "udaVolumeTable.h"

#include <QTemporaryDir>

#include <atomic>
#include <thread>
#include <vector>

using namespace edbtest;

namespace {

// The position in this list is the property id used by the writes below: Name is property 1 and
// Zip is property 2.
const std::vector<Prop> kMountProps = {{"Name", CEVT_LPWSTR}, {"Zip", CEVT_I4}};
constexpr int InitialRecords = 5;

// One round of a thread: mount, session, database, walk (and write one
// record), close, unmount. The records seen, or minus the step that failed.
int runRound(const std::u16string &file, bool write, int number)
{
    CEGUID id{};
    if (!UdaMountDBVolWithProviders(nullptr, &id, file.c_str(), nullptr, EDB_OPEN_EXISTING))
        return -1;
    // result holds the code of the next step to fail before that step is tried: -2 stands until
    // the session is there, -3 until the database is open. From 0 on it counts the records seen.
    int result = -2;
    UDAHANDLE session = UdaCreateSession(&id);
    if (udaIsHandle(session)) {
        CEOID oid = 0;
        UDAHANDLE db = UdaOpenDatabase(session, &id, &oid, u"Addresses", nullptr, 0, nullptr);
        result = -3;
        if (udaIsHandle(db)) {
            result = 0;
            // The write comes before the walk, so a writer's count in a round already includes the
            // record of that round.
            if (write) {
                CEPROPVAL values[2] = {};
                values[0].propid = MakePropID(1, CEVT_LPWSTR);
                values[0].val.lpwstr = const_cast<char16_t *>(u"Written");
                values[1].propid = MakePropID(2, CEVT_I4);
                // number is thread * 1000 + round, so thread 3 in round 7 writes 93007. The rows
                // stay below 1000 rounds, so no two writes share a value, and the first records
                // start at 80000.
                values[1].val.lVal = 90000 + number;
                if (!UdaWriteRecordProps(db, 0, 2, values))
                    result = -4;
            }
            // Each seek returns the OID it lands on, or 0 past the last record, which ends the
            // loop. A negative result, also one from the write above, ends it too.
            for (CEOID at = UdaSeekDatabase(db, EDB_SEEK_BEGINNING, 0, 0, nullptr); at && result >= 0;
                 at = UdaSeekDatabase(db, EDB_SEEK_CURRENT, 1, 0, nullptr)) {
                WORD count = 0;
                LPBYTE buffer = nullptr;
                DWORD size = 0;
                // The read must name the same record as the seek before it, even while another
                // thread adds records.
                if (UdaReadRecordProps(db, 0, &count, nullptr, &buffer, &size, nullptr) != at || count != 2) {
                    result = -5;
                    break;
                }
                const CEPROPVAL *read = reinterpret_cast<const CEPROPVAL *>(buffer);
                if (!read[0].val.lpwstr || read[0].val.lpwstr[0] == 0)
                    result = -6;
                // read points into this buffer, so it is given back only after the name has been
                // checked.
                UdaFreeRecordBuffer(&id, 0, buffer);
                if (result >= 0)
                    ++result;
            }
            UdaCloseHandle(db);
        }
        UdaCloseHandle(session);
    }
    // The mount is released on every path after a successful mount, since udaVolumeCount() is
    // compared at the end. A failed unmount replaces whatever the walk returned.
    if (!UdaUnmountDBVol(&id))
        return -7;
    return result;
}

// Holds one runRound() result per round. Each thread appends to its own Outcome only, so no lock
// is needed, and the test reads them after the joins.
struct Outcome {
    std::vector<int> counts;
};

} // namespace

class TestUdaConcurrentMounts : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    // A volume with one table of InitialRecords records.
    void makeVolume(const QString &file)
    {
        // The rows share one folder and reuse the same file names, so what an earlier row left is
        // removed first. A file that isn't there is no error here.
        QFile::remove(file);
        QFile::remove(file + ".meta");
        const std::u16string name = file.toStdU16String();
        CEGUID id{};
        QVERIFY(UdaMountDBVolWithProviders(nullptr, &id, name.c_str(), nullptr, EDB_CREATE_ALWAYS));
        PropList props(kMountProps);
        const CEDBASEINFOEX info = describe("Addresses", {}, kMountProps);
        QVERIFY(UdaCreateDatabase(&id, &info, props.count(), props.data()) != 0);
        UDAHANDLE session = UdaCreateSession(&id);
        CEOID oid = 0;
        UDAHANDLE db = UdaOpenDatabase(session, &id, &oid, u"Addresses", nullptr, 0, nullptr);
        QVERIFY(udaIsHandle(db));
        for (int i = 0; i < InitialRecords; ++i) {
            CEPROPVAL values[2] = {};
            values[0].propid = MakePropID(1, CEVT_LPWSTR);
            values[0].val.lpwstr = const_cast<char16_t *>(u"Ada");
            values[1].propid = MakePropID(2, CEVT_I4);
            values[1].val.lVal = 80000 + i;
            QVERIFY(UdaWriteRecordProps(db, 0, 2, values) != 0);
        }
        QVERIFY(UdaCloseHandle(db));
        QVERIFY(UdaCloseHandle(session));
        QVERIFY(UdaUnmountDBVol(&id));
    }

private slots:
    void threads_data()
    {
        QTest::addColumn<int>("readers");
        QTest::addColumn<bool>("writer");
        QTest::addColumn<bool>("oneFile");
        QTest::addColumn<int>("rounds");
        QTest::newRow("readers of one volume") << 3 << false << true << 150;
        QTest::newRow("readers beside a writer") << 3 << true << true << 100;
        // Three readers and one writer make four threads with four files; only the last file
        // grows.
        QTest::newRow("a volume each") << 3 << true << false << 100;
    }

    void threads()
    {
        QFETCH(int, readers);
        QFETCH(bool, writer);
        QFETCH(bool, oneFile);
        QFETCH(int, rounds);
        // The writer is an extra thread and takes the last index: with 3 readers it is thread 3 of
        // 4.
        const int threadCount = readers + (writer ? 1 : 0);
        std::vector<QString> files;
        for (int t = 0; t < (oneFile ? 1 : threadCount); ++t) {
            files.push_back(dir.filePath(QString("threads-%1.edb").arg(t)));
            makeVolume(files.back());
        }
        // A QVERIFY that fails in makeVolume() returns from that helper only, so the failure has
        // to be checked here before threads start on a volume that isn't complete.
        if (QTest::currentTestFailed())
            return;
        // Taken after makeVolume() has unmounted its volumes, so a mount that a thread leaves
        // behind shows up as a difference.
        const int volumesBefore = udaVolumeCount();

        // Sized once before the first thread starts. Growing it later would invalidate the
        // references the threads hold to their elements.
        std::vector<Outcome> outcomes(static_cast<size_t>(threadCount));
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < threadCount; ++t) {
            const std::u16string file = files[oneFile ? 0 : size_t(t)].toStdU16String();
            const bool writes = writer && t == threadCount - 1;
            Outcome &out = outcomes[size_t(t)];
            // file, writes and t are copied because they change or end with each pass of the loop.
            // out is captured by reference but refers to the vector element, which outlives the
            // thread.
            threads.emplace_back([&, file, writes, t] {
                ready.fetch_add(1);
                // Each thread waits here until all have started, so that the rounds overlap
                // instead of the first thread finishing early.
                while (ready.load() < threadCount)
                    std::this_thread::yield();
                for (int r = 0; r < rounds; ++r)
                    out.counts.push_back(runRound(file, writes, t * 1000 + r));
            });
        }
        // All threads are joined before the first check: a failing QCOMPARE returns at once, and
        // destroying a thread that is still joinable would end the process.
        for (std::thread &t : threads)
            t.join();

        QCOMPARE(udaVolumeCount(), volumesBefore);
        const int written = writer ? rounds : 0;
        for (int t = 0; t < threadCount; ++t) {
            const bool ownFile = !oneFile;
            const bool writes = writer && t == threadCount - 1;
            // With 100 rounds, a shared file with a writer allows up to 105 records, as does the
            // writer's own file. A reader's own file allows exactly 5.
            const int most = InitialRecords + (ownFile ? (writes ? rounds : 0) : written);
            int last = 0;
            int r = 0;
            for (int count : outcomes[size_t(t)].counts) {
                ++r;
                // A writer with a file of its own sees each of its records.
                const int least = ownFile && writes ? InitialRecords + r : InitialRecords;
                // Nothing deletes records, so a thread's counts may not fall from one round to the
                // next. The negative codes of runRound() are below least and fail here as well.
                QVERIFY2(count >= least && count <= most && count >= last,
                         qPrintable(QString("thread %1 round %2: %3").arg(t).arg(r).arg(count)));
                last = count;
            }
        }
        for (size_t f = 0; f < files.size(); ++f) {
            // The written records are in the single shared file, or in the file of the last
            // thread: 105 records there after 100 rounds, 5 in the others.
            const bool hasWriter = writer && (oneFile || int(f) == threadCount - 1);
            QCOMPARE(shell(files[f], {"PRAGMA integrity_check"}), QString("ok"));
            QCOMPARE(shell(files[f], {"SELECT count(*) FROM Addresses"}),
                     QString::number(InitialRecords + (hasWriter ? rounds : 0)));
        }
    }
};

ZW_TEST(TestUdaConcurrentMounts)
#include "tst_udaConcurrentMounts.moc"
