#pragma once

#include <cstdint>

class CCampMenu;
class CGlobal;

// The party list's flag bit that locks member switching.
constexpr uint16_t kCampSwitchLocked = 0x1;

// The camp loop's state across its passes.
struct CampLoopState {
    int32_t result = 0;         // 0 closed, 1 a game was loaded, 2 back to the title
    bool closing = false;       // the menu has begun to close: no page input any more
    bool reportPending = false; // a message waits to be closed before page input goes on
    int32_t answer = -1;        // the pass's menu answer
    uint16_t chrId = 0;         // the selected member at the start of the pass
};

// The system page's answers: 1 a game was loaded (mode bit 0x200000 set,
// then as 2), 2 back to the title (a 1.5 s fade-out, the music stopped over
// 1,000 ms, the menu closed with that result).
void CampSystemAnswer(CGlobal& g, CampLoopState& loop, int32_t answer);

// Every party member's object stands still with its symbol state reset.
void StopCampParty(CGlobal& g);

// The equipment page's pass: sub-state 11 (the slot list, member
// switching) and 13 (the candidates; a decided one is exchanged with the
// slot's item).
void CampEquipPage(CGlobal& g, CCampMenu& camp, CampLoopState& loop);

// The arts page's pass: the member switch locked while the quartz list is
// open or the arts preview shows; sub-states 14 (the choice), 15 (the arts
// list: a decided arts is used), 16 (the corvane slots) and 17 (the quartz
// list: a decided line is set into the slot of the slot menu's row).
void CampArtsPage(CGlobal& g, CCampMenu& camp, CampLoopState& loop);

// The item page's pass: a tab change rebuilds the list; a decided line is
// used or discarded (CCampMenu::UseOrDiscardItem); cancel goes back to the
// top menu.
void CampItemPage(CGlobal& g, CCampMenu& camp, CampLoopState& loop);
