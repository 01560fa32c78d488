// The thirteen binary and three unary OQL operators. Each is a small
// function object: the OQL spelling, the code and the rule for absent
// (null) operands; the arithmetic, comparison and logic are the variant's.
#pragma once

#include "zepBCBinaryPred.h"

typedef zepCStdVariantT<zepCEdbVarData> zepCOQLVariant;

// Comparisons: "<" ">" "<=" ">=" "==" "!=". Null operands decide by the
// table of the class; otherwise an incomparable pair fails.
class zepCOQLLe final : public zepBCBinaryPred<1>
{
public:
    bool Apply(const zepCOQLVariant &l, const zepCOQLVariant &r, zepCOQLVariant &out) const override;
};
class zepCOQLLeq final : public zepBCBinaryPred<2>
{
public:
    bool Apply(const zepCOQLVariant &l, const zepCOQLVariant &r, zepCOQLVariant &out) const override;
};
class zepCOQLGe final : public zepBCBinaryPred<4>
{
public:
    bool Apply(const zepCOQLVariant &l, const zepCOQLVariant &r, zepCOQLVariant &out) const override;
};
class zepCOQLGeq final : public zepBCBinaryPred<8>
{
public:
    bool Apply(const zepCOQLVariant &l, const zepCOQLVariant &r, zepCOQLVariant &out) const override;
};
class zepCOQLEq final : public zepBCBinaryPred<16>
{
public:
    bool Apply(const zepCOQLVariant &l, const zepCOQLVariant &r, zepCOQLVariant &out) const override;
};
class zepCOQLNeq final : public zepBCBinaryPred<4096>
{
public:
    bool Apply(const zepCOQLVariant &l, const zepCOQLVariant &r, zepCOQLVariant &out) const override;
};
// "LIKE ": the variant's pattern match; never fails.
class zepCOQLLike final : public zepBCBinaryPred<32>
{
public:
    bool Apply(const zepCOQLVariant &l, const zepCOQLVariant &r, zepCOQLVariant &out) const override;
};
// "&&" and "||": the variant's logical and / or (no short-circuit).
class zepCOQLAnd final : public zepBCBinaryPred<64>
{
public:
    bool Apply(const zepCOQLVariant &l, const zepCOQLVariant &r, zepCOQLVariant &out) const override;
};
class zepCOQLOr final : public zepBCBinaryPred<128>
{
public:
    bool Apply(const zepCOQLVariant &l, const zepCOQLVariant &r, zepCOQLVariant &out) const override;
};
// "*" "/" "+" "-": the variant's arithmetic.
class zepCOQLMul final : public zepBCBinaryPred<256>
{
public:
    bool Apply(const zepCOQLVariant &l, const zepCOQLVariant &r, zepCOQLVariant &out) const override;
};
class zepCOQLDiv final : public zepBCBinaryPred<512>
{
public:
    bool Apply(const zepCOQLVariant &l, const zepCOQLVariant &r, zepCOQLVariant &out) const override;
};
class zepCOQLAdd final : public zepBCBinaryPred<1024>
{
public:
    bool Apply(const zepCOQLVariant &l, const zepCOQLVariant &r, zepCOQLVariant &out) const override;
};
class zepCOQLSub final : public zepBCBinaryPred<2048>
{
public:
    bool Apply(const zepCOQLVariant &l, const zepCOQLVariant &r, zepCOQLVariant &out) const override;
};

// Unary "-", "+" and "!". A null operand stays null for "-" and "!".
class zepCOQLMinus
{
public:
    static int GetOpCode() { return 1; }
    bool Apply(const zepCOQLVariant &operand, zepCOQLVariant &out) const;
};
class zepCOQLPlus
{
public:
    static int GetOpCode() { return 2; }
    bool Apply(const zepCOQLVariant &operand, zepCOQLVariant &out) const;
};
class zepCOQLNot
{
public:
    static int GetOpCode() { return 3; }
    bool Apply(const zepCOQLVariant &operand, zepCOQLVariant &out) const;
};
