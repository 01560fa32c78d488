// Record ids made in the process: a counter and the tick count of the
// first call.
#pragma once

#include "zepcetypes.h"

// Zeros, then the counter (2 for the first id) in bytes 0-3, the high and
// the low 16 bits of the first call's millisecond tick count in bytes 4-5
// and 6-7. Not thread-safe, like the rest of the storage engine.
void UdsNewRecordGuid(CEGUID *out);
