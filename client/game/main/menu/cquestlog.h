#pragma once

#include <cstdint>

#include "game/main/menu/cterminal.h"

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

    CTerminal m_terminal;
};
