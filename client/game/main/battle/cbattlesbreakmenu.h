#pragma once

#include <cstdint>

#include "game/main/battle/cbattlemenu.h"
#include "game/main/menu/csprite2.h"

class CBattle;
class CBattleEffect;

// One S-Break button on a party member's status panel: it lights up when
// the member's CP reaches 100, glows faster at 200, shows a cross while the
// member cannot S-Break, and bursts when used.
class CBattleSBreakMenuItem : public CMenuItem {
public:
    static constexpr float kFadeMs = 200.0f;

    // No effect, nothing sounded, no overlay; the member 0-3 stored.
    void Init(int32_t member);
    // An idle button starts appearing.
    void Activate();
    // The button vanishes; a shown one bursts (effect 21, sound 506) when
    // `burst` is set.
    void Deactivate(int32_t burst);
    // Every state, flag and level cleared; its effect killed.
    void Reset();
    // The level 0-2 of an active button: a rising level starts its looping
    // effect and sound, a falling one ends the effect.
    void SetLevel(uint8_t level);
    // The appearing and vanishing flash.
    void Update(float dt) override;
    // The button, its lit cell and glow, and the cross while it may not be
    // used; `menuFlags` are the menu's.
    void DrawButton(uint16_t menuFlags);

    CSprite2 m_Glow;
    CBattleEffect* m_pGlowEffect = nullptr; // cleared by the effect manager
    uint8_t m_byLevel = 0;
    uint8_t m_byLevelSounded = 0;
    uint8_t m_byOverlay = 0;
    int32_t m_nMember = 0;
    float m_fPhase = 0.0f;

private:
    // Plays battle system effect `effect` at the button.
    void PlayAtButton(int32_t effect, float scale, CBattleEffect** handle);
    void EndGlowEffect();
};

// The four S-Break buttons of the party, the S-Break tag at the right edge
// while any is usable, and the overlay with the members' faces while the
// S-Break button is held. The S-Break rules drive it (cbattle_sbreak.cpp).
class CBattleSBreakMenu : public CBattleMenu {
public:
    static constexpr uint16_t kCloseRequested = 0x2;
    static constexpr uint16_t kSomeUsable = 0x1000;
    static constexpr int kItems = 4;
    static constexpr uint8_t kAllItems = 255;
    static constexpr float kTagMs = 500.0f;

    // The buttons on the status panels, all disabled; active, no decision.
    void Setup();
    // No flags; every button reset.
    void Reset();
    // Steps the buttons and the tag.
    void Update(float dt);
    // The tag and the buttons in the HUD.
    void Draw();
    void DrawItems();
    // The dark overlay with the members' faces; only while a button wants
    // it.
    void DrawOverlay();

    void Activate(int32_t i);
    void Deactivate(int32_t i, int32_t burst);
    void SetLevel(int32_t i, int32_t level);
    // Clear or set the disabled flag; 255 means every button.
    void EnableItem(int32_t i);
    void DisableItem(int32_t i);
    void RequestClose() { m_wFlags |= kCloseRequested; }
    void ClearCloseRequest() { m_wFlags &= static_cast<uint16_t>(~kCloseRequested); }
    void ResetDecision() { m_nResult = kResultNone; }
    // Button i may be chosen now.
    bool IsItemUsable(int32_t i) const;
    // A left click on a usable button decides it; 1 when one is under the
    // pointer, else 0.
    int MouseHover(uint32_t menuWord);
    // The first usable button under the pointer, -1 none.
    int32_t UsableItemUnderPointer() const;
    bool IsOverlayWanted() const;
    // The tag's left edge: from 480 to 417 with a cosine ease.
    int TagX() const;

    // The S-Break buttons take no direction keys.
    int MoveCursor(uint32_t menuWord) override
    {
        (void)menuWord;
        return 0;
    }
    CMenuItem* Item(int32_t i) override
    {
        return i >= 0 && i < kItems ? &m_aItem[i] : nullptr;
    }

    CBattleSBreakMenuItem m_aItem[kItems];
    int16_t m_nHovered = -1;
    int32_t m_nLastHovered = -1;
    float m_fTagTimer = 0.0f;
};
