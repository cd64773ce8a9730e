#pragma once

#include <cstdint>

#include "game/main/battle/st_tween.h"
#include "game/main/menu/csprite2.h"

class CBattle;
struct BtChrWork;

// One portrait icon of the AT bar. Memory only: it points at its actor and
// the battle.
class CActTurnIcon {
public:
    // Flag bits; an icon whose flags are 0 is free.
    static constexpr uint16_t kDrawn = 0x0001;
    static constexpr uint16_t kPreview = 0x0004;
    static constexpr uint16_t kAnimating = 0x0010;
    static constexpr uint16_t kShown = 0x0020; // part of the turn order
    static constexpr uint16_t kSuperseded = 0x0040;
    static constexpr uint16_t kUnchanged = 0x0080;
    static constexpr uint16_t kNoArrow = 0x0100;
    static constexpr uint16_t kNeverAdvanced = 0x0200; // base SPD 0
    // Fade states.
    static constexpr uint8_t kFadeIdle = 0;
    static constexpr uint8_t kFadingIn = 1;
    static constexpr uint8_t kFadeShown = 2;
    static constexpr uint8_t kFadingOut = 3;
    static constexpr uint8_t kNoSlot = 255;
    static constexpr uint8_t kNoRank = 255;
    static constexpr uint32_t kNoAT = 0xFFFFFFFFu;
    static constexpr uint32_t kHiddenAT = 9999;

    CActTurnIcon() { Clear(nullptr); }

    // Frees the icon (AT 0xFFFFFFFF, no slot target, no rank) for `battle`.
    void Clear(CBattle* battle);
    // Clears it and gives it to `actor` with the actor's AT counter.
    void Bind(BtChrWork* actor);
    // Fades in (kind 0) or slides in from the right as it fades (kind 1).
    void FadeIn(int kind);
    // Leaves the order at once (AT 9999) and fades out over 200 ms, then
    // frees itself.
    void FadeOut();
    void SetSlot(uint8_t n) { m_bySlot = n; }
    // Slides to `slot` (-1: its own) over `time` ms; `mode` 0 starts at the
    // slot, 1 from the right edge, 2 and 3 record the slot as the target.
    void MoveTo(int slot, float time, int mode);
    // Puts the icon at `slot`'s place at once, ending any slide.
    void PlaceAt(int slot);
    // A hidden icon reads AT 9999; a shown one takes its actor's counter.
    void Refresh();
    void SetAT(uint32_t v) { m_dwAT = v; }
    void SetRank(uint8_t v) { m_byRank = v; }
    void Update(float dt);
    bool Test(uint16_t flag) const { return (m_wFlags & flag) != 0; }
    void Set(uint16_t flag) { m_wFlags = static_cast<uint16_t>(m_wFlags | flag); }
    void Reset(uint16_t flag) { m_wFlags = static_cast<uint16_t>(m_wFlags & ~flag); }
    bool IsShown() const { return Test(kShown); }
    // The strip, the portrait and its mark; then the head frame, the
    // preview arrow with its AT box, the superseded mark and the read-out.
    void DrawBack();
    void DrawFront();

    CSprite2 m_Sprite;
    int32_t m_nX;
    int32_t m_nY;
    stTween m_TweenX;
    stTween m_TweenY;
    stTween m_TweenAlpha;
    BtChrWork* m_pChr;
    CBattle* m_pBattle;
    uint32_t m_dwAT;
    uint16_t m_wFlags;
    uint8_t m_bySlot;
    uint8_t m_byTargetSlot;
    uint8_t m_byAlpha;
    uint8_t m_byRank;
    uint8_t m_byFade;
    uint8_t m_byKey;
    uint8_t m_byInserted; // 1 for an icon an S-Break inserted
};

// The AT bar: the column of portrait icons at the left edge that shows the
// turn order and decides whose turn it is. A member of CBattle, right after
// its AT-bonus table.
class CActTurnWindow {
public:
    static constexpr int kIcons = 60;
    static constexpr int kPool = 59; // icon 59 is never handed out
    static constexpr int kSnapshots = 8;
    static constexpr int kPreviewActors = 18;
    static constexpr uint8_t kAllSnapshots = 255;

    // One actor's predicted place while an action is previewed.
    struct stPreviewWork {
        uint32_t m_dwAT;
        uint8_t m_byKey;
        uint8_t m_byChanged;
    };

    // Screen positions of the 60 slots, filled by Reset: slot 0 at (7, 12),
    // 1-6 23 pixels apart from y 40, then one pixel apart from y 178.
    static int32_t sm_anSlotPos[kIcons][2];

    // --- Order and turns (cactturnwindow.cpp) ---
    // Set-up at battle entry; `enabled` 0 makes every guarded call a no-op.
    void Reset(uint8_t enabled);
    // Builds the bar at battle start: one icon per actor that takes turns.
    void Initialize();
    void Update(float dt);
    bool IsBusy() const;
    // The order: shown icons first, then smaller AT, smaller key, smaller
    // actor number.
    static bool CompareIcons(const CActTurnIcon* a, const CActTurnIcon* b);
    // Sorts the whole list (`all` != 0) or all but the head, then numbers
    // the shown icons' slots and keys by list position.
    void SortIcons(int all);
    void Rearrange(int keepPreview);
    // Turn start: takes the smallest AT of the waiting actors off every
    // waiting actor and answers it (0xFFFFFFFF when none waits).
    uint32_t AdvanceTime();
    void BeginStep();
    // The head actor's number, 255 when the head has no actor.
    uint8_t GetHeadChr() const;
    CActTurnIcon* GetFreeIcon();
    CActTurnIcon* AddIconFor(BtChrWork* actor);
    CActTurnIcon* AddIcon(BtChrWork* actor, int fadeKind);
    void AddChr(BtChrWork* actor);
    // Puts a guest actor without an icon at the end of the bar.
    void AppendChr(BtChrWork* actor);
    CActTurnIcon* FindLastShown();
    void HideChrIcons(BtChrWork* actor);
    // The actor's icons go and it is put on the bar anew at its AT counter.
    void RemoveChr(BtChrWork* actor);
    void SetChrAT(BtChrWork* actor, uint32_t value);
    CActTurnIcon* FindChrIcon(const BtChrWork* actor, int preview);
    // S-Break: the actor (AT 0) comes after the head, or leads with
    // `beforeHead` != 0.
    void InsertChr(BtChrWork* actor, int beforeHead);
    // The turn begins: unless a shown icon's key is 0 every key drops by
    // one, and the head loses its inserted mark.
    void ShiftKeys();
    void ClearInserted(const BtChrWork* actor);
    void DrawBack();
    void DrawFront();

    // --- Preview and snapshots (cactturnwindow_preview.cpp) ---
    // Shows where the action (kind, id) puts its actor and the actors it
    // affects; `castStart` for an action that begins a cast or charge.
    void PreviewAction(BtChrWork* actor, uint16_t kind, uint16_t id, bool castStart);
    // Turns the preview of the action taken into the real order.
    void ConfirmPreview();
    void PushSnapshot(uint8_t n);
    void PopSnapshot(uint8_t n);

    // --- Check (cactturnwindow_check.cpp) ---
    // Logs actors that take turns without an icon, or with two.
    void CheckIntegrity();

    CActTurnIcon m_aIcon[kIcons];
    CActTurnIcon* m_apList[kIcons];
    CActTurnIcon m_aaSnapshot[kSnapshots][kIcons];
    CBattle* m_pBattle;
    stPreviewWork m_aPreview[kPreviewActors];
    uint8_t m_bIdle;
    uint8_t m_bEnabled;
    uint8_t m_bActive;
    uint8_t m_nSnapshots;
    CActTurnIcon m_Sentinel; // list entry 0 until the first whole sort

private:
    bool Guarded() const { return m_bEnabled == 0 || m_bActive == 0; }
    // Prints every pool icon that has an actor.
    void DumpIcons() const;
};
