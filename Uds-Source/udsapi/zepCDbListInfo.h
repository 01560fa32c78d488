// One list description of a layout: the references that make up a list and
// the list id that AddList stamps into them.
#pragma once

#include "zepCUDSObject.h"

#include <cstdint>

class zepCLayoutReader;
class zepCSeqStream;

class zepCDbListInfo : public zepCUDSObject
{
public:
    zepCDbListInfo();
    zepCDbListInfo(std::int32_t firstRefId, std::int32_t listId, std::int32_t secondRefId,
                   std::int32_t optionalRefId);
    ~zepCDbListInfo() override;

    std::int32_t GetFirstRefId() const { return m_FirstRefId; }
    // 0 when the list has no optional reference.
    std::int32_t GetOptionalRefId() const { return m_OptionalRefId; }
    std::int32_t GetListId() const { return m_ListId; }
    std::int32_t GetSecondRefId() const { return m_SecondRefId; }

    // Four int32: first, optional, list id, second.
    bool Save(zepCSeqStream *stream) const;
    bool Load(zepCLayoutReader &in);

private:
    std::int32_t m_FirstRefId;
    std::int32_t m_OptionalRefId;
    std::int32_t m_ListId;
    std::int32_t m_SecondRefId;
};
