/*
 * Maps and unmaps private anonymous memory, turning the system's MAP_FAILED into null so callers
 * test one value.
 */
#include "host/system/host_pages.h"

#include <sys/mman.h>

void* HostMapPages(size_t bytes)
{
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pages == MAP_FAILED ? nullptr : pages;
}

void HostUnmapPages(void* pages, size_t bytes)
{
    if (pages != nullptr) {
        munmap(pages, bytes);
    }
}
