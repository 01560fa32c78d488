// Reference layout and its layout-file record.
#include "zepCDbRefLayout.h"

#include "zepCDbIndexLayout.h"
#include "zepCDbLayout.h"
#include "zepCDbTableLayout.h"
#include "zepCLayoutReader.h"
#include "zepCLayoutWriter.h"

#include <set>

// Ties an owning table to a target table through their indexes, and reads and writes that link as
// one layout-file record. The target table is not stored but taken from the target index, so the
// comparisons and Save depend on that index being set. Load looks the ids up in the schema and
// hands the object to its owning table; ReleaseLinks cuts the pointers again.
zepCDbRefLayout::zepCDbRefLayout() : m_Id(0), m_Flags(0), m_ListId(0) {}

zepCDbRefLayout::zepCDbRefLayout(zepCDbIndexLayout *ownerIndex, zepCDbIndexLayout *targetIndex,
                                 const char16_t *name, const char16_t *targetName, std::int32_t id,
                                 std::uint32_t flags)
    : m_Name(name), m_TargetName(targetName), m_Id(id), m_Flags(flags), m_OwnerIndex(ownerIndex),
      m_TargetIndex(targetIndex), m_ListId(0)
{
}

zepCDbRefLayout::~zepCDbRefLayout() = default;

zepCDbTableLayout *zepCDbRefLayout::GetTargetTable() const
{
    return m_TargetIndex ? m_TargetIndex->GetTable() : nullptr;
}

// Neither constructor sets the owning table. Until this is called, IsSelfReference and Connects
// return false and Save writes 0 as the owner id.
void zepCDbRefLayout::SetTable(zepCDbTableLayout *table)
{
    m_Table = table;
}

// The indexes must give up their tables while this object still holds them, as they cannot be
// reached from here once released. Afterwards GetTargetTable returns null.
void zepCDbRefLayout::ReleaseLinks()
{
    if (m_OwnerIndex)
        m_OwnerIndex->ReleaseTable();
    if (m_TargetIndex)
        m_TargetIndex->ReleaseTable();
    m_OwnerIndex.Release();
    m_TargetIndex.Release();
    m_Table.Release();
}

bool zepCDbRefLayout::IsSelfReference() const
{
    const zepCDbTableLayout *target = GetTargetTable();
    return m_Table && target && m_Table->GetId() == target->GetId();
}

bool zepCDbRefLayout::Connects(std::int32_t ownerTableId, std::int32_t targetTableId) const
{
    const zepCDbTableLayout *target = GetTargetTable();
    return target && m_Table && m_Table->GetId() == ownerTableId && target->GetId() == targetTableId;
}

void zepCDbRefLayout::AddObjectType(std::int32_t tableId)
{
    if (!m_ObjectTypes)
        m_ObjectTypes = zepCUDSObjectTypes::Create();
    m_ObjectTypes->Add(tableId);
}

bool zepCDbRefLayout::Save(zepCSeqStream *stream) const
{
    const zepCDbTableLayout *target = GetTargetTable();
    const std::int32_t ownerId = m_Table ? m_Table->GetId() : 0;
    const std::int32_t targetId = target ? target->GetId() : 0;
    zepCLayoutWriter out(stream);
    out.WriteInt32(ownerId);
    out.WriteInt32(targetId);
    out.WriteInt32(m_OwnerIndex ? m_OwnerIndex->GetId() : 0);
    out.WriteInt32(m_TargetIndex ? m_TargetIndex->GetId() : 0);
    out.WriteString(m_Name);
    out.WriteString(m_TargetName);
    out.WriteInt32(m_Id);
    out.WriteUInt32(m_Flags);
    // Only a path through Root uses object types; the others are written
    // without them.
    const bool withTypes = m_ObjectTypes && ownerId == zepCDbLayout::RootTableId &&
                           targetId != zepCDbLayout::QuickSpellTableId;
    // The zero must still be written, because Load expects a count in every record newer than
    // version 10.
    if (!withTypes)
        return out.WriteInt32(0);
    zepCUDSObjectPtr<zepCUDSEnum<int, std::set<int>>> types;
    m_ObjectTypes->Enumerate(&types);
    out.WriteInt32(types->Count());
    int id = 0;
    while (types->Next(id))
        out.WriteInt32(id);
    return out.Ok();
}

// The tables and their indexes must already be in the schema, since the record holds only their
// ids. Fields are filled as they are read, so after false the object may be partly loaded.
bool zepCDbRefLayout::Load(int version, zepCLayoutReader &in, zepCDbLayout *schema)
{
    std::int32_t ownerId = 0, targetId = 0, ownerIndexId = 0, targetIndexId = 0;
    if (!in.ReadInt32(ownerId) || !in.ReadInt32(targetId) || !in.ReadInt32(ownerIndexId) ||
        !in.ReadInt32(targetIndexId) || !in.ReadString(m_Name) || !in.ReadString(m_TargetName) ||
        !in.ReadInt32(m_Id) || !in.ReadUInt32(m_Flags))
        return false;
    if (version > 10) {
        // The count is checked against the bytes left, at four per id, before the loop starts: a
        // count of 3 needs 12 bytes.
        std::int32_t count = 0;
        if (!in.ReadInt32(count))
            return false;
        // A negative count reads as none.
        if (count > 0 && !in.HasRoom(std::uint64_t(count), 4))
            return false;
        // With no ids the set is never made and stays null, and a path search that enters Root
        // through this reference then goes no further.
        for (std::int32_t i = 0; i < count; ++i) {
            std::int32_t tableId = 0;
            if (!in.ReadInt32(tableId))
                return false;
            AddObjectType(tableId);
        }
    }
    // Only the built-in tables and the kept entity tables can be found, so a
    // reference to a dropped table fails the load.
    zepCDbTableLayout *owner = schema->GetTable(ownerId);
    zepCDbTableLayout *target = schema->GetTable(targetId);
    if (!owner || !target)
        return false;
    // Id 0 means no owner index, as Save writes it. The target index has no such exception: its id
    // is looked up even when it is 0.
    if (ownerIndexId != 0) {
        zepCUDSObjectPtr<zepCDbIndexLayout> index;
        if (!owner->FindIndex(ownerIndexId, &index))
            return false;
        m_OwnerIndex = index;
    }
    zepCUDSObjectPtr<zepCDbIndexLayout> index;
    if (!target->FindIndex(targetIndexId, &index))
        return false;
    m_TargetIndex = index;
    // A reference between two built-in tables is checked and dropped.
    if (ownerId >= zepCDbLayout::FirstEntityTableId || targetId >= zepCDbLayout::FirstEntityTableId)
        owner->AddRef(this);
    // A dropped reference still counts as a successful load: one from 10 to 11 is not added, while
    // one from 10 to 1000 is. The Trail table's id, 65536, also passes the entity test.
    return true;
}
