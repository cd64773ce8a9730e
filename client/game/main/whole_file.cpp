/*
 * Loads a file into a newly allocated block that passes to the caller.
 */
#include "game/main/whole_file.h"

#include "system/cpu.h"
#include "system/csafefile.h"

void* LoadWholeFile(const char* path, const char* tag, int32_t* size)
{
    CSafeFile file;
    if (file.Open(path, "rb") == 0) {
        return nullptr;
    }
    int32_t bytes = file.GetSize();
    void* block = bytes > 0 ? CPU::New(bytes, tag) : nullptr;
    // A short read frees the block, so a partly filled one is never returned.
    if (block != nullptr && file.Read(block, 1, bytes) != bytes) {
        CPU::Del(block);
        block = nullptr;
    }
    file.Close();
    if (block != nullptr && size != nullptr) {
        *size = bytes;
    }
    return block;
}
