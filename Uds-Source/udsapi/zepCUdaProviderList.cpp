// Registered pluggable storage providers (see zepCUdaProviderList.h).
#include "zepCUdaProviderList.h"

namespace {

// Null becomes empty text, so a null table name and an empty one count as the same name in
// Register and in the lookups.
std::u16string text(const char16_t *s)
{
    return s ? std::u16string(s) : std::u16string();
}

} // namespace

// Libraries stay loaded until the process ends; only the entries go.
zepCUdaProviderList::~zepCUdaProviderList() = default;

zepCUdaProviderList &zepCUdaProviderList::Instance()
{
    static zepCUdaProviderList list;
    return list;
}

// Looks for the path first, then merges the tables by name. Registering one path with tables A and
// B and later with B and C leaves A, B, C; the second call returns false and B keeps its first
// index description.
bool zepCUdaProviderList::Register(void *module, const std::u16string &path, const UdaProviderFunctions &functions,
                                   const char16_t *const *indexSpecs, const char16_t *const *tableNames, int count)
{
    zepCUdaProvider *target = nullptr;
    for (const auto &p : m_providers)
        if (p->Path() == path) {
            target = p.get();
            break;
        }
    // Owns a new entry until it joins the list; target is only a plain pointer, to this entry or
    // to the one already listed.
    std::unique_ptr<zepCUdaProvider> created;
    if (!target) {
        created.reset(new zepCUdaProvider(module, path, functions));
        target = created.get();
    }
    for (int j = 0; j < count; ++j) {
        const std::u16string name = text(tableNames ? tableNames[j] : nullptr);
        if (!target->HasTable(name))
            target->AddTable(name, text(indexSpecs ? indexSpecs[j] : nullptr));
    }
    if (!created)
        return false;
    // The list holds pointers to the providers, so a provider and its function table keep their
    // address when the vector grows. The lookups hand out such addresses and IndexOf compares
    // them.
    m_providers.push_back(std::move(created));
    return true;
}

const UdaProviderFunctions *zepCUdaProviderList::FindByTable(const char16_t *name) const
{
    return FindByTableText(name, nullptr);
}

const UdaProviderFunctions *zepCUdaProviderList::FindByTableText(const char16_t *name, std::u16string *indexSpec) const
{
    // A null name is searched as the empty name. indexSpec is written only on a match, so after a
    // null result it still has the caller's text.
    const std::u16string wanted = text(name);
    for (const auto &p : m_providers)
        if (const zepCUdaProvider::Table *t = p->FindTable(wanted)) {
            if (indexSpec)
                *indexSpec = t->second;
            return &p->Functions();
        }
    return nullptr;
}

const UdaProviderFunctions *zepCUdaProviderList::FindByOid(CEOID oid) const
{
    for (const auto &p : m_providers)
        if (p->Functions().OwnsOid(oid))
            return &p->Functions();
    return nullptr;
}

const UdaProviderFunctions *zepCUdaProviderList::FindByHandle(EDBHANDLE raw) const
{
    for (const auto &p : m_providers)
        if (p->Functions().OwnsHandle(raw))
            return &p->Functions();
    return nullptr;
}

const UdaProviderFunctions *zepCUdaProviderList::GetByIndex(int index) const
{
    const zepCUdaProvider *p = Provider(index);
    return p ? &p->Functions() : nullptr;
}

int zepCUdaProviderList::IndexOf(const UdaProviderFunctions *table) const
{
    // Compares addresses, not contents: a copy of a provider's function table gives 0. The result
    // can be passed straight to GetByIndex or Provider.
    for (size_t i = 0; i < m_providers.size(); ++i)
        if (&m_providers[i]->Functions() == table)
            return int(i + 1);
    return 0;
}

const zepCUdaProvider *zepCUdaProviderList::Provider(int index) const
{
    // The lower bound is tested before the cast, which would turn a negative index into a huge
    // one. With three providers, 1 to 3 map to elements 0 to 2 and 0 or 4 gives null.
    return index >= 1 && size_t(index) <= m_providers.size() ? m_providers[size_t(index - 1)].get() : nullptr;
}

BOOL zepCUdaProviderList::MountAll(CEGUID *volumeId, const char16_t *path, const CEVOLUMEOPTIONS *options, DWORD flags)
{
    for (const auto &p : m_providers) {
        const UdaProviderFunctions &f = p->Functions();
        // The first failing Mount ends the loop: later providers are not called, and earlier ones
        // are not unmounted here.
        if (!f.Mount(volumeId, path, options, flags))
            return FALSE;
        for (int t = 0; t < p->TableCount(); ++t) {
            const zepCUdaProvider::Table *table = p->GetTable(t);
            CEOID oid = 0;
            // Tables are attached only after their provider's own Mount succeeded. The oid is
            // dropped after the call, and nothing AttachTable reports changes the result of the
            // mount.
            f.AttachTable(volumeId, &oid, table->first.c_str(), table->second.c_str());
        }
    }
    return TRUE;
}

BOOL zepCUdaProviderList::UnmountAll(CEGUID *volumeId)
{
    for (const auto &p : m_providers)
        if (!p->Functions().Unmount(volumeId))
            return FALSE;
    return TRUE;
}

BOOL zepCUdaProviderList::FlushAll(CEGUID *volumeId)
{
    for (const auto &p : m_providers)
        if (!p->Functions().Flush(volumeId))
            return FALSE;
    return TRUE;
}

void zepCUdaProviderList::SessionCreatedAll(EDBHANDLE session, CEGUID *volumeId)
{
    for (const auto &p : m_providers)
        p->Functions().SessionCreated(session, volumeId);
}

BOOL zepCUdaProviderList::BeginAll(EDBHANDLE session, DWORD level)
{
    for (const auto &p : m_providers)
        if (!p->Functions().BeginTransaction(session, level))
            return FALSE;
    return TRUE;
}

BOOL zepCUdaProviderList::EndAll(EDBHANDLE session, BOOL commit)
{
    for (const auto &p : m_providers)
        if (!p->Functions().EndTransaction(session, commit))
            return FALSE;
    return TRUE;
}

bool zepCUdaProviderList::CloseHandleAny(EDBHANDLE raw)
{
    // Offers the handle to one provider after another until one closes it, so here the loop stops
    // at the first success, not at the first failure.
    for (const auto &p : m_providers)
        if (p->Functions().CloseHandle(raw))
            return true;
    return false;
}

BOOL zepCUdaProviderList::FindFirstAll(EDBHANDLE storageEnum, CEGUID *volumeId, DWORD type)
{
    // The cursor belongs to the list, not to storageEnum, so starting an enumeration also rewinds
    // one already in progress.
    m_cursor = 0;
    for (const auto &p : m_providers)
        if (!p->Functions().FindFirstDatabase(storageEnum, volumeId, type))
            return FALSE;
    return TRUE;
}

CEOID zepCUdaProviderList::FindNextAll(EDBHANDLE storageEnum, CEGUID *volumeId)
{
    // Stays on one provider until it returns 0, then moves on. If the first yields 5 and 6 and the
    // second 9, the calls give 5, 6, 9, then 0 until FindFirstAll rewinds the cursor.
    while (m_cursor < m_providers.size()) {
        if (const CEOID oid = m_providers[m_cursor]->Functions().FindNextDatabase(storageEnum, volumeId))
            return oid;
        ++m_cursor;
    }
    return 0;
}
