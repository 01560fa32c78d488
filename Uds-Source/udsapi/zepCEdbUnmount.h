// Keeps a mounted volume mounted: the database and all its clones hold one
// guard, and the last of them to let go unmounts the volume.
#pragma once

#include "zepCUDSObject.h"
#include "zepcetypes.h"

class zepCEdbUnmount : public zepCUDSObject
{
public:
    // Copies the volume id; an all-zero id unmounts nothing.
    explicit zepCEdbUnmount(const CEGUID &volumeId);
    ~zepCEdbUnmount() override;

    const CEGUID &GetVolumeGuid() const { return m_VolumeId; }

private:
    CEGUID m_VolumeId;
};
