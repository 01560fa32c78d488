// Table layout: lookups, building, Root-link bookkeeping and its layout-file
// record.
#include "zepCDbTableLayout.h"

#include "zepCAutoLock.h"
#include "zepCCritSec.h"
#include "zepCDbLayout.h"
#include "zepCDbFind.h"
#include "zepCDbTableInfo.h"
#include "zepCLayoutReader.h"
#include "zepCLayoutWriter.h"

namespace {
// The smallest a field record can be at a version: an empty name (5 bytes),
// ordinal, flags and type, then the default value's code and the notify byte.
std::uint64_t MinFieldRecord(int version)
{
    // Version 13 gives 13 bytes, version 14 gives 17 and version 18 gives 18. This must stay a
    // lower bound: a value above the real minimum would make Load refuse valid files.
    return 5 + 2 + 4 + 2 + (version > 13 ? 4 : 0) + (version > 17 ? 1 : 0);
}
// An index record without key fields and with an empty name.
constexpr std::uint64_t kMinIndexRecord = 4 + 5 + 4 + 4;

template <class T, class List>
void MakeEnum(const List &list, T **out)
{
    // Detach passes the enumerator's one reference to the caller, who must supply a non-null out.
    zepCUDSObjectPtr<T> e(new T(list));
    *out = e.Detach();
}

// The lists built on first use: a loaded schema is shared by the contexts of
// every thread that opened its layout file, and two of them may ask first.
zepCCritSec &firstUseLock()
{
    // One section serves all tables, so building a list for one table also holds up a first use on
    // another.
    static zepCCritSec section(true);
    return section;
}
} // namespace

// Load fills in an object made this way. What an older file does not carry, such as the flags or
// the record limit, keeps the zero set here.
zepCDbTableLayout::zepCDbTableLayout(zepCDbLayout *schema)
    : zepCDbTableLayout(schema, 0, nullptr, 0)
{
}

zepCDbTableLayout::zepCDbTableLayout(zepCDbLayout *schema, std::int32_t id, const char16_t *name,
                                     std::uint32_t flags)
    : m_Name(name), m_Id(id), m_Layout(schema), m_Flags(flags), m_RootLinkOrdinal(0),
      m_RecordLimit(0), m_HasQuickSpellFields(false)
{
}

zepCDbTableLayout::~zepCDbTableLayout() = default;

void zepCDbTableLayout::SetLayout(zepCDbLayout *schema)
{
    m_Layout = schema;
}

zepstring_t zepCDbTableLayout::GetProviderFileName() const
{
    const int length = m_Provider.GetLength();
    int start = 0;
    for (int i = 0; i < length; ++i)
        if (m_Provider.c_str()[i] == u'/' || m_Provider.c_str()[i] == u'\\')
            start = i + 1;
    // For "a/b\c.dll" the loop leaves start at 4, which gives "c.dll". A name that ends in a
    // separator leaves an empty base.
    zepstring_t base = m_Provider.Mid(start, -1);
    if (base.GetLength() == 0 || base == u"." || base == u"..")
        return zepstring_t();
    return base;
}

bool zepCDbTableLayout::FindFieldOrdinal(const char16_t *name, std::int16_t &ordinal) const
{
    const zepCDbFieldLayout *field =
        zepFirstOf(m_Fields, [name](const zepCDbFieldLayout &f) { return f.GetName().EqualsNoCase(name); });
    if (field)
        ordinal = field->GetOrdinal();
    return field != nullptr;
}

bool zepCDbTableLayout::FindField(std::int16_t ordinal, zepCDbFieldLayout **out) const
{
    return zepHandOut(
        zepFirstOf(m_Fields, [ordinal](const zepCDbFieldLayout &f) { return f.GetOrdinal() == ordinal; }), out);
}

bool zepCDbTableLayout::FindIndexId(const char16_t *name, std::int32_t &id) const
{
    const zepCDbIndexLayout *index =
        zepFirstOf(m_Indexes, [name](const zepCDbIndexLayout &x) { return x.GetName().EqualsNoCase(name); });
    if (index)
        id = index->GetId();
    return index != nullptr;
}

bool zepCDbTableLayout::FindIndex(std::int32_t id, zepCDbIndexLayout **out) const
{
    return zepHandOut(zepFirstOf(m_Indexes, [id](const zepCDbIndexLayout &x) { return x.GetId() == id; }), out);
}

bool zepCDbTableLayout::FindRefId(const char16_t *name, std::int32_t &id) const
{
    // Both names are tested in one pass, so an earlier reference that matches by its own name wins
    // over a later one that matches by target name.
    const zepCDbRefLayout *ref = zepFirstOf(m_Refs, [name](const zepCDbRefLayout &r) {
        return r.GetTargetName().EqualsNoCase(name) || r.GetName().EqualsNoCase(name);
    });
    if (ref)
        id = ref->GetId();
    return ref != nullptr;
}

bool zepCDbTableLayout::FindRef(std::int32_t id, zepCDbRefLayout **out) const
{
    return zepHandOut(zepFirstOf(m_Refs, [id](const zepCDbRefLayout &r) { return r.GetId() == id; }), out);
}

void zepCDbTableLayout::AddField(const char16_t *name, std::uint16_t type, std::uint32_t flags,
                                 zepCDbFieldLayout **out)
{
    // The count is read before the field is appended, so the first field of an empty table gets
    // ordinal 1 and the next one 2.
    zepCUDSObjectPtr<zepCDbFieldLayout> field(
        new zepCDbFieldLayout(name, static_cast<std::int16_t>(GetFieldCount() + 1), type, flags));
    AddField(field);
    if (out)
        *out = field.Detach();
}

void zepCDbTableLayout::AddField(zepCDbFieldLayout *field)
{
    // The quick-spell mark is set nowhere else, so each way of adding a field has to pass through
    // this overload, as Load and the other AddField do.
    if (field->GetFlags() & zepCDbFieldLayout::FlagQuickSpell)
        m_HasQuickSpellFields = true;
    field->SetTable(this);
    m_Fields.push_back(field);
}

void zepCDbTableLayout::AddIndex(std::int16_t firstKeyOrdinal, const char16_t *name,
                                 std::uint32_t flags, zepCDbIndexLayout **out)
{
    zepCUDSObjectPtr<zepCDbIndexLayout> index(
        new zepCDbIndexLayout(firstKeyOrdinal, name, flags, GetIndexCount() + 1));
    // When an equal index is already there, the object made above is dropped and the caller gets
    // the existing one.
    AddIndex(index, out);
}

void zepCDbTableLayout::AddIndex(zepCDbIndexLayout *index, zepCDbIndexLayout **out)
{
    // The search comes before SetTable, so a duplicate is never linked to this table. Load comes
    // through here too: equal index records in a file collapse into one, and GetIndexCount can
    // then be lower than the count read.
    for (const auto &existing : m_Indexes)
        if (existing->Equals(*index)) {
            if (out)
                *out = existing.Copy();
            return;
        }
    index->SetTable(this);
    m_Indexes.push_back(index);
    if (out) {
        // The list holds a reference of its own; the caller's has to be added by hand because out
        // is a raw pointer.
        index->AddRef();
        *out = index;
    }
}

void zepCDbTableLayout::AddRef(zepCDbIndexLayout *ownerIndex, zepCDbIndexLayout *targetIndex,
                               std::int32_t id, const char16_t *name, const char16_t *targetName,
                               std::uint32_t flags, zepCDbRefLayout **out)
{
    // The number counts across the whole schema, not this table: with 5 references registered
    // there, the new one gets id 6. Without a schema it is 1.
    if (id == -1)
        id = m_Layout ? m_Layout->GetRefLayoutCount() + 1 : 1;
    zepCUDSObjectPtr<zepCDbRefLayout> ref(
        new zepCDbRefLayout(ownerIndex, targetIndex, name, targetName, id, flags));
    AddRef(ref);
    if (out)
        *out = ref.Detach();
}

void zepCDbTableLayout::AddRef(zepCDbRefLayout *ref)
{
    ref->SetTable(this);
    m_Refs.push_back(ref);
    // EnumTargetingRefs scans the schema's collection, so a reference added while the table has no
    // schema stays in this table's own list and is not found from its target.
    if (m_Layout)
        m_Layout->RegisterRef(ref);
}

void zepCDbTableLayout::EnumFields(zepCDbFieldLayoutEnum **out) const
{
    MakeEnum(m_Fields, out);
}

void zepCDbTableLayout::EnumIndexes(zepCDbIndexLayoutEnum **out) const
{
    MakeEnum(m_Indexes, out);
}

void zepCDbTableLayout::EnumDistinctIndexes(zepCDbIndexLayoutEnum **out)
{
    // The lock is taken before the test for an empty list and held while the enumerator is made,
    // so a second thread cannot see a half-filled list. The result is kept, so the indexes must be
    // complete before the first call.
    zepCAutoLock guard(&firstUseLock(), true);
    if (m_DistinctIndexes.empty()) {
        for (std::size_t i = 0; i < m_Indexes.size(); ++i) {
            bool seen = false;
            // Only the indexes before i are compared, so the first of each key is kept: with keys
            // A, B, A the list gets entries 0 and 1.
            for (std::size_t j = 0; j < i && !seen; ++j)
                seen = m_Indexes[j]->SameKeyAs(*m_Indexes[i]);
            if (!seen)
                m_DistinctIndexes.push_back(m_Indexes[i]);
        }
    }
    MakeEnum(m_DistinctIndexes, out);
}

void zepCDbTableLayout::EnumRefs(zepCDbRefLayoutEnum **out) const
{
    MakeEnum(m_Refs, out);
}

void zepCDbTableLayout::EnumTargetingRefs(zepCDbRefLayoutEnum **out)
{
    zepCAutoLock guard(&firstUseLock(), true);
    // A table that nothing refers to has an empty list as its proper result, so a flag marks the
    // list as built. Without a schema the flag stays false and a later call tries again.
    // References registered after the build do not appear until Clear resets the flag.
    if (!m_TargetingRefsBuilt && m_Layout) {
        for (const auto &entry : m_Layout->GetRefs())
            if (entry.second->GetTargetTable() == this)
                m_TargetingRefs.push_back(entry.second);
        m_TargetingRefsBuilt = true;
    }
    MakeEnum(m_TargetingRefs, out);
}

std::int16_t zepCDbTableLayout::GetNotifyField(int position) const
{
    if (position < 0 || position >= GetNotifyFieldCount())
        return -1;
    return m_NotifyFields[position];
}

void zepCDbTableLayout::GetTableInfo(zepCDbTableInfo **out) const
{
    zepCUDSObjectPtr<zepCDbTableInfo> info(new zepCDbTableInfo(m_Name.c_str(), m_Id, GetFieldCount()));
    *out = info.Detach();
}

bool zepCDbTableLayout::IsRootLinkField(const zepCDbFieldLayout *field) const
{
    // Ordinal 0 means there is no Root link. The flag is tested as well as the ordinal, because a
    // field that matched by ordinal alone would be missing from the saved record.
    return m_RootLinkOrdinal != 0 && field->GetOrdinal() == m_RootLinkOrdinal &&
           (field->GetFlags() & zepCDbFieldLayout::FlagRootLink);
}

bool zepCDbTableLayout::IsRootLinkIndex(const zepCDbIndexLayout *index) const
{
    // Id, flag, key count and key ordinal must all agree. A looser test could take an ordinary
    // index for the Root link's and drop it from the file.
    return m_RootLinkOrdinal != 0 && index->GetId() == m_Id + zepCDbLayout::RootLinkIndexIdBase &&
           (index->GetFlags() & zepCDbIndexLayout::FlagRootLink) && index->GetFieldCount() == 1 &&
           index->GetFieldOrdinal(0) == m_RootLinkOrdinal;
}

void zepCDbTableLayout::Clear()
{
    // The back links are cut while the lists still hold the objects; once the lists are empty,
    // they could no longer be reached from here.
    for (const auto &field : m_Fields)
        field->ReleaseTable();
    for (const auto &index : m_Indexes)
        index->ReleaseTable();
    for (const auto &ref : m_Refs)
        ref->ReleaseLinks();
    m_Fields.clear();
    m_Indexes.clear();
    m_DistinctIndexes.clear();
    m_Refs.clear();
    m_TargetingRefs.clear();
    m_TargetingRefsBuilt = false;
    m_HasQuickSpellFields = false;
    // This may be the schema's last reference and so destroy it, which is why no member is touched
    // afterwards.
    m_Layout.Release();
}

// The order of the writes is the order in which Load reads, so the two must change together. The
// table's references are not part of this record.
bool zepCDbTableLayout::Save(zepCSeqStream *stream) const
{
    zepCLayoutWriter out(stream);
    out.WriteInt32(m_Id);
    out.WriteString(m_Name);
    out.WriteString(m_Provider);
    out.WriteString(m_VirtualIndexSpec);
    out.WriteUInt32(m_Flags);
    out.WriteInt32(m_RecordLimit);
    int fields = 0;
    // The count goes in front of the records, so it has to leave out the same fields as the loop
    // below: 5 fields with one Root link among them are written as 4.
    for (const auto &field : m_Fields)
        fields += IsRootLinkField(field) ? 0 : 1;
    out.WriteInt32(fields);
    for (const auto &field : m_Fields)
        if (out.Ok() && !IsRootLinkField(field) && !field->Save(stream))
            return false;
    int indexes = 0;
    for (const auto &index : m_Indexes)
        indexes += IsRootLinkIndex(index) ? 0 : 1;
    out.WriteInt32(indexes);
    for (const auto &index : m_Indexes)
        if (out.Ok() && !IsRootLinkIndex(index) && !index->Save(stream))
            return false;
    return out.Ok();
}

// A false return can come after some fields and indexes were attached. They and the table then
// hold each other, so a table that failed to load still needs Clear.
bool zepCDbTableLayout::Load(int version, zepCLayoutReader &in)
{
    if (!in.ReadInt32(m_Id) || !in.ReadString(m_Name))
        return false;
    // Each part is read only from the version that introduced it: a version 15 file has flags and
    // a record limit but no provider or virtual index strings.
    if (version > 16 && (!in.ReadString(m_Provider) || !in.ReadString(m_VirtualIndexSpec)))
        return false;
    if (version > 11 && !in.ReadUInt32(m_Flags))
        return false;
    if (version > 14 && !in.ReadInt32(m_RecordLimit))
        return false;

    // Counts are unsigned here: a negative one is far too large.
    std::uint32_t fieldCount = 0;
    if (!in.ReadUInt32(fieldCount))
        return false;
    // Records keep one bit per ordinal in their change masks, so a table the
    // schema keeps must fit them; a built-in id's table is read and dropped.
    const bool kept = m_Id >= zepCDbLayout::FirstEntityTableId;
    // Both tests run before the loop, so a false count creates no objects. At version 13, 10
    // fields need at least 130 bytes left; a kept table may have 64 fields but not 65.
    if ((kept && fieldCount > std::uint32_t(MaxFields)) || !in.HasRoom(fieldCount, MinFieldRecord(version)))
        return false;
    for (std::uint32_t i = 0; i < fieldCount; ++i) {
        zepCUDSObjectPtr<zepCDbFieldLayout> field(new zepCDbFieldLayout);
        if (!field->Load(version, in))
            return false;
        // The ordinal comes from the file and not from the field's position, so the limit on the
        // count does not bound it: a table's single field could still claim ordinal 65.
        if (kept && (field->GetOrdinal() < 1 || field->GetOrdinal() > MaxFields))
            return false;
        AddField(field);
        // The list stores ordinals in the order of the file, and GetNotifyField's position counts
        // along this list, not along m_Fields.
        if (field->GetNotify())
            m_NotifyFields.push_back(field->GetOrdinal());
    }

    std::uint32_t indexCount = 0;
    if (!in.ReadUInt32(indexCount) || !in.HasRoom(indexCount, kMinIndexRecord))
        return false;
    for (std::uint32_t i = 0; i < indexCount; ++i) {
        zepCUDSObjectPtr<zepCDbIndexLayout> index(new zepCDbIndexLayout);
        if (!index->Load(version, in))
            return false;
        AddIndex(index, nullptr);
    }
    return true;
}
