// The store's free text routines over zero-terminated UTF-16 (char16_t) and
// 8-bit texts: null-aware compare and copy, the copy that accepts a source at
// an odd address, ANSI (Windows-1252) conversion, the LIKE matcher, and the
// checks and conversions between text and numbers.
//
// Case-insensitive comparison and case changes fold only A-Z, as the C
// runtime does in its "C" locale; number parsing uses the C locale, never
// the user's.
#pragma once

#include <cstddef>

class zepstring_t;

// Null-aware compare: both null 0, a null -1, b null 1; otherwise over the
// whole texts (n -1) or at most n units, by unsigned unit value.
int UdsWcsCmp(const char16_t *a, const char16_t *b, int n = -1);
// The same null rules; otherwise case-blind (A-Z only).
int UdsWcsICmp(const char16_t *a, const char16_t *b);
int UdsWcsLen(const char16_t *text);
// Length of a text at any byte address.
int UdsWcsLen(const void *text);
int UdsStrLen(const char *text);
char16_t *UdsWcsCpy(char16_t *dst, const char16_t *src);
// strcpy (n -1) or strncpy of n bytes.
char *UdsStrCpyN(char *dst, const char *src, int n);
// Copies the whole text with its terminator (n -1) or n units; the source may
// lie at an odd byte address. From an even address with n given, the rest of
// the n units is zero-padded as wcsncpy does; from an odd one the copy stops
// after the terminator.
char16_t *UdsWcsCopy(char16_t *dst, const void *src, int n = -1);
// In-place case change (A-Z only); null stays null.
char16_t *UdsWcsSetCase(char16_t *text, bool upper);
// Position of the first n units of pattern in text (anchored: only at 0);
// -1 when absent, when either is null, or when text is empty.
int UdsWcsFind(const char16_t *text, const char16_t *pattern, int n, bool anchored);
// 8-bit to UTF-16 with the ANSI code page: strlen(src) units, then a
// terminator; dst needs strlen(src) + 1 units.
void UdsToWide(char16_t *dst, const char *src);
// UTF-16 to 8-bit: one byte per unit ('?' when unmappable), then a
// terminator; dst needs wcslen(src) + 1 bytes.
void UdsToNarrow(char *dst, const char16_t *src);
// OQL LIKE: '%' any run, '?' one unit, case-sensitive, without backtracking.
bool UdsLikeMatch(const char16_t *text, const char16_t *pattern);
// Every unit is 0-9, '.', '-' or 'E'; true for the empty text (and null).
bool UdsIsNumericText(const char16_t *text, bool flag = false);
// atof of at most the first 63 units (conversion stops at a unit that is not
// 8-bit ASCII).
double UdsTextToDouble(const char16_t *text);
// _wtoi: blanks, sign, decimal digits; out-of-range values saturate.
int UdsTextToInt(const char16_t *text);
// wcstoul base 10 with a 32-bit result: a '-' negates modulo 2^32, values
// above 2^32 - 1 give 0xFFFFFFFF.
unsigned int UdsTextToUInt(const char16_t *text);
// _wcstoi64: blanks, sign, decimal digits; out-of-range values saturate.
long long UdsTextToInt64(const char16_t *text);
// _itow in radix 2 to 36 (a negative value gets '-' only in radix 10).
zepstring_t UdsIntToString(int value, int radix = 10);
