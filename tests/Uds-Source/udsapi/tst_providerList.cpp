// The registry of pluggable providers on its own: registration by path,
// served tables, lookups by position, the fan-out order and the one
// enumeration cursor. The providers here are in-process entry tables; the
// storage access interface with a real provider library is
// tst_providerPlugins.cpp.
#include "zwtest.h"

#include "zepCUdaProviderList.h"

#include <QStringList>

namespace {

// One log shared by the three providers, so the order of calls across them shows in a single list.
// Of the fakes' functions, just Mount and AttachTable write to it.
QStringList g_calls;
bool g_failMount[3];
// The OIDs that provider N hands out in an enumeration; g_next[N] is its position in them. Zero
// must not be among the values, since it marks the end.
std::vector<CEOID> g_oids[3];
size_t g_next[3];

// A provider made of static functions, because the entry table holds plain function pointers that
// carry no object. N selects both the log letter and the slot in the arrays above, so it must stay
// within 0 to 2.
template <int N>
struct Fake {
    static QString tag() { return QString(QChar('A' + N)); }
    static BOOL Mount(CEGUID *, const char16_t *, const CEVOLUMEOPTIONS *, DWORD)
    {
        g_calls << tag() + ":Mount";
        return !g_failMount[N];
    }
    // The attach succeeds just when the caller's OID variable is zero on entry; a value left over
    // from an earlier table gives FALSE.
    static BOOL AttachTable(CEGUID *, CEOID *oid, const char16_t *table, const char16_t *spec)
    {
        g_calls << tag() + ":Attach " + QString::fromStdU16String(table) + " " + QString::fromStdU16String(spec);
        return *oid == 0;
    }
    static BOOL FindFirst(EDBHANDLE, CEGUID *, DWORD)
    {
        g_next[N] = 0;
        return TRUE;
    }
    // Answers the next OID and steps on, or 0 once the list is used up.
    static CEOID FindNext(EDBHANDLE, CEGUID *) { return g_next[N] < g_oids[N].size() ? g_oids[N][g_next[N]++] : 0; }
    // Integer division gives each provider a block of one hundred OIDs: 205 / 100 is 2, so Fake<1>
    // owns 200 to 299.
    static BOOL Owns(CEOID oid) { return oid / 100 == CEOID(N + 1); }
    static UdaProviderFunctions table()
    {
        // The braces null the entries that are not set below.
        UdaProviderFunctions f{};
        f.Mount = Mount;
        f.AttachTable = AttachTable;
        f.FindFirstDatabase = FindFirst;
        f.FindNextDatabase = FindNext;
        f.OwnsOid = Owns;
        return f;
    }
};

// Index descriptions, matched to table names by position; the null stands for a table without one.
const char16_t *const kSpecs[] = {u"bbox(2,3);distance(2,3)", nullptr, u"x"};

} // namespace

class TestProviderList : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The state is at file level and would otherwise carry over from one test to the next.
        g_calls.clear();
        for (int i = 0; i < 3; ++i) {
            g_failMount[i] = false;
            g_oids[i].clear();
            g_next[i] = 0;
        }
    }

    void registrationBySamePathServesEachTableOnce()
    {
        zepCUdaProviderList list;
        const char16_t *first[] = {u"Trail"};
        const char16_t *second[] = {u"Trail", u"Route", u"Track"};
        // Register answers true when it adds a provider and false when the path is already known,
        // even if that call brings new tables that are then added.
        QVERIFY(list.Register(nullptr, u"zepvstg.dll", Fake<0>::table(), kSpecs, first, 1));
        // Same path: no new entry; Trail is not added twice, a missing index
        // description is empty.
        QVERIFY(!list.Register(nullptr, u"zepvstg.dll", Fake<1>::table(), kSpecs, second, 3));
        QCOMPARE(list.Count(), 1);
        // Providers are counted from 1, the tables within one from 0.
        const zepCUdaProvider *p = list.Provider(1);
        QCOMPARE(p->TableCount(), 3);
        QVERIFY(p->GetTable(0)->first == u"Trail" && p->GetTable(0)->second == kSpecs[0]);
        QVERIFY(p->GetTable(1)->first == u"Route" && p->GetTable(1)->second.empty());
        QVERIFY(p->GetTable(3) == nullptr);
        // The first registration's table stays in force.
        QCOMPARE(reinterpret_cast<void *>(p->Functions().Mount), reinterpret_cast<void *>(&Fake<0>::Mount));
        // Table names compare exactly.
        QVERIFY(list.FindByTable(u"trail") == nullptr);
        std::u16string spec;
        QCOMPARE(list.FindByTableText(u"Track", &spec), &p->Functions());
        QVERIFY(spec == u"x");
        // A path that differs only in case is another provider.
        QVERIFY(list.Register(nullptr, u"ZEPVSTG.DLL", Fake<1>::table(), kSpecs, first, 1));
        QCOMPARE(list.Count(), 2);
    }

    void positionsAndOwnership()
    {
        zepCUdaProviderList list;
        const char16_t *a[] = {u"A"};
        const char16_t *b[] = {u"B"};
        list.Register(nullptr, u"a.dll", Fake<0>::table(), kSpecs, a, 1);
        list.Register(nullptr, u"b.dll", Fake<1>::table(), kSpecs, b, 1);
        // Valid positions run from 1 to 2 here. Zero stands for no provider, as IndexOf(nullptr)
        // shows below.
        QVERIFY(list.GetByIndex(0) == nullptr);
        QVERIFY(list.GetByIndex(3) == nullptr);
        QCOMPARE(list.IndexOf(list.GetByIndex(2)), 2);
        QCOMPARE(list.IndexOf(nullptr), 0);
        // 205 / 100 is 2, which Fake<1>, registered second, claims; 999 / 100 is 9, which neither
        // provider claims.
        QCOMPARE(list.FindByOid(205), list.GetByIndex(2));
        QCOMPARE(list.FindByOid(105), list.GetByIndex(1));
        QVERIFY(list.FindByOid(999) == nullptr);
    }

    void mountFanOutStopsAtTheFirstFailure()
    {
        zepCUdaProviderList list;
        const char16_t *a[] = {u"A1", u"A2"};
        const char16_t *b[] = {u"B"};
        const char16_t *c[] = {u"C"};
        list.Register(nullptr, u"a.dll", Fake<0>::table(), kSpecs, a, 2);
        list.Register(nullptr, u"b.dll", Fake<1>::table(), kSpecs, b, 1);
        list.Register(nullptr, u"c.dll", Fake<2>::table(), kSpecs, c, 1);
        CEGUID id{};
        QCOMPARE(list.MountAll(&id, u"v", nullptr, 4), TRUE);
        // Each provider's tables are attached right after its own mount.
        QCOMPARE(g_calls, QStringList({"A:Mount", "A:Attach A1 bbox(2,3);distance(2,3)", "A:Attach A2 ", "B:Mount",
                                       "B:Attach B bbox(2,3);distance(2,3)", "C:Mount", "C:Attach C bbox(2,3);distance(2,3)"}));
        g_calls.clear();
        // B logs its call before it fails, so "B:Mount" is still expected, while B's table and the
        // whole of C are not reached.
        g_failMount[1] = true;
        QCOMPARE(list.MountAll(&id, u"v", nullptr, 4), FALSE);
        QCOMPARE(g_calls, QStringList({"A:Mount", "A:Attach A1 bbox(2,3);distance(2,3)", "A:Attach A2 ", "B:Mount"}));
    }

    void enumerationRunsProviderAfterProvider()
    {
        zepCUdaProviderList list;
        const char16_t *t[] = {u"T"};
        list.Register(nullptr, u"a.dll", Fake<0>::table(), kSpecs, t, 1);
        list.Register(nullptr, u"b.dll", Fake<1>::table(), kSpecs, t, 1);
        list.Register(nullptr, u"c.dll", Fake<2>::table(), kSpecs, t, 1);
        g_oids[0] = {101, 102};
        g_oids[2] = {301}; // the middle provider has no databases
        CEGUID id{};
        QCOMPARE(list.FindFirstAll(nullptr, &id, 0), TRUE);
        // Moves the cursor off its start, so that the restart below has something to undo.
        QCOMPARE(list.FindNextAll(nullptr, &id), CEOID(101));
        // A new enumeration restarts at the first provider.
        QCOMPARE(list.FindFirstAll(nullptr, &id, 0), TRUE);
        std::vector<CEOID> seen;
        // B answers 0 at once, which must lead on to C and not end the loop; the 0 that ends it
        // comes after C's 301.
        while (const CEOID oid = list.FindNextAll(nullptr, &id))
            seen.push_back(oid);
        QCOMPARE(seen, std::vector<CEOID>({101, 102, 301}));
        QCOMPARE(list.FindNextAll(nullptr, &id), CEOID(0));
    }

    void emptyListAnswersSuccessAndNothing()
    {
        zepCUdaProviderList list;
        CEGUID id{};
        QCOMPARE(list.MountAll(&id, u"v", nullptr, 4), TRUE);
        QCOMPARE(list.UnmountAll(&id), TRUE);
        QCOMPARE(list.FindFirstAll(nullptr, &id, 0), TRUE);
        QCOMPARE(list.FindNextAll(nullptr, &id), CEOID(0));
        QVERIFY(!list.CloseHandleAny(nullptr));
        QVERIFY(list.FindByHandle(nullptr) == nullptr);
    }
};

ZW_TEST(TestProviderList)
#include "tst_providerList.moc"
