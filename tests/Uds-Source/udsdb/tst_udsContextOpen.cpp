// The typed context opening a database on the in-memory storage: CreateObject
// and its errors, Create<T> storing a row when the entity is saved, nested
// transactions and system variables.
#include "zwtest.h"

#include "UdsDbTestSupport.h"

#include "../include/ByteStream.h"
#include "MemVolume.h"
#include "UdsResult.h"
#include "zepCDbLayout.h"
#include "zepCDbTableLayout.h"
#include "zepCUDSContext.h"
#include "zepCUDSException.h"
#include "zepCUDSRecord.h"
#include "zepCUdsCollectionRW.h"
#include "zepCUdsContact.h"
#include "zepCUdsContext.h"
#include "zepuds.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstring>

namespace {

// Only a pointer is passed on, so the string's end is found by the terminating zero that
// QString::utf16() guarantees.
zepstring_t utf16(const QString &text)
{
    return zepstring_t(reinterpret_cast<const char16_t *>(text.utf16()));
}

// A null string becomes a null QString, which Qt compares equal to an empty one, so comparisons
// made through this helper cannot tell null from empty.
QString text(const zepstring_t &value)
{
    return value.c_str() ? QString::fromUtf16(value.c_str()) : QString();
}

// System tables and a Contact table with the ordinals the entity reads.
QByteArray contactLayout()
{
    zepCUDSObjectPtr<zepCDbLayout> layout(new zepCDbLayout);
    layout->AddSystemTables();
    zepCUDSObjectPtr<zepCDbTableLayout> contact(new zepCDbTableLayout(layout, 1024, u"Contact", 0));
    contact->AddField(u"UID", CEVT_LPWSTR, 0, nullptr);
    // Field2 and Field3 are never read by these tests; they hold their places so that Name stays
    // the fourth field added.
    contact->AddField(u"Field2", CEVT_LPWSTR, 0, nullptr);
    contact->AddField(u"Field3", CEVT_LPWSTR, 0, nullptr);
    contact->AddField(u"Name", CEVT_LPWSTR, 0, nullptr);
    layout->AddTable(contact);
    layout->AddRootLinks();
    layout->SetVersion(u"1 (engine_version: 1.8)");
    ByteStream out;
    // The result is kept in a variable so that Clear() runs after a failed save as well; the bytes
    // are already in the stream by then.
    const bool saved = layout->Save(&out);
    layout->Clear();
    // A failed save gives an empty array, which initTestCase() turns into a failure before any
    // test runs.
    return saved ? out.data : QByteArray();
}

} // namespace

// Qt Test runs initTestCase() once and init() and cleanup() around each test function and data
// row. The layout file is therefore shared and only read, while rows, OIDs and system variables
// start from nothing on a new volume each time.
class TestUdsContextOpen : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_layout;
    // Held here so that tests can count stored rows directly, without going through the context
    // under test.
    zepCUDSObjectPtr<memstore::MemVolume> m_volume;
    // The maker that was installed before this test's volume; cleanup() puts it back.
    zepCUDSContext::DatabaseMaker m_previous = nullptr;

    // CreateObject() reports failure by throwing, so callers need no result check. The volume name
    // is the same in each test; what separates them is the volume that init() installs.
    void open(zepCUdsContext &context)
    {
        context.CreateObject(zepstring_t(u"unit.vol"), utf16(m_layout), 0, 0, zepstring_t());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_layout = m_dir.filePath(QStringLiteral("contact.bin"));
        const QByteArray bytes = contactLayout();
        QVERIFY(!bytes.isEmpty());
        // The file is closed, and its buffered bytes written out, when this local goes out of
        // scope, which is before the first test opens the layout.
        QFile file(m_layout);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }
    void init()
    {
        m_volume = new memstore::MemVolume;
        m_previous = m_volume->Install();
    }
    // Runs even when a check made the test return early, so a failed test does not leave its
    // volume installed for the next one.
    void cleanup()
    {
        memstore::MemVolume::Uninstall(m_previous);
        m_volume.Release();
    }

    void createObjectOpens()
    {
        zepCUdsContext context;
        open(context);
        QVERIFY(context.IsOpen());
        // The typed context and the database context inside it are asked separately, since each
        // has its own open state to report.
        QVERIFY(context.GetContext()->IsOpen());
        QVERIFY(!context.IsInTransaction());
        context.Close();
        QVERIFY(!context.IsOpen());
    }

    // A failed open throws the store's code with its fixed text and leaves
    // the typed context as it was (here: still on its first database).
    void createObjectErrors_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QByteArray>("content"); // written when not empty
        QTest::addColumn<int>("code");
        // The empty content keeps the test from writing a file, so the path really is missing when
        // CreateObject() looks for it.
        QTest::newRow("missing layout file") << QStringLiteral("absent.bin") << QByteArray() << UDS_E_LAYOUT_NOT_FOUND;
        // QTest checks the type of each value against its column, hence the cast to int.
        QTest::newRow("not a layout") << QStringLiteral("garbage.bin") << QByteArray("no layout here at all")
                                      << int(UDS_E_LAYOUT_FORMAT);
    }
    void createObjectErrors()
    {
        QFETCH(QString, layout);
        QFETCH(QByteArray, content);
        QFETCH(int, code);
        const QString path = m_dir.filePath(layout);
        if (!content.isEmpty()) {
            // The inner block closes the file, so its content is on disk before CreateObject()
            // reads it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // The first open uses the good layout, giving the failing second one a working database
        // that it must not disturb.
        zepCUdsContext context;
        open(context);
        zepCUDSContext *first = context.GetContext();
        // Caught by hand rather than through thrownCode() because the text is compared too. The
        // flag fails the test when nothing is thrown, as the checks in the handler would then be
        // skipped.
        bool thrown = false;
        try {
            context.CreateObject(zepstring_t(u"unit.vol"), utf16(path), 0, 0, zepstring_t());
        } catch (const zepCUDSException &e) {
            thrown = true;
            QCOMPARE(e.GetCode(), code);
            // A null text would otherwise turn into an empty array in the comparison below.
            QVERIFY(e.what());
            QCOMPARE(QByteArray(e.what()), QByteArray(UdsErrorTextOf(code)));
        }
        QVERIFY(thrown);
        QCOMPARE(context.GetContext(), first);
        QVERIFY(context.IsOpen());

        // The same failure on a context that never had a database: it must stay closed instead of
        // ending up half open.
        zepCUdsContext empty;
        QCOMPARE(udsdbtest::thrownCode([&] {
                     empty.CreateObject(zepstring_t(u"unit.vol"), utf16(path), 0, 0, zepstring_t());
                 }),
                 code);
        QVERIFY(!empty.IsOpen());
    }

    // Opening again moves the typed context to the new database context; the
    // old one, still held by someone else, no longer calls back into it.
    void createObjectAgainReplacesTheContext()
    {
        // This reference outlives the inner block. It also keeps the first context's address from
        // being reused, so the pointer comparison after the second open is meaningful.
        zepCUDSObjectPtr<zepCUDSContext> first;
        {
            zepCUdsContext context;
            open(context);
            first = context.GetContext();
            open(context);
            QVERIFY(context.GetContext() != first);
        }
        // The typed context is gone; a write through the old database
        // context must not reach its calculator.
        zepCUDSObjectPtr<zepCUDSRecord> record;
        QCOMPARE(first->CreateRecord(1024, &record), 0);
        // Calculating a field is the call that would go back to the typed context; a result of 0
        // shows that it ends normally with that context destroyed.
        QCOMPARE(first->CalcField(record, 4), 0);
    }

    void nestedTransactionThrows()
    {
        zepCUdsContext context;
        open(context);
        context.BeginTransaction();
        QVERIFY(context.IsInTransaction());
        // Both forms refuse with the same code: one throws it, the other returns it. Neither ends
        // the running transaction nor adds a level, so after three attempts a single rollback is
        // enough.
        QCOMPARE(udsdbtest::thrownCode([&] { context.BeginTransaction(); }), UDS_E_NESTED_TRANSACTION);
        QCOMPARE(context.TryBeginTransaction(), UDS_E_NESTED_TRANSACTION);
        QVERIFY(context.IsInTransaction());
        context.RollbackTransaction();
        QVERIFY(!context.IsInTransaction());
    }

    // The row exists only once the entity is saved; a rolled-back save
    // leaves no row.
    void createStoresOnSave()
    {
        zepCUdsContext context;
        open(context);
        zepCUdsContact contact;
        QCOMPARE(context.Create(contact), 0);
        // Create() has only bound the entity to a new record; the count goes from 0 to 1 at
        // Commit().
        QCOMPARE(m_volume->RowCount(1024), 0);
        contact.Name() = zepstring_t(u"Ada");
        contact.Commit();
        QCOMPARE(m_volume->RowCount(1024), 1);
        const std::uint32_t oid = std::uint32_t(contact.GetOid());
        QVERIFY(oid != 0);

        // The row is loaded by OID into a second entity, because the first one's record would
        // still show the assigned name even if nothing had been stored.
        zepCUDSObjectPtr<zepCUDSRecord> loaded;
        QCOMPARE(context.GetContext()->LoadRecord(oid, 1024, &loaded), 0);
        zepCUdsContact again(loaded);
        QCOMPARE(text(again.Name()), QStringLiteral("Ada"));

        context.BeginTransaction();
        zepCUdsContact dropped;
        QCOMPARE(context.TryCreate(dropped), 0);
        dropped.Name() = zepstring_t(u"Bob");
        dropped.Commit();
        // The row is counted as soon as it is committed, inside the open transaction; the rollback
        // then takes the count from 2 back to 1 and leaves Ada's row.
        QCOMPARE(m_volume->RowCount(1024), 2);
        context.RollbackTransaction();
        QCOMPARE(m_volume->RowCount(1024), 1);
    }

    // A table collection walks the stored rows in OID order; Rewind starts
    // over, and an empty table gives no row.
    void tableCollectionWalk()
    {
        zepCUdsContext context;
        open(context);
        zepCUdsCollectionRW<zepCUdsContact> none = context.Contacts();
        QVERIFY(!none.Next());

        const char16_t *names[] = {u"Ada", u"Bob", u"Cy"};
        for (const char16_t *name : names) {
            // Declared inside the loop so that each name gets an entity and a record of its own.
            zepCUdsContact contact;
            context.Create(contact);
            contact.Name() = zepstring_t(name);
            contact.Commit();
        }
        zepCUdsCollectionRW<zepCUdsContact> all = context.Contacts();
        // The second pass must list the same three names. Without the Rewind() at the end of the
        // first it would start past the last row and see none.
        for (int pass = 0; pass < 2; ++pass) {
            QStringList seen;
            while (all.Next())
                seen << text(all.Current().Name());
            QCOMPARE(seen, QStringList({QStringLiteral("Ada"), QStringLiteral("Bob"), QStringLiteral("Cy")}));
            all.Rewind();
        }
    }

    // With no database open, TryCreate() returns the code and Create() throws it; the entity stays
    // without a record both times.
    void createWithoutDatabase()
    {
        zepCUdsContext context;
        zepCUdsContact contact;
        QCOMPARE(context.TryCreate(contact), UDS_E_INTERNAL);
        QCOMPARE(udsdbtest::thrownCode([&] { context.Create(contact); }), UDS_E_INTERNAL);
        QVERIFY(!contact.GetRecord());
    }

    void systemVariables()
    {
        zepCUdsContext context;
        open(context);
        zepstring_t value(u"left alone");
        // A missing variable is no error for the Try form, which returns UDS_S_NOTHING, whereas
        // GetSysVar() throws a different code, UDS_E_NO_SYSVAR.
        QCOMPARE(context.TryGetSysVar(u"Missing", value), UDS_S_NOTHING);
        QCOMPARE(udsdbtest::thrownCode([&] { context.GetSysVar(u"Missing", value); }), UDS_E_NO_SYSVAR);

        context.SetSysVar(u"Owner", u"Ada");
        QVERIFY(context.GetSysVar(u"Owner", value));
        QCOMPARE(text(value), QStringLiteral("Ada"));
        // Setting an existing name replaces its value: the next read gives Bob, not Ada.
        context.SetSysVar(u"Owner", u"Bob");
        QVERIFY(context.GetSysVar(u"Owner", value));
        QCOMPARE(text(value), QStringLiteral("Bob"));

        // Without a database even the Try form reports an error, so this case stays distinct from
        // a variable that is merely missing.
        zepCUdsContext empty;
        QCOMPARE(empty.TryGetSysVar(u"Owner", value), UDS_E_INTERNAL);
        QCOMPARE(udsdbtest::thrownCode([&] { empty.SetSysVar(u"Owner", u"x"); }), UDS_E_INTERNAL);
    }
};
ZW_TEST(TestUdsContextOpen)

#include "tst_udsContextOpen.moc"
