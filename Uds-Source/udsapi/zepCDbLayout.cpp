// The schema: built-in tables, Root links, lookups, lists, and the layout
// file's reader and writer.
#include "zepCDbLayout.h"

#include "zepCDbFind.h"
#include "zepCLayoutReader.h"
#include "zepCLayoutWriter.h"
#include "zepCStreamOnBuffer.h"
#include "zepcetypes.h"

#include <initializer_list>

namespace {
// The smallest a table record can be at a version: id, empty name, empty
// provider and index description, flags, record limit and both counts.
std::uint64_t MinTableRecord(int version)
{
    // Load multiplies this by the table count to refuse impossible counts early, so it must never
    // exceed a real record's size. Version 18 gives 4 + 5 + 10 + 4 + 4 + 4 + 4 = 35 bytes, version
    // 14 gives 21. A new field in the table record needs its smallest size added here under its
    // version.
    return 4 + 5 + (version > 16 ? 10 : 0) + (version > 11 ? 4 : 0) + (version > 14 ? 4 : 0) + 4 + 4;
}
// A reference record with empty names.
std::uint64_t MinRefRecord(int version)
{
    // Version 11 and later give 38 bytes, version 10 gives 34.
    return 16 + 5 + 5 + 4 + 4 + (version > 10 ? 4 : 0);
}
constexpr std::uint64_t kListRecord = 16;

struct FieldSpec
{
    const char16_t *name;
    std::uint16_t type;
};

// Each ordinal is the current field count plus one, so the order of the list fixes the ordinals:
// Root gets Type as 1 and MskH as 5. Index keys elsewhere name these numbers, so a field put in
// the middle would shift them.
void AddFields(zepCDbTableLayout *table, std::initializer_list<FieldSpec> fields)
{
    for (const FieldSpec &f : fields)
        table->AddField(zepCUDSObjectPtr<zepCDbFieldLayout>(new zepCDbFieldLayout(
            f.name, static_cast<std::int16_t>(table->GetFieldCount() + 1), f.type, 0)));
}

// The table fills out itself; callers use that index when they build a reference to it.
void AddIndex(zepCDbTableLayout *table, std::int16_t key, const char16_t *name, std::uint32_t flags,
              std::int32_t id, zepCDbIndexLayout **out = nullptr)
{
    zepCUDSObjectPtr<zepCDbIndexLayout> index(new zepCDbIndexLayout(key, name, flags, id));
    table->AddIndex(index, out);
}
} // namespace

zepCDbLayout::zepCDbLayout() = default;

zepCDbLayout::~zepCDbLayout() = default;

// Load runs this before it reads the file's tables, so Root stands ahead of them in m_Tables, as
// AddRootLinks requires.
void zepCDbLayout::AddSystemTables()
{
    const std::uint16_t I4 = CEVT_I4, TEXT = CEVT_LPWSTR, TIME = CEVT_FILETIME;
    zepCUDSObjectPtr<zepCDbTableLayout> root(
        new zepCDbTableLayout(this, RootTableId, u"Root", zepCDbTableLayout::FlagSystem));
    AddFields(root, {{u"Type", I4}, {u"TimeStamp", TIME}, {u"Flags", I4}, {u"MskL", I4}, {u"MskH", I4}});

    zepCUDSObjectPtr<zepCDbTableLayout> quickSpell(
        new zepCDbTableLayout(this, QuickSpellTableId, u"QuickSpell", zepCDbTableLayout::FlagSystem));
    zepCUDSObjectPtr<zepCDbIndexLayout> rootQuickSpell;
    // Key 3 is the ROID field and key 1 the Value field. The index stores only the ordinal, so it
    // can be made before the fields are added below.
    AddIndex(quickSpell, 3, u"Root_QuickSpell", 0, 2000011, &rootQuickSpell);
    AddIndex(quickSpell, 1, u"QuickSpell_Value", 0, 3000000);
    AddFields(quickSpell, {{u"Value", TEXT}, {u"Ordinal", I4}, {u"ROID", I4}, {u"Type", I4}});

    // The reference is built on the QuickSpell index over ROID, so that index has to exist first.
    root->AddRef(zepCUDSObjectPtr<zepCDbRefLayout>(new zepCDbRefLayout(
        nullptr, rootQuickSpell, u"Root", u"QuickSpell", QuickSpellRefId, 0)));
    AddTable(root);
    AddTable(quickSpell);

    zepCUDSObjectPtr<zepCDbTableLayout> syncLog(
        new zepCDbTableLayout(this, SyncLogTableId, u"SyncLog", zepCDbTableLayout::FlagSystem));
    AddFields(syncLog, {{u"LocalOID", I4}, {u"RemoteOID", I4}});
    AddIndex(syncLog, 2, u"IX_SyncLog_RemoteOID", 0, 4000000);
    AddIndex(syncLog, 1, u"IX_SyncLog_LocalOID", 0, 4000001);
    AddTable(syncLog);

    zepCUDSObjectPtr<zepCDbTableLayout> sysVars(
        new zepCDbTableLayout(this, SysVarsTableId, u"SysVars", zepCDbTableLayout::FlagSystem));
    AddFields(sysVars, {{u"Name", TEXT}, {u"Value", TEXT}});
    // A SyncLog index has the id 4000000 as well; index ids need to be unique only within their
    // table.
    AddIndex(sysVars, 1, u"SysVars_Name", 0, 4000000);
    AddTable(sysVars);
}

// Makes the Trail table and ties it to the given track segment table by five references, each with
// an index of its own. The segment table is used directly, so it must not be null.
void zepCDbLayout::AddTrailTables(zepCDbTableLayout *trackSegment)
{
    const std::uint16_t R8 = CEVT_R8;
    // FlagNoRootLink makes AddRootLinks pass this table over, so it gets no _ROID field.
    zepCUDSObjectPtr<zepCDbTableLayout> trail(
        new zepCDbTableLayout(this, TrailTableId, u"Trail", zepCDbTableLayout::FlagNoRootLink));
    trail->SetProvider(u"zepvstg.dll");
    trail->SetVirtualIndexSpec(u"bbox(2,3);distance(2,3)");
    AddFields(trail, {{u"TSID", CEVT_I4}, {u"Lat", R8}, {u"Lon", R8}, {u"Alt", R8}, {u"Speed", R8},
                      {u"TimeStamp", CEVT_FILETIME}});
    struct
    {
        const char16_t *index;
        // Values from 0xFF01 to 0xFF04 have all FlagProviderKind bits set and mark provider index
        // kinds; 0 leaves IX_TSID an ordinary index.
        std::uint32_t flags;
        std::int32_t indexId;
        std::int32_t refId;
        const char16_t *targetName;
        std::uint32_t refFlags;
    } const links[] = {
        {u"IX_TSID", 0, 7777777, 8888888, u"Trail", 0x4},
        {u"IX_BBOX", 0xFF01, 7777778, 8888889, u"BBOX", 0},
        {u"IX_Count", 0xFF02, 7777779, 8888890, u"Count", 0},
        // 7777790 and 7777791, not 7777780 and 7777781: the ids devices carry.
        {u"IX_TimeMark", 0xFF03, 7777790, 8888891, u"TimeMark", 0},
        {u"IX_Length", 0xFF04, 7777791, 8888892, u"Length", 0},
    };
    zepCUDSObjectPtr<zepCDbIndexLayout> indexes[5];
    // All five indexes have the same key, TSID at ordinal 1, and only their flags keep SameKeyAs
    // from finding them equal. They are made before the references, which each take one.
    for (int i = 0; i < 5; ++i)
        AddIndex(trail, 1, links[i].index, links[i].flags, links[i].indexId, &indexes[i]);
    for (int i = 0; i < 5; ++i)
        trackSegment->AddRef(zepCUDSObjectPtr<zepCDbRefLayout>(new zepCDbRefLayout(
            nullptr, indexes[i], u"TrackSegment", links[i].targetName, links[i].refId,
            links[i].refFlags)));
    AddTable(trail);
}

// Gives each entity table a link field to Root, an index on it and a reference from Root. Nothing
// here checks for an existing link, so it must run once per schema, after the tables are complete.
bool zepCDbLayout::AddRootLinks()
{
    std::size_t i = 0;
    while (i < m_Tables.size() && m_Tables[i]->GetId() != RootTableId)
        ++i;
    if (i == m_Tables.size())
        return false;
    zepCDbTableLayout *root = m_Tables[i];
    // The walk goes on from Root's position, so a table listed before Root would get no link.
    for (++i; i < m_Tables.size(); ++i) {
        zepCDbTableLayout *table = m_Tables[i];
        if (table->GetId() < FirstEntityTableId || (table->GetFlags() & zepCDbTableLayout::FlagNoRootLink))
            continue;
        // Taken before the field is added: a table with 7 fields gets its link at ordinal 8, and
        // the index below uses the same number.
        const std::int16_t ordinal = static_cast<std::int16_t>(table->GetFieldCount() + 1);
        zepstring_t name = table->GetName();
        name += u"_ROID";
        table->AddField(zepCUDSObjectPtr<zepCDbFieldLayout>(new zepCDbFieldLayout(
            name.c_str(), ordinal, CEVT_I4, zepCDbFieldLayout::FlagRootLink)));
        zepCUDSObjectPtr<zepCDbIndexLayout> index;
        // Index and reference ids are the table id plus a fixed base. Save recognises a Root link
        // by the reference id, so the two places must use the same base.
        AddIndex(table, ordinal, name.c_str(), zepCDbIndexLayout::FlagRootLink,
                 table->GetId() + RootLinkIndexIdBase, &index);
        root->AddRef(zepCUDSObjectPtr<zepCDbRefLayout>(
            new zepCDbRefLayout(nullptr, index, u"Root", table->GetName().c_str(),
                                table->GetId() + RootLinkRefIdBase, 0)));
        table->SetRootLinkOrdinal(ordinal);
    }
    return true;
}

bool zepCDbLayout::FindTableId(const char16_t *name, std::int32_t &id) const
{
    const zepCDbTableLayout *table =
        zepFirstOf(m_Tables, [name](const zepCDbTableLayout &t) { return t.GetName().EqualsNoCase(name); });
    if (table)
        id = table->GetId();
    return table != nullptr;
}

bool zepCDbLayout::FindTable(std::int32_t id, zepCDbTableLayout **out) const
{
    return zepHandOut(GetTable(id), out);
}

// Answers without a new reference, so the pointer is good only while the schema keeps the table;
// FindTable adds one for its receiver.
zepCDbTableLayout *zepCDbLayout::GetTable(std::int32_t id) const
{
    auto it = m_TablesById.find(id);
    return it == m_TablesById.end() ? nullptr : static_cast<zepCDbTableLayout *>(it->second);
}

void zepCDbLayout::AddTable(zepCDbTableLayout *table)
{
    table->SetLayout(this);
    m_Tables.push_back(table);
    // emplace does not replace an entry: if the id is already there, lookups by id go on answering
    // the earlier table.
    m_TablesById.emplace(table->GetId(), table);
}

void zepCDbLayout::EnumTables(zepCDbTableLayoutEnum **out) const
{
    zepCUDSObjectPtr<zepCDbTableLayoutEnum> e(new zepCDbTableLayoutEnum(m_Tables));
    *out = e.Detach();
}

void zepCDbLayout::RegisterRef(zepCDbRefLayout *ref)
{
    m_RefsById.emplace(ref->GetId(), ref);
}

bool zepCDbLayout::FindRef(std::int32_t id, zepCDbRefLayout **out) const
{
    return zepHandOut(GetRef(id), out);
}

zepCDbRefLayout *zepCDbLayout::GetRef(std::int32_t id) const
{
    auto it = m_RefsById.find(id);
    return it == m_RefsById.end() ? nullptr : static_cast<zepCDbRefLayout *>(it->second);
}

bool zepCDbLayout::FindRefId(const char16_t *targetName, std::int32_t targetTableId,
                             std::int32_t &id) const
{
    // 0 stands for "not found", so id is cleared even when the answer is false. The name alone is
    // not enough, since references to different tables may share a target name; the table id must
    // match too.
    id = 0;
    for (const auto &entry : m_RefsById) {
        const zepCDbTableLayout *target = entry.second->GetTargetTable();
        if (entry.second->GetTargetName().EqualsNoCase(targetName) && target &&
            target->GetId() == targetTableId) {
            id = entry.second->GetId();
            break;
        }
    }
    return id != 0;
}

bool zepCDbLayout::AddList(zepCDbListInfo *list)
{
    m_Lists.push_back(list);
    // All references are looked up before any is marked, so a missing one leaves no list id set on
    // the others. An optional id of 0 means there is none, but any other value must be found.
    zepCDbRefLayout *second = GetRef(list->GetSecondRefId());
    zepCDbRefLayout *first = second ? GetRef(list->GetFirstRefId()) : nullptr;
    zepCDbRefLayout *optional = nullptr;
    if (!first)
        return false;
    if (list->GetOptionalRefId() != 0 && !(optional = GetRef(list->GetOptionalRefId())))
        return false;
    second->SetListId(list->GetListId());
    first->SetListId(list->GetListId());
    if (optional)
        optional->SetListId(list->GetListId());
    return true;
}

void zepCDbLayout::EnumLists(zepCDbListInfoEnum **out) const
{
    zepCUDSObjectPtr<zepCDbListInfoEnum> e(new zepCDbListInfoEnum(m_Lists));
    *out = e.Detach();
}

zepstring_t zepCDbLayout::GetVersion() const
{
    // The suffix goes on a copy; m_Version stays as it was read, and that is what Save writes.
    zepstring_t version = m_Version;
    version += u" (engine_version: 1.8)";
    return version;
}

void zepCDbLayout::Clear()
{
    for (const auto &table : m_Tables)
        table->Clear();
    m_Tables.clear();
    m_TablesById.clear();
    m_RefsById.clear();
}

bool zepCDbLayout::LoadFromBuffer(const void *data, std::uint64_t size)
{
    // The stream takes a 32-bit size. Without this test a size of 0x100000000 would be cut to 0.
    if (size > 0xFFFFFFFFu)
        return false;
    zepCStreamOnBuffer stream(const_cast<void *>(data), static_cast<std::uint32_t>(size));
    return Load(&stream, size);
}

bool zepCDbLayout::Load(zepCSeqStream *stream)
{
    // A memory stream knows how many bytes it still holds.
    if (const auto *buffer = dynamic_cast<const zepCStreamOnBuffer *>(stream))
        return Load(stream, buffer->GetSize() - buffer->GetPosition());
    // The length of other streams is not known, so the largest value is passed and the room checks
    // cannot limit the counts.
    return Load(stream, UINT64_MAX);
}

bool zepCDbLayout::Load(zepCSeqStream *stream, std::uint64_t size)
{
    zepCLayoutReader in(stream, size);
    // Whatever fails, the schema is cleared: its built-in tables already hold
    // it, and an uncleared schema would never be freed.
    auto fail = [this]() {
        Clear();
        return false;
    };

    int version = OldestVersion;
    AddSystemTables();

    std::int32_t first = 0;
    std::uint32_t tableCount = 0;
    if (!in.ReadInt32(first))
        return fail();
    // A file opens either with -1, followed by a version number, or directly with its table count,
    // which marks the oldest form. A first value of 12 thus means 12 tables at OldestVersion.
    if (first == -1) {
        std::int16_t stored = 0;
        if (!in.ReadInt16(stored))
            return fail();
        // The stored number is held between the oldest and newest known versions, so a file with a
        // higher number is read by the newest rules.
        version = stored <= OldestVersion ? OldestVersion : stored > NewestVersion ? NewestVersion : stored;
        if (version > 15 && !in.ReadString(m_Version))
            return fail();
        if (!in.ReadUInt32(tableCount))
            return fail();
    } else {
        // A negative value other than -1 turns into a huge count: -2 becomes 4294967294, which the
        // room check below refuses when the size is known.
        tableCount = static_cast<std::uint32_t>(first);
    }

    if (!in.HasRoom(tableCount, MinTableRecord(version)))
        return fail();
    for (std::uint32_t i = 0; i < tableCount; ++i) {
        zepCUDSObjectPtr<zepCDbTableLayout> table(new zepCDbTableLayout(this));
        // The answer is kept so that a table that failed or is not wanted can be cleared first.
        // Such a table is not in m_Tables, so the schema's own Clear would not reach it.
        const bool read = table->Load(version, in);
        // A built-in id in the file does not replace the built-in table.
        if (read && table->GetId() >= FirstEntityTableId)
            AddTable(table);
        else
            table->Clear();
        if (!read)
            return fail();
    }

    std::uint32_t refCount = 0;
    if (!in.ReadUInt32(refCount) || !in.HasRoom(refCount, MinRefRecord(version)))
        return fail();
    for (std::uint32_t i = 0; i < refCount; ++i) {
        zepCUDSObjectPtr<zepCDbRefLayout> ref(new zepCDbRefLayout);
        if (!ref->Load(version, in, this))
            return fail();
    }

    // Lists come after the references because AddList looks those up by id and fails on a missing
    // one.
    if (version >= 13) {
        std::int32_t listCount = 0;
        if (!in.ReadInt32(listCount))
            return fail();
        // A negative list count reads as none.
        if (listCount > 0 && !in.HasRoom(std::uint64_t(listCount), kListRecord))
            return fail();
        for (std::int32_t i = 0; i < listCount; ++i) {
            zepCUDSObjectPtr<zepCDbListInfo> list(new zepCDbListInfo);
            if (!list->Load(in) || !AddList(list))
                return fail();
        }
    }

    // Links are added last, so the link field takes the ordinal after the fields read from the
    // file and shifts none of them.
    if (!AddRootLinks())
        return fail();
    // The Root link may take a table past what a record's change masks hold.
    for (const auto &table : m_Tables)
        if (table->GetFieldCount() > zepCDbTableLayout::MaxFields)
            return fail();
    return true;
}

// Writes in the order Load reads: header, tables, references, lists. Each count stands before its
// records, so it must equal the number of records written.
bool zepCDbLayout::Save(zepCSeqStream *stream) const
{
    zepCLayoutWriter out(stream);
    out.WriteInt32(-1);
    out.WriteInt16(NewestVersion);
    out.WriteString(m_Version);
    // The count and the loop include the built-in tables; Load reads their records and drops them,
    // having made its own.
    out.WriteInt32(static_cast<std::int32_t>(m_Tables.size()));
    for (const auto &table : m_Tables)
        if (!out.Ok() || !table->Save(stream))
            return false;

    // A Root link reference is made again by the reader.
    auto isRootLink = [](const zepCDbRefLayout *ref) {
        // All the conditions must hold: owned by Root, the id derived from the target table, and
        // built on that table's link index. For a table with id T the reference id is T +
        // RootLinkRefIdBase.
        const zepCDbTableLayout *owner = ref->GetTable();
        const zepCDbTableLayout *target = ref->GetTargetTable();
        return owner && owner->GetId() == RootTableId && target &&
               ref->GetId() == target->GetId() + RootLinkRefIdBase &&
               target->IsRootLinkIndex(ref->GetTargetIndex());
    };
    // A first pass counts what the second will write, using the same test: 40 references with 12
    // Root links give a count of 28.
    int refs = 0;
    for (const auto &entry : m_RefsById)
        refs += isRootLink(entry.second) ? 0 : 1;
    out.WriteInt32(refs);
    for (const auto &entry : m_RefsById)
        if (!out.Ok() || (!isRootLink(entry.second) && !entry.second->Save(stream)))
            return false;

    out.WriteInt32(static_cast<std::int32_t>(m_Lists.size()));
    for (const auto &list : m_Lists)
        if (!out.Ok() || !list->Save(stream))
            return false;
    return out.Ok();
}
