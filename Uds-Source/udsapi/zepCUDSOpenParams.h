// What a caller passes to open a device database: the volume and layout
// paths (optionally under a root folder), the password, the buffer pool and
// the open flags. The context and the storage engine's database read it.
#pragma once

#include "zepstring_t.h"

#include <cstdint>

class zepCUDSOpenParams
{
public:
    // Every text empty, no extras, pool 0, flags 0, Reserved -1.
    zepCUDSOpenParams();

    // Prefixed to the volume and the layout path when not empty.
    zepstring_t RootFolder;
    zepstring_t VolumePath;
    zepstring_t LayoutPath;
    // Mounts the volume with it when not empty.
    zepstring_t Password;
    // Filled only with HasExtras; nothing in the store reads them.
    zepstring_t Extra1;
    zepstring_t Extra2;
    bool HasExtras;
    // KB of buffer pool to ask the storage engine for; 0 leaves its default.
    std::uint32_t BufferPoolKb;
    // 0x80 new volume, 0x100 cursor cache mode 4, 0x200 mount mode bit 31,
    // 0x400 skip the layout-version check and write.
    std::uint32_t OpenFlags;
    std::int32_t Reserved;

    // The root folder with its trailing separators and blanks removed, joined
    // to path with "/"; path alone when there is no root folder.
    zepstring_t UnderRoot(const zepstring_t &path) const;
};
