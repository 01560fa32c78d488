// Evaluation of OQL expression trees: the null rules of the operators,
// absent and unbound related records, parameters, the result codes, no
// short-circuit, and the value caches.
#include "zwtest.h"

#include "UdsResult.h"
#include "oqlTreeDump.h"
#include "zepBCOQLEvalContext.h"
#include "zepCOQLParameterMap.h"
#include "zepCOQLParser.h"
#include "zepCOQLUnaryOpNode.h"

#include <map>
#include <string>

using Value = zepBCOQLNode::Value;

namespace {
using oqltest::u16;

// Records bound by relation name ("" for the record under test): a relation
// listed in `absent` is bound to no record; one not listed anywhere is not
// bound yet. Values: n and m null, i = 5, j = 7, d = 0.0, s = 'abc', z = 0.
class FakeContext : public zepBCOQLEvalContext
{
public:
    // The map exists from the start, so tests can add parameters without creating it.
    FakeContext() : params(new zepCOQLParameterMap) {}

    // Relation name first, then field name.
    std::map<std::u16string, std::map<std::u16string, Value>> records;
    // Only the presence of the key counts; the bool is not read.
    std::map<std::u16string, bool> absent;
    zepCUDSObjectPtr<zepCOQLParameterMap> params;
    // Counts calls of GetParameter, found or not, so a test can tell a cached value from a new
    // lookup.
    int parameterLookups = 0;

    // Sets the seven standard fields back to their values; other fields of the relation stay. A
    // test that needs another value assigns it after this call.
    void bindStandard(const std::u16string &relation)
    {
        auto &r = records[relation];
        Value null;
        r[u"n"] = null;
        r[u"m"] = null;
        r[u"i"] = 5;
        r[u"j"] = 7;
        r[u"d"] = 0.0;
        r[u"s"] = u"abc";
        r[u"z"] = 0;
    }

    // Answers with a different code for each way a lookup can miss, since the tree treats them
    // differently. `out` is written only on success. The entity root has a null key and stands for
    // the record under test, stored under "".
    int GetFieldValue(zepCEntityNodeT<zepstring_t> *entity, const zepstring_t &fieldName, Value &out) override
    {
        const std::u16string rel = entity->GetKey().IsNull() ? u"" : entity->GetKey().c_str();
        // Tested before the records, so a relation listed in both counts as absent.
        if (absent.count(rel))
            return UDS_E_UNBOUND_ENTITY;
        auto rec = records.find(rel);
        // Not bound yet: the rows on Later expect Evaluate to report this as UDS_S_NOTHING.
        if (rec == records.end())
            return UDS_E_OQL_NO_ENTITY;
        auto f = rec->second.find(fieldName.c_str());
        if (f == rec->second.end())
            return UDS_E_NO_FIELD_NAME;
        out = f->second;
        return 0;
    }
    bool GetParameter(const zepstring_t &name, zepCOQLParameter **out) override
    {
        ++parameterLookups;
        return params->Find(name, out);
    }
};

// Holds the parse result, which owns the tree, so a test must keep the Statement for as long as it
// uses tree(). After a syntax error tree() is null, hence the QVERIFY before use in evaluate().
struct Statement
{
    zepCUDSObjectPtr<zepCOQLParseResult> result;
    zepCOQLTree *tree() const { return result->tree; }
};

Statement parse(const QString &text)
{
    return Statement{oqltest::parse(text)};
}
} // namespace

// Each test builds its own FakeContext and parses its own statement, so no cached value passes
// from one test or row to the next. Trees come from the real parser, except where a test needs a
// node or tree that it builds by hand.
class TestOQLEvaluate : public QObject
{
    Q_OBJECT
private slots:
    void evaluate_data()
    {
        // A row gives the statement, the expected result code and the expected value in the form
        // valueText prints. The value is compared only when the code is 0, so failing rows leave
        // it empty.
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("value");
        // Null operands of the comparisons.
        QTest::newRow("null == null") << "n == m" << 0 << "true";
        // A null against a value is an ordinary false with code 0, not an error and not a null
        // result.
        QTest::newRow("null == value") << "n == 5" << 0 << "false";
        QTest::newRow("value == null") << "5 == n" << 0 << "false";
        QTest::newRow("null != null") << "n != m" << 0 << "false";
        QTest::newRow("null != value") << "n != 5" << 0 << "true";
        QTest::newRow("value != null") << "5 != n" << 0 << "true";
        QTest::newRow("null < value") << "n < 5" << 0 << "false";
        QTest::newRow("value < null") << "5 < n" << 0 << "false";
        QTest::newRow("null > null") << "n > m" << 0 << "false";
        // Two nulls count as equal, so "<=" holds for them while the strict ">" in the row above
        // does not.
        QTest::newRow("null <= null") << "n <= m" << 0 << "true";
        QTest::newRow("null >= value") << "n >= 1" << 0 << "false";
        QTest::newRow("value <= null") << "1 <= n" << 0 << "false";
        // Comparisons of values, left against right.
        QTest::newRow("less") << "i < j" << 0 << "true";
        QTest::newRow("greater") << "i > j" << 0 << "false";
        QTest::newRow("less or equal, equal") << "i <= 5" << 0 << "true";
        QTest::newRow("greater or equal") << "j >= i" << 0 << "true";
        QTest::newRow("int against double") << "i == 5.0" << 0 << "true";
        QTest::newRow("not equal") << "i != j" << 0 << "true";
        QTest::newRow("text against text") << "s == 'abc'" << 0 << "true";
        QTest::newRow("text against number") << "s == 1" << UDS_E_BINARY_OP << "";
        // Text and number cannot be compared at all: even "!=" fails instead of answering true.
        QTest::newRow("text not equal to number") << "s != 1" << UDS_E_BINARY_OP << "";
        // LIKE never fails.
        QTest::newRow("like prefix") << "s LIKE 'a%'" << 0 << "true";
        QTest::newRow("like no match") << "s LIKE 'b%'" << 0 << "false";
        // The same pair of types that makes "==" fail is just no match here.
        QTest::newRow("like with number") << "s LIKE 5" << 0 << "false";
        // "%" alone does not match a null.
        QTest::newRow("like over null") << "n LIKE '%'" << 0 << "false";
        // Logic and arithmetic are the variant's.
        QTest::newRow("and") << "1 && 2" << 0 << "true";
        QTest::newRow("or of zeros") << "0 || 0.0" << 0 << "false";
        QTest::newRow("and with text") << "s && 1" << UDS_E_BINARY_OP << "";
        // 2 * 3 is taken first, giving 1 + 6 = 7; grouped from the left it would be 9.
        QTest::newRow("precedence") << "1 + 2 * 3" << 0 << "i:7";
        // (20 / 2) / 5 = 10 / 5 = 2.
        QTest::newRow("left to right") << "20 / 2 / 5" << 0 << "i:2";
        QTest::newRow("divide by int zero") << "i / z" << UDS_E_DIVIDE_BY_ZERO << "";
        // A double zero is refused like an int zero; the result is not an infinity.
        QTest::newRow("divide by double zero") << "i / d" << UDS_E_DIVIDE_BY_ZERO << "";
        QTest::newRow("divide by zero constant") << "1 / 0" << UDS_E_DIVIDE_BY_ZERO << "";
        // Unary operators keep a null.
        QTest::newRow("minus") << "-i" << 0 << "i:-5";
        QTest::newRow("minus null") << "-n" << 0 << "null";
        QTest::newRow("not null") << "!n" << 0 << "null";
        QTest::newRow("plus null") << "+n" << 0 << "null";
        QTest::newRow("minus text") << "-s" << UDS_E_UNARY_OP << "";
        QTest::newRow("not text") << "!s" << UDS_E_UNARY_OP << "";
        // Fields.
        QTest::newRow("unknown field") << "nope == 1" << UDS_E_NO_FIELD_NAME << "";
        QTest::newRow("related field") << "Rel.i == 5" << 0 << "true";
        // Absent related records (Gone) and unbound ones (Later).
        QTest::newRow("absent, or takes the other side") << "Gone.i || 7" << 0 << "i:7";
        // With one side absent the other side comes through with its own type, here the int 5,
        // whereas two present operands of a logical operator give a bool, as in "1 && 2".
        QTest::newRow("or takes the left side") << "i || Gone.i" << 0 << "i:5";
        // The result is the int 0, not false, which is why these rows expect "i:0".
        QTest::newRow("absent, and gives 0") << "Gone.i && 1" << 0 << "i:0";
        QTest::newRow("absent in a comparison gives 0") << "Gone.i == 5" << 0 << "i:0";
        QTest::newRow("both absent, or gives 0") << "Gone.i || Gone.j" << 0 << "i:0";
        // The binary operators above absorb an absent operand; a unary one passes the code on.
        QTest::newRow("absent under a unary operator") << "-Gone.i" << UDS_E_UNBOUND_ENTITY << "";
        QTest::newRow("absent reaches the top") << "Gone.i" << UDS_E_UNBOUND_ENTITY << "";
        QTest::newRow("unbound") << "Later.i == 5" << UDS_S_NOTHING << "";
        // Binding Later may still change the result, so the absent side must not settle it early.
        QTest::newRow("unbound beats absent") << "Gone.i || Later.i" << UDS_S_NOTHING << "";
        // The code has to pass up through two operators to reach the caller.
        QTest::newRow("unbound inside arithmetic") << "(Later.i + 1) * 2" << UDS_S_NOTHING << "";
        // Parameters: exactly one value.
        QTest::newRow("parameter") << "@one == 1" << 0 << "true";
        QTest::newRow("parameter not bound") << "@missing == 1" << UDS_E_PARAM_NOT_FOUND << "";
        QTest::newRow("parameter without value") << "@none == 1" << UDS_E_PARAM_TYPE2 << "";
        // No value and two values have separate codes, UDS_E_PARAM_TYPE2 and UDS_E_PARAM_TYPE.
        QTest::newRow("parameter with two values") << "@two == 1" << UDS_E_PARAM_TYPE << "";
        // No short-circuit: the right operand is evaluated even when the
        // left one decides, and its failure is the result.
        QTest::newRow("false && failing") << "0 && @missing" << UDS_E_PARAM_NOT_FOUND << "";
        QTest::newRow("true || failing") << "1 || nope" << UDS_E_NO_FIELD_NAME << "";
        // Division binds tighter than "||", so the right operand is 1 / 0.
        QTest::newRow("true || divide by zero") << "1 || 1 / 0" << UDS_E_DIVIDE_BY_ZERO << "";
        // Both sides fail with different codes, and the left one is reported.
        QTest::newRow("first error wins") << "nope || @missing" << UDS_E_NO_FIELD_NAME << "";
    }
    // Sets up what the rows rely on: the record under test and Rel are bound, Gone is absent, and
    // Later is left out on purpose so that it stays unbound. In the same way @missing is never
    // set.
    void evaluate()
    {
        QFETCH(QString, statement);
        QFETCH(int, code);
        QFETCH(QString, value);
        zepCUDSObjectPtr<FakeContext> ctx = new FakeContext;
        ctx->bindStandard(u"");
        ctx->bindStandard(u"Rel");
        ctx->absent[u"Gone"] = true;
        zepCUDSObjectPtr<zepCOQLParameter> one = zepCOQLParameter::Create(), none = zepCOQLParameter::Create(),
                                           two = zepCOQLParameter::Create();
        one->Add(Value(1));
        two->Add(Value(1));
        two->Add(Value(2));
        ctx->params->Set(zepstring_t(u"one"), one);
        ctx->params->Set(zepstring_t(u"none"), none);
        ctx->params->Set(zepstring_t(u"two"), two);

        Statement s = parse(statement);
        QVERIFY(s.tree());
        Value v;
        QCOMPARE(s.tree()->Evaluate(v, ctx), code);
        if (code == 0)
            QCOMPARE(oqltest::valueText(v), value);
    }

    // Changes a field between evaluations and watches both the result and the lookup count, which
    // together show whether the tree asked the context again.
    void cachesUntilCleared()
    {
        zepCUDSObjectPtr<FakeContext> ctx = new FakeContext;
        ctx->bindStandard(u"");
        zepCUDSObjectPtr<zepCOQLParameter> p = zepCOQLParameter::Create();
        p->Add(Value(5));
        ctx->params->Set(zepstring_t(u"p"), p);
        // i and @p are both 5, so each side is true at first.
        Statement s = parse("i == @p && i == @p");
        Value v;
        QCOMPARE(s.tree()->Evaluate(v, ctx), 0);
        QVERIFY(bool(v));
        // The same parameter is looked up at each use.
        QCOMPARE(ctx->parameterLookups, 2);

        // New bindings do not change a cached tree...
        ctx->records[u""][u"i"] = 6;
        QCOMPARE(s.tree()->Evaluate(v, ctx), 0);
        QVERIFY(bool(v));
        QCOMPARE(ctx->parameterLookups, 2);
        // ...until its caches are cleared.
        s.tree()->ClearCache();
        QCOMPARE(s.tree()->Evaluate(v, ctx), 0);
        // Now 6 == 5 is false on both sides.
        QVERIFY(!bool(v));
        // 2 + 2: the right side is looked up again although the left is already false, because
        // there is no short-circuit.
        QCOMPARE(ctx->parameterLookups, 4);
    }

    void unboundFieldIsNotCached()
    {
        zepCUDSObjectPtr<FakeContext> ctx = new FakeContext;
        ctx->bindStandard(u"");
        Statement s = parse("i == 5 && Rel.i == 7");
        Value v;
        QCOMPARE(s.tree()->Evaluate(v, ctx), UDS_S_NOTHING);
        // The query binds the related record and evaluates again without
        // clearing: the field now answers.
        ctx->bindStandard(u"Rel");
        // bindStandard has set Rel.i to 5; 7 makes the statement true, so the result can only come
        // from the new binding.
        ctx->records[u"Rel"][u"i"] = 7;
        // Code 0 shows that neither the field nor the operators above it kept the earlier
        // UDS_S_NOTHING.
        QCOMPARE(s.tree()->Evaluate(v, ctx), 0);
        QVERIFY(bool(v));
    }

    // 5 + 'abc' fails in the operator after both operands have evaluated, so the root has nothing
    // to cache while its operands do.
    void failureLeavesCacheEmpty()
    {
        zepCUDSObjectPtr<FakeContext> ctx = new FakeContext;
        ctx->bindStandard(u"");
        Statement s = parse("i + s");
        Value v;
        QCOMPARE(s.tree()->Evaluate(v, ctx), UDS_E_BINARY_OP);
        QVERIFY(!s.tree()->Root()->GetCached(v));
        // The operand that did evaluate keeps its value.
        QVERIFY(s.tree()->Root()->OperandAt(0)->GetCached(v));
    }

    // The flag is the answer expected after evaluation, with i = 5 and j = 7.
    void mayMatch_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("afterEvaluation");
        // j == 1 is false, and a false side settles an "&&".
        QTest::newRow("and with a false side") << "i == 5 && j == 1" << false;
        QTest::newRow("and, both true") << "i == 5 && j == 7" << true;
        QTest::newRow("or with a false side") << "i == 1 || j == 7" << true;
        // The comparison is false, yet the answer stays true: a false root value alone does not
        // rule out a match.
        QTest::newRow("comparison") << "i == 1" << true;
    }
    // Asks MayMatch before evaluation, after it and after ClearCache. With nothing cached the
    // answer must be true, so only cached values can turn it to false.
    void mayMatch()
    {
        QFETCH(QString, statement);
        QFETCH(bool, afterEvaluation);
        zepCUDSObjectPtr<FakeContext> ctx = new FakeContext;
        ctx->bindStandard(u"");
        Statement s = parse(statement);
        QVERIFY(s.tree()->MayMatch());
        Value v;
        QCOMPARE(s.tree()->Evaluate(v, ctx), 0);
        QCOMPARE(s.tree()->MayMatch(), afterEvaluation);
        s.tree()->ClearCache();
        QVERIFY(s.tree()->MayMatch());

        // A tree without a root can match nothing, and evaluating it is an error and not a null
        // result.
        zepCOQLTree empty(nullptr);
        QVERIFY(!empty.MayMatch());
        QCOMPARE(empty.Evaluate(v, ctx), UDS_E_CATASTROPHIC);
    }

    // Builds operator nodes by hand with too few operands: a binary one with none and then with
    // one, and a unary one with none. Evaluate has to report each with a code instead of reaching
    // for the operand.
    void missingChildIsInternalError()
    {
        zepCUDSObjectPtr<FakeContext> ctx = new FakeContext;
        Value v;
        zepCUDSObjectPtr<zepBCOQLNode> bin = new zepCOQLBinaryOpNode<zepCOQLAdd>;
        QCOMPARE(bin->Evaluate(v, ctx), UDS_E_INTERNAL);
        bin->AddChild(zepCUDSObjectPtr<zepBCOQLNode>(new zepCOQLValueNode(Value(1))));
        QCOMPARE(bin->Evaluate(v, ctx), UDS_E_INTERNAL);
        bin->ClearTree();
        zepCUDSObjectPtr<zepBCOQLNode> un = new zepCOQLUnaryOpNode<zepCOQLMinus>;
        QCOMPARE(un->Evaluate(v, ctx), UDS_E_INTERNAL);
    }
};
ZW_TEST(TestOQLEvaluate)

#include "tst_oqlEvaluate.moc"
