// The context's own bookkeeping: answers without a database, change
// counters and table status (array and map ids), sinks, error info, the read
// buffer, the transaction guard's nesting and forests.
#include "zwtest.h"

#include "tst_contextStorage.h"

#include "UdsResult.h"
#include "zepCDbTableInfo.h"
#include "zepCDbTableStatusInfo.h"
#include "zepCUDSContext.h"
#include "zepCUDSErrorInfo.h"
#include "zepCUDSExtractor.h"
#include "zepCUDSEventArgs.h"
#include "zepCUDSFieldCalc.h"
#include "zepCUDSNotificationSink.h"
#include "zepCUDSOpenParams.h"
#include "zepCUDSRecordForestMgr.h"
#include "zepCUDSTransaction.h"
#include "zepuds.h"

using namespace contexttest;

namespace {

// Exercises a context mostly on its own, without a database, and then the helpers around it: table
// status, notification sinks, the transaction guard, record forests and open parameters. Sinks and
// a calculator with fixed answers show what the context passes on and what it returns. The guard
// test needs a database, so it opens one that logs begins, commits and rollbacks, and reads the
// counts after each scope. Most tests build their own objects, so no state passes from one to the
// next.
class AnsweringSink : public zepCUDSNotificationSink
{
public:
    explicit AnsweringSink(int answer) : m_answer(answer) {}
    int OnNotify(zepCUDSEventArgs *args) override
    {
        ++calls;
        // Null arguments are recorded as -1, which differs from both the initial 0 and the event
        // number the test expects.
        lastEvent = args ? args->Event : -1;
        return m_answer;
    }
    int calls = 0;
    int lastEvent = 0;

private:
    int m_answer;
};

class FixedCalc : public zepCUDSFieldCalc
{
public:
    // The ordinal is part of the result, so the caller can see that it arrived: 3 gives 1003,
    // while a context without a calculator gives 0.
    int CalcField(zepCUDSRecord *, std::uint16_t ordinal) override { return 1000 + ordinal; }
};

// Returns a context with one reference that the caller must give up. The tests assign it to a
// smart pointer, which adds its own, and then call Release, so the pointer is left as the sole
// owner.
zepCUDSContext *newContext()
{
    zepCUDSContext *context = new zepCUDSContext;
    context->AddRef();
    return context;
}

} // namespace

class ContextCoreTest : public QObject
{
    Q_OBJECT

private slots:
    void withoutDatabase()
    {
        zepCUDSObjectPtr<zepCUDSContext> context;
        context = newContext();
        context->Release();
        QVERIFY(!context->IsOpen());
        QVERIFY(!context->IsInTransaction());
        QCOMPARE(context->BeginTransaction(), UDS_E_INTERNAL);
        QCOMPARE(context->CommitTransaction(), UDS_E_INTERNAL);
        QCOMPARE(context->RollbackTransaction(), UDS_E_INTERNAL);
        CEGUID id = {};
        QCOMPARE(context->GetDatabaseId(&id, 2), UDS_E_INTERNAL);
        zepCUDSObjectPtr<zepCUDSRowset> rowset;
        QCOMPARE(context->OpenQuickSpell(u"x", nullptr, &rowset), UDS_E_INTERNAL);
        zepCUDSObjectPtr<zepCUDSExtractor> extractor;
        QCOMPARE(context->OpenExtractor(1000, 1, nullptr, 0, &extractor), UDS_E_INTERNAL);
        // Flush, and Close below, succeed with nothing open, while the calls that need a database
        // answer UDS_E_INTERNAL.
        QCOMPARE(context->Flush(), 0);
        zepCUDSObjectPtr<zepCDbLayout> layout;
        QVERIFY(!context->GetLayout(&layout));
        zepCUDSObjectPtr<zepCDbTableInfo> info;
        // 13 is a system table, but without a layout even that one cannot be found.
        QVERIFY(!context->GetTableInfo(13, &info));
        std::uint16_t ordinal = 0;
        QVERIFY(!context->GetFieldId(13, u"Name", &ordinal));
        QVERIFY(!context->HasStorageContext());
        QCOMPARE(context->Close(), 0);
        QVERIFY(!context->IsOpen());
    }

    void changeCounters_data()
    {
        // Ids 1000 to 1255 are counted in an array of 256 slots and the others in a map, so the
        // rows sit on both sides of each border.
        QTest::addColumn<int>("tableId");
        QTest::newRow("below the array (map)") << 999;
        QTest::newRow("first array id") << 1000;
        QTest::newRow("last array id") << 1255;
        QTest::newRow("above the array (map)") << 1256;
        QTest::newRow("Root (map)") << 10;
    }
    void changeCounters()
    {
        QFETCH(int, tableId);
        zepCUDSObjectPtr<zepCUDSContext> context;
        context = newContext();
        context->Release();
        // Reading a counter that was never raised gives 0, and raising it returns the new value,
        // not the old one.
        QCOMPARE(context->GetTableChangeCount(tableId), 0u);
        QCOMPARE(context->IncTableChangeCount(tableId), 1u);
        QCOMPARE(context->IncTableChangeCount(tableId), 2u);
        QCOMPARE(context->GetTableChangeCount(tableId), 2u);
        // Neighbours are separate counters.
        QCOMPARE(context->GetTableChangeCount(tableId + 1), 0u);
        // For id 1000 the neighbours are 999 in the map and 1001 in the array, so an index that is
        // off by one at the border would show up here.
        QCOMPARE(context->GetTableChangeCount(tableId - 1), 0u);
    }

    // The status store splits its ids in the same way as the counters, so the same border ids are
    // used.
    void tableStatusStore_data() { changeCounters_data(); }
    void tableStatusStore()
    {
        QFETCH(int, tableId);
        zepCUDSObjectPtr<zepCDbTableStatusInfo> status(new zepCDbTableStatusInfo);
        // 0 means that nothing is stored for the table, which makes GetStatus work out an answer.
        QCOMPARE(status->Get(tableId), 0);
        // StatusEmpty has the value 4. The 4 passed to GetStatus below is the check-for-rows flag,
        // a different thing with the same number.
        status->Set(tableId, zepCDbTableStatusInfo::StatusEmpty);
        QCOMPARE(status->Get(tableId), 4);
        QCOMPARE(status->Get(tableId + 1), 0);
        int out = -1;
        // A stored status answers without asking the context.
        QCOMPARE(status->GetStatus(nullptr, tableId, 4, &out), 0);
        QCOMPARE(out, 4);
        status->Reset();
        QCOMPARE(status->Get(tableId), 0);
        // Without the check-for-rows flag nothing is read.
        QCOMPARE(status->GetStatus(nullptr, tableId, 0, &out), 0);
        QCOMPARE(out, 1);
        // The answer 1 was stored as well, so the next GetStatus for this table takes the stored
        // value.
        QCOMPARE(status->Get(tableId), 1);
    }

    void sinks()
    {
        zepCUDSObjectPtr<zepCUDSContext> context;
        context = newContext();
        context->Release();
        zepCUDSEventArgs args(nullptr, zepCUDSEventArgs::BeforeWrite);
        // With no sink listed there is nobody to object, so the event passes with 0.
        QCOMPARE(context->FireEvent(&args), 0);

        zepCUDSObjectPtr<AnsweringSink> quiet(new AnsweringSink(0));
        zepCUDSObjectPtr<AnsweringSink> cancel(new AnsweringSink(UDS_S_SINK_CANCEL));
        zepCUDSObjectPtr<AnsweringSink> late(new AnsweringSink(0));
        context->Advise(quiet);
        context->Advise(quiet);
        context->Advise(cancel);
        context->Advise(late);
        QCOMPARE(quiet->GetRefCount(), 2); // listed once
        // Sinks are asked in the order they were advised. The second one cancels, which becomes
        // the result and ends the round, so the third is not called.
        QCOMPARE(context->FireEvent(&args), UDS_S_SINK_CANCEL);
        QCOMPARE(quiet->calls, 1);
        // 2 is the value of BeforeWrite.
        QCOMPARE(quiet->lastEvent, 2);
        QCOMPARE(cancel->calls, 1);
        QCOMPARE(late->calls, 0);

        context->Unadvise(cancel);
        // The list gave its reference back, which leaves the one held by the local pointer.
        QCOMPARE(cancel->GetRefCount(), 1);
        QCOMPARE(context->FireEvent(&args), 0);
        QCOMPARE(quiet->calls, 2);
        // With the cancelling sink gone the event gets through to the last one for the first time.
        QCOMPARE(late->calls, 1);
        context->Unadvise(cancel); // not listed: nothing
    }

    void hooksAndBuffers()
    {
        zepCUDSObjectPtr<zepCUDSContext> context;
        context = newContext();
        context->Release();
        QCOMPARE(context->CalcField(nullptr, 3), 0);
        FixedCalc calc;
        context->SetFieldCalc(&calc);
        QCOMPARE(context->CalcField(nullptr, 3), 1003);

        // Size and pointer start with wrong values, so the 0 and null below must have been written
        // by GetReadBuffer.
        std::uint32_t size = 99;
        unsigned char *buffer = reinterpret_cast<unsigned char *>(1);
        context->GetReadBuffer(&size, &buffer);
        QCOMPARE(size, 0u);
        QVERIFY(buffer == nullptr);
        context->SetReadBuffer(4096);
        context->GetReadBuffer(&size, &buffer);
        QCOMPARE(size, 4096u);
        QVERIFY(buffer != nullptr);
        // Writes the last byte, index 4095 of 4096, so that a shorter allocation could be noticed
        // by a memory checker.
        buffer[4095] = 1;
        context->SetReadBuffer(0); // frees, keeps the size as it was
        context->GetReadBuffer(&size, &buffer);
        QCOMPARE(size, 4096u);
        // From here on the size does not tell whether a buffer exists; callers have to test the
        // pointer.
        QVERIFY(buffer == nullptr);

        QVERIFY(!context->IsCursorCacheBypassed());
        context->SetCursorCacheBypass(true);
        QVERIFY(context->IsCursorCacheBypassed());
    }

    void errorInfo()
    {
        zepCUDSObjectPtr<zepCUDSContext> context;
        context = newContext();
        context->Release();
        zepCUDSObjectPtr<zepCUDSErrorInfo> info;
        QVERIFY(!context->GetErrorInfo(&info));
        zepCUDSContext::ReportError(context, 5, nullptr, 1); // not an error
        QVERIFY(!context->GetErrorInfo(&info));
        // No text is passed, so the description is looked up from the code, while 42 is kept as
        // the value.
        zepCUDSContext::ReportError(context, UDS_E_LAYOUT_NOT_FOUND, nullptr, 42);
        QVERIFY(context->GetErrorInfo(&info));
        QCOMPARE(info->GetCode(), UDS_E_LAYOUT_NOT_FOUND);
        QCOMPARE(info->GetValue(), 42);
        QVERIFY(info->GetDescription() == u"DB layout file has not been found");
        // Empties the pointer before it is used as an out parameter again.
        info.Release();
        // A text given by the caller wins over the one for the code, and this report replaces the
        // previous one.
        zepCUDSContext::ReportError(context, UDS_E_INTERNAL, u"own text", 0);
        QVERIFY(context->GetErrorInfo(&info));
        QVERIFY(info->GetDescription() == u"own text");
        // With no context there is nowhere to keep the error; the call just has to return.
        zepCUDSContext::ReportError(nullptr, UDS_E_INTERNAL, nullptr, 0);
    }

    // Guards never nest storage transactions: the outermost one that began
    // owns it; one made inside begins and ends nothing.
    void transactionGuard()
    {
        StorageLog log;
        SchemaHolder layout(u"1");
        zepCUDSObjectPtr<LogDatabase> database(new LogDatabase(nullptr, layout, &log));
        database->Open(nullptr, nullptr);
        {
            zepCUDSTransaction outer(static_cast<zepCUDSDatabase *>(database), true);
            QCOMPARE(outer.GetBeginResult(), 0);
            QVERIFY(outer.IsActive());
            {
                zepCUDSTransaction inner(static_cast<zepCUDSDatabase *>(database), true);
                QCOMPARE(inner.GetBeginResult(), 0);
                // A begin result of 0 does not mean that this guard owns a transaction. Code that
                // needs to know must ask IsActive.
                QVERIFY(!inner.IsActive());
                // Succeeds without committing: the log still shows no commit after the inner scope
                // has closed.
                QCOMPARE(inner.End(true), 0);
            }
            QVERIFY(database->IsInTransaction());
            QCOMPARE(log.begins, 1);
            QCOMPARE(log.commits, 0);
            QCOMPARE(log.rollbacks, 0);
            // Commits and makes the guard inactive, so its destructor must not roll back
            // afterwards.
            QCOMPARE(outer.End(true), 0);
        }
        QCOMPARE(log.commits, 1);
        QCOMPARE(log.rollbacks, 0);

        {
            // Never ended, so the destructor has to roll back what the constructor began.
            zepCUDSTransaction dropped(static_cast<zepCUDSDatabase *>(database), true);
        }
        QCOMPARE(log.rollbacks, 1);

        // A failed commit leaves the guard active; going out of scope rolls back.
        log.commitResult = UDS_E_DISK_FULL;
        {
            zepCUDSTransaction failing(static_cast<zepCUDSDatabase *>(database), true);
            QCOMPARE(failing.End(true), UDS_E_DISK_FULL);
            QVERIFY(failing.IsActive());
        }
        // One rollback comes from the dropped guard and one from the failed commit.
        QCOMPARE(log.rollbacks, 2);
        QVERIFY(!database->IsInTransaction());

        // Without a database the begin fails, and End repeats that error instead of reporting
        // success.
        zepCUDSTransaction none(static_cast<zepCUDSDatabase *>(nullptr), true);
        QCOMPARE(none.GetBeginResult(), UDS_E_INVALIDARG);
        QCOMPARE(none.End(true), UDS_E_INVALIDARG);
        database->Close();
    }

    void forests()
    {
        zepCUDSObjectPtr<zepCUDSRecordForestMgr> forests(new zepCUDSRecordForestMgr);
        // The second argument is the record count, read back below as 5 for the other forest. The
        // first is the wrapper count, which AdjustWrappers lowers there from 3 to 1.
        const std::int32_t a = forests->NewForest(0, 2);
        const std::int32_t b = forests->NewForest(3, 5);
        QCOMPARE(a, 1);
        QCOMPARE(b, 2);
        std::int32_t count = -1;
        QVERIFY(!forests->ReleaseForestRef(a, &count)); // 0 cannot fall
        QVERIFY(forests->AddForestRef(a));
        // The added reference raised the count from 0 to 1, so one release is possible and reports
        // the 0 that is left.
        QVERIFY(forests->ReleaseForestRef(a, &count));
        QCOMPARE(count, 0);
        QVERIFY(forests->AdjustWrappers(b, -2, &count));
        QCOMPARE(count, 1);
        QVERIFY(!forests->AdjustWrappers(77, 1, &count));
        zepCUDSRecordForestMgr::Forest forest = {};
        QVERIFY(forests->GetForest(b, &forest));
        QCOMPARE(forest.Records, 5);
        forests->RemoveForest(a);
        QVERIFY(!forests->GetForest(a, &forest));
        QCOMPARE(forests->NewForest(0, 0), 3); // ids are never reused
    }

    void layoutPathUnderRoot_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        // A null QString leaves RootFolder unset, while the empty string in the next row sets it
        // to an empty text. Both must return the path unchanged.
        QTest::newRow("no root") << QString() << "uds/uds-test.bin" << "uds/uds-test.bin";
        QTest::newRow("empty root") << "" << "uds-test.bin" << "uds-test.bin";
        QTest::newRow("plain root") << "/media/unit" << "uds/uds-test.bin" << "/media/unit/uds/uds-test.bin";
        // The slash, blank, backslash, tab and slash at the end of the root are all stripped, and
        // a single separator is put back before the path.
        QTest::newRow("trailing separators and blanks")
            << "/media/unit/ \\\t/" << "uds-test.bin" << "/media/unit/uds-test.bin";
    }
    void layoutPathUnderRoot()
    {
        QFETCH(QString, root);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        zepCUDSOpenParams params;
        // The defaults are checked before anything is assigned to the parameters.
        QCOMPARE(params.OpenFlags, 0u);
        QCOMPARE(params.BufferPoolKb, 0u);
        QCOMPARE(params.Reserved, -1);
        QVERIFY(!params.HasExtras);
        if (!root.isNull())
            params.RootFolder = reinterpret_cast<const char16_t *>(root.utf16());
        const std::u16string p = path.toStdU16String();
        const zepstring_t joined = params.UnderRoot(zepstring_t(p.c_str()));
        QCOMPARE(QString::fromUtf16(joined.c_str()), expected);
    }
};

ZW_TEST(ContextCoreTest)
#include "tst_contextCore.moc"
