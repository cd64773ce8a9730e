#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/file_cache.h"
#include "system/file_system.h"

// Starts the core on an arena of `arenaBytes` and the file layer, once per
// harness; a core that cannot start ends the harness. Answers true.
inline bool StartFileLayer(int32_t arenaBytes)
{
    if (CPU::Init(arenaBytes) == 0) {
        std::abort();
    }
    FileSystemInit();
    return true;
}

// The input lent in the file cache's lending slot under `name` and read
// back through the file layer into a buffer of its exact size, so that a
// read past its end is caught.
inline std::vector<uint8_t> ReadLentBytes(const char* name, const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes;
    if (ClaimFileCacheSlot(name, static_cast<uint32_t>(size), data, 0) != 0) {
        std::abort();
    }
    CSafeFile file;
    if (file.Open(name, "rb") != 0) {
        bytes.resize(static_cast<size_t>(file.GetSize()));
        if (file.Read(bytes.data(), 1, static_cast<int32_t>(bytes.size())) !=
            static_cast<int32_t>(bytes.size())) {
            std::abort();
        }
        file.Close();
    }
    ReleaseFileCacheSlot(0);
    return bytes;
}
