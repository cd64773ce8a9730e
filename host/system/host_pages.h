#pragma once

#include <cstddef>

// Zeroed memory in whole pages straight from the system: a page is touched
// only when it is first used, and the memory goes back to the system at
// once when unmapped. Null when the system refuses.
void* HostMapPages(size_t bytes);
// Returns pages that HostMapPages answered for the same `bytes`.
void HostUnmapPages(void* pages, size_t bytes);
