// The schema of one device database: its tables with their fields, indexes
// and references, the list descriptions and the layout version text.
//
// A schema is filled once, by Load from the layout file, and read-only
// afterwards. Its objects point at each other through counted pointers;
// Clear cuts those cycles, and the schema is freed when the last outside
// reference goes after that. Nothing here locks; a loaded schema is shared by
// every context that opened the same layout path.
#pragma once

#include "zepCDbListInfo.h"
#include "zepCDbTableLayout.h"
#include "zepCUDSObject.h"
#include "zepCUDSObjectEnum.h"
#include "zepCUDSObjectPtr.h"
#include "zepstring_t.h"

#include <cstdint>
#include <map>
#include <vector>

class zepCSeqStream;

typedef std::vector<zepCUDSObjectPtr<zepCDbTableLayout>> zepCDbTableLayoutList;
typedef std::vector<zepCUDSObjectPtr<zepCDbListInfo>> zepCDbListInfoList;
typedef zepCUDSObjectEnum<zepCDbTableLayout, zepCDbTableLayoutList> zepCDbTableLayoutEnum;
typedef zepCUDSObjectEnum<zepCDbListInfo, zepCDbListInfoList> zepCDbListInfoEnum;

class zepCDbLayout : public zepCUDSObject
{
public:
    // Built-in table ids.
    enum : std::int32_t {
        RootTableId = 10,
        QuickSpellTableId = 11,
        SyncLogTableId = 12,
        SysVarsTableId = 13,
        TrailTableId = 0x10000,
        FirstEntityTableId = 1000
    };
    // Derived ids of an entity table's Root link.
    static constexpr std::int32_t RootLinkIndexIdBase = 2000000;
    static constexpr std::int32_t RootLinkRefIdBase = 1000000;
    // The built-in reference from Root to QuickSpell.
    static constexpr std::int32_t QuickSpellRefId = 777;
    // The format version Save writes, and the range Load understands.
    static constexpr int NewestVersion = 18;
    static constexpr int OldestVersion = 10;

    zepCDbLayout();
    ~zepCDbLayout() override;

    // Fills this empty schema from a layout file (the system tables first, the
    // Root links last); false for a file that is short, damaged or not a
    // layout, with the schema cleared. size is the number of bytes the stream
    // holds when it is known: announced counts and lengths are checked against
    // what is left, so a damaged file never makes the loader allocate what it
    // claims. Without size, a zepCStreamOnBuffer tells its own; any other
    // stream is read until it runs short.
    bool Load(zepCSeqStream *stream);
    bool Load(zepCSeqStream *stream, std::uint64_t size);
    // Loads from bytes in memory (the whole layout file).
    bool LoadFromBuffer(const void *data, std::uint64_t size);
    // Writes the schema at the newest version; false at the first short
    // write. The Root link items that a reader makes by itself are left out,
    // so the file loads back to the same schema.
    bool Save(zepCSeqStream *stream) const;

    void AddSystemTables();
    // The Trail table and the five references the track-segment table owns.
    void AddTrailTables(zepCDbTableLayout *trackSegment);
    // Gives every entity table after Root its link field, index and
    // reference; false (nothing added) without a Root table.
    bool AddRootLinks();

    bool FindTableId(const char16_t *name, std::int32_t &id) const;
    // With a reference added; false (out unchanged) when absent.
    bool FindTable(std::int32_t id, zepCDbTableLayout **out) const;
    // Without a new reference; null when absent.
    zepCDbTableLayout *GetTable(std::int32_t id) const;
    void AddTable(zepCDbTableLayout *table);
    void EnumTables(zepCDbTableLayoutEnum **out) const;
    const zepCDbTableLayoutList &GetTables() const { return m_Tables; }

    // Enters the reference under its id; an id already present keeps its
    // first reference.
    void RegisterRef(zepCDbRefLayout *ref);
    bool FindRef(std::int32_t id, zepCDbRefLayout **out) const;
    zepCDbRefLayout *GetRef(std::int32_t id) const;
    // The first reference in ascending id order with that target name whose
    // target table has the id; id 0 and false when none.
    bool FindRefId(const char16_t *targetName, std::int32_t targetTableId, std::int32_t &id) const;
    // The number of registered references. (Not GetRefCount: that name is
    // the object's reference count, which this must not replace.)
    int GetRefLayoutCount() const { return int(m_RefsById.size()); }
    const std::map<std::int32_t, zepCUDSObjectPtr<zepCDbRefLayout>> &GetRefs() const
    {
        return m_RefsById;
    }

    // Appends the list (also when it then fails) and stamps its id into its
    // references; false when one of them is not registered.
    bool AddList(zepCDbListInfo *list);
    void EnumLists(zepCDbListInfoEnum **out) const;
    const zepCDbListInfoList &GetLists() const { return m_Lists; }

    void SetVersion(const char16_t *version) { m_Version = version; }
    const zepstring_t &GetVersionText() const { return m_Version; }
    // The version text, then " (engine_version: 1.8)".
    zepstring_t GetVersion() const;

    // Cuts every pointer cycle and empties the tables and both maps. The lists
    // and the version text stay.
    void Clear();

private:
    zepCDbTableLayoutList m_Tables;
    std::map<std::int32_t, zepCUDSObjectPtr<zepCDbTableLayout>> m_TablesById;
    std::map<std::int32_t, zepCUDSObjectPtr<zepCDbRefLayout>> m_RefsById;
    zepCDbListInfoList m_Lists;
    zepstring_t m_Version;
};
