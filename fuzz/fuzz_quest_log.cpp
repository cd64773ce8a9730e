// The bytes as "text/t_quest._dt" under the quest log's rules: the load
// check run, then (whatever it said, as the readers must hold either way)
// every quest's texts and steps read, steps set and the reportable lists
// built over fresh state records; nothing may be read past the bytes given.
// A table the check keeps and that defines quest 0 is read.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_global.h"
#include "fuzz_input_read.h"
#include "game/main/menu/cquestlog.h"
#include "game/main/quest/quest_table.h"
#include "system/debug_print.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    CGlobal* g = FuzzGlobal(16 * 1024 * 1024);
    g->m_pTQuest = bytes.empty() ? nullptr : bytes.data();
    g->m_nTQuestBytes = static_cast<int32_t>(size);
    std::memset(g->m_SaveData.m_Quest, 0, sizeof(g->m_SaveData.m_Quest));
    SetDebugPrintMute([] { return true; }, [](const char*, int32_t) {});
    const bool kept = CheckQuestTable(bytes.empty() ? nullptr : bytes.data(), g->m_nTQuestBytes);
    CQuestLog& log = g->m_QuestLog;
    MarkFuzzInputRead(kept && log.GetQuestDef(0) != nullptr);
    uint32_t sum = 0;
    for (int q = 0; q < CSSaveData::kQuests; ++q) {
        sum += static_cast<uint32_t>(std::strlen(log.GetQuestTitle(q)));
        sum += static_cast<uint32_t>(std::strlen(log.GetQuestClient(q)));
        sum += static_cast<uint32_t>(std::strlen(log.GetQuestSummary(q)));
        for (int n = 0; n < CQuestLog::kSteps; ++n) {
            sum += static_cast<uint32_t>(std::strlen(log.GetStepText(q, n)));
        }
        log.SetFlags(q, q % 3 == 0 ? CQuestLog::kDone : 0);
        log.SetStep(q, q % CQuestLog::kSteps);
    }
    uint16_t list[CQuestLog::kMaxReportable];
    sum += static_cast<uint32_t>(log.ListReportable(list, 0) + log.ListReportable(list, 1) +
                                 log.ListReportable(nullptr, 0));
    SetDebugPrintMute(nullptr, nullptr);
    g->m_pTQuest = nullptr;
    g->m_nTQuestBytes = 0;
    static volatile uint32_t s_sink = 0;
    s_sink = sum;
    return 0;
}
