// The model cache: one loaded tree held in the temporary model table under
// its file name, copied into nodes that ask for the same file again.
#include <strings.h>

#include "graphics/cmodelnode.h"
#include "graphics/it3_reader.h"
#include "host/system/crt_rand.h"
#include "system/debug_print.h"

namespace {

// Entries of the temporary model table; the entry is drawn at random among
// them.
constexpr int32_t kTempEntries = 1;

bool CacheHolds(const char* fileName)
{
    return GetTempModel() != nullptr && fileName != nullptr &&
           strcasecmp(GetTempModelName(), fileName) == 0;
}

// The entry's node, emptied for `fileName`: the held tree released (its
// block reused, `reused` true) or a new "ccnode" block. Null, logged, when
// the arena has no room. The entry is drawn at random.
CModelNode* TakeTempEntry(const char* fileName, int32_t* entry, bool* reused)
{
    *entry = CrtRand() % kTempEntries;
    CModelNode* node = GetTempModel();
    *reused = node != nullptr;
    if (node != nullptr) {
        node->Release(0);
    } else {
        node = NewModelNode("ccnode");
    }
    if (node == nullptr) {
        DebugPrint("Model cache: no room to hold \"%s\"\n", fileName);
        return nullptr;
    }
    SetTempModel(node, "");
    return node;
}

} // namespace

int CModelNode::LoadIt3Cached(const char* fileName, int32_t noCopy, int32_t privateMotions,
                              int32_t packOptions, int32_t meshOption, int32_t,
                              int32_t onMemory)
{
    Release(0);
    if (CacheHolds(fileName)) {
        if (noCopy == 0) {
            DuplicateTree(GetTempModel(), privateMotions, packOptions);
        }
        return 1;
    }
    int32_t entry = 0;
    bool reused = false;
    CModelNode* cached = TakeTempEntry(fileName, &entry, &reused);
    if (cached == nullptr) {
        return entry;
    }
    if (LoadIt3(cached, fileName, privateMotions, packOptions, 0, meshOption, reused ? 0 : 1,
                onMemory, 0) != 0) {
        SetTempModel(cached, fileName);
        if (noCopy == 0) {
            DuplicateTree(cached, privateMotions, packOptions);
        }
    }
    return entry;
}

int CModelNode::LoadTempMotion(const char* fileName, int32_t privateMotions)
{
    if (CacheHolds(fileName)) {
        CopyMotionTree(GetTempModel(), privateMotions, 1);
        return 1;
    }
    int32_t entry = 0;
    bool reused = false;
    CModelNode* cached = TakeTempEntry(fileName, &entry, &reused);
    if (cached == nullptr) {
        return entry;
    }
    if (LoadIt3(cached, fileName, privateMotions, 0, 0, 0, 0, 0, 0) != 0 &&
        cached->LoadMotion(fileName, privateMotions, 0) != 0) {
        SetTempModel(cached, fileName);
        CopyMotionTree(cached, privateMotions, 1);
    }
    return entry;
}

int CModelNode::CacheTreeCopy(const char* fileName, int32_t privateMotions, int32_t packOptions)
{
    if (CacheHolds(fileName)) {
        return 1;
    }
    if (GetTempModel() != nullptr) {
        return 0;
    }
    const int32_t entry = CrtRand() % kTempEntries;
    CModelNode* cached = NewModelNode("ccnode");
    if (cached == nullptr) {
        DebugPrint("CModelNode::CacheTreeCopy: no room to hold \"%s\"\n", fileName);
        return 0;
    }
    cached->DuplicateTree(this, privateMotions, packOptions);
    SetTempModel(cached, fileName);
    return entry;
}
