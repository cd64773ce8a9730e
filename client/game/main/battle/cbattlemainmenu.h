#pragma once

#include <cstdint>

#include "game/main/battle/cbattlemenu.h"
#include "game/main/menu/csprite2.h"

// A command of the ring: ready once it has appeared, disabled or not, so a
// disabled command can be reached and shows grey.
class CBattleMainMenuItem : public CMenuItem {
public:
    void Update(float dt) override;
};

// The command ring of the acting party member: six commands that slide in
// from the right edge and turn so the current one sits right of the
// centre, its label large beside it.
class CBattleMainMenu : public CBattleMenu {
public:
    // Commands in index order.
    enum : int16_t { kAttack = 0, kCraft = 1, kItem = 2, kRetreat = 3, kMove = 4, kArts = 5 };
    static constexpr int kItems = 6;
    static constexpr float kSlideMs = 250.0f;
    static constexpr float kTurnMs = 200.0f;
    static constexpr int16_t kRestX = 240;
    static constexpr int16_t kOffX = 480;
    static constexpr int16_t kRestY = 112;

    // Init and every item cleared; when the battle is prepared.
    void Reset();
    // The icons, the background and the item count; once per battle after
    // the battle textures are loaded.
    void Setup();
    // Slides in for actor `actor` with the commands it may not use
    // disabled; an actor below 0 or 255 only restarts the slide.
    void Open(int32_t actor);
    // Off a disabled command to the first usable one; all six disabled:
    // command 0, logged.
    void FixCursor();
    // The slide and the items, once per logic step.
    void Update(float dt);
    // In the battle's 2D pass.
    void Draw();

    int Control(uint32_t menuWord) override { return CBattleMenu::Control(menuWord); }
    // A step of one command with wrap-around, disabled ones included; the
    // ring turns from the old cursor.
    void SelectNext() override;
    void SelectPrev() override;
    CMenuItem* Item(int32_t i) override
    {
        return i >= 0 && i < m_nItemCount && i < kItems ? &m_aItem[i] : nullptr;
    }

    // The ring's turn in degrees at this moment and its progress 0-1.
    float GetTurn(float* progress) const;

    CBattleMainMenuItem m_aItem[kItems];
    CSprite2 m_Background;
    int32_t m_nActor = -1;    // the actor the ring was opened for
    int32_t m_nOldCursor = 0; // the cursor the ring turns from

protected:
    // A click on a usable S-Break button is the S-Break menu's.
    bool IsClickTakenElsewhere() const override;

private:
    void Step(int32_t by);
    void DrawRetreatRate(int32_t rate, uint32_t mask);
};
