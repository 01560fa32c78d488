// List description and its layout-file record.
#include "zepCDbListInfo.h"

#include "zepCLayoutReader.h"
#include "zepCLayoutWriter.h"

// Holds the ids of one list description and moves them to and from a layout file as four int32
// values. Save and Load must keep the same field order, which is not the order of the
// constructor's arguments.
zepCDbListInfo::zepCDbListInfo() : m_FirstRefId(0), m_OptionalRefId(0), m_ListId(0), m_SecondRefId(0) {}

zepCDbListInfo::zepCDbListInfo(std::int32_t firstRefId, std::int32_t listId, std::int32_t secondRefId,
                               std::int32_t optionalRefId)
    : m_FirstRefId(firstRefId), m_OptionalRefId(optionalRefId), m_ListId(listId),
      m_SecondRefId(secondRefId)
{
}

zepCDbListInfo::~zepCDbListInfo() = default;

bool zepCDbListInfo::Save(zepCSeqStream *stream) const
{
    zepCLayoutWriter out(stream);
    out.WriteInt32(m_FirstRefId);
    out.WriteInt32(m_OptionalRefId);
    out.WriteInt32(m_ListId);
    return out.WriteInt32(m_SecondRefId);
}

bool zepCDbListInfo::Load(zepCLayoutReader &in)
{
    // Reading stops at the first short read, so the fields after it keep their earlier values.
    return in.ReadInt32(m_FirstRefId) && in.ReadInt32(m_OptionalRefId) && in.ReadInt32(m_ListId) &&
           in.ReadInt32(m_SecondRefId);
}
