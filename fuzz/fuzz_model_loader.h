#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_null_window.h"
#include "graphics/cmodelnode.h"
#include "graphics/it3_reader.h"
#include "system/cpu.h"
#include "system/file_cache.h"

// The file layer and a texture manager on a NullDevice, once per harness,
// with the model folder "data/model".
inline bool StartModelLoader()
{
    StartNullWindow(160 * 1024 * 1024);
    CWindow::Device()->SetModelDir("data/model/");
    return true;
}

// Loads the bytes, lent in the file cache's lending slot as "fuzz.it3",
// into a fresh root (with or without the on-memory copy), hands a loaded
// tree to `loaded` when given, then releases the tree. Aborts when an arena
// block is left over. Answers whether the tree loaded.
inline bool LoadLentModel(const uint8_t* data, size_t size, int32_t onMemory,
                          void (*loaded)(CModelNode* root) = nullptr)
{
    const int32_t blocks = CPU::sm_totalcount;
    if (ClaimFileCacheSlot("fuzz.it3", static_cast<uint32_t>(size), data, 0) != 0) {
        std::abort();
    }
    bool read = false;
    CModelNode* root = NewModelNode("fuzz");
    if (root != nullptr) {
        read =
            LoadIt3(root, "fuzz.it3", 0, onMemory != 0 ? 0 : 1, 0, 0, onMemory, onMemory, 0) == 1;
        if (read && loaded != nullptr) {
            loaded(root);
        }
        root->Release(1);
        DeleteModelNode(root);
    }
    ReleaseFileCacheSlot(0);
    if (CPU::sm_totalcount != blocks) {
        std::abort();
    }
    return read;
}
