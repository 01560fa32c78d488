// glibc's malloc_trim walks every arena, those of threads that ended too.
#include "zwFreeMemory.h"

#include <malloc.h>

void zwReturnFreeMemory()
{
    malloc_trim(0);
}
