// Registry of memory files: the files of volumes created new (volume file and
// sidecar), which the file-system layer keeps in memory until the provider
// syncs the volume. A doubly linked list of registrations; unguarded.
#pragma once

#include "edbList.h"

#include <cstdint>

struct edbMemoryFile {
    char *name;             // UTF-8 file name as SQLite opens it
    uint8_t volumeId[16];   // zero until the mount binds it
    int mountNumber;        // the provider mount that registered it
    int slotIndex;          // -1 until the layer first opens it
};

// Installs the copy (a new registration with the name duplicated), compare
// (mode 0 names, 1 the volume id, 2 the mount number; 0 is a match) and
// destroy routines.
void edbInitMemoryFileRegistry(edbList *registry);
// Appends a copy of the registration; true unless memory runs out.
bool edbRegisterMemoryFile(edbList *registry, const edbMemoryFile *registration);
// The first registration after `after` (or from the start) whose name equals
// the key (two missing names are equal), whose volume id equals the 16 bytes,
// or whose mount number equals the key; null at the end.
edbListNode *edbFindMemoryFileByName(const edbList *registry, edbListNode *after, const char *name);
edbListNode *edbFindMemoryFileByVolume(const edbList *registry, edbListNode *after, const uint8_t *volumeId);
edbListNode *edbFindMemoryFileByMount(const edbList *registry, edbListNode *after, int mountNumber);
// Copies the volume id into every registration of that mount.
void edbSetMemoryFileVolume(edbList *registry, int mountNumber, const uint8_t *volumeId);

inline edbMemoryFile *edbMemoryFileOf(edbListNode *node)
{
    return node ? static_cast<edbMemoryFile *>(node->item) : nullptr;
}
