// Builds variants from short texts and describes them, so tests can list
// cases as text: "i:5" int, "u:7" unsigned, "d:2.5" double, "s:-2" short,
// "us:9" unsigned short, "f:2.75" float, "uc:200", "sc:-3", "b:1" bool,
// "t:abc" text, "t" null text, "ft:1_2" time stamp (low_high), "blob:6162"
// and "guid:<32 hex digits>" bytes, "empty". A description is
// "<code>:<value>".
#pragma once

#include "zepCStdVariantT.h"

#include <QByteArray>
#include <QString>

// makeVariant picks a branch by the text before the first colon and stores the rest with the
// matching C++ type. describe goes the other way: it switches on the variant's numeric type code
// and prints code and value. The letters of a spec and the numbers of a description are separate
// sets, so "t:abc" comes back as "3:abc", not as the spec.
typedef zepCStdVariantT<zepCEdbVarData> Variant;

inline Variant makeVariant(const QString &spec)
{
    // Only the first colon splits, so "t:a:b" yields the text "a:b". Without a colon the whole
    // spec is the kind, which is how "t" (null text) differs from "t:" (empty text). An unknown
    // kind leaves the variant as constructed, just like "empty".
    const int colon = spec.indexOf(':');
    const QString kind = colon < 0 ? spec : spec.left(colon);
    const QString value = colon < 0 ? QString() : spec.mid(colon + 1);
    Variant v;
    if (kind == "i")
        v = value.toInt();
    else if (kind == "u")
        v = value.toUInt();
    else if (kind == "d")
        v = value.toDouble();
    else if (kind == "s")
        v.SetValue<short>(short(value.toInt()), true);
    else if (kind == "us")
        v.SetValue<unsigned short>((unsigned short)value.toUInt(), true);
    else if (kind == "f")
        v.SetValue<float>(value.toFloat(), true);
    else if (kind == "uc")
        v.SetValue<unsigned char>((unsigned char)value.toUInt(), true);
    else if (kind == "sc")
        v.SetValue<signed char>((signed char)value.toInt(), true);
    else if (kind == "b")
        v = value == "1";
    else if (kind == "t" && colon < 0)
        v = static_cast<const char16_t *>(nullptr);
    else if (kind == "t")
        v = reinterpret_cast<const char16_t *>(value.utf16());
    else if (kind == "ft") {
        // "1_2" gives low 1 and high 2; a part that is left out converts to 0.
        FILETIME t;
        t.dwLowDateTime = value.section('_', 0, 0).toUInt();
        t.dwHighDateTime = value.section('_', 1, 1).toUInt();
        v = t;
    } else if (kind == "blob") {
        QByteArray bytes = QByteArray::fromHex(value.toLatin1());
        CEBLOB b;
        b.dwCount = DWORD(bytes.size());
        b.lpb = reinterpret_cast<LPBYTE>(bytes.data());
        v = b;
    } else if (kind == "guid") {
        // The copy takes sizeof id bytes whatever the text holds, so a spec has to give all 32
        // digits.
        const QByteArray bytes = QByteArray::fromHex(value.toLatin1());
        CEGUID id;
        std::memcpy(&id, bytes.constData(), sizeof id);
        v.SetGuid(id, true);
    }
    return v;
}

// A code with no case keeps an empty value, so its description ends at the colon.
inline QString describe(const Variant &v)
{
    const int code = v.GetType();
    QString value;
    switch (code) {
    case 3:
        value = v.GetString() ? QString::fromUtf16(v.GetString()) : QString("<null>");
        break;
    case 4:
        // 17 significant digits tell any two doubles apart: 2.5 prints as "2.5", but 0.1 as
        // "0.10000000000000001".
        value = QString::number(v.GetValue<double>(), 'g', 17);
        break;
    case 6:
        value = QString::number(v.GetValue<unsigned int>());
        break;
    case 7:
        value = QString::number(v.GetValue<unsigned short>());
        break;
    case 9:
        value = QString::number(v.GetValue<int>());
        break;
    case 10:
        value = QString::number(v.GetValue<short>());
        break;
    case 12:
        value = v.GetBool() ? "1" : "0";
        break;
    case 13:
        value = QString("%1_%2").arg(v.GetFileTime().dwLowDateTime).arg(v.GetFileTime().dwHighDateTime);
        break;
    case 14: {
        const CEBLOB b = v.GetBlob();
        // toHex writes lower-case digits, so expected texts must be lower case even where the spec
        // used capitals.
        value = QByteArray(reinterpret_cast<const char *>(b.lpb), int(b.dwCount)).toHex();
        break;
    }
    case 15: {
        const CEGUID id = v.GetGuid();
        value = QByteArray(reinterpret_cast<const char *>(&id), 16).toHex();
        break;
    }
    default:
        break;
    }
    // The value goes in last, so a "%1" inside a text is printed as it is and not taken for a
    // placeholder.
    return QString("%1:%2").arg(code).arg(value);
}
