#pragma once

#include <cstdint>

#include "game/main/menu/cterminal.h"

struct CQuestDef;

// The quest log: progress of the detective requests kept in the save data,
// and the quest terminal. A member of the zero-filled global object, so it
// has no constructor.
//
// The log's rules and the terminal's screens come with the field menus.
// Until then every query answers 0 (no step, no flag, nothing reportable),
// the terminal's run answers 255 (closed) and each change is left out with
// a log line once.
class CQuestLog {
public:
    static constexpr int kClosed = 255;

    // The screens' refresh hook; does nothing.
    void Refresh(int mode);
    void SetStep(int quest, int step);
    void ClearStep(int quest, int step);
    void SetFlags(int quest, int bits);
    void ClearFlags(int quest, int bits);
    // Non-zero when step bit `step` is set.
    int TestStep(int quest, int step) const;
    // The quest's flag byte AND the mask.
    int TestFlags(int quest, int mask) const;
    void SetLatestQuest(int quest);
    void AddBp(int quest, int n);
    void AddBp2(int quest, int n);
    // The number of finished, unreported quests (their ids into `list` when
    // one is given).
    int ListReportable(uint16_t* list, int option) const;
    // One step of the quest terminal screen; 255 when it closed.
    int RunTerminal(uint8_t mode);

    // --- Definitions and notebook texts (cquestlog_texts.cpp) ---
    static constexpr int kDetailLines = 11;
    static constexpr int kDetailBytes = 48;
    static constexpr int kTitleBytes = 64;
    static constexpr int kStatusBytes = 16;
    static constexpr uint8_t kAccepted = 0x02;
    static constexpr uint8_t kDone = 0x10;
    static constexpr uint8_t kReported = 0x20;
    static constexpr uint8_t kExpired = 0x40;
    static constexpr uint8_t kLatest = 0x80;

    // The flag byte of quest q's state record; 0 for numbers past the 200.
    uint8_t GetFlags(int q) const;
    // The definition record of quest q; null when "t_quest" is missing or
    // ends before it.
    const CQuestDef* GetQuestDef(int q) const;
    // Quest q's title (record 0's when q's is the ending record), cut at
    // its client text and at the title buffer, zero-terminated; the next
    // call overwrites it. "" when there is no such definition or the
    // offsets leave the table (logged).
    const char* GetQuestTitle(int q);
    // Text n of "t_memo"; "" when the table is missing or the text lies
    // outside it (logged).
    const char* GetMemoText(int n) const;
    // The title of detective rank 0-15.
    static const char* GetRankTitle(int rank);
    // The status word of quest q into `out` (kStatusBytes).
    void GetStatusText(char* out, int q) const;
    // The detail lines of quest q from virtual line `first`, `n` lines
    // (mode 255: the start that shows the newest step).
    int BuildDetailLines(int q, int first, int n, int mode);

    CTerminal m_terminal;
    uint8_t m_detailKind[kDetailLines];
    char m_detailText[kDetailLines][kDetailBytes];
    char m_szTitle[kTitleBytes];
};
