/*
 * Keeps the mounted volumes in one map, created on first use and ordered by the raw bytes of their
 * ids. Lookups hand out plain pointers without adding a reference, and removal drops the table's
 * own, which may destroy the volume unless a caller still holds one.
 */
#include "udaVolumeTable.h"

#include "zwLastError.h"

#include <cstring>
#include <map>
#include <new>

namespace {

struct IdLess {
    bool operator()(const CEGUID &a, const CEGUID &b) const { return std::memcmp(&a, &b, sizeof a) < 0; }
};

typedef std::map<CEGUID, zepCRefHolder<zepCUdaVolume>, IdLess> VolumeTable;

VolumeTable &table()
{
    static VolumeTable volumes;
    return volumes;
}

} // namespace

zepCUdaVolume *udaFindVolume(const CEGUID *id)
{
    if (!id)
        return nullptr;
    const auto it = table().find(*id);
    return it == table().end() ? nullptr : it->second.Get();
}

zepCUdaVolume *udaLookupVolume(const CEGUID *id)
{
    zepCUdaVolume *v = udaFindVolume(id);
    if (!v)
        zwSetLastError(ERROR_FILE_NOT_FOUND);
    return v;
}

bool udaInsertVolume(zepCUdaVolume *volume)
{
    try {
        // An entry already under this id is replaced, so mountVolume looks the id up first.
        table()[*volume->GetMountGuid()] = volume;
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

void udaRemoveVolume(const CEGUID *id)
{
    if (!id)
        return;
    const CEGUID key = *id; // id may lie inside the volume that goes
    table().erase(key);
}

int udaVolumeCount()
{
    return int(table().size());
}
