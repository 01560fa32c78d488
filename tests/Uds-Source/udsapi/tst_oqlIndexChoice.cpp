// Which index seek an OQL statement gets on a table, and what is left to
// the record-by-record match: a table of statements with their seek kind,
// index, key and stop condition.
#include "zwtest.h"

#include "../include/oqlTreeDump.h"
#include "UdsResult.h"
#include "zepCDbFieldLayout.h"
#include "zepCOQLIndexChoice.h"
#include "zepCOQLParser.h"

#include <string>

namespace {
// Follows a statement from its text to the index seek it allows. The parser builds a tree, the
// tree collects the comparisons that could drive a seek, and Choose picks one of them for the
// table, returning the seek kind, the index, the key and, for a range pair, a condition that ends
// the scan. The last tests build candidates and conditions by hand to check those two steps
// without the parser.
const std::int32_t kTable = 1000;

using oqltest::u16;

// Fields Name (1), Age (2), City (3), Zip (4); single-field indexes on Name
// and Age, a two-field index on City and Zip, and a duplicate of IX_Age.
zepCDbLayout *makeSchema()
{
    // The caller takes this raw pointer into a smart pointer. The table is given the layout and
    // the layout in turn is given the table, and each test calls Clear on the layout when it is
    // done.
    zepCDbLayout *layout = new zepCDbLayout;
    layout->AddSystemTables();
    zepCUDSObjectPtr<zepCDbTableLayout> t = new zepCDbTableLayout(layout, kTable, u"Person", 0);
    t->AddField(u"Name", 3, 0, nullptr);
    t->AddField(u"Age", 9, 0, nullptr);
    t->AddField(u"City", 3, 0, nullptr);
    t->AddField(u"Zip", 9, 0, nullptr);
    // The first argument is the ordinal of the index's leading field, so 1 is Name, 3 is City and
    // 2 is Age. The order of the AddField calls above therefore matters. AddKeyField(4) then makes
    // Zip the second key field of IX_CityZip.
    t->AddIndex(1, u"IX_Name", 0, nullptr);
    zepCUDSObjectPtr<zepCDbIndexLayout> cityZip;
    t->AddIndex(3, u"IX_CityZip", 0, &cityZip);
    cityZip->AddKeyField(4);
    t->AddIndex(2, u"IX_Age", 0, nullptr);
    layout->AddTable(t);
    return layout;
}

QString opText(int op)
{
    return oqltest::opText(0, op);
}
} // namespace

class TestOQLIndexChoice : public QObject
{
    Q_OBJECT
private slots:
    // The leading number of an expected seek is its kind: 0 equal, 1 less, 2 less or equal, 3
    // greater, 4 greater or equal, 5 OID and 7 prefix.
    void seek_data()
    {
        QTest::addColumn<QString>("statement");
        // "none", or "kind index key" and, for a range pair, " / op bound".
        QTest::addColumn<QString>("seek");
        QTest::newRow("equality") << "Age == 5" << "0 IX_Age i:5";
        QTest::newRow("equality, constant first") << "5 == Age" << "0 IX_Age i:5";
        QTest::newRow("less") << "Age < 5" << "1 IX_Age i:5";
        QTest::newRow("less or equal") << "Age <= 5" << "2 IX_Age i:5";
        QTest::newRow("greater") << "Age > 5" << "3 IX_Age i:5";
        QTest::newRow("greater or equal") << "Age >= 5" << "4 IX_Age i:5";
        // Swapping the sides turns the operator round without negating it: 5 < Age means Age > 5,
        // which is kind 3, and 5 >= Age means Age <= 5, which is kind 2.
        QTest::newRow("constant first mirrors <") << "5 < Age" << "3 IX_Age i:5";
        QTest::newRow("constant first mirrors >=") << "5 >= Age" << "2 IX_Age i:5";
        QTest::newRow("field name in other case") << "AGE == 5" << "0 IX_Age i:5";
        // The bound written first becomes the seek and the opposite bound on the same index
        // becomes the stop condition. Here the seek starts above 5 and the scan ends at 10; in the
        // next row the upper bound comes first, so the seek uses 10 and the scan ends below 5.
        QTest::newRow("range pair") << "Age > 5 && Age < 10" << "3 IX_Age i:5 / < i:10";
        QTest::newRow("range pair, upper bound first") << "Age <= 10 && Age >= 5" << "2 IX_Age i:10 / >= i:5";
        QTest::newRow("range pair after other terms") << "Age > 5 && Name == 'x' && Age < 10" << "3 IX_Age i:5 / < i:10";
        // A second bound in the same direction can't end the scan, so Age > 7 is left to the
        // record-by-record match.
        QTest::newRow("two lower bounds") << "Age > 5 && Age > 7" << "3 IX_Age i:5";
        QTest::newRow("bounds on different indexes") << "Name > 'a' && Age < 9" << "3 IX_Name 'a'";
        QTest::newRow("not equal is no candidate") << "Age != 5" << "none";
        // A single trailing percent sign is cut off and the rest becomes the prefix key; without a
        // wildcard the pattern is a plain equality. A wildcard elsewhere, a number or a swapped
        // LIKE gives no seek.
        QTest::newRow("like prefix") << "Name LIKE 'Sm%'" << "7 IX_Name 'Sm'";
        QTest::newRow("like without wildcard") << "Name LIKE 'Smith'" << "0 IX_Name 'Smith'";
        QTest::newRow("like everything") << "Name LIKE '%'" << "7 IX_Name ''";
        QTest::newRow("like with inner percent") << "Name LIKE 'S%h'" << "none";
        QTest::newRow("like with question mark") << "Name LIKE 'S?%'" << "none";
        QTest::newRow("like a number") << "Name LIKE 5" << "none";
        QTest::newRow("like, constant first") << "'Sm%' LIKE Name" << "none";
        QTest::newRow("OID") << "OID == 7" << "5 - i:7";
        // The OID seek is preferred even when an indexed equality stands before it. It uses no
        // index, hence the dash in the expected text.
        QTest::newRow("OID wins") << "Age == 5 && OID == 7" << "5 - i:7";
        // The seek needs the exact spelling "OID", although evaluation accepts the name in any
        // case. Such a statement gets no seek and is decided by the match alone.
        QTest::newRow("OID in other capitals") << "oid == 7" << "none";
        QTest::newRow("OID range is no OID seek") << "OID > 7" << "none";
        QTest::newRow("parameter") << "Age == @p" << "none";
        // A term without a usable constant is passed over, and the search goes on with the next
        // one.
        QTest::newRow("parameter, then constant") << "Age == @p && Name == 'x'" << "0 IX_Name 'x'";
        QTest::newRow("two-field index only") << "City == 'x'" << "none";
        QTest::newRow("unindexed first, indexed later") << "Zip == 1 && Age > 3" << "3 IX_Age i:3";
        QTest::newRow("related record's field") << "Rel.Age == 5" << "none";
        // A seek on one side of an "or" would lose the records that satisfy just the other side,
        // so terms below it can't be used. Nested "and" chains are different, since each of their
        // terms must hold.
        QTest::newRow("under or") << "Age == 5 || Name == 'x'" << "none";
        QTest::newRow("under not") << "!(Age == 5)" << "none";
        QTest::newRow("and inside or") << "(Age == 5 && Name == 'x') || Zip == 1" << "none";
        QTest::newRow("parenthesised and chain") << "(Age == 5) && (Name == 'a' && Zip == 1)" << "0 IX_Age i:5";
        QTest::newRow("expression") << "Age + 1 == 5" << "none";
        QTest::newRow("two fields") << "Age == Zip" << "none";
        QTest::newRow("unknown field") << "Height == 5" << "none";
    }
    void seek()
    {
        QFETCH(QString, statement);
        QFETCH(QString, seek);
        zepCUDSObjectPtr<zepCDbLayout> layout = makeSchema();
        zepCUDSObjectPtr<zepCOQLParser> parser = new zepCOQLParser;
        zepCUDSObjectPtr<zepCOQLParseResult> parsed;
        QVERIFY(parser->Parse(u16(statement).c_str(), &parsed));

        std::vector<zepCUDSObjectPtr<zepCOQLIdxCandidate>> candidates;
        // Candidates are appended to the vector and their number is returned; the two agree here
        // because the vector starts empty.
        const int count = parsed->tree->CollectIdxCandidates(candidates);
        QCOMPARE(count, int(candidates.size()));
        zepCUDSObjectPtr<zepCDbIndexLayout> index;
        zepCUDSObjectPtr<zepCDbVariantList> keys;
        zepCUDSObjectPtr<zepCOQLCondition> condition;
        int kind = -1;
        QString got = "none";
        if (zepCOQLIndexChoice::Choose(layout, kTable, candidates, &index, kind, &keys, condition)) {
            // A range pair also has just one key, because its second bound travels in the
            // condition.
            QCOMPARE(keys->GetCount(), 1);
            zepCStdVariantT<zepCEdbVarData> key;
            QVERIFY(keys->GetValue(0, key));
            got = QString("%1 %2 %3")
                      .arg(kind)
                      .arg(index ? oqltest::text(index->GetName().c_str()) : QString("-"))
                      .arg(oqltest::valueText(key));
            // The key carries the index field's ordinal.
            if (index)
                QCOMPARE(int(key.GetPropId()), int(index->GetFieldOrdinal(0)));
            if (condition)
                got += " / " + opText(condition->GetCandidate()->GetOpCode()) + " " +
                       oqltest::valueText(condition->GetCandidate()->GetValue());
        }
        QCOMPARE(got, seek);
        layout->Clear();
    }

    void oidSeekDropsEarlierCondition()
    {
        zepCUDSObjectPtr<zepCDbLayout> layout = makeSchema();
        // Start with a leftover Age < 9 condition. Choose must reset it for an OID seek, or the
        // scan that follows would be cut short by a bound that has nothing to do with it.
        zepCUDSObjectPtr<zepCOQLCondition> condition =
            new zepCOQLCondition(zepCUDSObjectPtr<zepCOQLIdxCandidate>(new zepCOQLIdxCandidate(zepstring_t(u"Age"), zepCStdVariantT<zepCEdbVarData>(9), 1)));
        std::vector<zepCUDSObjectPtr<zepCOQLIdxCandidate>> candidates;
        candidates.emplace_back(new zepCOQLIdxCandidate(zepstring_t(u"OID"), zepCStdVariantT<zepCEdbVarData>(3), 16));
        zepCUDSObjectPtr<zepCDbIndexLayout> index;
        zepCUDSObjectPtr<zepCDbVariantList> keys;
        int kind = -1;
        QVERIFY(zepCOQLIndexChoice::Choose(layout, kTable, candidates, &index, kind, &keys, condition));
        QCOMPARE(kind, int(zepCUDSRestriction::SeekOid));
        QVERIFY(!condition);
        // An unknown table has no indexes.
        candidates[0] = new zepCOQLIdxCandidate(zepstring_t(u"Age"), zepCStdVariantT<zepCEdbVarData>(3), 16);
        // Fresh pointers keep the results of the first call out of the second one.
        zepCUDSObjectPtr<zepCDbIndexLayout> none;
        zepCUDSObjectPtr<zepCDbVariantList> noKeys;
        QVERIFY(!zepCOQLIndexChoice::Choose(layout, 4711, candidates, &none, kind, &noKeys, condition));
        layout->Clear();
    }

    // Each row checks a field value against the bound 10. The operators are coded 1 for <, 2 for
    // <=, 4 for > and 8 for >=. Along an index in order, the first value past the bound means that
    // the later ones are past it too, so the answer is UDS_S_SKIP_END and not a skip of one
    // record.
    void conditionStopsPastTheBound_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("fieldValue");
        QTest::addColumn<int>("result");
        QTest::newRow("below < 10") << 1 << 9 << 0;
        QTest::newRow("at < 10") << 1 << 10 << UDS_S_SKIP_END;
        QTest::newRow("at <= 10") << 2 << 10 << 0;
        QTest::newRow("above <= 10") << 2 << 11 << UDS_S_SKIP_END;
        QTest::newRow("above > 10") << 4 << 11 << 0;
        QTest::newRow("at > 10") << 4 << 10 << UDS_S_SKIP_END;
        QTest::newRow("at >= 10") << 8 << 10 << 0;
        QTest::newRow("below >= 10") << 8 << 9 << UDS_S_SKIP_END;
        // Equality can't serve as a stop condition, so CheckValue reports an error even though the
        // value equals the bound.
        QTest::newRow("equality has no predicate") << 16 << 10 << UDS_E_INTERNAL;
    }
    void conditionStopsPastTheBound()
    {
        QFETCH(int, op);
        QFETCH(int, fieldValue);
        QFETCH(int, result);
        zepCUDSObjectPtr<zepCOQLCondition> c = new zepCOQLCondition(
            zepCUDSObjectPtr<zepCOQLIdxCandidate>(new zepCOQLIdxCandidate(zepstring_t(u"Age"), zepCStdVariantT<zepCEdbVarData>(10), op)));
        QCOMPARE(c->CheckValue(zepCStdVariantT<zepCEdbVarData>(fieldValue)), result);
    }

    // Text against the number 10 must come back as an error, not as the end of the scan, which
    // would look like a normal finish with fewer records.
    void conditionOverIncomparableValue()
    {
        zepCUDSObjectPtr<zepCOQLCondition> c = new zepCOQLCondition(
            zepCUDSObjectPtr<zepCOQLIdxCandidate>(new zepCOQLIdxCandidate(zepstring_t(u"Age"), zepCStdVariantT<zepCEdbVarData>(10), 1)));
        QCOMPARE(c->CheckValue(zepCStdVariantT<zepCEdbVarData>(u"abc")), UDS_E_BINARY_OP);
        // A null field is past every "<" bound.
        QCOMPARE(c->CheckValue(zepCStdVariantT<zepCEdbVarData>()), UDS_S_SKIP_END);
    }
};
ZW_TEST(TestOQLIndexChoice)

#include "tst_oqlIndexChoice.moc"
