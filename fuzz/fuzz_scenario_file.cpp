// Scenario files come from the data: the input holds a scene's main file
// (slot 0, its length in the first two bytes) and one further file (slot 1,
// the rest). Each is served through the file layer into a buffer of its
// exact size and checked; a file that passes is bound to the engine and
// every table, record, text and function lookup runs over it. Each answer
// must stay inside the bytes given. A main file that passes its check is
// read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_input_read.h"
#include "fuzz_lent_bytes.h"
#include "game/scenario/cscript.h"
#include "game/scenario/scn_file.h"

namespace {

constexpr int32_t kArenaBytes = 16 * 1024 * 1024;

struct Bytes {
    const std::vector<uint8_t>& file;

    // A record of `size` bytes the engine answered must lie in the file.
    void Inside(const uint8_t* record, size_t size) const
    {
        if (record == nullptr) {
            return;
        }
        if (record < file.data() || record + size > file.data() + file.size()) {
            std::abort();
        }
    }
};

void Walk(CScript& script, const std::vector<uint8_t>& scene)
{
    const Bytes in{scene};
    in.Inside(script.GetHeader(), scn::kHeaderSize);
    in.Inside(script.GetEntry(), scn::kEntrySize);
    for (int n = -1; n <= 256; ++n) {
        in.Inside(script.GetNpcRecord(n), scn::kNpcSize);
        in.Inside(script.GetMonsterDef(n), scn::kMonsterSize);
        in.Inside(script.GetTriggerRecord(n), scn::kTriggerSize);
        in.Inside(script.GetActionPoint(n), scn::kActionPointSize);
        in.Inside(script.GetMapMarker(n), scn::kMarkerSize);
        if (const char* text = script.GetMapMarkerText(n)) {
            in.Inside(reinterpret_cast<const uint8_t*>(text), std::strlen(text) + 1);
        }
    }
    for (int chr = 0; chr < 300; ++chr) {
        in.Inside(script.GetMonsterMoveData(chr, 0), scn::kMoveDataSize);
        in.Inside(script.GetMonsterMoveData(chr, 1), scn::kMoveDataSize);
    }
    for (int slot = 0; slot < 2; ++slot) {
        const int count = script.GetFunctionCount(slot);
        for (int n = -1; n <= count; ++n) {
            const uint32_t start = script.GetFunctionAddr(slot, n);
            if (n >= 0 && n < count && start >= script.m_anScriptSize[slot]) {
                std::abort();
            }
            (void)script.GetGlobalFunctionNo(slot, n);
            for (uint32_t offset : {start, start + 1, start - 1, 0xFFFFFFFFu}) {
                (void)script.GetFunctionIndex(slot, offset);
                (void)script.FindGlobalFunctionNo(slot, offset);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_started = StartFileLayer(kArenaBytes);
    (void)s_started;
    if (size < 2) {
        return 0;
    }
    const size_t first = std::min<size_t>(size - 2, data[0] | (data[1] << 8));
    const std::vector<uint8_t> scene = ReadLentBytes("m3000.bin", data + 2, first);
    const std::vector<uint8_t> sub = ReadLentBytes("a0100.bin", data + 2 + first, size - 2 - first);

    static CScript s_script;
    if (!scn::CheckFile(scene.data(), static_cast<uint32_t>(scene.size()), true, "slot 0")) {
        return 0;
    }
    MarkFuzzInputRead();
    s_script.m_apScript[0] = scene.data();
    s_script.m_anScriptSize[0] = static_cast<uint32_t>(scene.size());
    s_script.m_dwEntry = scn::kHeaderSize;
    if (scn::CheckFile(sub.data(), static_cast<uint32_t>(sub.size()), false, "slot 1")) {
        s_script.m_apScript[1] = sub.data();
        s_script.m_anScriptSize[1] = static_cast<uint32_t>(sub.size());
    }
    Walk(s_script, scene);
    for (int slot = 0; slot < 2; ++slot) {
        s_script.m_apScript[slot] = nullptr;
        s_script.m_anScriptSize[slot] = 0;
    }
    return 0;
}
