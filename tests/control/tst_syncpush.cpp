// The write-then-mark sequence of a synchronisation run, driven from a
// table against a stand-in unit and local store that fail at a chosen
// step: which marks reach the local store, in which transactions, and what
// each step answers. The rule under test: no mark is written before the
// commit that carries its change has returned true, and a failed change or
// commit loses the marks that waited with it, never others.
#include "ZWSyncPush.h"
#include "zwtest.h"

#include <QtTest>

using Change = ZWSyncPush::Device::Change;
using Result = ZWSyncPush::Result;

Q_DECLARE_METATYPE(ZWSyncPush::Result)

namespace {

// The unit: changes wait until a commit makes them "held"; a failed
// change or commit loses what waited (a rolled-back transaction).
class Unit : public ZWSyncPush::Device
{
public:
    int failWrite = 0;  // the nth write fails (1-based; 0: none)
    int failCommit = 0; // the nth commit fails
    QStringList waiting;
    QStringList held;
    int writes = 0;
    int commits = 0;

    bool write(Change change, zepAddressRecord &record, int) override
    {
        if (++writes == failWrite) {
            waiting.clear();
            return false;
        }
        const char kind = change == Change::Insert ? 'i' : change == Change::Update ? 'u' : 'd';
        waiting << QStringLiteral("%1%2").arg(QLatin1Char(kind)).arg(record.name);
        // The unit keeps a stamp of its own.
        record.timestamp = 1000 + quint64(writes);
        return true;
    }
    bool commit() override
    {
        if (++commits == failCommit) {
            waiting.clear();
            return false;
        }
        held += waiting;
        waiting.clear();
        return true;
    }
};

// The local store: each apply is one transaction, shown as the ids of its
// marks ("3@1001" for a mark that took the unit's stamp).
class Book : public ZWSyncPush::Store
{
public:
    int failApply = 0;
    int applies = 0;
    QStringList transactions;
    // The unit's held changes when each transaction ran.
    QStringList heldThen;
    const Unit *unit = nullptr;

    bool apply(const QString &serial, const QList<ZWSyncPush::Mark> &marks) override
    {
        if (++applies == failApply)
            return false;
        QStringList ids;
        for (const ZWSyncPush::Mark &m : marks)
            ids << (m.takeStamp ? QStringLiteral("%1@%2").arg(m.id).arg(m.stamp) : QString::number(m.id));
        transactions << serial + QLatin1Char(':') + ids.join(QLatin1Char(','));
        heldThen << unit->held.join(QLatin1Char(','));
        return true;
    }
};

zepAddressRecord named(const QString &name)
{
    zepAddressRecord r;
    r.name = name;
    return r;
}

} // namespace

class SyncPushTest : public QObject
{
    Q_OBJECT

private slots:
    // Steps: "i<id>", "u<id>", "d<id>" a change whose mark is that POI's
    // (stamped for i and u), "m<id>" a mark of its own, "|" commitIfDue,
    // "C" commit. A database book commits on its own after
    // ZWSyncPlan::kDatabaseGroup changes, so the small groups here commit
    // only where the steps say. results: what each step answered that was
    // not Done ("<step index>:<result>").
    void sequence_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("failWrite");
        QTest::addColumn<int>("failCommit");
        QTest::addColumn<int>("failApply");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QStringList>("transactions");
        QTest::addColumn<QString>("results");

        QTest::newRow("one group, marked after its commit")
            << 1 << "i1 u2 d3 C" << 0 << 0 << 0 << "i1,u2,d3" << QStringList{"SN:1@1001,2@1002,3"} << "";
        QTest::newRow("not due yet: nothing committed, nothing marked")
            << 1 << "i1 u2 |" << 0 << 0 << 0 << "" << QStringList{} << "";
        QTest::newRow("two groups, each its own transaction")
            << 1 << "i1 i2 C i3 C" << 0 << 0 << 0 << "i1,i2,i3" << QStringList{"SN:1@1001,2@1002", "SN:3@1003"}
            << "";
        QTest::newRow("a mark of its own goes with the next group")
            << 1 << "m7 i1 C" << 0 << 0 << 0 << "i1" << QStringList{"SN:7,1@1001"} << "";
        QTest::newRow("marks alone are written by a commit")
            << 1 << "m7 m8 C" << 0 << 0 << 0 << "" << QStringList{"SN:7,8"} << "";
        QTest::newRow("write fails: the marks waiting with it go, later ones stay")
            << 1 << "i1 i2 i3 C i4 C" << 2 << 0 << 0 << "i3,i4" << QStringList{"SN:3@1003", "SN:4@1004"}
            << "1:device";
        QTest::newRow("first write fails") << 1 << "i1 C" << 1 << 0 << 0 << "" << QStringList{} << "0:device";
        QTest::newRow("commit fails: nothing of the group is marked")
            << 1 << "i1 u2 C i3 C" << 0 << 1 << 0 << "i3" << QStringList{"SN:3@1003"} << "2:device";
        QTest::newRow("second commit fails: the first group's marks stay")
            << 1 << "i1 C i2 C" << 0 << 2 << 0 << "i1" << QStringList{"SN:1@1001"} << "3:device";
        QTest::newRow("local transaction fails: the unit holds it, the store says so")
            << 1 << "i1 C i2 C" << 0 << 0 << 1 << "i1,i2" << QStringList{"SN:2@1002"} << "1:store";
        // An .abx book is rewritten whole: the first change goes at once,
        // then as many as went before (1, 1, 2, 4, ...).
        QTest::newRow(".abx: groups as long as all before")
            << 2 << "i1 | i2 | i3 | i4 | i5 | i6 | C" << 0 << 0 << 0 << "i1,i2,i3,i4,i5,i6"
            << QStringList{"SN:1@1001", "SN:2@1002", "SN:3@1003,4@1004", "SN:5@1005,6@1006"} << "";
        QTest::newRow(".abx: a failed rewrite loses its group only")
            << 2 << "i1 | i2 | i3 | i4 | C" << 0 << 3 << 0 << "i1,i2" << QStringList{"SN:1@1001", "SN:2@1002"}
            << "7:device";
    }
    void sequence()
    {
        QFETCH(int, kind);
        QFETCH(QString, steps);
        QFETCH(int, failWrite);
        QFETCH(int, failCommit);
        QFETCH(int, failApply);
        QFETCH(QString, held);
        QFETCH(QStringList, transactions);
        QFETCH(QString, results);

        Unit unit;
        unit.failWrite = failWrite;
        unit.failCommit = failCommit;
        Book book;
        book.failApply = failApply;
        book.unit = &unit;
        ZWSyncPush push(unit, book, QStringLiteral("SN"));
        push.setBookKind(kind);

        QStringList answers;
        const QStringList list = steps.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (int i = 0; i < list.size(); ++i) {
            const QString &step = list.at(i);
            const int id = step.mid(1).toInt();
            Result result = Result::Done;
            ZWSyncPush::Mark mark;
            mark.id = id;
            if (step == QLatin1String("|")) {
                result = push.commitIfDue();
            } else if (step == QLatin1String("C")) {
                result = push.commit();
            } else if (step.startsWith(QLatin1Char('m'))) {
                push.mark(mark);
            } else {
                const Change change = step.startsWith(QLatin1Char('i'))   ? Change::Insert
                                      : step.startsWith(QLatin1Char('u')) ? Change::Update
                                                                          : Change::Delete;
                mark.takeStamp = change != Change::Delete;
                zepAddressRecord record = named(QString::number(id));
                result = push.change(change, record, mark);
            }
            if (result != Result::Done)
                answers << QStringLiteral("%1:%2").arg(i).arg(result == Result::DeviceFailed ? "device" : "store");
        }
        QCOMPARE(unit.held.join(QLatin1Char(',')), held);
        QCOMPARE(book.transactions, transactions);
        QCOMPARE(answers.join(QLatin1Char(' ')), results);
        // Every transaction ran after the unit held each change it marks.
        for (int t = 0; t < book.transactions.size(); ++t) {
            const QStringList ids = book.transactions.at(t).section(QLatin1Char(':'), 1).split(QLatin1Char(','));
            for (const QString &mark : ids) {
                if (!mark.contains(QLatin1Char('@')))
                    continue;
                const QString id = mark.section(QLatin1Char('@'), 0, 0);
                QVERIFY2(book.heldThen.at(t).split(QLatin1Char(',')).contains(QStringLiteral("i") + id)
                             || book.heldThen.at(t).split(QLatin1Char(',')).contains(QStringLiteral("u") + id),
                         qPrintable(mark));
            }
        }
    }

    // A database book commits by itself once a group is full.
    void databaseGroupCommitsWhenFull()
    {
        Unit unit;
        Book book;
        book.unit = &unit;
        ZWSyncPush push(unit, book, QStringLiteral("SN"));
        push.setBookKind(1);
        for (int i = 1; i <= ZWSyncPlan::kDatabaseGroup + 1; ++i) {
            zepAddressRecord record = named(QString::number(i));
            ZWSyncPush::Mark mark;
            mark.id = i;
            QCOMPARE(push.change(Change::Insert, record, mark), Result::Done);
            QCOMPARE(push.commitIfDue(), Result::Done);
        }
        QCOMPARE(unit.commits, 1);
        QCOMPARE(book.transactions.size(), 1);
        QCOMPARE(push.waitingChanges(), 1);
        QCOMPARE(push.waitingMarks(), 1);
    }
};

ZW_TEST(SyncPushTest)
#include "tst_syncpush.moc"
