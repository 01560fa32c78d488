// Index layout and its layout-file record.
#include "zepCDbIndexLayout.h"

#include "zepCDbLayout.h"
#include "zepCDbTableLayout.h"
#include "zepCLayoutReader.h"
#include "zepCLayoutWriter.h"

// Describes one sort order of a table as a list of field ordinals with flags, name and id. The
// order of the list is the key order, and both the comparisons and the file record keep it. The id
// takes no part in comparisons. Load appends to the list, so it expects an index that has no key
// fields yet.
zepCDbIndexLayout::zepCDbIndexLayout() : m_Flags(0), m_Id(0) {}

// The parentheses make a list of one element: ordinal 3 gives {3}. Braces would give the two
// elements 1 and 3.
zepCDbIndexLayout::zepCDbIndexLayout(std::int16_t firstKeyOrdinal, const char16_t *name,
                                     std::uint32_t flags, std::int32_t id)
    : m_Fields(1, firstKeyOrdinal), m_Name(name), m_Flags(flags), m_Id(id)
{
}

zepCDbIndexLayout::zepCDbIndexLayout(const char16_t *name, std::uint32_t flags, std::int32_t id)
    : m_Name(name), m_Flags(flags), m_Id(id)
{
}

zepCDbIndexLayout::~zepCDbIndexLayout() = default;

std::int16_t zepCDbIndexLayout::GetFieldOrdinal(int i) const
{
    // Positions are taken as 16-bit, as the callers pass them.
    const std::int16_t position = static_cast<std::int16_t>(i);
    if (position < 0 || position >= GetFieldCount())
        return -1;
    return m_Fields[position];
}

void zepCDbIndexLayout::AddKeyField(std::int16_t ordinal)
{
    m_Fields.push_back(ordinal);
}

bool zepCDbIndexLayout::HasField(std::int16_t ordinal) const
{
    for (std::int16_t field : m_Fields)
        if (field == ordinal)
            return true;
    return false;
}

bool zepCDbIndexLayout::SameKeyAs(const zepCDbIndexLayout &other) const
{
    // Vector equality compares position by position, so keys {1, 2} and {2, 1} differ.
    return m_Fields == other.m_Fields && m_Flags == other.m_Flags;
}

bool zepCDbIndexLayout::Equals(const zepCDbIndexLayout &other) const
{
    if (!SameKeyAs(other))
        return false;
    if (m_Name.GetLength() == 0 && other.m_Name.GetLength() == 0)
        return true;
    return m_Name == other.m_Name;
}

void zepCDbIndexLayout::SetTable(zepCDbTableLayout *table)
{
    m_Table = table;
}

void zepCDbIndexLayout::ReleaseTable()
{
    m_Table.Release();
}

bool zepCDbIndexLayout::Save(zepCSeqStream *stream) const
{
    zepCLayoutWriter out(stream);
    out.WriteInt32(GetFieldCount());
    for (std::int16_t field : m_Fields)
        out.WriteInt16(field);
    out.WriteString(m_Name);
    out.WriteUInt32(m_Flags);
    return out.WriteInt32(m_Id);
}

bool zepCDbIndexLayout::Load(int, zepCLayoutReader &in)
{
    // The count comes from the file, so it is held against the bytes left before the loop runs:
    // 1000 keys of two bytes each need 2000 bytes.
    std::int32_t count = 0;
    if (!in.ReadInt32(count))
        return false;
    // A negative key count reads as none.
    if (count > 0 && !in.HasRoom(std::uint64_t(count), 2))
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        std::int16_t ordinal = 0;
        if (!in.ReadInt16(ordinal))
            return false;
        m_Fields.push_back(ordinal);
    }
    return in.ReadString(m_Name) && in.ReadUInt32(m_Flags) && in.ReadInt32(m_Id);
}
