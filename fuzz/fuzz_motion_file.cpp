// A motion file applied to a fixed tree: the input is the whole file,
// served from the lending file-cache slot as "motion.it3" and read with
// prefix retry and shared motions on a tree of four nodes (root, Bone_a with
// two frames, Mesh_b, c), loaded fresh for each input. The tree is then
// updated at a few times and released. Arena blocks left over abort the run.
// A file whose every chunk is taken is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_input_read.h"
#include "fuzz_model_loader.h"
#include "graphics/cmodelnode.h"
#include "system/cmatrix.h"

namespace {

constexpr float kTimes[] = {-1.5f, 0.0f, 1.0f, 7.0f};

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int32_t i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

void PutFloat(std::vector<uint8_t>& out, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    Put32(out, bits);
}

void PutName(std::vector<uint8_t>& out, const std::string& name)
{
    for (size_t i = 0; i < 64; ++i) {
        out.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
    }
}

void PutChunkHeader(std::vector<uint8_t>& out, const char* tag, size_t size)
{
    out.insert(out.end(), tag, tag + 4);
    Put32(out, static_cast<uint32_t>(size));
}

void PutIdentity(std::vector<uint8_t>& out, float x)
{
    for (int32_t r = 0; r < 4; ++r) {
        for (int32_t c = 0; c < 4; ++c) {
            PutFloat(out, r == c ? 1.0f : (r == 3 && c == 0 ? x : 0.0f));
        }
    }
}

void PutInfo(std::vector<uint8_t>& out, const std::string& name)
{
    PutChunkHeader(out, "INFO", 64 + 64 + 12);
    PutName(out, name);
    PutIdentity(out, 0.0f);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
}

std::vector<uint8_t> FixedTree()
{
    std::vector<uint8_t> out;
    PutInfo(out, "root");
    const char* children[] = {"Bone_a", "Mesh_b", "c"};
    PutChunkHeader(out, "CHID", 64 + 4 + 3 * 64);
    PutName(out, "");
    Put32(out, 3);
    for (const char* child : children) {
        PutName(out, child);
    }
    PutInfo(out, "Bone_a");
    PutChunkHeader(out, "MANI", 4 + 2 * 64);
    Put32(out, 2);
    PutIdentity(out, 0.0f);
    PutIdentity(out, 1.0f);
    PutInfo(out, "Mesh_b");
    PutInfo(out, "c");
    return out;
}

bool Lend(const char* name, const std::vector<uint8_t>& bytes)
{
    return ClaimFileCacheSlot(name, static_cast<uint32_t>(bytes.size()), bytes.data(), 0) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = StartModelLoader();
    static const std::vector<uint8_t> tree = FixedTree();
    (void)started;
    const int32_t blocks = CPU::sm_totalcount;
    CModelNode* root = NewModelNode("fuzz");
    if (root == nullptr) {
        std::abort();
    }
    if (!Lend("tree.it3", tree) || LoadIt3(root, "tree.it3", 0, 0, 0, 0, 0, 0, 0) != 1) {
        std::abort();
    }
    ReleaseFileCacheSlot(0);
    const std::vector<uint8_t> motion(data, data + size);
    if (!Lend("motion.it3", motion)) {
        std::abort();
    }
    MarkFuzzInputRead(root->LoadMotion("motion.it3", 0, 1) == 1);
    ReleaseFileCacheSlot(0);
    const CMatrix identity = MakeIdentityMatrix();
    for (float time : kTimes) {
        root->UpdateTree(identity, &identity, nullptr, time, nullptr, 0);
    }
    (void)root->GetMaxFrame();
    root->Release(1);
    DeleteModelNode(root);
    if (CPU::sm_totalcount != blocks) {
        std::abort();
    }
    return 0;
}
