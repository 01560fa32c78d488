// Field layout and its layout-file record.
#include "zepCDbFieldLayout.h"

#include "zepCDbLayout.h"
#include "zepCDbTableLayout.h"
#include "zepCLayoutReader.h"
#include "zepCLayoutWriter.h"

// Describes one column and moves it to and from the layout file. Save and Load go through the
// members in the same order, so a change to one needs its match in the other. Save has a single
// form, while Load skips what older versions do not carry.
zepCDbFieldLayout::zepCDbFieldLayout() : m_Ordinal(0), m_Type(0), m_Flags(0), m_Notify(0) {}

zepCDbFieldLayout::zepCDbFieldLayout(const char16_t *name, std::int16_t ordinal, std::uint16_t type,
                                     std::uint32_t flags)
    : m_Name(name), m_Ordinal(ordinal), m_Type(type), m_Flags(flags), m_Notify(0)
{
}

zepCDbFieldLayout::~zepCDbFieldLayout() = default;

void zepCDbFieldLayout::SetDefaultValue(const zepCStdVariantT<zepCEdbVarData> &value)
{
    m_DefaultValue = value;
}

void zepCDbFieldLayout::SetTable(zepCDbTableLayout *table)
{
    m_Table = table;
}

// The field holds a counted reference, so its table cannot go until this is called or the field
// itself goes.
void zepCDbFieldLayout::ReleaseTable()
{
    m_Table.Release();
}

bool zepCDbFieldLayout::Save(zepCSeqStream *stream) const
{
    zepCLayoutWriter out(stream);
    out.WriteString(m_Name);
    out.WriteInt16(m_Ordinal);
    out.WriteUInt32(m_Flags);
    out.WriteUInt16(m_Type);
    out.WriteVariant(m_DefaultValue);
    return out.WriteUInt8(m_Notify);
}

bool zepCDbFieldLayout::Load(int version, zepCLayoutReader &in)
{
    // The ordinal comes before the flags, the type after them.
    if (!in.ReadString(m_Name) || !in.ReadInt16(m_Ordinal) || !in.ReadUInt32(m_Flags) ||
        !in.ReadUInt16(m_Type))
        return false;
    // Version 15, for example, has a default value but no notify mark, so m_Notify keeps its
    // earlier value, 0 in a new field.
    if (version > 13)
        in.ReadVariant(m_DefaultValue);
    if (version > 17 && !in.ReadUInt8(m_Notify))
        return false;
    return true;
}
