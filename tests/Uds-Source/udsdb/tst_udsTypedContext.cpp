// The typed context's front: every code form on an empty context, and the
// event bridge from a database context's sinks to typed handlers.
#include "zwtest.h"

#include "UdsDbTestSupport.h"

#include "../udsapi/RecordTestStore.h"

#include "UdsResult.h"
#include "zepBCUdsEventHandler.h"
#include "zepCUDSContext.h"
#include "zepCUDSEventArgs.h"
#include "zepCUDSException.h"
#include "zepCUdsContext.h"
#include "zepCUdsEventArgs.h"
#include "zepCUdsExtractSpec.h"
#include "zepCUdsExtractor.h"

#include <functional>
#include <memory>

namespace {

// Stands in for a client's handler: it counts the calls, keeps the kind of the last event and
// returns answer, so a test can choose the code that should come back from FireEvent. lastKind
// starts at -1 because 0 is what GetKind gives when there are no arguments.
class RecordingHandler : public zepBCUdsEventHandler
{
public:
    int answer = 0;
    int calls = 0;
    int lastKind = -1;
    int OnEvent(const zepCUdsEventArgs &args) override
    {
        ++calls;
        lastKind = args.GetKind();
        return answer;
    }
};

} // namespace

class TestUdsTypedContext : public QObject
{
    Q_OBJECT
private slots:
    // The row number is the index into both lambda arrays of the test, so the names and the two
    // arrays must keep the same order and length.
    void emptyContextCodeForms_data()
    {
        QTest::addColumn<int>("which");
        const char *names[] = {"begin", "commit", "rollback", "clone", "database id", "flush", "close database",
                               "extractor"};
        for (int i = 0; i < 8; ++i)
            QTest::newRow(names[i]) << i;
    }
    // Runs one operation on a context that holds nothing, first in the form that returns a code
    // and then in the form that throws. Both must report -65537. CloseDatabase only returns its
    // code here, so UdsThrow turns it into the thrown form.
    void emptyContextCodeForms()
    {
        QFETCH(int, which);
        zepCUdsContext context;
        zepCUdsContext target;
        CEGUID id = {1, 2, 3, 4};
        const zepCUdsExtractSpec spec(0, true, 0, nullptr);
        zepCUdsExtractor extractor;
        const std::function<int()> code[] = {
            [&] { return context.TryBeginTransaction(); }, [&] { return context.TryCommitTransaction(); },
            [&] { return context.TryRollbackTransaction(); }, [&] { return context.TryClone(target); },
            [&] { return context.TryGetDatabaseId(&id); }, [&] { return context.TryFlush(); },
            [&] { return context.CloseDatabase(); },
            [&] { return context.TryOpenExtractor(1007, spec, extractor); }};
        const std::function<void()> throwing[] = {
            [&] { context.BeginTransaction(); }, [&] { context.CommitTransaction(); },
            [&] { context.RollbackTransaction(); }, [&] { context.Clone(target); },
            [&] { context.GetDatabaseId(&id); }, [&] { context.Flush(); }, [&] { UdsThrow(context.CloseDatabase()); },
            [&] { context.OpenExtractor(1007, spec); }};
        // Building the arrays runs nothing; only the two lambdas picked by which are called.
        QCOMPARE(code[which](), -65537);
        QCOMPARE(udsdbtest::thrownCode(throwing[which]), -65537);
        // A refused call must leave its outputs alone: target and extractor stay empty, and id
        // keeps the 1 it was given.
        QVERIFY(target.GetContext() == nullptr);
        QVERIFY(extractor.IsEmpty());
        QCOMPARE(id.Data1, 1u);
    }
    // The questions answer false instead of throwing, and Advise, Unadvise and Close must be
    // harmless calls when there is no database context behind them.
    void emptyContextAnswersFalse()
    {
        zepCUdsContext context;
        QVERIFY(!context.IsOpen());
        QVERIFY(!context.IsInTransaction());
        QVERIFY(!context.HasStorageContext());
        RecordingHandler handler;
        context.Advise(handler);
        context.Unadvise(handler);
        context.Close();
        QVERIFY(context.GetContext() == nullptr);
    }
    void contextWithoutDatabase()
    {
        // A database context that was never opened answers for itself.
        zepCUDSObjectPtr<zepCUDSContext> raw(new zepCUDSContext);
        zepCUdsContext context(raw);
        QVERIFY(!context.IsOpen());
        // One reference is raw's and the other is the typed context's.
        QCOMPARE(raw->GetRefCount(), 2);
        QCOMPARE(context.TryBeginTransaction(), -65537);
        // Flush succeeds with no database open, while beginning a transaction is refused.
        QCOMPARE(context.TryFlush(), 0);
        zepCUdsExtractor extractor;
        QCOMPARE(context.TryOpenExtractor(1007, zepCUdsExtractSpec(0, false, 0, nullptr), extractor), -65537);
        QVERIFY(extractor.IsEmpty());
        // A copy shares the same database context and adds a reference, 2 to 3. Each Close gives
        // one back, which leaves raw's own.
        zepCUdsContext copy(context);
        QCOMPARE(raw->GetRefCount(), 3);
        context.Close();
        copy.Close();
        QCOMPARE(raw->GetRefCount(), 1);
    }
    void eventsReachTheHandler()
    {
        zepCUDSObjectPtr<zepCUDSContext> raw(new zepCUDSContext);
        zepCUdsContext context(raw);
        RecordingHandler handler;
        handler.answer = 100051;
        context.Advise(handler);
        context.Advise(handler); // listed once
        zepCUDSObjectPtr<zepCUDSEventArgs> args(new zepCUDSEventArgs(nullptr, zepCUDSEventArgs::BeforeWrite));
        // The handler's answer must travel back through the bridge as FireEvent's own result.
        QCOMPARE(raw->FireEvent(args), 100051);
        QCOMPARE(handler.calls, 1);
        QCOMPARE(handler.lastKind, 2);
        context.Unadvise(handler);
        // One Unadvise is enough after two Advise calls. The handler would still answer 100051, so
        // the 0 and the unchanged count show it was not asked.
        QCOMPARE(raw->FireEvent(args), 0);
        QCOMPARE(handler.calls, 1);
    }
    void destroyedHandlerIsNotCalled()
    {
        zepCUDSObjectPtr<zepCUDSContext> raw(new zepCUDSContext);
        zepCUdsContext context(raw);
        std::unique_ptr<RecordingHandler> handler(new RecordingHandler);
        handler->answer = 100050;
        context.Advise(*handler);
        // The handler goes while still advised. FireEvent must then give 0 and not 100050, so
        // destroying a handler has to end its listing too.
        handler.reset();
        zepCUDSObjectPtr<zepCUDSEventArgs> args(new zepCUDSEventArgs(nullptr, zepCUDSEventArgs::BeforeDelete));
        QCOMPARE(raw->FireEvent(args), 0);
    }
    void eventArgsWithoutArguments()
    {
        const zepCUdsEventArgs none(nullptr);
        QCOMPARE(none.GetKind(), 0);
        QCOMPARE(none.GetTableId(), 0);
        QCOMPARE(none.GetOid(), 0);
        // The pointer starts as a non-null marker that is never dereferenced, so the test can tell
        // that GetRecord wrote null.
        zepCUDSRecord *record = reinterpret_cast<zepCUDSRecord *>(1);
        none.GetRecord(&record);
        QVERIFY(record == nullptr);
    }
    void eventArgsOfARecord()
    {
        recordtest::TestStore store;
        zepCUDSObjectPtr<zepCUDSRecord> row = store.Contact(u"Ada", u"ada@example.org");
        row->SetOid(77);
        zepCUDSObjectPtr<zepCUDSEventArgs> args(new zepCUDSEventArgs(row, zepCUDSEventArgs::DuplicateKey));
        const zepCUdsEventArgs typed(args);
        QCOMPARE(typed.GetKind(), 3);
        QCOMPARE(typed.GetTableId(), int(recordtest::ContactId));
        QCOMPARE(typed.GetOid(), 77);
        zepCUDSObjectPtr<zepCUDSRecord> got;
        typed.GetRecord(&got);
        QVERIFY(got == static_cast<zepCUDSRecord *>(row));
        // row, args, typed and got all lead to the same record, yet only two counted references
        // exist, so not each of them adds one.
        QCOMPARE(row->GetRefCount(), 2);
    }
};

ZW_TEST(TestUdsTypedContext)
#include "tst_udsTypedContext.moc"
