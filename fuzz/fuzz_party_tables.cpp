// The party tables "t_name", "t_sltget" and "t_corvane" come from the data
// files: the first byte picks one, the rest is served through the file
// layer's lending slot. A table that passes its load check is handed to the
// global object, and every lookup runs over the character and id ranges;
// each must stay inside the bytes given. A table that passes its check is
// read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_global.h"
#include "fuzz_input_read.h"
#include "fuzz_lent_bytes.h"
#include "game/main/cglobal.h"

namespace {

constexpr int32_t kArenaBytes = 64 * 1024 * 1024;

CGlobal* Global()
{
    return FuzzGlobal(kArenaBytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    CGlobal* g = Global();
    std::vector<uint8_t> bytes = ReadLentBytes("t_fuzz._dt", data + 1, size - 1);
    const auto length = static_cast<int32_t>(bytes.size());
    switch (data[0] % 3) {
    case 0:
        if (CheckNameTable(bytes.data(), length)) {
            MarkFuzzInputRead();
            g->m_pTName = bytes.data();
            g->m_nTNameBytes = length;
            for (int id = -1; id <= 1000; ++id) {
                g->GetChrName(id);
            }
            g->m_SaveData.Init(nullptr, nullptr);
            g->m_SaveData.FreeWorks();
        }
        break;
    case 1:
        if (CheckSlotGetTable(bytes.data(), length)) {
            MarkFuzzInputRead();
            g->m_pTSltget = bytes.data();
            g->m_nTSltgetBytes = length;
            for (int chr = -1; chr <= 13; ++chr) {
                g->GetSlotTreeRecord(chr);
                g->SetPartyLevel(chr, 50, 1);
            }
        }
        break;
    default:
        if (CheckCorvaneTable(bytes.data(), length)) {
            MarkFuzzInputRead();
            g->m_pTCorvane = bytes.data();
            g->m_nTCorvaneBytes = length;
            for (int chr = -1; chr <= 300; ++chr) {
                const uint8_t* record = g->GetCorvaneTreeData(chr);
                if (record < bytes.data() || record + 10 > bytes.data() + bytes.size()) {
                    std::abort();
                }
            }
        }
        break;
    }
    g->m_pTName = nullptr;
    g->m_pTSltget = nullptr;
    g->m_pTCorvane = nullptr;
    g->m_nTNameBytes = g->m_nTSltgetBytes = g->m_nTCorvaneBytes = 0;
    return 0;
}
