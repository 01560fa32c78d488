/*
 * Passes straight through to malloc and free, keeping both on one heap.
 */
#include "udsMalloc.h"

#include <cstdlib>

void *udsMalloc(std::size_t size)
{
    return std::malloc(size);
}

void udsFree(void *block)
{
    std::free(block);
}
