// The OQL grammar: trees of valid statements, positions of syntax errors,
// the entity tree, and the bounds that keep hostile statements from
// exhausting the stack.
#include "zwtest.h"

#include "oqlTreeDump.h"
#include "zepCOQLParser.h"

#include <string>

using oqltest::dump;

namespace {
using oqltest::u16;

// Keeps Parse's return value next to the result, because the tests check both: a good parse has a
// tree and no error, a failed one an error and neither tree nor entities.
struct Parsed
{
    bool ok = false;
    zepCUDSObjectPtr<zepCOQLParseResult> result;
};

// Each call uses a new parser that is released on return; the result lives on without it.
Parsed parse(const std::u16string &text)
{
    Parsed p;
    zepCUDSObjectPtr<zepCOQLParser> parser = new zepCOQLParser;
    p.ok = parser->Parse(text.c_str(), &p.result);
    return p;
}
} // namespace

// Valid statements are compared as the prefix text of dump(), failures by the position of the
// error. The later tests look at the entity tree directly and try the parser's limits from both
// sides.
class TestOQLParser : public QObject
{
    Q_OBJECT
private slots:
    void trees_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("tree");
        // One left-associative level for "&&" and "||".
        QTest::newRow("or then and") << "a || b && c" << "(&& (|| a b) c)";
        // This row would look the same if "&&" bound tighter; the row above and the chain below
        // are the ones that show the shared level.
        QTest::newRow("and then or") << "a && b || c" << "(|| (&& a b) c)";
        // With the usual precedence this would be "(|| (&& a b) (&& c d))".
        QTest::newRow("logical chain") << "a&&b||c&&d" << "(&& (|| (&& a b) c) d)";
        // The six comparisons share a level.
        QTest::newRow("comparisons chain") << "a < b == c" << "(== (< a b) c)";
        QTest::newRow("comparison spellings")
            << "a>=1 && a<=5 && a!=3 && a>0 && a<9" << "(&& (&& (&& (&& (>= a i:1) (<= a i:5)) (!= a i:3)) (> a i:0)) (< a i:9))";
        // LIKE between comparisons and arithmetic.
        QTest::newRow("like under comparison") << "x LIKE 'a%' == 1" << "(== (LIKE x 'a%') i:1)";
        QTest::newRow("arithmetic under like") << "a + b LIKE c" << "(LIKE (+ a b) c)";
        QTest::newRow("product binds tighter") << "1 + 2 * 3" << "(+ i:1 (* i:2 i:3))";
        // Grouping matters for the value: (1 - 2) - 3 is -4, while 1 - (2 - 3) would be 2.
        QTest::newRow("subtraction is left-assoc") << "1 - 2 - 3" << "(- (- i:1 i:2) i:3)";
        QTest::newRow("division then product") << "8 / 4 * 2" << "(* (/ i:8 i:4) i:2)";
        QTest::newRow("parentheses") << "(a || b) && (c || d)" << "(&& (|| a b) (|| c d))";
        // Parentheses only steer the grouping and leave no node of their own.
        QTest::newRow("parentheses around all") << " ( ( x ) ) " << "x";
        // Unary operators: one, in front of a primary.
        QTest::newRow("binary minus then unary") << "x - -5" << "(- x (neg i:5))";
        // "--" is not a token: the first minus is binary, the second is the sign of 5.
        QTest::newRow("no blanks") << "x--5" << "(- x (neg i:5))";
        // The constant is 5 under a "neg" node; there are no negative literals.
        QTest::newRow("negative number is unary") << "-5" << "(neg i:5)";
        QTest::newRow("not over parentheses") << "!(a == 1)" << "(not (== a i:1))";
        QTest::newRow("unary plus") << "+a * 2" << "(* (pos a) i:2)";
        // A minus directly after a digit ends the number, unlike the one after the E in "1E-2".
        QTest::newRow("sign ends a number") << "2-3" << "(- i:2 i:3)";
        // Literals.
        QTest::newRow("int") << "42" << "i:42";
        QTest::newRow("double") << "1.5" << "d:1.5";
        QTest::newRow("trailing dot is a double") << "2." << "d:2";
        QTest::newRow("exponent") << "1E3" << "d:1000";
        QTest::newRow("negative exponent") << "1E-2 * 2" << "(* d:0.01 i:2)";
        QTest::newRow("double quotes inside") << "'say \"hi\"'" << "'say \"hi\"'";
        // The dump puts every text in single quotes and escapes nothing, whichever quotes the
        // statement used.
        QTest::newRow("single quote inside") << "\"it's\"" << "'it's'";
        QTest::newRow("empty string") << "''" << "''";
        // Fields and parameters.
        QTest::newRow("relation path") << "Rel.Sub.Name == @p1" << "(== Rel.Sub.Name @p1)";
        QTest::newRow("digits-only parameter") << "@123" << "@123";
        // A relation named like its parent is not entered again, so both names lead to one entity
        // node.
        QTest::newRow("relation repeating its parent") << "a.a.x" << "a.x";
        QTest::newRow("identifier characters") << "Field_2 == x9" << "(== Field_2 x9)";
        // The keyword is LIKE in capitals only; any other spelling is an ordinary name.
        QTest::newRow("lower-case like is a field") << "like" << "like";
        QTest::newRow("OID") << "OID == 5" << "(== OID i:5)";
        // Blanks are spaces and tabs, also after the last token.
        QTest::newRow("trailing blanks") << "x   " << "x";
        QTest::newRow("tabs") << "\tx\t==\t1\t" << "(== x i:1)";
    }
    void trees()
    {
        QFETCH(QString, statement);
        QFETCH(QString, tree);
        Parsed p = parse(u16(statement));
        // The error is tested before its position is read, since a good parse carries no error
        // object.
        QVERIFY2(p.ok, p.result->error ? qPrintable(QString("fails at %1").arg(p.result->error->GetPosition())) : "");
        QVERIFY(!p.result->error);
        QCOMPARE(dump(p.result->tree->Root()), tree);
        QVERIFY(p.result->tree->Root()->CheckRefCounts(true));
    }

    // Positions count UTF-16 units from 0. Most errors point at the start of the token that does
    // not fit, or at the end of the text when something is still expected there.
    void errors_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("position");
        QTest::newRow("empty") << "" << 0;
        // The blanks are skipped first, so the error is at the end, 3.
        QTest::newRow("blanks only") << "   " << 3;
        QTest::newRow("single equals") << "a = 1" << 2;
        // "<" at 2 is accepted as the operator; ">" at 3 cannot start its right operand.
        QTest::newRow("less-greater") << "a <> b" << 3;
        // A line feed is not a blank, so it is refused where it stands.
        QTest::newRow("line feed") << "a\n== 1" << 1;
        QTest::newRow("carriage return at the end") << "a == 1\r" << 6;
        // "like" is read as a name, and a name cannot follow the field x.
        QTest::newRow("lower-case like") << "x like 'a'" << 2;
        // Without a blank after it LIKE is not taken as the operator, so the error is at the word
        // and not at the quote.
        QTest::newRow("quote right after LIKE") << "x LIKE'a'" << 2;
        QTest::newRow("two unary operators") << "--5" << 1;
        QTest::newRow("not not") << "!!x" << 1;
        // The error points at the opening quote, not at the end where the closing one is missing.
        QTest::newRow("unclosed string") << "'abc" << 0;
        QTest::newRow("unclosed string after operator") << "x == 'abc" << 5;
        QTest::newRow("number starting with a dot") << ".5" << 0;
        // The path may not end in a dot, and the error is at that last dot: a is 0, the first dot
        // 1, b 2, the second dot 3.
        QTest::newRow("path ending with a dot") << "a.b. == 1" << 3;
        QTest::newRow("parameter with underscore") << "@_x" << 0;
        QTest::newRow("bare at sign") << "x == @" << 5;
        QTest::newRow("unclosed parenthesis") << "(a == 1" << 7;
        QTest::newRow("extra closing parenthesis") << "a == 1)" << 6;
        // The blank after "&&" is skipped, so the missing operand is reported at 5, the length of
        // the text.
        QTest::newRow("operator without right operand") << "a && " << 5;
        // The lexer reads these as numbers, but the text conversion takes
        // only digits, ".", "-" and a capital E: the primary fails after
        // the text.
        QTest::newRow("lower-case exponent") << "1e3" << 3;
        // The number covers offsets 5 to 8, so the error just after it is at 9, the end of the
        // text.
        QTest::newRow("exponent with plus sign") << "x == 1E+2" << 9;
        // A sign right after an exponent digit is not in the number's
        // grammar: the whole number is refused.
        QTest::newRow("sign after exponent digits") << "1e5+2" << 0;
        QTest::newRow("second exponent") << "1e5e2" << 0;
    }
    void errors()
    {
        QFETCH(QString, statement);
        QFETCH(int, position);
        const std::u16string text = u16(statement);
        Parsed p = parse(text);
        QVERIFY(!p.ok);
        QVERIFY(!p.result->tree);
        QVERIFY(!p.result->entities);
        QVERIFY(p.result->error);
        QCOMPARE(p.result->error->GetPosition(), position);
        // A position equal to the length is allowed and gives an empty rest, as for "(a == 1" with
        // position 7. A larger one would make substr throw.
        const std::u16string rest = text.substr(size_t(position));
        QCOMPARE(oqltest::text(p.result->error->GetRest().c_str()), QString::fromStdU16String(rest));
    }

    // Parse still fills in a result for a null pointer, so callers can read the error without a
    // special case.
    void nullStatementFailsAtStart()
    {
        zepCUDSObjectPtr<zepCOQLParser> parser = new zepCOQLParser;
        zepCUDSObjectPtr<zepCOQLParseResult> result;
        QVERIFY(!parser->Parse(nullptr, &result));
        QCOMPARE(result->error->GetPosition(), 0);
    }

    // Four comparisons name the relations a (twice), b with c below it, and none. The entity tree
    // must hold each relation once, and the fields must point into it.
    void entityTreeSharesRelations()
    {
        Parsed p = parse(u"a.x == 1 && a.y == 2 && b.c.z == 3 && w == 4");
        QVERIFY(p.ok);
        zepCEntityTree *entities = p.result->entities;
        auto *root = entities->Root();
        QVERIFY(root->GetKey().IsNull());
        // Only a and b, in the order they first appear; w has no relation and adds no node.
        QCOMPARE(root->GetChildCount(), 2);
        auto *a = root->EntityChildAt(0);
        auto *b = root->EntityChildAt(1);
        QCOMPARE(oqltest::text(a->GetKey().c_str()), QString("a"));
        QCOMPARE(oqltest::text(b->GetKey().c_str()), QString("b"));
        QCOMPARE(a->GetChildCount(), 0);
        QCOMPARE(b->GetChildCount(), 1);
        QCOMPARE(oqltest::text(b->EntityChildAt(0)->GetKey().c_str()), QString("c"));

        // The two fields of relation a point at one entity node; w at the root.
        zepBCOQLNode *top = p.result->tree->Root();
        // Follows operand indexes down from the top node. The steps must end at a field, because
        // the cast does not check the kind.
        auto field = [&](std::initializer_list<int> steps) {
            zepBCOQLNode *n = top;
            for (int s : steps)
                n = n->OperandAt(s);
            return static_cast<zepCOQLLiteralNode *>(n);
        };
        // The three "&&" group from the left, so a.x is three steps down the left side and then
        // the left operand of its "==". w == 4 is the right operand of the top node.
        QCOMPARE(field({0, 0, 0, 0})->GetEntity(), a);
        QCOMPARE(field({0, 0, 1, 0})->GetEntity(), a);
        QCOMPARE(field({0, 1, 0})->GetEntity(), b->EntityChildAt(0));
        QCOMPARE(field({1, 0})->GetEntity(), root);

        // Not-direct search finds c below b; direct search from the root does not.
        zepCUDSObjectPtr<zepCEntityNodeT<zepstring_t>> found;
        QVERIFY(!entities->Find(root, zepstring_t(u"c"), &found, true));
        QVERIFY(entities->Find(root, zepstring_t(u"c"), &found, false));
        QCOMPARE(static_cast<zepCEntityNodeT<zepstring_t> *>(found), b->EntityChildAt(0));
    }

    void deepNestingIsASyntaxError_data()
    {
        QTest::addColumn<int>("depth");
        // The limit comes from the parser's own constant, so these rows follow it when it changes.
        QTest::newRow("at the limit") << zepCOQLParser::kMaxNesting;
        QTest::newRow("one past the limit") << zepCOQLParser::kMaxNesting + 1;
        QTest::newRow("a hundred thousand") << 100000;
    }
    void deepNestingIsASyntaxError()
    {
        QFETCH(int, depth);
        // With depth 2 the text is "((-1))".
        std::u16string text(size_t(depth), u'(');
        text += u"-1";
        text += std::u16string(size_t(depth), u')');
        Parsed p = parse(text);
        if (depth <= zepCOQLParser::kMaxNesting) {
            QVERIFY(p.ok);
            QCOMPARE(dump(p.result->tree->Root()), QString("(neg i:1)"));
        } else {
            QVERIFY(!p.ok);
            // The opening parentheses at 0 to kMaxNesting - 1 are accepted, so the first one too
            // many stands at offset kMaxNesting. The position is the same at depth 100000, which
            // shows that parsing stops there and goes no deeper.
            QCOMPARE(p.result->error->GetPosition(), zepCOQLParser::kMaxNesting);
        }
    }

    void longStatements()
    {
        // A long chain parses as long as its tree stays within the bound...
        std::u16string chain = u"x";
        // 1000 rounds give 1001 fields joined by 1000 operators.
        for (int i = 0; i < 1000; ++i)
            chain += u" + x";
        Parsed ok = parse(chain);
        QVERIFY(ok.ok);
        QVERIFY(ok.result->tree->Root()->CheckRefCounts(true));

        // ...and a longer one is refused, as are a million operators.
        for (int terms : {zepCOQLParser::kMaxNodes, 1000000}) {
            // `terms` constants need terms - 1 operators as well, so even the smaller count makes
            // more than kMaxNodes nodes: 4 terms would already make 7.
            std::u16string text = u"1";
            for (int i = 1; i < terms; ++i)
                text += u"*1";
            Parsed p = parse(text);
            QVERIFY(!p.ok);
            // Only the range is checked, so the parser is free in where it reports the excess.
            QVERIFY(p.result->error->GetPosition() <= int(text.size()));
        }

        // A long string constant is fine: it makes one node.
        std::u16string big = u"s == '" + std::u16string(1 << 20, u'x') + u"'";
        Parsed s = parse(big);
        QVERIFY(s.ok);
        zepBCOQLNode::Value v;
        // A constant has its value at hand without an Evaluate, so the text can be read straight
        // from the parsed tree.
        QVERIFY(s.result->tree->Root()->OperandAt(1)->GetCached(v));
        QCOMPARE(std::u16string(static_cast<const char16_t *>(v)).size(), size_t(1 << 20));
    }

    // The relations are counted as written: all are named r, and repeated names share a node, yet
    // one more than the limit is refused.
    void longPathsAreBounded()
    {
        std::u16string path;
        for (int i = 0; i < zepCOQLParser::kMaxPathRelations; ++i)
            path += u"r.";
        Parsed atLimit = parse(path + u"f");
        QVERIFY(atLimit.ok);
        Parsed beyond = parse(u"x == 1 && " + path + u"r.f == 1");
        QVERIFY(!beyond.ok);
        // "x == 1 && " is 10 characters long, so the error is at the start of the path and not at
        // the relation that is too many.
        QCOMPARE(beyond.result->error->GetPosition(), 10);
    }
};
ZW_TEST(TestOQLParser)

#include "tst_oqlParser.moc"
