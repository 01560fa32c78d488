// Reference-path search over small schemas: the paths found in both
// directions, the rules for Root, QuickSpell, self references, flagged and
// excluded tables, and the bound on densely linked schemas.
#include "zwtest.h"

#include "zepCDbRefGraph.h"
#include "zepCDbRefLayout.h"


namespace {
const std::int32_t A = 1000, B = 1001, C = 1002, D = 1003;

class Schema
{
public:
    Schema()
    {
        layout = new zepCDbLayout;
        layout->AddSystemTables();
    }
    ~Schema() { layout->Clear(); }

    void table(std::int32_t id, std::uint32_t flags = 0)
    {
        const std::u16string name = u"T" + std::u16string(1, char16_t(u'0' + id % 10)) + std::u16string(1, char16_t(u'0' + id / 10 % 10));
        zepCUDSObjectPtr<zepCDbTableLayout> t = new zepCDbTableLayout(layout, id, name.c_str(), flags);
        t->AddField(u"Key", 3, 0, nullptr);
        t->AddIndex(1, u"IX_Key", 0, nullptr);
        layout->AddTable(t);
    }
    zepCDbRefLayout *ref(std::int32_t id, std::int32_t owner, std::int32_t target)
    {
        zepCDbTableLayout *t = layout->GetTable(target);
        if (t->GetIndexes().empty())
            t->AddIndex(1, u"IX_Key", 0, nullptr);
        zepCUDSObjectPtr<zepCDbRefLayout> r;
        layout->GetTable(owner)->AddRef(nullptr, t->GetIndexes().front(), id, u"Fwd", u"Back", 0, &r);
        return r;
    }
    // "0[5001[5002] 5003]": the tree's ids, children in brackets.
    QString search(std::int32_t from, std::int32_t to, std::uint32_t options = 0,
                   const zepCUDSObjectTypes *excluded = nullptr)
    {
        zepCDbRefGraph graph(layout);
        zepCUDSObjectPtr<zepCDbRefIDTree> tree;
        if (!graph.GetRefIDTree(from, to, options, excluded, &tree))
            return tree ? "false with a tree" : "none";
        return dump(tree->Root());
    }
    static QString dump(zepCEntityNodeT<int> *node)
    {
        QString s = QString::number(node->GetKey());
        if (node->GetChildCount()) {
            QStringList parts;
            for (int i = 0; i < node->GetChildCount(); ++i)
                parts << dump(node->EntityChildAt(i));
            s += "[" + parts.join(' ') + "]";
        }
        return s;
    }

    zepCUDSObjectPtr<zepCDbLayout> layout;
};
} // namespace

class TestRefPathSearch : public QObject
{
    Q_OBJECT
private slots:
    void sameTableGivesRootOnly()
    {
        Schema s;
        s.table(A);
        QCOMPARE(s.search(A, A), QString("0"));
    }

    void singleReferenceSharedByBothDirections()
    {
        Schema s;
        s.table(A);
        s.table(B);
        s.ref(5000, A, B);
        QCOMPARE(s.search(A, B), QString("0[5000]"));
        QCOMPARE(s.search(B, A), QString("0[5000]"));
    }

    void paths_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("tree");
        // From A the search meets C through B, and again around the loop
        // A-E-D-B; from C it stops at B, a direct neighbour of A. Both give
        // the ids from the first table to the second.
        QTest::newRow("chain and loop") << A << C << "0[5001[5002] 5004[5005[5003[5002]]]]";
        QTest::newRow("chain and loop backwards") << C << A << "0[5002[5001 5003[5005[5004]]]]";
        QTest::newRow("two parallel paths") << A << D << "0[5001[5003] 5004[5005]]";
        QTest::newRow("one hop") << B << C << "0[5002]";
        QTest::newRow("unknown from") << 4711 << A << "none";
        QTest::newRow("unknown to") << A << 4711 << "none";
    }
    void paths()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, tree);
        // A -5001-> B -5002-> C, B -5003-> D, A -5004-> E -5005-> D.
        Schema s;
        for (std::int32_t id : {A, B, C, D, 1004})
            s.table(id);
        s.ref(5001, A, B);
        s.ref(5002, B, C);
        s.ref(5003, B, D);
        s.ref(5004, A, 1004);
        s.ref(5005, 1004, D);
        QCOMPARE(s.search(from, to), tree);
    }

    void directNeighbourIsNotExpanded()
    {
        // A reaches C directly, so the longer path through B is not explored
        // from A; from C the direct reference is found first as well.
        Schema s;
        for (std::int32_t id : {A, B, C})
            s.table(id);
        s.ref(5001, A, B);
        s.ref(5002, B, C);
        s.ref(5003, A, C);
        QCOMPARE(s.search(A, C), QString("0[5003]"));
    }

    void rootAndQuickSpell()
    {
        Schema s;
        s.table(A);
        s.table(B);
        QVERIFY(s.layout->AddRootLinks());
        const std::int32_t rootLinkA = A + zepCDbLayout::RootLinkRefIdBase;
        // To Root itself the Root link is found...
        QCOMPARE(s.search(A, zepCDbLayout::RootTableId), QString("0[%1]").arg(rootLinkA));
        // ...but Root links alone lead nowhere further; a search from Root
        // finds nothing beyond it.
        QCOMPARE(s.search(A, B), QString("none"));
        // The built-in Root -> QuickSpell reference is not in the graph.
        QCOMPARE(s.search(zepCDbLayout::RootTableId, zepCDbLayout::QuickSpellTableId), QString("none"));
        zepCDbRefGraph graph(s.layout);
        graph.BuildRefGraph();
        for (const auto &e : graph.GetGraph()) {
            QVERIFY(e.first != zepCDbLayout::QuickSpellTableId);
            QVERIFY(e.second.TableId != zepCDbLayout::QuickSpellTableId);
        }

        // A reference into Root that carries object types opens Root for
        // exactly those tables.
        zepCDbRefLayout *toRoot = s.ref(6001, B, zepCDbLayout::RootTableId);
        toRoot->AddObjectType(A);
        QCOMPARE(s.search(B, A), QString("0[6001[%1]]").arg(rootLinkA));
    }

    void selfReferenceIsIgnored()
    {
        Schema s;
        s.table(A);
        s.ref(5000, A, A);
        zepCDbRefGraph graph(s.layout);
        graph.BuildRefGraph();
        QCOMPARE(int(graph.GetGraph().size()), 0);
    }

    void flaggedAndExcludedTables()
    {
        // A -5001-> D -5002-> B, D flagged for avoidance.
        Schema s;
        s.table(A);
        s.table(B);
        s.table(D, zepCDbTableLayout::FlagNoRefSearch);
        s.ref(5001, A, D);
        s.ref(5002, D, B);
        QCOMPARE(s.search(A, B), QString("0[5001[5002]]"));
        QCOMPARE(s.search(A, B, zepCDbRefGraph::OptionAvoidFlaggedTables), QString("none"));
        // Still found when it is the target.
        QCOMPARE(s.search(A, D, zepCDbRefGraph::OptionAvoidFlaggedTables), QString("0[5001]"));

        zepCUDSObjectPtr<zepCUDSObjectTypes> excluded = new zepCUDSObjectTypes;
        excluded->Add(D);
        QCOMPARE(s.search(A, B, 0, excluded), QString("none"));
    }

    void graphHasBothSidesInOrder()
    {
        Schema s;
        s.table(A);
        s.table(B);
        s.ref(5000, A, B);
        zepCDbRefGraph graph(s.layout);
        graph.BuildRefGraph();
        const auto &g = graph.GetGraph();
        QCOMPARE(int(g.size()), 2);
        const zepCRefGraphNode &fwd = g.find(A)->second;
        const zepCRefGraphNode &back = g.find(B)->second;
        QCOMPARE(fwd.TableId, B);
        QCOMPARE(fwd.RefId, 5000);
        QVERIFY(fwd.Name == u"Fwd");
        QCOMPARE(back.TableId, A);
        QVERIFY(back.Name == u"Back");
        QVERIFY(fwd.ObjectTypes); // always a set, empty here
        QCOMPARE(fwd.ObjectTypes->GetCount(), 0);
    }

    void denseSchemaIsBounded()
    {
        // Twelve tables all linked to each other and a target reachable only
        // through the last of them: the simple paths through the clique
        // number in the millions, so the search stops at its node bound,
        // having found the short path first.
        Schema s;
        const int n = 12;
        const std::int32_t z = A + 50;
        for (int i = 0; i < n; ++i)
            s.table(A + i);
        s.table(z);
        int id = 5000;
        std::int32_t aToLast = 0;
        for (int i = 0; i < n; ++i) {
            for (int j = i + 1; j < n; ++j) {
                if (i == 0 && j == n - 1)
                    aToLast = id;
                s.ref(id++, A + i, A + j);
            }
        }
        s.ref(9000, A + n - 1, z);

        zepCDbRefGraph graph(s.layout);
        zepCUDSObjectPtr<zepCDbRefIDTree> tree;
        QVERIFY(graph.GetRefIDTree(A, z, 0, nullptr, &tree));
        zepCUDSObjectPtr<zepCEntityNodeT<int>> first, second;
        QVERIFY(tree->Find(tree->Root(), aToLast, &first, true));
        QVERIFY(tree->Find(first, 9000, &second, true));
        QVERIFY(tree->Root()->GetChildCount() > 1); // longer paths were found too
    }
};
ZW_TEST(TestRefPathSearch)

#include "tst_oqlRefPathSearch.moc"
