// The OQL parser: a hand-written recursive-descent parser over UTF-16 text
// with five binary precedence levels, loosest first:
//   "&&" "||"  |  "<" "<=" ">" ">=" "==" "!="  |  "LIKE "  |  "+" "-"  |  "*" "/"
// every level left-associative, then primaries: an optional unary "-", "+"
// or "!" before a string, number, field path, @parameter or "(" expression ")".
// It has no tokenizer: each step skips blanks (space, tab) and reads its
// token at the current position.
//
// Nesting and size are bounded so that no statement can exhaust the stack
// of the parser or of the recursive evaluation: more than kMaxNesting open
// parentheses, more than kMaxNodes tree nodes or more than kMaxPathRelations
// relation names in one field path are syntax errors.
#pragma once

#include "zepCOQLParseResult.h"

class zepCOQLParser : public zepCUDSObject
{
public:
    static constexpr int kMaxNesting = 128;
    static constexpr int kMaxNodes = 4096;
    static constexpr int kMaxPathRelations = 32;

    // Parses a whole NUL-terminated statement (null counts as empty). Always
    // hands out a new result: true with the expression and entity trees,
    // false with the error position (UTF-16 units from the start) and the
    // rest of the text from there.
    bool Parse(const char16_t *text, zepCOQLParseResult **result);

    // Op-code masks of the binary levels.
    static constexpr int kLogicalMask = 192;
    static constexpr int kCompareMask = 4127;
    static constexpr int kLikeMask = 32;
    static constexpr int kAddMask = 3072;
    static constexpr int kMulMask = 768;

    static bool IsLogicalLevel(int mask) { return (mask & 192) != 0; }
    static int NextLevel(int mask);

    static bool IsSpace(char16_t c) { return c == u' ' || c == u'\t'; }
    static bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
    static bool IsAlpha(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
    static bool IsIdentChar(char16_t c) { return IsDigit(c) || IsAlpha(c) || c == u'_'; }
    static bool IsDot(char16_t c) { return c == u'.'; }
    static bool IsSign(char16_t c) { return c == u'+' || c == u'-'; }

private:
    typedef const char16_t *Pos;
    struct Budget
    {
        int nesting = 0;
        int nodes = 0;
        bool Spend() { return ++nodes <= kMaxNodes; }
    };

    bool ParseLevel(Pos &pos, zepCEntityTree *entities, zepBCOQLNode **out, int mask, Budget &budget);
    bool ParsePrimary(Pos &pos, zepCEntityTree *entities, zepBCOQLNode **out, Budget &budget);
    bool ParseUnaryOperator(Pos &pos, zepBCOQLNode **out, Budget &budget);
    bool ParseOperator(Pos &pos, zepBCOQLNode **out);
    bool ParseString(Pos &pos, zepBCOQLNode **out, Budget &budget);
    bool ParseNumber(Pos &pos, zepBCOQLNode **out, Budget &budget);
    bool ParseFieldPath(Pos &pos, zepCEntityTree *entities, zepBCOQLNode **out, Budget &budget);
    bool ParseParameter(Pos &pos, zepBCOQLNode **out, Budget &budget);
    static bool MatchToken(Pos &pos, const char16_t *token);
    static bool MatchOpenParen(Pos &pos) { return MatchToken(pos, u"("); }
    static bool MatchCloseParen(Pos &pos) { return MatchToken(pos, u")"); }
    static void SkipBlanks(Pos &pos);
};
