// OQL statements evaluated over real records through the query's evaluation
// context: fields by name, "OID" in any case, related records that are bound,
// absent or not bound yet, missing fields, parameters; and the field sorts of
// a query.
#include "zwtest.h"

#include "../include/oqlTreeDump.h"
#include "RecordTestStore.h"
#include "zepCOQLEvalContext.h"
#include "zepCOQLParser.h"
#include "zepCUDSQuery.h"

using namespace recordtest;

using oqltest::parse;

// Checks how a field path in a statement becomes a value: the parser builds an entity tree, the
// context binds records to its nodes, and Evaluate reads fields through those bindings. A node has
// three states that must stay apart: no binding, a binding to null and a binding to a record. The
// sort test goes through a query instead and needs no context.
class TestOQLEvalContext : public QObject
{
    Q_OBJECT
private slots:
    // The record under test is Ann (OID 12, age 30, no score). "friend" is
    // bound to Bob (age 40), "boss" to no record, "team" not at all.
    void evaluate_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("value");
        QTest::newRow("text field") << "Name == 'Ann'" << 0 << "true";
        QTest::newRow("int field") << "Age + 1" << 0 << "i:31";
        QTest::newRow("null field") << "Score == 1.5" << 0 << "false";
        QTest::newRow("null field is null") << "Score != 1.5" << 0 << "true";
        QTest::newRow("field names ignore case") << "age == 30" << 0 << "true";
        QTest::newRow("OID") << "OID == 12" << 0 << "true";
        QTest::newRow("oid in any case") << "oId" << 0 << "i:12";
        QTest::newRow("related record") << "friend.Age - Age" << 0 << "i:10";
        QTest::newRow("related OID") << "friend.OID" << 0 << "i:13";
        // A null binding settles the comparison as integer 0 with code 0, so an "or" can still
        // succeed on its other side, as the next row shows.
        QTest::newRow("absent record") << "boss.Name == 'x'" << 0 << "i:0";
        QTest::newRow("absent side of or") << "boss.Name == 'x' || Age == 30" << 0 << "true";
        // With no binding at all the outcome is still open, so Evaluate returns UDS_S_NOTHING
        // instead of treating the record as absent.
        QTest::newRow("not bound yet") << "team.Name == 'x'" << UDS_S_NOTHING << "";
        QTest::newRow("missing field") << "Height > 1" << UDS_E_NO_FIELD_NAME << "";
        // The null binding takes precedence over the field lookup, so the unknown name gives no
        // error here, unlike in the row before.
        QTest::newRow("missing field of absent record") << "boss.Height > 1" << 0 << "i:0";
        QTest::newRow("parameter") << "Age == @age" << 0 << "true";
        QTest::newRow("unknown parameter") << "Age == @other" << UDS_E_PARAM_NOT_FOUND << "";
    }
    void evaluate()
    {
        QFETCH(QString, statement);
        QFETCH(int, code);
        QFETCH(QString, value);
        TestStore store;
        zepCUDSObjectPtr<zepCUDSRecord> ann = store.Contact(u"Ann", u"ann@x", 30);
        ann->SetOid(12);
        zepCUDSObjectPtr<zepCUDSRecord> bob = store.Contact(u"Bob", u"bob@x", 40);
        bob->SetOid(13);

        zepCUDSObjectPtr<zepCOQLParseResult> parsed = parse(statement);
        QVERIFY(parsed->tree);
        zepCUDSObjectPtr<zepCOQLEvalContext> context(new zepCOQLEvalContext);
        zepCEntityTree *entities = parsed->entities;
        context->SetBinding(entities->Root(), ann);
        zepCUDSObjectPtr<zepCEntityTree::Node> node;
        if (entities->Find(entities->Root(), u"friend", &node))
            context->SetBinding(node, bob);
        // Let go of the friend node first, so that the second Find starts with an empty pointer.
        node.Release();
        if (entities->Find(entities->Root(), u"boss", &node))
            context->SetBinding(node, nullptr);

        zepCUDSObjectPtr<zepCOQLParameterMap> parameters;
        // The parameters are set through the context's own map, which is where Evaluate finds
        // them. The value 30 equals Ann's age, and @other stays unknown.
        context->GetParameterMap(&parameters);
        zepCUDSObjectPtr<zepCOQLParameter> age(zepCOQLParameter::Create());
        age->Add(Value(30));
        parameters->Set(u"age", age);

        Value out;
        QCOMPARE(parsed->tree->Evaluate(out, context), code);
        if (code == 0)
            QCOMPARE(oqltest::valueText(out), value);
    }

    // Takes the root node through its states in order. Unbound, GetFieldValue fails with
    // UDS_E_OQL_NO_ENTITY; bound to null, it fails with UDS_E_UNBOUND_ENTITY; bound to Ann, it
    // reads her name. GetBinding returns true for a null binding too, so a caller must test the
    // returned pointer as well as the result.
    void bindings()
    {
        TestStore store;
        zepCUDSObjectPtr<zepCUDSRecord> ann = store.Contact(u"Ann", u"ann@x");
        zepCUDSObjectPtr<zepCEntityTree> entities(new zepCEntityTree);
        zepCUDSObjectPtr<zepCOQLEvalContext> context(new zepCOQLEvalContext);
        Value out;
        QCOMPARE(context->GetFieldValue(entities->Root(), u"Name", out), UDS_E_OQL_NO_ENTITY);

        zepCUDSObjectPtr<zepCUDSRecord> bound;
        QVERIFY(!context->GetBinding(entities->Root(), &bound));
        context->SetBinding(entities->Root(), nullptr);
        QVERIFY(context->GetBinding(entities->Root(), &bound));
        QVERIFY(!bound);
        QCOMPARE(context->GetFieldValue(entities->Root(), u"Name", out), UDS_E_UNBOUND_ENTITY);

        context->SetBinding(entities->Root(), ann); // replaces
        QVERIFY(context->GetBinding(entities->Root(), &bound));
        // The casts compare the record pointers themselves, so an equal copy would not pass.
        QCOMPARE(static_cast<zepCUDSRecord *>(bound), static_cast<zepCUDSRecord *>(ann));
        QCOMPARE(context->GetFieldValue(entities->Root(), u"NAME", out), 0);
        QCOMPARE(oqltest::valueText(out), QString("'Ann'"));

        context->ClearBindings();
        bound.Release();
        QVERIFY(!context->GetBinding(entities->Root(), &bound));
    }

    void sortByField_data()
    {
        QTest::addColumn<bool>("byName");
        QTest::addColumn<int>("direction");
        QTest::newRow("ordinal ascending") << false << 0;
        QTest::newRow("ordinal descending") << false << 1;
        QTest::newRow("name ascending") << true << 0;
        QTest::newRow("name descending") << true << 1;
    }
    // Zed is 20 and Al is 50, so sorting by name would give the opposite answer to sorting by age,
    // and a sort on the wrong field can't pass.
    void sortByField()
    {
        QFETCH(bool, byName);
        QFETCH(int, direction);
        TestStore store;
        zepCUDSObjectPtr<zepCUDSRecord> young = store.Contact(u"Zed", u"z@x", 20);
        zepCUDSObjectPtr<zepCUDSRecord> old = store.Contact(u"Al", u"a@x", 50);
        zepCUDSObjectPtr<zepCUDSQuery> query(new zepCUDSQuery);
        if (byName)
            query->SetSortByName(u"age", direction);
        else
            query->SetSortByOrdinal(Age, direction);
        zepCUDSObjectPtr<zepCUDSSortPred> sort;
        query->GetSort(&sort);
        QVERIFY(sort);
        QCOMPARE(sort->IsDescending(), direction != 0);
        // Less already takes the direction into account: when descending, the record aged 50 comes
        // before the one aged 20. A caller that reversed the result again would undo the order.
        QCOMPARE(sort->Less(young, old), direction == 0);
        QCOMPARE(sort->Less(old, young), direction != 0);
        // Less returns just a bool, so a failed comparison has to be looked up here, after both
        // calls.
        QCOMPARE(sort->GetError(), 0);
    }
};

ZW_TEST(TestOQLEvalContext)

#include "tst_oqlEvalContext.moc"
