// Typed filter chains: what they hand on to the access layer's chain.
#include "zwtest.h"

#include "UdsResult.h"
#include "zepCFilterChain.h"
#include "zepCUDSRecordFilter.h"

namespace {

// A filter with a fixed answer, held by a typed wrapper.
class FixedFilter : public zepCUDSRecordFilter
{
public:
    // The answer is fixed when the filter is built, so a test decides in advance whether the
    // filter passes (0) or rejects (UDS_S_SKIP).
    explicit FixedFilter(int answer) : m_Answer(answer) {}
    int Match(zepCUDSRecord *) override { return m_Answer; }

private:
    int m_Answer;
};

class FixedTyped : public zepBCFilter
{
public:
    explicit FixedTyped(int answer) : m_Filter(new FixedFilter(answer)) {}
    // Repeated calls lead to the same filter object. Remove depends on this, because it finds a
    // filter by identity and not by the answer it gives.
    void GetFilter(zepCUDSRecordFilter **filter) const override { *filter = m_Filter.Copy(); }
    // Lends the pointer without handing over a reference, so the caller must not release it.
    zepCUDSRecordFilter *Raw() const { return m_Filter; }

private:
    zepCUDSObjectPtr<zepCUDSRecordFilter> m_Filter;
};

int matchOf(const zepBCFilter &filter)
{
    zepCUDSObjectPtr<zepCUDSRecordFilter> raw;
    filter.GetFilter(&raw);
    // A null record is enough here, because FixedFilter answers without looking at it.
    return raw->Match(nullptr);
}

int countOf(const zepCFilterChain &chain)
{
    zepCUDSObjectPtr<zepCUDSRecordFilter> raw;
    chain.GetFilter(&raw);
    // The inner cast takes the plain pointer out of the smart pointer. The outer one is an
    // unchecked downcast, valid only because the filter came from a zepCFilterChain.
    return static_cast<zepCUDSFilterChain *>(static_cast<zepCUDSRecordFilter *>(raw))->GetCount();
}

} // namespace

class TestUdsFilterChain : public QObject
{
    Q_OBJECT
private slots:
    void modes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("expected");
        QTest::newRow("all, both pass") << 0 << 0 << 0 << 0;
        QTest::newRow("all, second skips") << 0 << 0 << UDS_S_SKIP << UDS_S_SKIP;
        // Mode 1 needs one pass where mode 0 needs both: with answers 0 and UDS_S_SKIP, mode 1
        // gives 0 and mode 0 gives UDS_S_SKIP.
        QTest::newRow("any, first passes") << 1 << 0 << UDS_S_SKIP << 0;
        QTest::newRow("any, second passes") << 1 << UDS_S_SKIP << 0 << 0;
        QTest::newRow("any, none passes") << 1 << UDS_S_SKIP << UDS_S_SKIP << UDS_S_SKIP;
    }
    void modes()
    {
        QFETCH(int, mode);
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(int, expected);
        const FixedTyped a(first), b(second);
        const zepCFilterChain chain(a, b, mode);
        QCOMPARE(countOf(chain), 2);
        QCOMPARE(matchOf(chain), expected);
    }
    void removeTakesTheSameFilterOnly()
    {
        const FixedTyped skip(UDS_S_SKIP), other(UDS_S_SKIP);
        zepCFilterChain chain(0);
        chain.Add(skip);
        chain.Remove(other); // never added: nothing changes
        QCOMPARE(countOf(chain), 1);
        QCOMPARE(matchOf(chain), UDS_S_SKIP);
        const zepCFilterChain shared(chain); // copies share the chain
        chain.Remove(skip);
        QCOMPARE(countOf(shared), 0);
        // With no filters left, a mode 0 chain has nothing to reject the record, so it passes.
        QCOMPARE(matchOf(shared), 0);
        // The remaining reference is the one held by the wrapper itself, so Remove has given back
        // the chain's.
        QCOMPARE(skip.Raw()->GetRefCount(), 1);
    }
    void chainsNest()
    {
        const FixedTyped pass(0), skip(UDS_S_SKIP);
        const zepCFilterChain any(skip, pass, 1);
        const zepCFilterChain all(any, skip, 0);
        QCOMPARE(matchOf(any), 0);
        // The inner chain passes with 0, but skip still rejects, and mode 0 needs both.
        QCOMPARE(matchOf(all), UDS_S_SKIP);
    }
};

ZW_TEST(TestUdsFilterChain)
#include "tst_udsFilterChain.moc"
