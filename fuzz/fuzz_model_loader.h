#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz_lent_bytes.h"
#include "graphics/cmodelnode.h"
#include "graphics/ctexmgr.h"
#include "graphics/it3_reader.h"
#include "host/device/null/null_device.h"
#include "host/window/host_window.h"
#include "platform/cwindow.h"
#include "system/cpu.h"
#include "system/file_cache.h"

// The file layer and a texture manager on a NullDevice, once per harness,
// with the model folder "data/model".
inline bool StartModelLoader()
{
    StartFileLayer(160 * 1024 * 1024);
    static CTexMgr texMgr;
    static CWindow window;
    window.ResetState();
    window.UseHostDevice(std::make_unique<NullDevice>());
    window.UseHostWindow(HostMakeWindow(HostWindowBackend::Null));
    if (window.CreateDevice(&texMgr, 480, 272, 0, 0) != 1) {
        std::abort();
    }
    window.SetModelDir("data/model/");
    window.SetTexDir("data/tex");
    return true;
}

// Loads the bytes, lent in the file cache's lending slot as "fuzz.it3",
// into a fresh root (with or without the on-memory copy), then releases the
// tree. Aborts when an arena block is left over.
inline void LoadLentModel(const uint8_t* data, size_t size, int32_t onMemory)
{
    const int32_t blocks = CPU::sm_totalcount;
    if (ClaimFileCacheSlot("fuzz.it3", static_cast<uint32_t>(size), data, 0) != 0) {
        std::abort();
    }
    CModelNode* root = NewModelNode("fuzz");
    if (root != nullptr) {
        LoadIt3(root, "fuzz.it3", 0, onMemory != 0 ? 0 : 1, 0, 0, onMemory, onMemory, 0);
        root->Release(1);
        DeleteModelNode(root);
    }
    ReleaseFileCacheSlot(0);
    if (CPU::sm_totalcount != blocks) {
        std::abort();
    }
}
