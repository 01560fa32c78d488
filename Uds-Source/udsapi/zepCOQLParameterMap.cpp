// Name-to-parameter map of an OQL query.
#include "zepCOQLParameterMap.h"

// Finds, replaces and removes parameters by name; a failed Find leaves out untouched.
bool zepCOQLParameterMap::Find(const zepstring_t &name, zepCOQLParameter **out) const
{
    const auto it = m_map->find(name);
    if (it == m_map->end())
        return false;
    *out = it->second.Copy();
    return true;
}

void zepCOQLParameterMap::Set(const zepstring_t &name, zepCOQLParameter *parameter)
{
    // A null entry would make Find answer true without a parameter.
    if (!parameter)
        return;
    (*m_map)[name] = parameter;
}

void zepCOQLParameterMap::Remove(const zepstring_t &name)
{
    m_map->erase(name);
}
