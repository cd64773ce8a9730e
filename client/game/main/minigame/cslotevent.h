#pragma once

#include <algorithm>
#include <cstdint>

class CBattleEffect;
class CGlobal;
struct EffData;

// A picture on the adventure scene's road: a chest, a prize, a symbol.
struct CSlotIcon {
    int16_t m_nX;
    int16_t m_nY;
    int16_t m_nW;
    int16_t m_nH;
    float m_fU0;
    float m_fV0;
    float m_fU1;
    float m_fV1;
    uint32_t m_nColour;
    int16_t m_bVisible;
};

// The slot machine's adventure scene: a hero walking up a scrolling road
// beside the reels, who meets each spin's outcome as a short story told
// along the stop presses. It also keeps the outcome counters the outcome
// draw reads and writes.
class CSlotEvent {
public:
    // Stories.
    enum : int16_t { kKindNone = 0, kKindEncounter = 1, kKindChest = 2, kKindBonus = 3 };
    // Hero animations: two still frames, the walk, the action.
    enum : int16_t { kHeroStill = 0, kHeroBrace = 1, kHeroWalk = 2, kHeroAction = 3 };
    // Effect definitions: the bonus caption's, one never played, the stories'.
    static constexpr int kEffectDefs = 3;
    static constexpr int kIcons = 3;
    static constexpr int kTextBytes = 64;

    void Reset();
    void Setup(int16_t x, int16_t y);
    void SetHeroAnim(int16_t anim)
    {
        m_nHeroAnim = anim;
        m_nHeroFrame = 0;
    }
    void SetKind(int16_t kind)
    {
        m_nKind = kind;
        m_nSub = 0;
    }
    // The caption: shown `time` steps (-1 until cleared); blink -1 makes
    // its underline blink.
    void SetText(const char* text, int16_t time, int16_t blink);
    // Icon `id` (0: none) at (x, y), w x h.
    void SetIcon(int icon, int id, int16_t x, int16_t y, int16_t w, int16_t h);
    // Counts only while a bonus series runs.
    void AddTotal(int16_t n)
    {
        if (m_nSpins >= 1) {
            m_nTotal = static_cast<int16_t>(m_nTotal + n);
        }
    }
    void SetSpins(int16_t n) { m_nSpins = n; }
    void SetWin(int16_t w) { m_bWin = w; }
    void AdvanceStage() { m_nStage = static_cast<int16_t>(std::min(m_nStage + 1, 3)); }

    // One logic step: the story, the caption's time and blink, the bonus
    // effect and the hero.
    void Step();
    // The road, the icons, the hero and the bonus counters.
    void DrawPanel(int32_t tex);
    // The caption and its underline.
    void DrawText(int32_t tex) const;
    // `value` right-aligned ending at x, in the texture's small digits, all
    // digits in one draw from the frame's command data.
    void DrawNumber(int32_t tex, int value, int x, int y, int spacing, uint32_t colour) const;

    CGlobal* m_pGlobal;
    int16_t m_nX;
    int16_t m_nY;
    int16_t m_nHeroAnim;
    int16_t m_nHeroFrame;
    int16_t m_nHeroTick;
    int16_t m_nScroll;
    int16_t m_nOutcome;
    int16_t m_nPending;
    int16_t m_nCountA;
    int16_t m_nCountB;
    int16_t m_bWin;
    int16_t m_nKind;
    int16_t m_nStage;
    int16_t m_nSub;
    CSlotIcon m_aIcon[kIcons];
    char m_szText[kTextBytes];
    int16_t m_nTextTime;
    int16_t m_nBlinkMode;
    int16_t m_nBlinkTick;
    int16_t m_bUnderline;
    int16_t m_nEffectTick;
    int16_t m_nSpins;
    int16_t m_nTotal;
    float m_fPanelAlpha;
    CBattleEffect* m_hBonusEffect;
    CBattleEffect* m_hEffect;
    EffData* m_ahEffectDef[kEffectDefs];

private:
    void StepEncounter();
    void StepChest();
    void StepChestClosing();
    void StepBonus();
    void StepHero();
    // A story effect at the screen point (x, y).
    void PutEffect(int x, int y);
    void PutBonusEffect();
    void EndBonusEffects();
    bool IsEnemy() const { return m_nOutcome == 1 || m_nOutcome == 3; }
};
