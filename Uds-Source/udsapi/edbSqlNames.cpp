// Names in SQL text (see edbSqlNames.h).
#include "edbSqlNames.h"

// Turns stored UTF-16 names into the 8-bit text that SQL statements and blob opens take; the other
// helpers build on edbNarrow, where a null name gives an empty string.
std::string edbNarrow(const char16_t *name)
{
    std::string out;
    for (; name && *name; ++name)
        out += char(*name < 0x80 ? *name : '?');
    return out;
}

std::string edbQuotedIdent(const std::string &name)
{
    return "\"" + name + "\"";
}

std::string edbQuotedIdent(const char16_t *name)
{
    return edbQuotedIdent(edbNarrow(name));
}

std::string edbInnerName(const char16_t *quoted)
{
    std::string n = edbNarrow(quoted);
    // 'Name' becomes Name; a lone quote is kept.
    if (n.size() >= 2 && n.front() == '\'' && n.back() == '\'')
        n = n.substr(1, n.size() - 2);
    return n;
}

std::string edbColumnIdent(const EdbPropertyDef &prop)
{
    return edbQuotedIdent(edbInnerName(prop.name));
}
