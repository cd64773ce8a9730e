// The bytes as "text/t_memo._dt" beside a small "t_quest" with one accepted
// quest in each chapter: every text read, and the police notebook's chapter
// list and note collections built from them; nothing may be read past the
// bytes given. A table that holds a text is read.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_input_read.h"
#include "fuzz_police_reads.h"
#include "game/main/quest/cquestdef.h"
#include "system/le_bytes.h"

namespace {

// Quests 1-7 in chapters 0-6 with the title "Q" and the client "C" after
// the records, then the ending record.
std::vector<uint8_t> QuestTable()
{
    constexpr int kQuests = 8;
    constexpr size_t kRecordBytes = 28;
    constexpr size_t kTexts = (kQuests + 1) * kRecordBytes;
    std::vector<uint8_t> table(kTexts);
    for (int q = 0; q <= kQuests; ++q) {
        uint8_t* r = table.data() + q * kRecordBytes;
        r[0] = q == kQuests ? CQuestDef::kEnd : static_cast<uint8_t>(q);
        r[1] = static_cast<uint8_t>(q > 0 ? q - 1 : 0);
        WriteLE32(r + 12, kTexts);
        WriteLE32(r + 16, kTexts + 2);
    }
    for (char c : {'Q', '\0', 'C', '\0'}) {
        table.push_back(static_cast<uint8_t>(c));
    }
    return table;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<uint8_t> quests = QuestTable();
    const std::vector<uint8_t> bytes(data, data + size);
    const uint8_t* memo = bytes.empty() ? nullptr : bytes.data();
    uint32_t sum = ReadPoliceTables(quests.data(), static_cast<int32_t>(quests.size()), memo,
                                    static_cast<int32_t>(size))
                       .sum;
    CGlobal* g = FuzzGlobal(16 * 1024 * 1024);
    g->m_pTMemo = const_cast<uint8_t*>(memo);
    g->m_nTMemoBytes = static_cast<int32_t>(size);
    SetDebugPrintMute([] { return true; }, [](const char*, int32_t) {});
    bool text = false;
    for (int n = -1; n <= static_cast<int>(size / 2) + 1; ++n) {
        const size_t length = std::strlen(g->m_QuestLog.GetMemoText(n));
        text = text || length > 0;
        sum += static_cast<uint32_t>(length);
    }
    MarkFuzzInputRead(text);
    SetDebugPrintMute(nullptr, nullptr);
    g->m_pTMemo = nullptr;
    g->m_nTMemoBytes = 0;
    static volatile uint32_t s_sink = 0;
    s_sink = sum;
    return 0;
}
