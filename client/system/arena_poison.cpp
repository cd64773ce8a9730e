/*
 * Forwards the arena's poison and unpoison calls to AddressSanitizer, and compiles to nothing when
 * VARNEL_ARENA_POISON is not defined.
 */
#include "system/arena_poison.h"

#if defined(VARNEL_ARENA_POISON)

#include <sanitizer/asan_interface.h>

void ArenaPoison(const void* address, size_t bytes)
{
    ASAN_POISON_MEMORY_REGION(address, bytes);
}

void ArenaUnpoison(const void* address, size_t bytes)
{
    ASAN_UNPOISON_MEMORY_REGION(address, bytes);
}

#endif
