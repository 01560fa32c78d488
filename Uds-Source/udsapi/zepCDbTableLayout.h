// One table of a schema: its fields, indexes and owned references, its
// storage provider, record limit and the fields its write hook computes.
//
// A table holds its schema, its fields, indexes and references, and they hold
// it back: the cycles keep everything alive until Clear cuts them.
#pragma once

#include "zepCDbFieldLayout.h"
#include "zepCDbIndexLayout.h"
#include "zepCDbRefLayout.h"
#include "zepCUDSObject.h"
#include "zepCUDSObjectEnum.h"
#include "zepCUDSObjectPtr.h"
#include "zepstring_t.h"

#include <cstdint>
#include <vector>

class zepCDbLayout;
class zepCDbTableInfo;
class zepCLayoutReader;
class zepCSeqStream;

typedef std::vector<zepCUDSObjectPtr<zepCDbFieldLayout>> zepCDbFieldLayoutList;
typedef std::vector<zepCUDSObjectPtr<zepCDbIndexLayout>> zepCDbIndexLayoutList;
typedef std::vector<zepCUDSObjectPtr<zepCDbRefLayout>> zepCDbRefLayoutList;
typedef zepCUDSObjectEnum<zepCDbFieldLayout, zepCDbFieldLayoutList> zepCDbFieldLayoutEnum;
typedef zepCUDSObjectEnum<zepCDbIndexLayout, zepCDbIndexLayoutList> zepCDbIndexLayoutEnum;
typedef zepCUDSObjectEnum<zepCDbRefLayout, zepCDbRefLayoutList> zepCDbRefLayoutEnum;

class zepCDbTableLayout : public zepCUDSObject
{
public:
    enum : std::uint32_t {
        FlagNoRefSearch = 0x2, // the reference-path search may be told to avoid it
        FlagSystem = 0x4,      // one of the four built-in tables
        FlagNoRootLink = 0x8   // gets no Root link (the Trail table)
    };
    // A record's change masks are 64 bits wide: no table may have more fields.
    static constexpr int MaxFields = 64;

    explicit zepCDbTableLayout(zepCDbLayout *schema);
    zepCDbTableLayout(zepCDbLayout *schema, std::int32_t id, const char16_t *name,
                      std::uint32_t flags);
    ~zepCDbTableLayout() override;

    const zepstring_t &GetName() const { return m_Name; }
    std::int32_t GetId() const { return m_Id; }
    std::uint32_t GetFlags() const { return m_Flags; }
    // The owning schema, without a new reference.
    zepCDbLayout *GetLayout() const { return m_Layout; }
    void SetLayout(zepCDbLayout *schema);
    std::int16_t GetRootLinkOrdinal() const { return m_RootLinkOrdinal; }
    void SetRootLinkOrdinal(std::int16_t ordinal) { m_RootLinkOrdinal = ordinal; }
    bool HasRootLink() const { return m_RootLinkOrdinal != 0; }
    // 0: no limit.
    std::int32_t GetRecordLimit() const { return m_RecordLimit; }
    void SetRecordLimit(std::int32_t limit) { m_RecordLimit = limit; }
    // The provider file name exactly as the layout gives it; empty for the
    // default storage.
    const zepstring_t &GetProvider() const { return m_Provider; }
    void SetProvider(const char16_t *provider) { m_Provider = provider; }
    // The provider file name reduced to a plain base name, the only form in
    // which a provider may be loaded (from the program's Plugins folder): the
    // part after the last "/" or "\\". Empty when there is none or it is "."
    // or "..". The layout is outside input, so a path in it never becomes a
    // path to load from.
    zepstring_t GetProviderFileName() const;
    const zepstring_t &GetVirtualIndexSpec() const { return m_VirtualIndexSpec; }
    void SetVirtualIndexSpec(const char16_t *spec) { m_VirtualIndexSpec = spec; }

    int GetFieldCount() const { return int(m_Fields.size()); }
    int GetIndexCount() const { return int(m_Indexes.size()); }
    int GetRefLayoutCount() const { return int(m_Refs.size()); }
    const zepCDbFieldLayoutList &GetFields() const { return m_Fields; }
    const zepCDbIndexLayoutList &GetIndexes() const { return m_Indexes; }
    const zepCDbRefLayoutList &GetRefs() const { return m_Refs; }

    // Lookups take the first match; names compare case-insensitively. A
    // failed lookup answers false and leaves out as it was. Objects are
    // handed out with a reference added.
    bool FindFieldOrdinal(const char16_t *name, std::int16_t &ordinal) const;
    bool FindField(std::int16_t ordinal, zepCDbFieldLayout **out) const;
    bool FindIndexId(const char16_t *name, std::int32_t &id) const;
    bool FindIndex(std::int32_t id, zepCDbIndexLayout **out) const;
    // The first owned reference whose target name or name matches.
    bool FindRefId(const char16_t *name, std::int32_t &id) const;
    bool FindRef(std::int32_t id, zepCDbRefLayout **out) const;

    // A new field with ordinal = field count + 1; out may be null.
    void AddField(const char16_t *name, std::uint16_t type, std::uint32_t flags,
                  zepCDbFieldLayout **out);
    // Appends the field (no duplicate check) and makes it this table's.
    void AddField(zepCDbFieldLayout *field);
    // A new index with id = index count + 1 and one key field; out may be null.
    void AddIndex(std::int16_t firstKeyOrdinal, const char16_t *name, std::uint32_t flags,
                  zepCDbIndexLayout **out);
    // When an index that Equals it is already there, hands that one out and
    // adds nothing; otherwise appends it. out may be null.
    void AddIndex(zepCDbIndexLayout *index, zepCDbIndexLayout **out);
    // The reference count's AddRef stays reachable beside the schema's.
    using zepCUDSObject::AddRef;
    // A new reference; id -1 takes the schema's reference count + 1.
    void AddRef(zepCDbIndexLayout *ownerIndex, zepCDbIndexLayout *targetIndex, std::int32_t id,
                const char16_t *name, const char16_t *targetName, std::uint32_t flags,
                zepCDbRefLayout **out);
    // Appends the reference and registers it in the schema.
    void AddRef(zepCDbRefLayout *ref);

    void EnumFields(zepCDbFieldLayoutEnum **out) const;
    void EnumIndexes(zepCDbIndexLayoutEnum **out) const;
    // Each index once per distinct key (SameKeyAs), in index order; built on
    // first use (under a lock: contexts on several threads share a loaded
    // schema). The storage engine makes one sort order per entry.
    void EnumDistinctIndexes(zepCDbIndexLayoutEnum **out);
    void EnumRefs(zepCDbRefLayoutEnum **out) const;
    // The schema's references whose target is this table, in ascending id
    // order; built on first use, as the distinct indexes are (the storage
    // engine remaps them when it rebuilds the table).
    void EnumTargetingRefs(zepCDbRefLayoutEnum **out);

    bool HasQuickSpellFields() const { return m_HasQuickSpellFields; }
    int GetNotifyFieldCount() const { return int(m_NotifyFields.size()); }
    // The ordinal at that position; -1 outside the list.
    std::int16_t GetNotifyField(int position) const;
    void AddNotifyField(std::int16_t ordinal) { m_NotifyFields.push_back(ordinal); }

    // A new summary (name, id, field count) with one reference.
    void GetTableInfo(zepCDbTableInfo **out) const;

    // The items that AddRootLinks made for this table; the writer leaves them
    // out because a reader makes them again.
    bool IsRootLinkField(const zepCDbFieldLayout *field) const;
    bool IsRootLinkIndex(const zepCDbIndexLayout *index) const;

    // Cuts this table's pointer cycles: fields and indexes forget the table,
    // references release their links, the lists are emptied, the schema is
    // let go.
    void Clear();

    // The table record at the newest version (without the Root link items).
    bool Save(zepCSeqStream *stream) const;
    // Reads the table record of a file of that version. false on a short read,
    // on counts the bytes left cannot hold, and, for an entity table (id 1000
    // or more), on more fields than a record's change masks hold or a field
    // ordinal outside 1 to 64.
    bool Load(int version, zepCLayoutReader &in);

private:
    zepstring_t m_Name;
    std::int32_t m_Id;
    zepCUDSObjectPtr<zepCDbLayout> m_Layout;
    std::uint32_t m_Flags;
    std::int16_t m_RootLinkOrdinal;
    std::int32_t m_RecordLimit;
    zepstring_t m_Provider;
    zepstring_t m_VirtualIndexSpec;
    zepCDbFieldLayoutList m_Fields;
    zepCDbIndexLayoutList m_Indexes;
    zepCDbIndexLayoutList m_DistinctIndexes;
    zepCDbRefLayoutList m_Refs;
    zepCDbRefLayoutList m_TargetingRefs;
    bool m_TargetingRefsBuilt = false;
    bool m_HasQuickSpellFields;
    std::vector<std::int16_t> m_NotifyFields;
};
