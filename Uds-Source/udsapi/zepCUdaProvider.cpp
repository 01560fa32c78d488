/*
 * Keeps the table pairs in a vector and finds them by index or by exact name, the first match
 * winning. The pointers returned point into that vector, so a later AddTable may invalidate them.
 */
#include "zepCUdaProvider.h"

zepCUdaProvider::zepCUdaProvider(void *module, const std::u16string &path, const UdaProviderFunctions &functions)
    : m_module(module), m_path(path), m_functions(functions)
{
}

void zepCUdaProvider::AddTable(const std::u16string &name, const std::u16string &indexSpec)
{
    m_tables.emplace_back(name, indexSpec);
}

const zepCUdaProvider::Table *zepCUdaProvider::GetTable(int index) const
{
    return index >= 0 && index < TableCount() ? &m_tables[size_t(index)] : nullptr;
}

const zepCUdaProvider::Table *zepCUdaProvider::FindTable(const std::u16string &name) const
{
    for (const Table &t : m_tables)
        if (t.first == name)
            return &t;
    return nullptr;
}
