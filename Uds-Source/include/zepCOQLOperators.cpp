// OQL's use of the variant's comparison, pattern match, logic and
// arithmetic, with the null rules of each operator.
#include "zepCOQLOperators.h"

namespace {
// Compare answers.
const int kLess = 1;
// The answers are separate bits, so a mask can accept several: kLess | kEqual is 5.
const int kGreater = 2;
const int kEqual = 4;

// The comparison of two non-null operands into a bool; false when the
// pair is not comparable.
bool compareInto(const zepCOQLVariant &l, const zepCOQLVariant &r, int acceptMask, zepCOQLVariant &out)
{
    // Compare answers 0 for an incomparable pair, and out is then left untouched. With mask 5, an
    // answer of 4 gives true and an answer of 2 gives false.
    const int c = l.Compare(r);
    if (c == 0)
        return false;
    out = bool((c & acceptMask) != 0);
    return true;
}

// Null rules shared by "<=", ">=" and "==": both null true, one null false.
bool nullEqualRule(const zepCOQLVariant &l, const zepCOQLVariant &r, zepCOQLVariant &out)
{
    if (l.IsNull() || r.IsNull()) {
        out = bool(l.IsNull() && r.IsNull());
        return true;
    }
    return false;
}

bool arith(char op, const zepCOQLVariant &l, const zepCOQLVariant &r, zepCOQLVariant &out)
{
    // ApplyBinary works in place on its left operand, so l is copied first. As this overwrites out
    // before r is read, out must not be the same object as r.
    out = l;
    return out.ApplyBinary(op, r);
}

bool logical(char op, const zepCOQLVariant &l, const zepCOQLVariant &r, zepCOQLVariant &out)
{
    // The local keeps out unchanged when ApplyLogical refuses the operands.
    bool result = false;
    if (!l.ApplyLogical(op, &result, r))
        return false;
    out = result;
    return true;
}
} // namespace

// Strictly less: equal operands give false. A null on either side gives false and still counts as
// success.
bool zepCOQLLe::Apply(const zepCOQLVariant &l, const zepCOQLVariant &r, zepCOQLVariant &out) const
{
    if (l.IsNull() || r.IsNull()) {
        out = false;
        return true;
    }
    return compareInto(l, r, kLess, out);
}

// Strictly greater, with the same null rule as zepCOQLLe.
bool zepCOQLGe::Apply(const zepCOQLVariant &l, const zepCOQLVariant &r, zepCOQLVariant &out) const
{
    if (l.IsNull() || r.IsNull()) {
        out = false;
        return true;
    }
    return compareInto(l, r, kGreater, out);
}

// Two nulls give true here, while zepCOQLLe gives false for them.
bool zepCOQLLeq::Apply(const zepCOQLVariant &l, const zepCOQLVariant &r, zepCOQLVariant &out) const
{
    if (nullEqualRule(l, r, out))
        return true;
    return compareInto(l, r, kLess | kEqual, out);
}

bool zepCOQLGeq::Apply(const zepCOQLVariant &l, const zepCOQLVariant &r, zepCOQLVariant &out) const
{
    if (nullEqualRule(l, r, out))
        return true;
    return compareInto(l, r, kGreater | kEqual, out);
}

bool zepCOQLEq::Apply(const zepCOQLVariant &l, const zepCOQLVariant &r, zepCOQLVariant &out) const
{
    if (nullEqualRule(l, r, out))
        return true;
    return compareInto(l, r, kEqual, out);
}

// Mirrors zepCOQLEq for nulls: true when exactly one side is null. Otherwise mask 3 accepts less
// or greater, and an incomparable pair fails instead of counting as unequal.
bool zepCOQLNeq::Apply(const zepCOQLVariant &l, const zepCOQLVariant &r, zepCOQLVariant &out) const
{
    if (l.IsNull() || r.IsNull()) {
        out = bool(l.IsNull() != r.IsNull());
        return true;
    }
    return compareInto(l, r, kLess | kGreater, out);
}

// Nulls get no rule of their own here; they go to the variant's Like as they are.
bool zepCOQLLike::Apply(const zepCOQLVariant &l, const zepCOQLVariant &r, zepCOQLVariant &out) const
{
    out = l.Like(r);
    return true;
}

bool zepCOQLAnd::Apply(const zepCOQLVariant &l, const zepCOQLVariant &r, zepCOQLVariant &out) const
{
    return logical('&', l, r, out);
}

bool zepCOQLOr::Apply(const zepCOQLVariant &l, const zepCOQLVariant &r, zepCOQLVariant &out) const
{
    return logical('|', l, r, out);
}

bool zepCOQLMul::Apply(const zepCOQLVariant &l, const zepCOQLVariant &r, zepCOQLVariant &out) const
{
    return arith('*', l, r, out);
}

// The binary operator node returns UDS_E_DIVIDE_BY_ZERO for a right operand equal to 0 before it
// calls this.
bool zepCOQLDiv::Apply(const zepCOQLVariant &l, const zepCOQLVariant &r, zepCOQLVariant &out) const
{
    return arith('/', l, r, out);
}

bool zepCOQLAdd::Apply(const zepCOQLVariant &l, const zepCOQLVariant &r, zepCOQLVariant &out) const
{
    return arith('+', l, r, out);
}

bool zepCOQLSub::Apply(const zepCOQLVariant &l, const zepCOQLVariant &r, zepCOQLVariant &out) const
{
    return arith('-', l, r, out);
}

// The operand passes through unchanged whatever its type, null included.
bool zepCOQLPlus::Apply(const zepCOQLVariant &operand, zepCOQLVariant &out) const
{
    out = operand;
    return true;
}

bool zepCOQLMinus::Apply(const zepCOQLVariant &operand, zepCOQLVariant &out) const
{
    out = operand;
    // The null test comes first so that ApplyUnary never sees a null; the null copy is the result.
    return out.IsNull() || out.ApplyUnary('-');
}

// A null operand gives null, not true, and reports success.
bool zepCOQLNot::Apply(const zepCOQLVariant &operand, zepCOQLVariant &out) const
{
    out = operand;
    return out.IsNull() || out.ApplyUnary('!');
}
