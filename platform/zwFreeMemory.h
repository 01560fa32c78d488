// Gives the memory the allocator keeps free back to the system. A large
// task (a Sync of a big address book) frees what it built, but the C
// library's allocator holds on to the pages of every thread's heap until
// told otherwise. Plain C++, no Qt; safe to call from any thread.
#pragma once

// Returns the free pages of every heap of the process to the system.
void zwReturnFreeMemory();
