// Names of the own provider's volumes as they appear in SQL text. Database
// and property names are checked plain ASCII identifiers (edbVolume.h), so
// quoting them cannot change what a statement does.
#pragma once

#include "edbVolume.h"

#include <string>

// The 8-bit form of an ASCII name (anything else becomes '?').
std::string edbNarrow(const char16_t *name);
// "Name": a table or index in a statement.
std::string edbQuotedIdent(const std::string &name);
std::string edbQuotedIdent(const char16_t *name);
// The inside of a stored property name 'Name'.
std::string edbInnerName(const char16_t *quoted);
// "Name": a column in a statement. The stored form 'Name' is what the
// CREATE TABLE text holds; outside a column definition SQLite would read it
// as a string.
std::string edbColumnIdent(const EdbPropertyDef &prop);
