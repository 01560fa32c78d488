// Test helpers: statements as UTF-16, and an OQL expression tree as a compact prefix text, e.g.
// "(&& (|| a b) (== Rel.x i:1))". Fields print with the relation names of
// their entity node, constants with their type (i: int, d: double, 'text').
#pragma once

#include "zepBCOQLOpNode.h"
#include "zepCOQLParser.h"
#include "zepCOQLLiteralNode.h"
#include "zepCOQLParameterNode.h"
#include "zepCOQLValueNode.h"

#include <QString>

#include <string>

namespace oqltest {

// The length is passed along, so a null character inside the text is kept here; parse() hands on
// only c_str(), which ends at the first one.
inline std::u16string u16(const QString &s)
{
    return std::u16string(reinterpret_cast<const char16_t *>(s.utf16()), size_t(s.size()));
}

// Parses a statement; the result carries the tree or the syntax error.
inline zepCUDSObjectPtr<zepCOQLParseResult> parse(const QString &statement)
{
    zepCUDSObjectPtr<zepCOQLParseResult> result;
    zepCUDSObjectPtr<zepCOQLParser> parser = new zepCOQLParser;
    parser->Parse(u16(statement).c_str(), &result);
    return result;
}

// A null pointer becomes a null QString, which lets callers append names that were never set.
inline QString text(const char16_t *s)
{
    return s ? QString::fromUtf16(s) : QString();
}

// Each type has its own form, so a test can tell the int 0 ("i:0") from false ("false") and from a
// null ("null"). A type without a case prints its code.
inline QString valueText(zepCStdVariantT<zepCEdbVarData> v)
{
    switch (v.GetType()) {
    case 0:
        return "null";
    case 3:
        return "'" + text(static_cast<const char16_t *>(v)) + "'";
    case 4:
        // 15 digits hide the binary rounding, so 1E-2 prints as "d:0.01" and 2. as "d:2".
        return "d:" + QString::number(double(v), 'g', 15);
    case 9:
        return "i:" + QString::number(int(v));
    case 12:
        return bool(v) ? "true" : "false";
    default:
        return QString("type%1").arg(v.GetType());
    }
}

// Walks from the node up to the root and puts each name in front. For c below b the path grows
// from "c." to "b.c.", and the field name follows directly. The root has a null key, ends the walk
// and adds nothing, so a field without a relation prints bare.
inline QString entityPath(zepCEntityNodeT<zepstring_t> *node)
{
    QString path;
    zepCUDSObjectPtr<zepCEntityNodeT<zepstring_t>> n = node;
    while (n && !n->GetKey().IsNull()) {
        path = text(n->GetKey().c_str()) + "." + path;
        zepCUDSObjectPtr<zepBCASTNode> parent;
        if (!n->GetParent(&parent))
            break;
        n = static_cast<zepCEntityNodeT<zepstring_t> *>(static_cast<zepBCASTNode *>(parent));
    }
    return path;
}

// The kind has to be tested first because the codes overlap: 1 is "neg" for a unary node but "<"
// for a binary one, and 2 is "pos" or "<=".
inline QString opText(int kind, int code)
{
    if (kind == OQL_KIND_UNARY)
        return code == 1 ? "neg" : code == 2 ? "pos" : "not";
    switch (code) {
    case 1: return "<";
    case 2: return "<=";
    case 4: return ">";
    case 8: return ">=";
    case 16: return "==";
    case 32: return "LIKE";
    case 64: return "&&";
    case 128: return "||";
    case 256: return "*";
    case 512: return "/";
    case 1024: return "+";
    case 2048: return "-";
    case 4096: return "!=";
    }
    return "?";
}

// Recurses over the operands in order, so the brackets show how the parser grouped them: "1 - 2 -
// 3" gives "(- (- i:1 i:2) i:3)". A kind that is not a value, field or parameter is taken for an
// operator node.
inline QString dump(zepBCOQLNode *node)
{
    if (!node)
        return "<none>";
    switch (node->GetKind()) {
    case OQL_KIND_VALUE:
        return valueText(static_cast<zepCOQLValueNode *>(node)->GetValue());
    case OQL_KIND_FIELD: {
        auto *f = static_cast<zepCOQLLiteralNode *>(node);
        return entityPath(f->GetEntity()) + text(f->GetFieldName().c_str());
    }
    case OQL_KIND_PARAMETER:
        return "@" + text(static_cast<zepCOQLParameterNode *>(node)->GetName().c_str());
    default: {
        QString s = "(" + opText(node->GetKind(), static_cast<zepBCOQLOpNode *>(node)->GetOpCode());
        for (int i = 0; i < node->GetChildCount(); ++i)
            s += " " + dump(node->OperandAt(i));
        return s + ")";
    }
    }
}

} // namespace oqltest
