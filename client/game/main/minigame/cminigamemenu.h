#pragma once

#include <cstdint>

#include "game/main/menu/cyr6menu.h"
#include "game/main/minigame/cminigame.h"

// One sprite button of a card-game row: the button's sprite, its label or
// marker sprite and the button's flags, timer, scale and state.
class CMiniGameButton {
public:
    // Flags.
    static constexpr uint16_t kShown = 0x1;
    static constexpr uint16_t kDisabled = 0x2;
    static constexpr uint16_t kSelectable = 0x4;
    static constexpr uint16_t kClosing = 0x8;
    static constexpr uint16_t kActive = 0x10;
    // States.
    static constexpr uint8_t kStateNone = 0;
    static constexpr uint8_t kStateAppearing = 1;
    static constexpr uint8_t kStateNormal = 2;
    static constexpr uint8_t kStateHighlighted = 3;
    static constexpr uint8_t kStateEnding = 5;

    // Not disabled and selectable.
    bool IsEnabled() const { return (m_wFlags & kDisabled) == 0 && (m_wFlags & kSelectable) != 0; }
    // Only an enabled button that is neither appearing nor ending.
    void Highlight();
    // Only a selectable button that is neither appearing nor ending.
    void MakeNormal();
    // Advances the timer: an appearing button becomes normal and
    // selectable, an ending one is cleared.
    void Step(float ms);
    void SetFlags(uint16_t flags) { m_wFlags |= flags; }
    void ClearFlags(uint16_t flags) { m_wFlags &= static_cast<uint16_t>(~flags); }
    void SetIndex(int16_t index) { m_nIndex = index; }
    void SetState(uint8_t state) { m_bState = state; }

    CMiniGameSprite m_Sprite{};
    uint16_t m_wFlags = 0;
    int16_t m_nIndex = 0;
    float m_fTimer = 0.0f;
    float m_fScale = 0.0f;
    uint8_t m_bState = kStateNone;
    CMiniGameSprite m_Label{};
    int32_t m_nWord = 0;
};

// A row of sprite buttons sliding over a card table. The game passes each
// step's new-press word to Input and reads the decision back with
// GetDecided. The row classes set m_pButtons and m_nCount in their Setup.
class CMiniGameMenu {
public:
    // Row flags.
    static constexpr uint16_t kOpen = 0x1;
    static constexpr uint16_t kHidden = 0x2;
    static constexpr uint16_t kOpening = 0x4;
    static constexpr uint16_t kClosing = 0x8;
    static constexpr uint16_t kCancelAllowed = 0x10;
    // Decisions besides a button index.
    static constexpr int kNoDecision = -1;
    static constexpr int kCancelled = -2;

    virtual ~CMiniGameMenu() = default;

    // True when the row decided something this step: a button (decided
    // holds its index, or -1 when it was not enabled) or, with cancel
    // allowed, a cancel (-2). The wheel counts as up and down and is taken
    // out of the global new-press word.
    bool Input(uint32_t word);
    // Moves the cursor by the direction nibble of `word` in the row's order,
    // past buttons that are not enabled, at most one lap. False when the
    // word moves nothing.
    virtual bool MoveCursor(uint32_t word);

    // The direction code of a word: 0 none (also for two opposite
    // directions), 1 up or left, 2 down or right.
    static int DirectionCode(uint32_t word);

    uint16_t GetFlags() const { return m_wFlags; }
    int GetDecided() const { return m_nDecided; }
    void ClearOpen() { m_wFlags &= static_cast<uint16_t>(~kOpen); }

    uint16_t m_wFlags = 0;
    float m_fSlideTime = 0.0f;
    float m_fSlideTime2 = 0.0f;
    int16_t m_nDecided = kNoDecision;
    int16_t m_nCursor = -1;
    int16_t m_nPrevCursor = -1;
    int16_t m_nCount = 0;
    CMiniGameButton* m_pButtons = nullptr;

protected:
    // The button after `cursor` for direction code 1 or 2, before wrapping:
    // by default code 1 goes one back and code 2 one on.
    virtual int NextCursor(int cursor, int code) const;
};

// The half-width columns the games' small choice menus give `count` lines:
// the games' 8, or more for a wider line (a two-byte character takes two),
// so that no line runs past the frame.
int ChoiceColumns(const char* const* lines, int count);

// The question menu between hands, kept inside a card game's object.
class CMiniGameSelect5 : public CYr6Menu {
public:
    enum Kind {
        kBeginRulesScoreQuit = 0,
        kYesNoOnNo = 1,
        kYesNoOnYes = 2,
        kBeginExplanationQuit = 3,
    };

    // Initialises the menu once, lays out the items of `kind` at (x, y),
    // lists it and opens it with focus. An unknown kind opens nothing
    // (logged).
    void OpenChoice(int kind, int x, int y);
};
