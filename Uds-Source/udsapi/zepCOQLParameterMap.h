// The named parameters of an OQL query, looked up case-sensitively.
#pragma once

#include "zepCOQLParameter.h"
#include "zepstring_t.h"

#include <map>
#include <memory>

class zepCOQLParameterMap : public zepCUDSObject
{
public:
    typedef std::map<zepstring_t, zepCUDSObjectPtr<zepCOQLParameter>, zepstring_less> Map;

    zepCOQLParameterMap() : m_map(new Map) {}

    // false when no parameter has that name; else the parameter with a
    // reference for the receiver.
    bool Find(const zepstring_t &name, zepCOQLParameter **out) const;
    // Binds parameter to name, replacing an earlier one; a null parameter is
    // ignored.
    void Set(const zepstring_t &name, zepCOQLParameter *parameter);
    void Remove(const zepstring_t &name);
    Map &GetMap() { return *m_map; }

private:
    std::unique_ptr<Map> m_map;
};
