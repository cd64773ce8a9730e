/*
 * Loads an IT3 model file into a node, and keeps one model node with its name in a module-wide
 * slot. LoadIt3 empties the node, opens the file, may replace it with a copy in memory, and hands
 * it to ParseIt3Chunks. After the parse it gives the copy back, resolves the material textures and
 * releases the embedded ones. The temp-model functions share g_tempModel and take no part in
 * loading.
 */
#include <cstring>
#include <string>
#include <vector>

#include "graphics/cmodelnode.h"
#include "graphics/ctexmgr.h"
#include "graphics/it3_reader.h"
#include "platform/cwindow.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/debug_print.h"
#include "system/file_cache.h"
#include "system/file_names.h"

namespace {

constexpr int32_t kRenderGroupWarning = 750;

struct stTempModel {
    CModelNode* node = nullptr;
    char name[64] = {};
};

stTempModel g_tempModel;

// The whole file in a block from the top of the heap, handed to the file
// cache when it takes it. The block stays the caller's (`owned`) when the
// cache refused it.
struct stOnMemoryCopy {
    void* block = nullptr;
    bool stored = false;
};

// When no copy can be made, the file is left open at its start and can be parsed as it is. After a
// successful read it is closed and opened again, so the caller must test IsOpen before using it.
stOnMemoryCopy MakeOnMemoryCopy(CSafeFile& file, const std::string& path)
{
    stOnMemoryCopy copy;
    const int32_t size = file.GetSize();
    // A copy may take at most a third of the free heap: with 30 MB free, a 12 MB file is refused
    // even if one free block could hold it.
    if (size <= 0 || size > CPU::sm_heap.m_maxfree || size > CPU::sm_heap.m_freesize / 3) {
        CPU::Print("\n\n\n\n\n\nonmem tarin\n\n\n\n\n\n");
        return copy;
    }
    copy.block = CPU::NewBack(size, "CNL_OnMem");
    if (copy.block == nullptr) {
        return copy;
    }
    if (file.Read(copy.block, 1, size) != size) {
        CPU::Del(copy.block);
        copy.block = nullptr;
        // A short read has moved the position, so it goes back to the start for the parser.
        file.Seek(0, 0);
        return copy;
    }
    file.Close();
    copy.stored = StoreInFileCache(path.c_str(), copy.block, static_cast<uint32_t>(size)) == 0;
    // The open comes after the store so that it can find the cached copy.
    if (file.Open(path.c_str(), "rb") == 0) {
        DebugPrint("LoadIt3: \"%s\" did not open again\n", path.c_str());
    }
    return copy;
}

} // namespace

int LoadIt3(CModelNode* node, const char* fileName, int32_t privateMotions, int32_t packOptions,
            int32_t, int32_t meshOption, int32_t keepPacks, int32_t onMemory, int32_t textureWord)
{
    if (node == nullptr || fileName == nullptr) {
        return 0;
    }
    node->Release(0);
    CWindow* window = CWindow::Device();
    if (window == nullptr) {
        DebugPrint("LoadIt3: no device object to find \"%s\" with\n", fileName);
        return 0;
    }
    const std::string lower = LowerCasePath(fileName);
    const std::string path = window->GetModelPath(lower.c_str());
    CSafeFile file;
    if (file.Open(path.c_str(), "rb") == 0) {
        return 0;
    }
    stOnMemoryCopy copy;
    // A file that is already of the memory kind gains nothing from a second copy.
    if (onMemory != 0 && !file.IsMemoryKind()) {
        copy = MakeOnMemoryCopy(file, path);
        if (!file.IsOpen()) {
            if (copy.stored) {
                RemoveFromFileCache(path.c_str());
            } else if (copy.block != nullptr) {
                CPU::Del(copy.block);
            }
            return 0;
        }
    }
    const stIt3NameCheck check = MakeIt3NameCheck(fileName);
    std::vector<int32_t> embedded;
    const int result = ParseIt3Chunks(node, &file, privateMotions, packOptions, check.sum,
                                      check.mix, meshOption, keepPacks, textureWord, &embedded);
    node->FreeChildNames();
    file.Close();
    // A stored block is given back through the cache and an unstored one with CPU::Del, never
    // both. This waits until the file is closed, because the parse may read from the block.
    if (copy.stored) {
        RemoveFromFileCache(path.c_str());
    } else if (copy.block != nullptr) {
        CPU::Del(copy.block);
    }
    // A refused parse is only logged here; the steps below still run, and 0 is returned at the
    // end.
    if (result == 0) {
        DebugPrint("LoadIt3: \"%s\" was refused\n", fileName);
    }
    node->ResolveMaterialTextures(textureWord);
    CTexMgr* texMgr = CTexMgr::Instance();
    // The embedded slots are released only after the materials have resolved their textures.
    // Negative slots are skipped.
    for (int32_t slot : embedded) {
        if (slot >= 0 && texMgr != nullptr) {
            texMgr->Release(slot, 0);
        }
    }
    const int32_t groups = node->CountRenderGroups();
    if (groups >= kRenderGroupWarning) {
        DebugPrint("RenderGroupOver %s %d\n", node->m_filename, groups);
    }
    return result;
}

int SetTempModel(CModelNode* node, const char* name)
{
    // Replaces the held pointer without releasing the earlier node; a null name is stored as an
    // empty one.
    g_tempModel.node = node;
    CopyNodeName(g_tempModel.name, sizeof(g_tempModel.name), name != nullptr ? name : "",
                 sizeof(g_tempModel.name));
    return 0;
}

CModelNode* GetTempModel()
{
    return g_tempModel.node;
}

const char* GetTempModelName()
{
    return g_tempModel.name;
}

int ClearTempModel()
{
    g_tempModel = stTempModel();
    return 0;
}

int ReleaseTempModel()
{
    // The node's contents go first, then the node, and the slot is cleared last so that
    // GetTempModel does not return a deleted node.
    if (g_tempModel.node != nullptr) {
        g_tempModel.node->Release(0);
        DeleteModelNode(g_tempModel.node);
    }
    return ClearTempModel();
}
