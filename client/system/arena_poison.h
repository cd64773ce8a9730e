#pragma once

#include <cstddef>

// Under AddressSanitizer the arena marks its block headers and free space as
// unaddressable and opens a block's payload when it hands the block out, so
// that overruns of buffers living in arena blocks are reported. Without the
// sanitizer the calls are empty and the arena places and runs exactly as
// without them.
//
// The arena's own files keep the headers and are built without the checks
// (the build marks them VARNEL_ARENA_UNCHECKED); code elsewhere that reads a
// header does so through CHeapArena's header readers, which carry
// VARNEL_ARENA_HEADER.
#if defined(__SANITIZE_ADDRESS__) || defined(VARNEL_ARENA_UNCHECKED)
#define VARNEL_ARENA_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VARNEL_ARENA_POISON 1
#endif
#endif

#if defined(VARNEL_ARENA_POISON)
void ArenaPoison(const void* address, size_t bytes);
void ArenaUnpoison(const void* address, size_t bytes);
#define VARNEL_ARENA_HEADER __attribute__((no_sanitize_address))
#else
inline void ArenaPoison(const void*, size_t)
{
}
inline void ArenaUnpoison(const void*, size_t)
{
}
#define VARNEL_ARENA_HEADER
#endif
