// One registered pluggable storage provider: its library, the path it was
// registered under, its entry table, and the tables it serves with their
// index descriptions, in the order they were added.
#pragma once

#include "UdaProviderFunctions.h"

#include <string>
#include <utility>
#include <vector>

class zepCUdaProvider
{
public:
    typedef std::pair<std::u16string, std::u16string> Table; // name, index description

    zepCUdaProvider() = default;
    zepCUdaProvider(void *module, const std::u16string &path, const UdaProviderFunctions &functions);

    void *Module() const { return m_module; }
    const std::u16string &Path() const { return m_path; }
    const UdaProviderFunctions &Functions() const { return m_functions; }

    void AddTable(const std::u16string &name, const std::u16string &indexSpec);
    // The pair at an index; null beyond the end.
    const Table *GetTable(int index) const;
    // The pair whose name equals `name` exactly; null when none.
    const Table *FindTable(const std::u16string &name) const;
    bool HasTable(const std::u16string &name) const { return FindTable(name) != nullptr; }
    int TableCount() const { return int(m_tables.size()); }

private:
    void *m_module = nullptr;
    std::u16string m_path;
    UdaProviderFunctions m_functions{};
    std::vector<Table> m_tables;
};
