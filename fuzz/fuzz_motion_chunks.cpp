// One node's motion chunk: the first byte picks the chunk ("KAN4", "KAN5",
// "KAN6", "MANI", "MAN2", "GLK2", "GLK3"), whether the node is a camera and
// whether its controller plays; the rest is the chunk's payload. The node is
// written as a ".it3" file, served from the lending file-cache slot, loaded
// on a NullDevice, updated at a few times in both update forms with the glow
// target on, and released. Arena blocks left over abort the run. A node that
// loads with its chunk is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_input_read.h"
#include "fuzz_model_loader.h"
#include "graphics/cmodelnode.h"
#include "system/cmatrix.h"

namespace {

constexpr const char* kTags[] = {"KAN4", "KAN5", "KAN6", "MANI", "MAN2", "GLK2", "GLK3"};
constexpr float kTimes[] = {-1.5f, -0.5f, 0.0f, 7.0f, 40000.0f};

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int32_t i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

void PutChunkHeader(std::vector<uint8_t>& out, const char* tag, size_t size)
{
    out.insert(out.end(), tag, tag + 4);
    Put32(out, static_cast<uint32_t>(size));
}

// "INFO": name, identity matrix, flags, info 0, group 0.
void PutInfo(std::vector<uint8_t>& out, const char* name, uint32_t flags)
{
    constexpr size_t kNameField = 64;
    PutChunkHeader(out, "INFO", kNameField + 16 * 4 + 12);
    const size_t length = std::strlen(name);
    for (size_t i = 0; i < kNameField; ++i) {
        out.push_back(i < length ? static_cast<uint8_t>(name[i]) : 0);
    }
    for (int32_t r = 0; r < 4; ++r) {
        for (int32_t c = 0; c < 4; ++c) {
            const float value = r == c ? 1.0f : 0.0f;
            uint32_t bits = 0;
            std::memcpy(&bits, &value, sizeof(bits));
            Put32(out, bits);
        }
    }
    Put32(out, flags);
    Put32(out, 0);
    Put32(out, 0);
}

void PlayNode(CModelNode* root)
{
    const CMatrix identity = MakeIdentityMatrix();
    CWindow* window = CWindow::Device();
    window->m_renderTargetNumber = 1;
    for (float time : kTimes) {
        root->UpdateTree(identity, &identity, nullptr, time, nullptr, 0);
        root->Update(identity, &identity, nullptr, static_cast<int32_t>(time), nullptr, 0);
        (void)root->GetGlowValue();
    }
    (void)root->GetMaxFrame();
    window->m_renderTargetNumber = 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = StartModelLoader();
    (void)started;
    if (size == 0) {
        return 0;
    }
    const uint8_t select = data[0];
    std::vector<uint8_t> file;
    PutInfo(file, (select & 0x8) != 0 ? "camera" : "n",
            (select & 0x10) != 0 ? CModelNode::kFlagAnimated : 0);
    PutChunkHeader(file, kTags[(select & 0x7) % 7], size - 1);
    file.insert(file.end(), data + 1, data + size);

    const int32_t blocks = CPU::sm_totalcount;
    if (ClaimFileCacheSlot("fuzz.it3", static_cast<uint32_t>(file.size()), file.data(), 0) != 0) {
        std::abort();
    }
    CModelNode* root = NewModelNode("fuzz");
    if (root != nullptr) {
        if (LoadIt3(root, "fuzz.it3", 0, 1, 0, 0, 0, 0, 0) == 1) {
            MarkFuzzInputRead();
            PlayNode(root);
        }
        root->Release(1);
        DeleteModelNode(root);
    }
    ReleaseFileCacheSlot(0);
    if (CPU::sm_totalcount != blocks) {
        std::abort();
    }
    return 0;
}
