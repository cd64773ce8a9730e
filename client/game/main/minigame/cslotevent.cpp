// The slot machine's adventure scene: the hero on the road and the stories
// that tell each spin's outcome.
#include "game/main/minigame/cslotevent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "game/main/menu/draw_text2d.h"
#include "game/scenario/script_sound.h"

namespace {

// Runs the scene as a small state machine: Step picks the story by m_nKind, and the story moves
// through m_nSub, waiting at some points for m_nStage to rise. Stories only set icons, caption,
// effects and hero animation; DrawPanel and DrawText turn that state into sprites. Within a step
// the story runs first, then the caption's time and blink, then the hero, so a story sees the hero
// frame left by the step before. Setup must come before all this, as it clears the scene and sets
// the m_pGlobal that effects and drawing go through.
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The story spot on the road, the icons' size, where story effects rise.
constexpr int16_t kSpotDx = 41;
constexpr int16_t kSpotY = 65;
constexpr int16_t kIconSize = 32;
// Effects are placed at fixed screen points, while an icon's x is counted from m_nX. With the
// scene set up at x 322 the spot is 322 + 41 = 363, and 380 lies 17 to its right. A scene moved
// sideways needs these changed too.
constexpr int kEffectX = 380;
constexpr int kEffectY = 89;
constexpr int kAllyEffectY = 145;
constexpr int kBonusEffectX = 250;
constexpr int kBonusEffectY = 25;
constexpr int16_t kBonusEffectEvery = 50;
constexpr int16_t kCaptionTime = 150;
constexpr int16_t kCaptionBlink = 75;
constexpr int16_t kBlinkReload = 10;
constexpr int16_t kBlinkToggle = 5;
constexpr int16_t kIconsEnd = 132; // icons leave the road this far below its top
// Has to equal the tile height kRoadTile: the scroll then wraps exactly where the tiles repeat,
// and the jump from 47 to 0 can't be seen.
constexpr int16_t kRoadLoop = 48;
constexpr int16_t kHeroStepTicks = 5;
constexpr int16_t kWalkFrames = 4;
// The action has frames 0 to 2; the fourth cell of its row is the picture for kHeroBrace.
constexpr int16_t kActionLastFrame = 2;
// Story steps.
constexpr int16_t kEnemyEnd = 9;
constexpr int16_t kIconsGo = 30;
constexpr int16_t kStoryEnd = 50;

// These ids stay clear of 1 to 6, which SetIcon takes as symbols, and each needs its row in
// kPictures.
constexpr int kChestClosed = 10;
constexpr int kChestOpened = 11;
constexpr int kBonusPrize = 12;

constexpr int kSoundNotice = 96;
constexpr int kSoundStrike = 540;
constexpr int kSoundDefeat = 569;
constexpr int kSoundHeal = 235;
constexpr int kSoundChest = 14;

constexpr int kDefBonus = 0;
constexpr int kDefStory = 2;

void PlaySound(int id, int restart)
{
    ScriptSound::Current().SoundEffectPlay(id, restart, 0, 100, 0, 35, 0);
}

// The road tiles and the hero's cells.
constexpr int kRoadRows = 5;
constexpr int kRoadColumns = 3;
constexpr float kRoadTile = 48.0f;
constexpr float kHeroSize = 64.0f;
constexpr int kHeroDx = 25;
constexpr int kHeroDy = 60;

// The small digits: 8 x 16 texels a cell in one row.
constexpr int kDigitW = 8;
constexpr int kDigitH = 16;
constexpr float kDigitV0 = 144.0f;
constexpr float kDigitV1 = 160.0f;
constexpr uint16_t kDepthFar = 0xFFFF;

// An icon id with its texture rectangle, given as fractions of the sheet.
struct stIconPicture {
    int id;
    float u0, v0, u1, v1;
};

// The chest closed and opened and the bonus prize; ids 1-6 are the symbols
// in the bottom row of the sheet.
constexpr stIconPicture kPictures[] = {
    {10, 0.75f, 0.875f, 0.875f, 1.0f},
    {11, 0.875f, 0.875f, 1.0f, 1.0f},
    {12, 0.875f, 0.75f, 1.0f, 0.875f},
};

} // namespace

// The effect definitions stay: the game loads them before the scene is set
// up and releases them at its end.
void CSlotEvent::Reset()
{
    // The assignment below zeroes the whole object, so the pointers have to be held outside it
    // meanwhile.
    EffData* defs[kEffectDefs];
    std::copy(std::begin(m_ahEffectDef), std::end(m_ahEffectDef), defs);
    *this = CSlotEvent{};
    std::copy(std::begin(defs), std::end(defs), m_ahEffectDef);
    m_pGlobal = g_pGlobal;
}

// After Reset the kind is already kKindNone, but animation 0 is the standing hero, so the walk has
// to be chosen here.
void CSlotEvent::Setup(int16_t x, int16_t y)
{
    Reset();
    m_nX = x;
    m_nY = y;
    SetHeroAnim(kHeroWalk);
}

// Text beyond 63 characters is cut to fit the buffer. Zeroing the tick lets the next blink pass in
// Step take up the new mode at once.
void CSlotEvent::SetText(const char* text, int16_t time, int16_t blink)
{
    std::snprintf(m_szText, sizeof(m_szText), "%s", text);
    m_nTextTime = time;
    m_nBlinkMode = blink;
    m_nBlinkTick = 0;
}

// The slot is cleared first, so id 0 simply leaves it empty and hidden. An id that is neither a
// symbol nor in kPictures would be marked visible with an empty texture rectangle.
void CSlotEvent::SetIcon(int icon, int id, int16_t x, int16_t y, int16_t w, int16_t h)
{
    CSlotIcon& ic = m_aIcon[icon];
    ic = CSlotIcon{};
    if (id == 0) {
        return;
    }
    ic.m_nX = x;
    ic.m_nY = y;
    ic.m_nW = w;
    ic.m_nH = h;
    if (id >= 1 && id <= 6) {
        // The symbols are an eighth of the sheet wide: id 3 spans 2/8 = 0.25 to 3/8 = 0.375.
        ic.m_fU0 = static_cast<float>(id - 1) / 8.0f;
        ic.m_fV0 = 0.875f;
        ic.m_fU1 = static_cast<float>(id) / 8.0f;
        ic.m_fV1 = 1.0f;
    }
    for (const stIconPicture& p : kPictures) {
        if (p.id == id) {
            ic.m_fU0 = p.u0;
            ic.m_fV0 = p.v0;
            ic.m_fU1 = p.u1;
            ic.m_fV1 = p.v1;
        }
    }
    ic.m_nColour = kWhite;
    ic.m_bVisible = 1;
}

void CSlotEvent::PutEffect(int x, int y)
{
    CGlobal& g = *m_pGlobal;
    const CVector at(static_cast<float>(x), static_cast<float>(y), 0.0f);
    g.m_EffectMngr.PutEffect0(&m_hEffect, nullptr, nullptr, &at, nullptr, nullptr, &g.m_vZero,
                              &g.m_vUnit, nullptr, m_ahEffectDef[kDefStory], nullptr, 0, 0, 0, 0.0f,
                              0);
}

void CSlotEvent::PutBonusEffect()
{
    CGlobal& g = *m_pGlobal;
    // The previous bonus effect is ended first, so the repeats started by Step don't pile up.
    EndBonusEffects();
    const CVector at(static_cast<float>(kBonusEffectX), static_cast<float>(kBonusEffectY), 0.0f);
    g.m_EffectMngr.PutEffect0(&m_hBonusEffect, nullptr, nullptr, &at, nullptr, nullptr, &g.m_vZero,
                              &g.m_vUnit, nullptr, m_ahEffectDef[kDefBonus], nullptr, 0, 0, 0, 0.0f,
                              0);
}

void CSlotEvent::EndBonusEffects()
{
    m_pGlobal->m_EffectMngr.EndEffectsOfDef(m_ahEffectDef[kDefBonus], 1);
}

void CSlotEvent::Step()
{
    switch (m_nKind) {
    case kKindNone:
        m_nPending = 0;
        for (CSlotIcon& icon : m_aIcon) {
            icon.m_bVisible = 0;
        }
        // SetHeroAnim restarts at frame 0, so calling it on every idle step would keep the walk
        // from getting past its first frames.
        if (m_nHeroAnim != kHeroWalk) {
            SetHeroAnim(kHeroWalk);
        }
        break;
    case kKindEncounter:
        StepEncounter();
        break;
    case kKindChest:
        StepChest();
        break;
    case kKindBonus:
        StepBonus();
        break;
    default:
        break;
    }

    // A time of -1 is never counted down; such a caption stays until its time is set again. Other
    // times stop at 0, which hides the text.
    if (m_nTextTime != -1) {
        m_nTextTime = static_cast<int16_t>(std::max(m_nTextTime - 1, 0));
    }
    if (m_nBlinkMode == -1) {
        // The tick is reloaded to 10 and lowered below in the same step, so it runs 9, 8, ... 1
        // and starts again. It passes 5 once in each run, which flips the underline every nine
        // steps.
        if (m_nBlinkTick <= 1) {
            m_nBlinkTick = kBlinkReload;
        }
        if (m_nTextTime != 0) {
            // Starting from 0 the tick goes to -1, then back to 0, so the first effect comes on
            // the second step of the caption. After that it counts down from 50 and one follows
            // every 50 steps.
            m_nEffectTick = static_cast<int16_t>(m_nEffectTick >= 0 ? m_nEffectTick - 1 : 0);
            if (m_nEffectTick == 0) {
                m_nEffectTick = kBonusEffectEvery;
                PutBonusEffect();
            }
        } else {
            m_nEffectTick = 0;
        }
    } else {
        m_nEffectTick = 0;
        // A positive mode is moved into the tick and cleared in one go, so the test below fails
        // and the underline stays off. Only a mode of -1 survives to make it blink.
        if (m_nBlinkTick == 0 && m_nBlinkMode != 0) {
            m_nBlinkTick = m_nBlinkMode;
            m_nBlinkMode = 0;
        }
    }
    m_nBlinkTick = static_cast<int16_t>(std::max(m_nBlinkTick - 1, 0));
    if (m_nBlinkMode != 0 && m_nBlinkTick >= 1) {
        if (m_nBlinkTick % kBlinkToggle == 0) {
            m_bUnderline = static_cast<int16_t>(m_bUnderline == 0 ? 1 : 0);
        }
    } else {
        m_bUnderline = 0;
    }
    StepHero();
}

// Only the walk scrolls the road and carries the icons with it. A story that stops the hero
// therefore also keeps its icons in place.
void CSlotEvent::StepHero()
{
    switch (m_nHeroAnim) {
    case kHeroWalk:
        m_nScroll = static_cast<int16_t>((m_nScroll + 1) % kRoadLoop);
        for (CSlotIcon& icon : m_aIcon) {
            if (icon.m_bVisible == 0) {
                continue;
            }
            ++icon.m_nY;
            if (icon.m_nY >= m_nY + kIconsEnd) {
                icon.m_bVisible = 0;
            }
        }
        // Each frame lasts five steps, so the four walking frames take twenty.
        if (++m_nHeroTick >= kHeroStepTicks) {
            m_nHeroTick = 0;
            ++m_nHeroFrame;
        }
        if (m_nHeroFrame >= kWalkFrames) {
            m_nHeroFrame = 0;
        }
        break;
    case kHeroAction:
        if (++m_nHeroTick >= kHeroStepTicks) {
            m_nHeroTick = 0;
            ++m_nHeroFrame;
        }
        // The action holds its last frame instead of looping; StepEncounter waits for that frame
        // to remove the enemy.
        if (m_nHeroFrame > kActionLastFrame) {
            m_nHeroFrame = kActionLastFrame;
        }
        break;
    default:
        // The still poses keep both counters at zero, so an action that follows one gets its full
        // five steps for the first frame.
        m_nHeroFrame = 0;
        m_nHeroTick = 0;
        break;
    }
}

// Steps 0 and 1 stop the hero and show the figure, step 2 waits for the result, and step 3 plays a
// win. A loss skips to step 4. From there m_nSub serves as a timer up to the end of the story.
void CSlotEvent::StepEncounter()
{
    const bool enemy = IsEnemy();
    switch (m_nSub) {
    case 0:
        PlaySound(kSoundNotice, 1);
        SetHeroAnim(kHeroBrace);
        m_nSub = 1;
        return;
    case 1:
        PutEffect(kEffectX, kEffectY);
        SetIcon(0, m_nOutcome, static_cast<int16_t>(m_nX + kSpotDx), kSpotY, kIconSize, kIconSize);
        SetText(enemy ? "An Enemy seen!" : "An ally appeared!", kCaptionTime, kCaptionBlink);
        m_nSub = 2;
        return;
    case 2:
        // m_bWin is read only at stage 3, the highest AdvanceStage reaches, so it has to be set by
        // then.
        if (m_nStage != 3) {
            return;
        }
        if (m_bWin != 0 && enemy) {
            PlaySound(kSoundStrike, 0);
            SetHeroAnim(kHeroAction);
            m_nSub = 3;
        } else if (m_bWin != 0) {
            PutEffect(kEffectX, kAllyEffectY);
            PlaySound(kSoundHeal, 1);
            SetHeroAnim(kHeroStill);
            m_nSub = 3;
        } else {
            PutEffect(kEffectX, kEffectY);
            PlaySound(kSoundNotice, 1);
            m_aIcon[0].m_bVisible = 0;
            m_nSub = 4;
        }
        return;
    case 3:
        if (!enemy) {
            SetText(m_nOutcome == 2 ? "Got meat!" : "Healed!", kCaptionTime, kCaptionBlink);
            m_nSub = 4;
        } else if (m_nHeroFrame == 1) {
            // Frame 1 is seen here for five steps, with the tick running from 0 to 4. Testing for
            // 0 plays the sound once, while the caption's time is renewed on each of them.
            if (m_nHeroTick == 0) {
                PlaySound(kSoundDefeat, 0);
            }
            SetText("Defeated!", kCaptionTime, kCaptionBlink);
        } else if (m_nHeroFrame == 2) {
            m_aIcon[0].m_bVisible = 0;
            m_nSub = 4;
        }
        return;
    default:
        // Counting on from 4, an enemy story ends after five more steps at 9. An ally's lasts 46
        // and removes the figure on the way, at 30.
        ++m_nSub;
        if (enemy) {
            if (m_nSub >= kEnemyEnd) {
                SetHeroAnim(kHeroWalk);
                SetKind(kKindNone);
            }
            return;
        }
        if (m_nSub == kIconsGo) {
            m_aIcon[0].m_bVisible = 0;
            PutEffect(kEffectX, kEffectY);
        }
        if (m_nSub >= kStoryEnd) {
            SetHeroAnim(kHeroWalk);
            SetKind(kKindNone);
        }
        return;
    }
}

// The chest appears right away, opens at the first stage with the outcome's symbol above it, and
// then waits for stage 3. A lost spin doesn't advance m_nSub, so this story ends by itself only on
// a win.
void CSlotEvent::StepChest()
{
    CSlotIcon& chest = m_aIcon[0];
    switch (m_nSub) {
    case 0:
        PlaySound(kSoundNotice, 1);
        SetHeroAnim(kHeroStill);
        m_nSub = 1;
        return;
    case 1:
        PutEffect(kEffectX, kEffectY);
        SetIcon(0, kChestClosed, static_cast<int16_t>(m_nX + kSpotDx), kSpotY, kIconSize,
                kIconSize);
        SetText("It's a chest!", kCaptionTime, kCaptionBlink);
        m_nSub = 2;
        return;
    case 2: {
        if (m_nStage < 1) {
            return;
        }
        const int16_t x = chest.m_nX;
        const int16_t y = chest.m_nY;
        SetIcon(0, kChestOpened, x, y, kIconSize, kIconSize);
        PutEffect(x + 17, y + 8);
        SetIcon(1, m_nOutcome, x, static_cast<int16_t>(y - 16), kIconSize, kIconSize);
        PlaySound(kSoundChest, 1);
        SetText("Opened the chest!", kCaptionTime, kCaptionBlink);
        m_nSub = 3;
        return;
    }
    default:
        if (m_nStage != 3) {
            return;
        }
        if (m_nOutcome == 5 || m_nOutcome == 6) {
            if (m_bWin != 0) {
                m_nPending = 0;
                // Set again on every closing step, which also restarts the blink tick each time,
                // so the underline doesn't flip until the story is over. The -1 time keeps the
                // caption up through the bonus spins.
                SetText("Bonus!", -1, -1);
                StepChestClosing();
            }
        } else if (m_bWin != 0) {
            StepChestClosing();
        } else {
            for (CSlotIcon& icon : m_aIcon) {
                icon.m_bVisible = 0;
            }
        }
        return;
    }
}

// Continues the count from step 3: the icons go on the 27th call and the story ends on the 47th.
void CSlotEvent::StepChestClosing()
{
    ++m_nSub;
    if (m_nSub == kIconsGo) {
        m_aIcon[0].m_bVisible = 0;
        m_aIcon[1].m_bVisible = 0;
        PutEffect(kEffectX, kEffectY);
        // Hiding the chest cleared only its flag, so its position can still be read here.
        PutEffect(kEffectX, m_aIcon[0].m_nY + 8);
    }
    if (m_nSub >= kStoryEnd) {
        SetHeroAnim(kHeroWalk);
        // Frame 1 of the walk is the same cell DrawPanel uses for the standing hero, so he sets
        // off without a change of picture. It has to follow SetHeroAnim, which zeroes the frame.
        m_nHeroFrame = 1;
        SetKind(kKindNone);
    }
}

// Unlike the chest story, the chest appears only at the first stage and opens at the third,
// whether or not the spin won. No caption is set, so one left up by the chest story stays.
void CSlotEvent::StepBonus()
{
    CSlotIcon& chest = m_aIcon[0];
    switch (m_nSub) {
    case 0:
        PlaySound(kSoundNotice, 1);
        SetHeroAnim(kHeroStill);
        m_nSub = 1;
        return;
    case 1:
        if (m_nStage < 1) {
            return;
        }
        PutEffect(kEffectX, kEffectY);
        SetIcon(0, kChestClosed, static_cast<int16_t>(m_nX + kSpotDx), kSpotY, kIconSize,
                kIconSize);
        m_nSub = 2;
        return;
    case 2: {
        if (m_nStage != 3) {
            return;
        }
        const int16_t x = chest.m_nX;
        const int16_t y = chest.m_nY;
        SetIcon(0, kChestOpened, x, y, kIconSize, kIconSize);
        if (m_bWin != 0) {
            PutEffect(x + 17, y + 8);
            SetIcon(1, kBonusPrize, x, static_cast<int16_t>(y - 16), kIconSize, kIconSize);
            PlaySound(kSoundChest, 1);
        }
        // After the last bonus spin this takes down the caption that has no time limit. The zero
        // time also stops Step from starting another bonus effect later in the same step.
        if (m_nSpins == 0) {
            EndBonusEffects();
            m_nTextTime = 0;
        }
        m_nSub = 3;
        return;
    }
    default:
        ++m_nSub;
        if (m_nSub >= kIconsGo) {
            m_aIcon[0].m_bVisible = 0;
            m_aIcon[1].m_bVisible = 0;
        }
        if (m_nSub >= kStoryEnd) {
            SetHeroAnim(kHeroWalk);
            SetKind(kKindNone);
        }
        return;
    }
}

void CSlotEvent::DrawPanel(int32_t tex)
{
    CGlobal& g = *m_pGlobal;
    CTexMgr_Y& tm = g.m_TexMgr;
    g.m_Window.SetGuState(kGuFilter, kGuFilterPoint, 0);
    for (int r = 0; r < kRoadRows; ++r) {
        for (int c = 0; c < kRoadColumns; ++c) {
            const float x = static_cast<float>(m_nX) + kRoadTile * static_cast<float>(c);
            // The rows start one tile above the scene, so the top stays covered as the scroll
            // moves them down by up to 47.
            const float y = static_cast<float>(m_nY) + kRoadTile * static_cast<float>(r - 1) +
                            static_cast<float>(m_nScroll);
            tm.DrawSprite(tex, x, y, x + kRoadTile, y + kRoadTile, 0.0f, 0.6875f, 0.1875f, 0.875f,
                          0.0f, 1.0f, 0.0f, kWhite, 0, 1);
        }
    }
    g.m_Window.SetGuState(kGuFilter, kGuFilterLinear, 0);

    for (const CSlotIcon& icon : m_aIcon) {
        if (icon.m_bVisible == 0) {
            continue;
        }
        tm.DrawSprite(tex, icon.m_nX, icon.m_nY, icon.m_nX + icon.m_nW, icon.m_nY + icon.m_nH,
                      icon.m_fU0, icon.m_fV0, icon.m_fU1, icon.m_fV1, 0.0f, 1.0f, 0.0f,
                      icon.m_nColour, 0, 1);
    }

    // The hero's cells are a quarter of the sheet each way. The frame picks the column, the walk
    // uses the first row and the action the second.
    const float f = static_cast<float>(m_nHeroFrame);
    float u0 = f / 4.0f;
    float v0 = 0.0f;
    float u1 = (f + 1.0f) / 4.0f;
    float v1 = 0.25f;
    if (m_nHeroAnim == kHeroStill) {
        u0 = 0.25f;
        u1 = 0.5f;
    } else if (m_nHeroAnim == kHeroBrace) {
        u0 = 0.75f;
        v0 = 0.25f;
        u1 = 1.0f;
        v1 = 0.5f;
    } else if (m_nHeroAnim == kHeroAction) {
        v0 = 0.25f;
        v1 = 0.5f;
    }
    const float hx = static_cast<float>(m_nX + kHeroDx);
    const float hy = static_cast<float>(m_nY + kHeroDy);
    tm.DrawSprite(tex, hx, hy, hx + kHeroSize, hy + kHeroSize, u0, v0, u1, v1, 0.0f, 1.0f, 0.0f,
                  kWhite, 0, 1);

    if (m_nSpins >= 1) {
        // The fade moves by a tenth per draw, not per logic step, so drawing the panel twice in a
        // frame would double its speed.
        m_fPanelAlpha = std::min(m_fPanelAlpha + 0.1f, 1.0f);
    } else {
        m_fPanelAlpha -= 0.1f;
        if (m_fPanelAlpha <= 0.0f) {
            m_fPanelAlpha = 0.0f;
            // The total is cleared only once the panel has faded out, so the final sum stays
            // readable until then.
            m_nTotal = 0;
        }
    }
    // Alpha goes in the top byte over white: 0.5 gives 127, so the colour is 0x7FFFFFFF.
    const uint32_t colour = (static_cast<uint32_t>(m_fPanelAlpha * 255.0f) << 24) | 0xFFFFFFu;
    tm.DrawSprite(tex, 330, 160, 362, 176, 0.0f, 0.5f, 0.125f, 0.5625f, 0.0f, m_fPanelAlpha, 0.0f,
                  colour, 0, 1);
    DrawNumber(tex, m_nSpins, 375, 155, 0, colour);
    tm.DrawSprite(tex, 371, 160, 403, 176, 0.125f, 0.5f, 0.25f, 0.5625f, 0.0f, m_fPanelAlpha, 0.0f,
                  colour, 0, 1);
    DrawNumber(tex, std::max<int>(m_nTotal, 0), 427, 155, 0, colour);
}

void CSlotEvent::DrawText(int32_t tex) const
{
    if (m_nTextTime != 0) {
        DrawText2D(330, 182, m_szText, 14, kWhite, 0, 1.0f);
    }
    if (m_bUnderline != 0) {
        m_pGlobal->m_TexMgr.DrawSprite(tex, 324.001f, 172.0f, 434.0f, 176.0f, 0.0f, 0.62890625f,
                                       0.4296875f, 0.64453125f, 0.0f, 1.0f, 0.0f, kWhite, 0, 1);
    }
}

// Digits are laid from the units leftwards. Zero still gets one digit, and a negative value is
// drawn without its sign.
void CSlotEvent::DrawNumber(int32_t tex, int value, int x, int y, int spacing,
                            uint32_t colour) const
{
    int digits = 1;
    for (int rest = value / 10; rest != 0; rest /= 10) {
        ++digits;
    }
    CGlobal& g = *m_pGlobal;
    auto* vertices = static_cast<stVertexUVCS*>(
        g.m_Window.AllocCmdData(static_cast<int32_t>(digits * 2 * sizeof(stVertexUVCS))));
    // Without room in the command data the number is left out for this frame.
    if (vertices == nullptr) {
        return;
    }
    const auto r = static_cast<uint8_t>(colour >> 16);
    const auto gr = static_cast<uint8_t>(colour >> 8);
    const auto b = static_cast<uint8_t>(colour);
    const auto a = static_cast<uint8_t>(colour >> 24);
    for (int k = 1; k <= digits; ++k) {
        // std::pow works in floating point; the added half keeps a result just under a whole power
        // from being cut to one less.
        const int power = static_cast<int>(std::pow(10.0, k - 1) + 0.5);
        const int digit = std::abs(value / power % 10);
        // For 25 at x 375 without spacing, the 5 covers 367 to 375 and the 2 covers 359 to 367.
        const float x0 = static_cast<float>(x - kDigitW - (k - 1) * (kDigitW + spacing));
        const float y0 = static_cast<float>(y);
        const float u0 = static_cast<float>(kDigitW * digit);
        stVertexUVCS* pair = vertices + 2 * (k - 1);
        CYr6Calc::SetVertexUVCS(&pair[0], static_cast<int16_t>(std::lround(x0)),
                                static_cast<int16_t>(std::lround(y0)), kDepthFar, r, gr, b, a, u0,
                                kDigitV0);
        CYr6Calc::SetVertexUVCS(&pair[1], static_cast<int16_t>(std::lround(x0 + kDigitW)),
                                static_cast<int16_t>(std::lround(y0 + kDigitH)), kDepthFar, r, gr,
                                b, a, u0 + kDigitW, kDigitV1);
    }
    g.m_TexMgr.DrawVertices(tex, vertices, digits, 0, 2, 1);
}
