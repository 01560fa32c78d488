// The store's flat entry functions: the fixed texts of its result codes and
// its trace.
#pragma once

#include "zepstring_t.h"

class zepCUDSContext;
class zepCUDSOpenParams;
class zepCUDSRecord;

// true with text set to the code's fixed text (ANSI text widened) when the
// code has one; false with text untouched otherwise.
bool UdsFillErrorText(int code, zepstring_t &text);
// Sets text to the empty text (allocated, not null), then UdsFillErrorText.
bool UdsGetErrorText(int code, zepstring_t &text);
// The code's fixed 8-bit text, null when it has none.
const char *UdsErrorTextOf(int code);

// printf-style trace with a UTF-16 format into the store's trace file; writes
// nothing while that file is closed, which it always is. Conversions: %d %i
// %u %x %X %c, %s and %ls (UTF-16 text), %S and %hs (8-bit text), %%.
void UdsTrace(const char16_t *format, ...);

// Creates a context and opens it with the parameters; on 0 out receives the
// context with one reference for the caller. On any other result out is left
// as it was and no context remains.
int UdsOpenContext(zepCUDSOpenParams *params, zepCUDSContext **out);
// 0 when the record passes an IN query filled with every row of table
// tableId (it is such a row, or related to one through the schema's
// references), 100001 when it does not; -65536 for a null record, -65537
// for one without a context, 100002 for an empty table, or the error of
// the rowset, the preparation or the match. mode keeps the path search out
// of tables flagged as not searchable. The prepared query is cached per
// schema, mode and pair of tables; the table is read again on every call.
int UdsIsRecordRelated(zepCUDSRecord *record, int tableId, bool mode);
