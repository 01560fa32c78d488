// Fresh record ids (the 16-byte CEVT_RECID values): made where a new row is
// written, by the storage engine for a row written without one and by the
// access layer when it hands the id to the write itself.
#pragma once

// Local time as FILETIME (8 bytes), a process-wide counter and the C
// runtime's rand() (4 bytes each), little-endian. Any thread.
void UdsNewRecordId(unsigned char out[16]);
