// OQL statements into expression and entity trees. Every step takes the
// current position by reference and leaves it where it stopped, which is
// where a syntax error is reported.
#include "zepCOQLParser.h"

#include "zepCOQLBinaryOpNode.h"
#include "zepCOQLLiteralNode.h"
#include "zepCOQLParameterNode.h"
#include "zepCOQLUnaryOpNode.h"
#include "zepCOQLValueNode.h"

#include <string>

namespace {
// A node under construction: when the step fails, the links of its subtree
// (reference cycles) are cut before it is released.
class PartialTree
{
public:
    ~PartialTree()
    {
        if (m_node)
            m_node->ClearTree();
    }
    zepCUDSObjectPtr<zepBCOQLNode> &Ptr() { return m_node; }
    zepBCOQLNode *Get() const { return m_node; }
    // Hands the reference to the caller and leaves m_node null, so the destructor then has nothing
    // to cut.
    zepBCOQLNode *Detach() { return m_node.Detach(); }
    void Set(zepBCOQLNode *node) { m_node = node; }

private:
    zepCUDSObjectPtr<zepBCOQLNode> m_node;
};

struct OperatorSpelling
{
    const char16_t *text;
    zepBCOQLNode *(*make)();
};

// Gives the operator types function addresses of one signature, so a single constant table can
// create nodes of unrelated template types.
template <class Op>
zepBCOQLNode *makeBinary()
{
    return new zepCOQLBinaryOpNode<Op>;
}

// Tried in this order; the first spelling whose characters all match wins.
const OperatorSpelling kOperators[] = {
    {u"*", makeBinary<zepCOQLMul>},  {u"/", makeBinary<zepCOQLDiv>},   {u"+", makeBinary<zepCOQLAdd>},
    {u"-", makeBinary<zepCOQLSub>},  {u">=", makeBinary<zepCOQLGeq>},  {u">", makeBinary<zepCOQLGe>},
    {u"<=", makeBinary<zepCOQLLeq>}, {u"<", makeBinary<zepCOQLLe>},    {u"==", makeBinary<zepCOQLEq>},
    {u"&&", makeBinary<zepCOQLAnd>}, {u"||", makeBinary<zepCOQLOr>},   {u"!=", makeBinary<zepCOQLNeq>},
    {u"LIKE ", makeBinary<zepCOQLLike>},
};

// Case-sensitive. Text that ends early mismatches at its NUL, so nothing beyond the terminator is
// read.
bool startsWith(const char16_t *pos, const char16_t *token)
{
    for (; *token; ++token, ++pos) {
        if (*pos != *token)
            return false;
    }
    return true;
}

int length(const char16_t *token)
{
    int n = 0;
    while (token[n])
        ++n;
    return n;
}
} // namespace

// Walks the masks 192, 4127, 32, 3072, 768 and then 0, which tells ParseLevel that its operands
// are primaries. "&&" and "||" share mask 192, so "a || b && c" groups as (a || b) && c.
int zepCOQLParser::NextLevel(int mask)
{
    if (mask & kLogicalMask)
        return kCompareMask;
    if (mask & (1 | 2 | 4 | 8 | 4096))
        return kLikeMask;
    if (mask & kLikeMask)
        return kAddMask;
    if (mask & kAddMask)
        return kMulMask;
    return 0;
}

void zepCOQLParser::SkipBlanks(Pos &pos)
{
    while (IsSpace(*pos))
        ++pos;
}

bool zepCOQLParser::Parse(const char16_t *text, zepCOQLParseResult **result)
{
    static const char16_t kEmpty[] = u"";
    if (!text)
        text = kEmpty;
    zepCUDSObjectPtr<zepCEntityTree> entities = new zepCEntityTree;
    zepCUDSObjectPtr<zepCOQLParseResult> res = new zepCOQLParseResult;

    Pos pos = text;
    Budget budget;
    zepCUDSObjectPtr<zepBCOQLNode> root;
    const bool ok = ParseLevel(pos, entities, &root, kLogicalMask, budget);
    // Leftover text after a complete expression is an error too: "a )" stops at offset 2. root is
    // set in that case, and its cycles must be cut here because no PartialTree guards it any more.
    if (!ok || *pos != 0) {
        if (root)
            root->ClearTree();
        res->error = new zepCOQLParseError(zepstring_t(pos), int(pos - text));
        *result = res.Detach();
        return false;
    }
    res->tree = new zepCOQLTree(root);
    res->entities = entities;
    *result = res.Detach();
    return true;
}

// Reads operands from the next tighter level and folds them to the left. For "a - b - c" acc is a,
// then the first "-" over a and b, then the second "-" over that node and c. On failure acc cuts
// whatever was built.
bool zepCOQLParser::ParseLevel(Pos &pos, zepCEntityTree *entities, zepBCOQLNode **out, int mask, Budget &budget)
{
    const int next = NextLevel(mask);
    PartialTree acc;
    zepBCOQLNode *waiting = nullptr; // operator still lacking its right operand
    for (;;) {
        zepCUDSObjectPtr<zepBCOQLNode> operand;
        const bool ok = next ? ParseLevel(pos, entities, &operand, next, budget)
                             : ParsePrimary(pos, entities, &operand, budget);
        if (!ok)
            return false;
        // waiting is the node acc holds at this moment, so the raw pointer stays valid while the
        // right operand is parsed.
        if (waiting)
            waiting->AddChild(operand);
        else
            acc.Set(operand);

        const Pos before = pos;
        zepCUDSObjectPtr<zepBCOQLNode> op;
        if (!ParseOperator(pos, &op))
            break; // the blanks skipped by ParseOperator stay consumed
        // In "a + b == c" the "*" level reads the "+", finds it outside mask 768 and steps back,
        // and the "+" level then reads it again.
        if (!(static_cast<zepBCOQLOpNode *>(static_cast<zepBCOQLNode *>(op))->GetOpCode() & mask)) {
            pos = before; // the operator belongs to a looser level
            break;
        }
        // Charged after the mask test, so an operator that several levels read and put back counts
        // as one node.
        if (!budget.Spend())
            return false;
        // The left operand has to become child 0 before acc lets go of it; the right one follows
        // as child 1 in the next round.
        op->AddChild(acc.Get());
        acc.Set(op);
        waiting = op;
    }
    *out = acc.Detach();
    return true;
}

// Takes one sign at most, so "--a" is a syntax error while "-(-a)" parses. False means either no
// operator or a spent budget; ParsePrimary tells them apart by the node count.
bool zepCOQLParser::ParseUnaryOperator(Pos &pos, zepBCOQLNode **out, Budget &budget)
{
    SkipBlanks(pos);
    zepBCOQLNode *node = nullptr;
    switch (*pos) {
    case u'-':
        node = new zepCOQLUnaryOpNode<zepCOQLMinus>;
        break;
    case u'+':
        node = new zepCOQLUnaryOpNode<zepCOQLPlus>;
        break;
    case u'!':
        node = new zepCOQLUnaryOpNode<zepCOQLNot>;
        break;
    default:
        return false;
    }
    ++pos;
    zepCUDSObjectPtr<zepBCOQLNode> held = node;
    if (!budget.Spend())
        return false;
    *out = held.Detach();
    return true;
}

bool zepCOQLParser::ParsePrimary(Pos &pos, zepCEntityTree *entities, zepBCOQLNode **out, Budget &budget)
{
    zepCUDSObjectPtr<zepBCOQLNode> unary;
    ParseUnaryOperator(pos, &unary, budget);
    if (budget.nodes > kMaxNodes)
        return false;

    PartialTree operand;
    // The alternatives differ in their first character. A name such as "east" is first declined by
    // ParseNumber, which accepts an "e" after digits but not at the start, and is then read as a
    // field path.
    bool ok = ParseString(pos, &operand.Ptr(), budget) || ParseNumber(pos, &operand.Ptr(), budget) ||
              ParseFieldPath(pos, entities, &operand.Ptr(), budget) || ParseParameter(pos, &operand.Ptr(), budget);
    // A spent budget also makes the steps above answer false, possibly with pos already moved, so
    // a parenthesis must not be tried then.
    if (!ok && budget.nodes <= kMaxNodes) {
        const Pos open = pos;
        if (MatchOpenParen(pos)) {
            // With 128 parentheses open the next one is refused. pos goes back and skips the
            // blanks, so the error points at the parenthesis itself.
            if (budget.nesting >= kMaxNesting) {
                pos = open;
                SkipBlanks(pos);
                return false;
            }
            ++budget.nesting;
            // Parentheses restart at the loosest level. The counter drops on success and failure
            // alike, so it measures depth and not the total number of parentheses.
            ok = ParseLevel(pos, entities, &operand.Ptr(), kLogicalMask, budget) && MatchCloseParen(pos);
            --budget.nesting;
        }
    }
    if (!ok)
        return false;
    // The sign binds tighter than the binary operators: "-a * b" is (-a) * b and "!a == b" is (!a)
    // == b.
    if (unary) {
        unary->AddChild(operand.Get());
        operand.Set(unary);
    }
    *out = operand.Detach();
    return true;
}

bool zepCOQLParser::ParseOperator(Pos &pos, zepBCOQLNode **out)
{
    SkipBlanks(pos);
    // Longer spellings must stand before their prefixes: with ">" first, "a >= 1" would leave "=
    // 1" as an unreadable operand. "LIKE " needs its blank, so a tab after the word does not
    // match.
    for (const OperatorSpelling &op : kOperators) {
        if (startsWith(pos, op.text)) {
            pos += length(op.text);
            *out = zepCUDSObjectPtr<zepBCOQLNode>(op.make()).Detach();
            return true;
        }
    }
    return false;
}

// On a mismatch the skipped blanks stay consumed; ParsePrimary saves the position beforehand for
// its nesting error.
bool zepCOQLParser::MatchToken(Pos &pos, const char16_t *token)
{
    SkipBlanks(pos);
    if (!startsWith(pos, token))
        return false;
    pos += length(token);
    return true;
}

bool zepCOQLParser::ParseString(Pos &pos, zepBCOQLNode **out, Budget &budget)
{
    SkipBlanks(pos);
    const char16_t quote = *pos;
    if (quote != u'\'' && quote != u'"')
        return false;
    const Pos open = pos;
    Pos p = pos + 1;
    // There is no escape character. A string can hold the other kind of quote but not its own.
    while (*p && *p != quote)
        ++p;
    // For an unterminated string pos stays at the opening quote.
    if (!*p) {
        pos = open;
        return false;
    }
    const std::u16string text(open + 1, p);
    pos = p + 1;
    if (!budget.Spend())
        return false;
    *out = zepCUDSObjectPtr<zepBCOQLNode>(new zepCOQLValueNode(zepBCOQLNode::Value(text.c_str()))).Detach();
    return true;
}

// A small state machine: 0 nothing read, 1 digits, 2 after "e", 3 after a dot, 4 after the
// exponent's sign, 5 first exponent digit. "12.5" runs through 1, 1, 3, 1. A leading sign is
// declined, because ParsePrimary turns it into a unary node.
bool zepCOQLParser::ParseNumber(Pos &pos, zepBCOQLNode **out, Budget &budget)
{
    SkipBlanks(pos);
    const Pos start = pos;
    int state = 0;
    bool real = false;
    for (;; ++pos) {
        const char16_t c = *pos;
        if (IsDigit(c)) {
            state = (state == 2 || state == 4) ? 5 : 1;
        } else if (c == u'.') {
            if (state != 1) {
                pos = start;
                return false;
            }
            state = 3;
            real = true;
        } else if (c == u'e' || c == u'E') {
            if (state != 1 && state != 3) {
                pos = start;
                return false;
            }
            state = 2;
            real = true;
        } else if (IsSign(c)) {
            // In "1-2" the number ends at "1" and the "-" is left for ParseOperator.
            if (state == 1)
                break; // the sign is an operator
            if (state != 2) {
                pos = start;
                return false;
            }
            state = 4;
        } else {
            if (state == 0)
                return false;
            break;
        }
    }
    const std::u16string text(start, pos);
    zepBCOQLNode::Value value;
    // A dot or an exponent selects type code 4, plain digits code 9.
    if (!zepBCOQLNode::Value(text.c_str()).ChangeType(real ? 4 : 9, &value))
        return false;
    if (!budget.Spend())
        return false;
    *out = zepCUDSObjectPtr<zepBCOQLNode>(new zepCOQLValueNode(value)).Detach();
    return true;
}

bool zepCOQLParser::ParseFieldPath(Pos &pos, zepCEntityTree *entities, zepBCOQLNode **out, Budget &budget)
{
    SkipBlanks(pos);
    const Pos start = pos;
    bool expectLetter = true;
    bool afterDot = false;
    int relations = 0;
    for (;;) {
        const char16_t c = *pos;
        if (expectLetter) {
            if (!IsAlpha(c)) {
                // For "a." pos returns to the dot and the path is just "a"; the dot then stops the
                // parse as a syntax error.
                if (afterDot) {
                    // A dot that no letter follows is not part of the path.
                    --pos;
                    --relations;
                }
                break;
            }
            expectLetter = afterDot = false;
        } else if (IsDot(c)) {
            expectLetter = afterDot = true;
            ++relations;
        } else if (!IsIdentChar(c)) {
            break;
        }
        ++pos;
    }
    if (pos == start)
        return false;
    // Both limits are checked before AddPath, so a refused path leaves nothing in the entity tree.
    if (relations > kMaxPathRelations) {
        pos = start;
        return false;
    }
    if (!budget.Spend())
        return false;
    zepCUDSObjectPtr<zepCEntityNodeT<zepstring_t>> entity;
    zepstring_t fieldName;
    entities->AddPath(zepstring_t(std::u16string(start, pos).c_str()), &entity, fieldName);
    *out = zepCUDSObjectPtr<zepBCOQLNode>(new zepCOQLLiteralNode(entity, fieldName)).Detach();
    return true;
}

bool zepCOQLParser::ParseParameter(Pos &pos, zepBCOQLNode **out, Budget &budget)
{
    SkipBlanks(pos);
    const Pos at = pos;
    if (*pos != u'@')
        return false;
    Pos p = pos + 1;
    // The name takes letters and digits but no underscore, and is stored without its "@".
    while (IsAlpha(*p) || IsDigit(*p))
        ++p;
    if (p == pos + 1) {
        pos = at;
        return false;
    }
    if (!budget.Spend())
        return false;
    pos = p;
    *out = zepCUDSObjectPtr<zepBCOQLNode>(new zepCOQLParameterNode(zepstring_t(std::u16string(at + 1, p).c_str())))
               .Detach();
    return true;
}
