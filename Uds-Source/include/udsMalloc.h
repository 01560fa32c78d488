// The object store's plain heap allocation: the variant's text and blob
// payloads and the string conversion buffers come from here and go back here.
#pragma once

#include <cstddef>

// A new block of size bytes from the C heap; null when the heap is exhausted.
void *udsMalloc(std::size_t size);
// Returns a block from udsMalloc; null is allowed.
void udsFree(void *block);
