#pragma once

#include <cstdint>
#include <cstring>
#include <new>

#include "fuzz_global.h"
#include "game/main/notebook/cpolicenote.h"
#include "system/cpu.h"
#include "system/debug_print.h"

// The police notebook's reads of "t_quest" and "t_memo" as the given bytes:
// every quest's title and status word, the chapter list, each chapter's
// quest list and the two note collections, on a notebook without windows.
// Every quest is accepted, with the other state bits taken from its number.
// Answers a sum of what was read, so nothing is optimised away, and whether
// quest 0 has a definition.
struct stPoliceReads {
    uint32_t sum;
    bool questDefined;
};
inline stPoliceReads ReadPoliceTables(const uint8_t* quest, int32_t questBytes, const uint8_t* memo,
                                      int32_t memoBytes)
{
    CGlobal* g = FuzzGlobal(16 * 1024 * 1024);
    SetDebugPrintMute([] { return true; }, [](const char*, int32_t) {});
    for (int q = 0; q < CSSaveData::kQuests; ++q) {
        g->m_SaveData.m_Quest[q][2] =
            static_cast<uint8_t>(CQuestLog::kAccepted | (q * 0x10 & 0xF0));
    }
    g->m_pTQuest = const_cast<uint8_t*>(quest);
    g->m_nTQuestBytes = questBytes;
    g->m_pTMemo = const_cast<uint8_t*>(memo);
    g->m_nTMemoBytes = memoBytes;
    uint32_t sum = 0;
    CQuestLog& log = g->m_QuestLog;
    const bool questDefined = log.GetQuestDef(0) != nullptr;
    for (int q = -1; q <= CSSaveData::kQuests; ++q) {
        sum += static_cast<uint32_t>(std::strlen(log.GetQuestTitle(q)));
        char status[CQuestLog::kStatusBytes];
        log.GetStatusText(status, q);
        sum += static_cast<uint32_t>(std::strlen(status));
    }
    void* block = CPU::New(sizeof(CPoliceNote), "PoliceNote");
    if (block != nullptr) {
        std::memset(block, 0, sizeof(CPoliceNote));
        auto* note = new (block) CPoliceNote();
        note->BuildChapterList();
        sum += static_cast<uint32_t>(note->m_nLines) + note->m_wDoneCount;
        for (uint32_t c = 0; c < CPoliceNote::kChapters; ++c) {
            note->BuildQuestList(c, -1);
            for (int i = 0; i < note->m_nLines; ++i) {
                sum += static_cast<uint32_t>(std::strlen(note->m_aszLine[i]));
            }
        }
        for (uint32_t c : {CPoliceNote::kFirstCollection, CPoliceNote::kSecondCollection}) {
            note->BuildCollection(c, -1);
            sum += static_cast<uint32_t>(note->m_nLines);
        }
        note->~CPoliceNote();
        CPU::Del(block);
    }
    g->m_pTQuest = nullptr;
    g->m_nTQuestBytes = 0;
    g->m_pTMemo = nullptr;
    g->m_nTMemoBytes = 0;
    SetDebugPrintMute(nullptr, nullptr);
    return {sum, questDefined};
}
