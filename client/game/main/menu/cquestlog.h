#pragma once

#include <cstdint>

#include "game/main/menu/cterminal.h"

struct CQuestDef;

// The quest log: the progress of the detective requests, one 12-byte state
// record per quest in the save data (bytes 2 flags, 3 step, 4 bonus points,
// 6 bonus salary, 8 step bits), the definitions and notebook texts of
// "t_quest" and "t_memo", and the quest terminal. A member of the
// zero-filled global object, so it has no constructor; it reads the game
// state through the global object.
//
// Quest numbers are 0-199 and step numbers 0-31: a change outside them is
// logged and left out, a query answers 0.
class CQuestLog {
public:
    static constexpr int kClosed = 255;
    static constexpr int kSteps = 32;
    static constexpr int kRanks = 16;
    // The report's card count: a reportable list holds at most this many.
    static constexpr int kMaxReportable = 32;

    // Once at start-up: builds the terminal's window object.
    void Init();
    // The screens' refresh hook; does nothing.
    void Refresh(int mode);
    // Quest q's 12-byte state record; null (logged) for numbers past the
    // 200.
    uint8_t* GetQuest(int q);
    // Marks step n reached; while the quest is open its step becomes
    // n + 1. A normal quest takes the latest mark from every other normal
    // quest; the notebook opens its details at the newest step.
    void SetStep(int quest, int step);
    void ClearStep(int quest, int step);
    // ORs the mask's low byte into the flags; done, reported or expired
    // close the quest (step 0).
    void SetFlags(int quest, int bits);
    void ClearFlags(int quest, int bits);
    // Non-zero when step bit `step` is set.
    int TestStep(int quest, int step) const;
    // The quest's flag byte AND the mask.
    int TestFlags(int quest, int mask) const;
    void SetLatestQuest(int quest);
    // Add a signed amount to the quest's bonus points or bonus salary
    // (16 bits, wrapping).
    void AddBonusDP(int quest, int n);
    void AddBonusSalary(int quest, int n);
    // The number of done, unreported quests of the definitions (at most
    // 100, up to the ending record), timed ones only with `timedOnly`; their
    // numbers go into `list` (at most kMaxReportable) when one is given.
    int ListReportable(uint16_t* list, int timedOnly) const;
    // Runs the quest terminal in `mode` (CTerminal::Open): the main menu's
    // answer, 255 when the terminal closed or reported, -1 for other modes.
    int RunTerminal(uint8_t mode);
    // The detective rank, 0-15, of a point total.
    static int CalcRank(int32_t points);
    // The item given for a promotion to `rank`; 0 for none (ranks 0, 15
    // and 16), 10 for a rank outside 0-16.
    static int32_t GetRankRewardItem(int rank);

    // --- Definitions and notebook texts (cquestlog_texts.cpp) ---
    static constexpr int kDetailLines = 11;
    static constexpr int kDetailBytes = 48;
    static constexpr int kTitleBytes = 48;
    static constexpr int kStatusBytes = 16;
    static constexpr uint8_t kAccepted = 0x02;
    static constexpr uint8_t kDone = 0x10;
    static constexpr uint8_t kReported = 0x20;
    static constexpr uint8_t kExpired = 0x40;
    static constexpr uint8_t kLatest = 0x80;

    // The flag byte of quest q's state record; 0 for numbers past the 200.
    uint8_t GetFlags(int q) const;
    // The loaded "t_quest" table, null when it failed to load.
    const uint8_t* GetQuestTable() const;
    // The definition record of quest q; null when "t_quest" is missing or
    // its records end before it (FindQuestDef).
    const CQuestDef* GetQuestDef(int q) const;
    // Quest q's title (record 0's when q's is the ending record), cut at
    // its client text and at the title buffer, zero-terminated; the next
    // call overwrites it. "" when there is no such definition or the
    // offsets leave the table (the table's load check logged it).
    const char* GetQuestTitle(int q);
    // Quest q's client, summary and step n texts (record 0's when q's is
    // the ending record); "" when there is no such definition or the text
    // does not end inside the table. The load check logged the faults of
    // the client and summary texts; a step's is logged at its first read.
    const char* GetQuestClient(int q) const;
    const char* GetQuestSummary(int q) const;
    const char* GetStepText(int q, int n) const;
    // Text n of "t_memo"; "" when the table is missing or the text lies
    // outside it (logged the first time).
    const char* GetMemoText(int n) const;
    // The title of detective rank 0-15 (a rank outside them reads as the
    // nearest).
    static const char* GetRankTitle(int rank);
    // The status word of quest q into `out` (kStatusBytes).
    void GetStatusText(char* out, int q) const;
    // The detail lines of quest q from virtual line `first`, `n` lines
    // (mode 255: the start that shows the newest step).
    int BuildDetailLines(int q, int first, int n, int mode);

    static constexpr int kQuests = 200;
    // The memo texts whose faults are logged once; the notebooks use 0-82.
    static constexpr int kLoggedMemoTexts = 256;

    CTerminal m_terminal;
    uint8_t m_detailKind[kDetailLines];
    char m_detailText[kDetailLines][kDetailBytes];
    char m_szTitle[kTitleBytes];
    // The faulty step texts (a bit per quest and step) and memo texts that
    // have been logged.
    mutable uint32_t m_adwStepFaultLogged[kQuests * kSteps / 32]{};
    mutable uint32_t m_adwMemoFaultLogged[kLoggedMemoTexts / 32]{};
};
