// MLANG: the string collation stored in the indexes of device volumes.
//
// UTF-16 strings compare code unit by code unit through a rank table in which
// the upper- and lower-case forms of a letter hold neighbouring ranks (2n and
// 2n + 1), so case only breaks ties; code units outside the table are unranked
// and compare by plain code-unit difference. The order is part of the volume
// file format and is not transitive across ranked and unranked characters;
// keep it exactly as it is.
#pragma once

#include <cstdint>

struct sqlite3;

// Fills the rank table: every code unit unranked (-1), code unit 0 rank 0,
// then the pair table from rank 2. Run again at a mount that finds no volume
// mounted.
void buildMlangTable();
// Ranks the pairs (upper, lower) from nextRank on, two ranks per pair whose
// code units are both still unranked; returns the next free rank.
int addMlangPairs(const char16_t (*pairs)[2], int count, int nextRank);
// Rank of a code unit (-1 unranked). Builds the table on first use.
int mlangRank(char16_t unit);

// The case-sensitive collation (registered with SQLite as "MLANG") and its
// case-blind form used by prefix seeks. Lengths are in bytes; the strings are
// UTF-16 in native byte order. Null strings sort first; two nulls are equal.
int mlangCompareCase(void *userData, int len1, const void *s1, int len2, const void *s2);
int mlangCompareNoCase(void *userData, int len1, const void *s1, int len2, const void *s2);

// Registers "MLANG" on the connection for aligned UTF-16 text. SQLite result.
int mlangRegister(sqlite3 *db);
