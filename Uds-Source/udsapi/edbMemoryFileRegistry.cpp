// Memory-file registry (see edbMemoryFileRegistry.h).
#include "edbMemoryFileRegistry.h"

#include "edbAlloc.h"

#include <cstring>

namespace {

// Gives the registration its own name string, so the caller's may be a local buffer, as in
// EdbMountDBVol. On failure the half-made copy is freed and item is left unset.
bool copyRegistration(const void *value, void **item)
{
    const auto *from = static_cast<const edbMemoryFile *>(value);
    auto *to = static_cast<edbMemoryFile *>(edbMalloc(sizeof(edbMemoryFile)));
    if (!to)
        return false;
    *to = *from;
    to->name = nullptr;
    if (from->name && !(to->name = edbStrDup(from->name))) {
        edbFree(to);
        return false;
    }
    *item = to;
    return true;
}

// The key's type depends on the mode: 0 takes the address of a name pointer, 1 the 16 bytes
// themselves, 2 the address of an int.
int compareRegistration(const void *item, const void *key, int mode)
{
    const auto *reg = static_cast<const edbMemoryFile *>(item);
    switch (mode) {
    case 0: {
        const char *name = *static_cast<const char *const *>(key);
        // strcmp cannot take null, so missing names are settled here: two are equal, one alone is
        // a mismatch.
        if (!reg->name || !name)
            return reg->name == name ? 0 : 1;
        return std::strcmp(reg->name, name);
    }
    case 1:
        return std::memcmp(reg->volumeId, key, sizeof(reg->volumeId));
    case 2:
        return reg->mountNumber == *static_cast<const int *>(key) ? 0 : 1;
    default:
        return 1;
    }
}

void destroyRegistration(void *item)
{
    auto *reg = static_cast<edbMemoryFile *>(item);
    if (!reg)
        return;
    edbFree(reg->name);
    edbFree(reg);
}

// Null means that after was the last node. The finders must then stop without calling edbListFind,
// which reads a null start as the head; otherwise a loop over matches would never end.
edbListNode *startAfter(const edbList *registry, edbListNode *after)
{
    return after ? after->next : registry->first;
}

} // namespace

void edbInitMemoryFileRegistry(edbList *registry)
{
    registry->copy = copyRegistration;
    registry->compare = compareRegistration;
    registry->destroy = destroyRegistration;
}

bool edbRegisterMemoryFile(edbList *registry, const edbMemoryFile *registration)
{
    return edbListAdd(registry, registration);
}

edbListNode *edbFindMemoryFileByName(const edbList *registry, edbListNode *after, const char *name)
{
    edbListNode *start = startAfter(registry, after);
    // Passing the address of name keeps the key non-null even for a missing name, so nameless
    // registrations can be found too.
    return start ? edbListFind(registry, start, &name, 0) : nullptr;
}

edbListNode *edbFindMemoryFileByVolume(const edbList *registry, edbListNode *after, const uint8_t *volumeId)
{
    edbListNode *start = startAfter(registry, after);
    return start ? edbListFind(registry, start, volumeId, 1) : nullptr;
}

edbListNode *edbFindMemoryFileByMount(const edbList *registry, edbListNode *after, int mountNumber)
{
    edbListNode *start = startAfter(registry, after);
    return start ? edbListFind(registry, start, &mountNumber, 2) : nullptr;
}

void edbSetMemoryFileVolume(edbList *registry, int mountNumber, const uint8_t *volumeId)
{
    // The search goes by mount number, which the copy below leaves alone, so overwriting ids does
    // not disturb the loop.
    for (edbListNode *n = edbFindMemoryFileByMount(registry, nullptr, mountNumber); n;
         n = edbFindMemoryFileByMount(registry, n, mountNumber))
        std::memcpy(edbMemoryFileOf(n)->volumeId, volumeId, 16);
}
