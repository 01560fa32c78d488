// Helpers every class of the typed entity layer shares: the trace line a
// failed check writes, and the step from a store code to the exception.
//
// The layer below returns store codes and never throws; this layer offers
// each operation twice, a code form (Try...) and a throwing form that turns
// a negative code into zepCUDSException.
#pragma once

#include "UdsResult.h"

// Writes "UDS Exception <code> in udsdb, file: <file>:<line>" through the
// store's trace and returns code.
int UdsDbTraceError(const char *file, int line, int code);
#define UDSDB_TRACE(code) UdsDbTraceError(__FILE__, __LINE__, (code))

// Throws zepCUDSException for a negative code; otherwise returns it.
int UdsDbCheck(int code);
