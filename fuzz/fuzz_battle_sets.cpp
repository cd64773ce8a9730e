// The bytes as the current map's main script (script slot 0, a block of
// exactly their size), with the battle-set accessors walked from a set at
// the offset the first four bytes name: the set's battle name, its optional
// record, each present group's two rows and information record, and the
// rows' optional records. Every record answered must lie inside the script,
// and a name must end inside it. A set the accessors find is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_global.h"
#include "fuzz_input_read.h"

namespace {

constexpr uint32_t kSetBytes = 200;
constexpr uint32_t kRowBytes = 32;
constexpr uint32_t kInfoBytes = 16;

struct Script {
    const uint8_t* begin;
    const uint8_t* end;

    // Aborts unless `record` is null or its `bytes` lie inside.
    void Inside(const uint8_t* record, uint32_t bytes) const
    {
        if (record != nullptr && (record < begin || record + bytes > end)) {
            std::abort();
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CGlobal* g = FuzzGlobal(16 * 1024 * 1024);
    const std::vector<uint8_t> bytes(data, data + size);
    const Script script{bytes.data(), bytes.data() + bytes.size()};
    g->m_Script.m_apScript[0] = bytes.data();
    g->m_Script.m_anScriptSize[0] = static_cast<uint32_t>(bytes.size());

    uint32_t offset = 0;
    if (size >= 4) {
        std::memcpy(&offset, data, sizeof(offset));
        offset %= static_cast<uint32_t>(size);
    }
    const uint8_t* set = g->GetScenaData(offset);
    script.Inside(set, kSetBytes);
    MarkFuzzInputRead(set != nullptr);
    if (set != nullptr) {
        const char* name = g->GetScenaDataOf(set);
        if (name != nullptr) {
            const auto* at = reinterpret_cast<const uint8_t*>(name);
            script.Inside(at, 1);
            if (std::memchr(at, '\0', static_cast<size_t>(script.end - at)) == nullptr) {
                std::abort();
            }
        }
        script.Inside(g->GetScenaDataOpt(set), 1);
        for (int group = 0; group < 4; ++group) {
            const uint8_t* variant = CGlobal::GetBattleSetEntry(set, group);
            if (variant == nullptr) {
                continue;
            }
            script.Inside(variant, 44);
            for (int n = 0; n < 2; ++n) {
                const uint8_t* row = g->GetBattleSetRow(variant, n);
                script.Inside(row, kRowBytes);
                if (row != nullptr) {
                    script.Inside(g->GetScenaDataOpt(row), 1);
                }
            }
            script.Inside(g->GetBattleSetInfo(variant), kInfoBytes);
        }
    }
    g->m_Script.m_apScript[0] = nullptr;
    g->m_Script.m_anScriptSize[0] = 0;
    return 0;
}
