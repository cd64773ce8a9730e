// The S-Break buttons: their appearing and vanishing flash, their levels
// with the looping glow effects, the tag at the right edge, the mouse
// choice and the overlay of the members' faces while the S-Break button is
// held.
#include "game/main/battle/cbattlesbreakmenu.h"

#include <algorithm>
#include <cmath>

#include "game/main/battle/battle_pad_buttons.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/effect/effect_render_state.h"
#include "game/main/gu_state.h"
#include "game/scenario/script_sound.h"

namespace {

using namespace battle_pad;

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kUnusableFace = 0xFF606060u;
constexpr uint32_t kOverlayShade = 0x70111130u;
constexpr uint32_t kBannerColour = 0xFFE8C868u;
constexpr uint32_t kHudEffectState = 0x22;
constexpr uint16_t kPartySide = 0x4000;

// "battle1.itp": the button cells, 32 x 32 in row v 0.625-0.75.
constexpr int kTexButtons = 2;
constexpr float kRowV0 = 0.625f;
constexpr float kRowV1 = 0.75f;
constexpr float kCrossU = 0.0f;
constexpr float kUnlitU = 0.125f;
constexpr float kLitU = 0.25f;
constexpr float kGlowU = 0.375f;
constexpr float kCellU = 0.125f;
// "battle.itp": the tag and the overlay's plates.
constexpr int kTexBattle = 0;
constexpr int kTagY = 200;
constexpr int kTagRestX = 417;
constexpr int kTagOffX = 480;
constexpr int kButtonSize = 32;
constexpr int kButtonHalf = 16;
// The button sits on its status panel at this offset.
constexpr int kPanelDx = 44;
constexpr int kPanelDy = 54;

constexpr int kEffectLevel1 = 19;
constexpr int kEffectLevel2 = 20;
constexpr int kEffectBurst = 21;
constexpr int kSoundLevel1 = 565;
constexpr int kSoundLevel2 = 507;
constexpr int kSoundBurst = 506;
constexpr int32_t kQuietSteps = 6; // the battle's opening: no level sounds
constexpr float kEffectDepth = 0.85f;
constexpr float kBurstScale = 0.75f;

// The overlay: member p's place, its button and its direction glyph.
constexpr int kOverlayCentre[4][2] = {{200, 120}, {240, 80}, {280, 120}, {240, 160}};
// The centres form a diamond around (240, 120) in the order left, top, right, bottom. The button
// lies outward and the glyph inward by the same 24: member 0 has its button at (176, 120) and its
// glyph at (224, 120).
constexpr int kOverlayButton[4][2] = {{-24, 0}, {0, -24}, {24, 0}, {0, 24}};
constexpr int kOverlayGlyph[4][2] = {{24, 0}, {0, 24}, {-24, 0}, {0, -24}};

// Null while there is no global or no battle, so callers test the result before using it.
CBattle* Battle()
{
    return g_pGlobal != nullptr ? g_pGlobal->m_pBattle : nullptr;
}

int32_t Tex(const CBattle* battle, int n)
{
    return battle != nullptr ? battle->m_anTexSlot[n] : -1;
}

void PlaySound(int n)
{
    ScriptSound::Current().SoundEffectPlay(n, 1, 0, 100, 0, 35, 0);
}

} // namespace

void CBattleSBreakMenuItem::Init(int32_t member)
{
    m_pGlowEffect = nullptr;
    m_byLevelSounded = 0;
    m_byOverlay = 0;
    m_nMember = member;
}

// The effect starts at the button's position at the time of the call. Without a battle nothing
// plays and the handle is left as it was.
void CBattleSBreakMenuItem::PlayAtButton(int32_t effect, float scale, CBattleEffect** handle)
{
    if (CBattle* battle = Battle()) {
        const CVector at(static_cast<float>(m_x), static_cast<float>(m_y), kEffectDepth);
        battle->PlaySystemEffectAt(effect, at, handle, scale);
    }
}

void CBattleSBreakMenuItem::EndGlowEffect()
{
    if (m_pGlowEffect != nullptr && g_pGlobal != nullptr) {
        g_pGlobal->m_EffectMngr.EndEffect(&m_pGlowEffect);
    }
}

void CBattleSBreakMenuItem::Activate()
{
    // A repeated call must not restart the fade. A button that is still vanishing has lost this
    // flag, so it does start again from phase 0.
    if ((m_wItemFlags & kItemShown) != 0) {
        return;
    }
    m_wItemFlags |= kItemShown;
    m_fPhaseTime = 0.0f;
    m_wState = kStateAppearing;
    m_fPhase = 0.0f;
    // A glow left from an earlier showing must go before SetLevel stores a new handle in the same
    // pointer.
    if (m_pGlowEffect != nullptr && g_pGlobal != nullptr) {
        g_pGlobal->m_EffectMngr.KillEffect(&m_pGlowEffect);
    }
}

// Takes the button out of use at once and leaves the 200 ms run back to idle to Update. Level and
// sounded level are both cleared, so the next rise plays its effect again.
void CBattleSBreakMenuItem::Deactivate(int32_t burst)
{
    m_fPhaseTime = 0.0f;
    m_fPhase = 0.0f;
    m_wItemFlags &= static_cast<uint16_t>(~(kItemShown | kItemReady));
    m_byOverlay = 0;
    m_byLevel = 0;
    EndGlowEffect();
    m_byLevelSounded = 0;
    // This reads the old state, so it has to come before the assignment below. An idle or already
    // released button does not burst, which keeps a second call silent.
    if (m_wState != kStateIdle && m_wState != kStateReleased && burst != 0) {
        PlayAtButton(kEffectBurst, kBurstScale, nullptr);
        PlaySound(kSoundBurst);
    }
    m_wState = kStateReleased;
}

// Unlike Deactivate this goes straight to idle, with no fade or burst, and it also drops the
// disabled flag.
void CBattleSBreakMenuItem::Reset()
{
    m_fPhaseTime = 0.0f;
    m_fPhase = 0.0f;
    m_wState = kStateIdle;
    m_wItemFlags = 0;
    m_byLevel = 0;
    m_byLevelSounded = 0;
    if (m_pGlowEffect != nullptr && g_pGlobal != nullptr) {
        g_pGlobal->m_EffectMngr.KillEffect(&m_pGlowEffect);
    }
}

void CBattleSBreakMenuItem::SetLevel(uint8_t level)
{
    if ((m_wItemFlags & kItemShown) == 0) {
        return;
    }
    // Repeating the current level does nothing. The equal case fires only when m_byLevelSounded
    // was cleared while m_byLevel stayed, as Init does; the effect is then started anew.
    if (level > m_byLevel || (level == m_byLevel && level != m_byLevelSounded && level != 0)) {
        // The old effect must end first, because PlayAtButton receives the same pointer for the
        // new handle. Going from 1 to 2 ends effect 19 and starts effect 20.
        EndGlowEffect();
        PlayAtButton(level == 1 ? kEffectLevel1 : kEffectLevel2, 1.0f, &m_pGlowEffect);
        const CBattle* battle = Battle();
        if (battle != nullptr && battle->m_nStep > kQuietSteps) {
            PlaySound(level == 1 ? kSoundLevel1 : kSoundLevel2);
        }
    } else if (level < m_byLevel) {
        // A fall starts nothing in its place: after 2 to 1 the glow effect stays off until the
        // level rises again.
        EndGlowEffect();
    }
    m_byLevelSounded = level;
    m_byLevel = level;
}

void CBattleSBreakMenuItem::Update(float dt)
{
    // A vanishing button has lost its active flag but still fades out.
    if ((m_wItemFlags & kItemShown) == 0 && m_wState != kStateReleased) {
        return;
    }
    m_fPhaseTime += dt;
    if (m_wState == kStateAppearing) {
        // The phase runs from 0 to 1 over kFadeMs. The ready flag comes only at the end, so a
        // button that is still appearing cannot raise the overlay in DrawButton.
        m_fPhase = m_fPhaseTime / kFadeMs;
        if (m_fPhaseTime >= kFadeMs) {
            m_fPhase = 1.0f;
            m_wState = kStateShown;
            m_wItemFlags |= kItemReady;
        }
    } else if (m_wState == kStateReleased) {
        // The same time span run backwards. It begins at 1 even if the button was released while
        // still appearing.
        m_fPhase = 1.0f - m_fPhaseTime / kFadeMs;
        if (m_fPhaseTime >= kFadeMs) {
            m_fPhase = 0.0f;
            m_wState = kStateIdle;
            // Clears every flag at the end of the fade, kItemDisabled included, so a caller that
            // wants the button disabled must set it again.
            m_wItemFlags = 0;
        }
    }
    SetScale(1.0f, 1.0f);
    // The clamp keeps the conversion to unsigned in range. At 50 ms of appearing the phase is
    // 0.25, which gives alpha 63 and grey 192: the second colour goes from white to black as the
    // button becomes opaque.
    const uint32_t alpha = static_cast<uint32_t>(std::clamp(m_fPhase, 0.0f, 1.0f) * 255.0f);
    const uint32_t grey = 255 - alpha;
    SetColor(alpha << 24 | 0xFFFFFF);
    SetSecondColor(0xFF000000u | grey << 16 | grey << 8 | grey);
}

// Layers the cells from the bottom up: unlit, lit with glow, then the cross. It also decides
// whether this button asks for the overlay, so IsOverlayWanted reflects the latest draw. A member
// without an S-Break craft returns early and keeps the old overlay flag.
void CBattleSBreakMenuItem::DrawButton(uint16_t menuFlags)
{
    CGlobal& g = *g_pGlobal;
    const CBattle* battle = g.m_pBattle;
    if (battle == nullptr || !battle->HasSBreakCraft(m_nMember)) {
        return;
    }
    const int32_t tex = Tex(battle, kTexButtons);
    DrawTexRect(tex, m_x - kButtonHalf, m_y - kButtonHalf, m_x + kButtonHalf, m_y + kButtonHalf,
                kUnlitU, kRowV0, kUnlitU + kCellU, kRowV1, kWhite, 0, 0.0f);
    if ((m_wItemFlags & kItemShown) != 0 && m_byLevel >= 1) {
        SetUV(kLitU, kRowV0, kLitU + kCellU, kRowV1);
        CSprite2::Draw(tex);
        CWindow& window = g.m_Window;
        window.SetGuState(kGuDepthTestAlt, 0, 0);
        window.SetGuState(kGuAlphaTest, 1, 1);
        window.SetGuState(kGuBlendMode, 1, 0);
        const float period = m_byLevel == 1 ? 500.0f : 100.0f;
        // 62831 ms is close to 20000 pi, a whole number of waves for both periods (20 at 500, 100
        // at 100), so the glow does not jump when the clock wraps. One wave lasts about 3.1 s at
        // level 1 and 0.63 s at level 2.
        const float t = static_cast<float>(g.m_Clock.m_dwTime % 62831u) / period;
        // The sine term spans 0 to 128, so the glow peaks at half brightness.
        const uint32_t grey = static_cast<uint32_t>(std::min(255.0f, (std::sin(t) + 1.0f) * 64.0f));
        m_Glow.SetPos(m_x, m_y);
        m_Glow.SetUV(kGlowU, kRowV0, kGlowU + kCellU, kRowV1);
        m_Glow.SetColor(0xFF000000u | grey << 16 | grey << 8 | grey);
        m_Glow.Draw(tex);
        // The glow changed the window's drawing state; the HUD state is set again before the cross
        // and the next button are drawn.
        SetEffectRenderState(kHudEffectState, 0, kEffRsAll);
    }
    // Cleared first, so letting go of the S-Break button or disabling the item drops the request
    // on the next draw.
    m_byOverlay = 0;
    if ((m_wItemFlags & kItemDisabled) != 0 ||
        (menuFlags & CBattleSBreakMenu::kCloseRequested) != 0) {
        DrawTexRect(tex, m_x - kButtonHalf, m_y - kButtonHalf, m_x + kButtonHalf,
                    m_y + kButtonHalf, kCrossU, kRowV0, kCrossU + kCellU, kRowV1, kWhite, 0,
                    0.0f);
    } else if ((m_wItemFlags & kItemReady) != 0 && g.m_Pad.m_abHeld[kBtnSBreak] != 0) {
        m_byOverlay = 1;
    }
}

// Places and disables the buttons but leaves their state, level and other flags alone; Reset is
// what clears those. EnableItem has to follow before a button can lose its cross.
void CBattleSBreakMenu::Setup()
{
    const CBattle* battle = Battle();
    for (int i = 0; i < kItems; ++i) {
        CBattleSBreakMenuItem& item = m_aItem[i];
        item.Init(i);
        item.Set(-kButtonHalf, -kButtonHalf, kButtonHalf, kButtonHalf, kLitU, kRowV0,
                 kLitU + kCellU, kRowV1, kWhite, 0);
        item.m_Glow.Set(-kButtonHalf, -kButtonHalf, kButtonHalf - 1, kButtonHalf - 1, kGlowU,
                        kRowV0, kGlowU + kCellU, kRowV1, kWhite, 0);
        item.m_wItemFlags |= CMenuItem::kItemDisabled;
        if (battle != nullptr) {
            // The position is copied once, so a panel that moves later does not take its button
            // along. Without a battle the old position stays.
            const CBtStatusPanel& panel = battle->m_aPanel[i];
            item.SetPos(static_cast<int16_t>(panel.m_nX + kPanelDx),
                        static_cast<int16_t>(panel.m_nY + kPanelDy));
        }
    }
    // No button has this index, so the first click in MouseHover refreshes all four items.
    m_nLastHovered = -1;
    m_nResult = kResultNone;
    m_nItemCount = kItems;
    // A plain assignment, which also drops a pending close request and kSomeUsable.
    m_wFlags = kActive;
    m_fTagTimer = 0.0f;
}

void CBattleSBreakMenu::Reset()
{
    m_wFlags = 0;
    for (CBattleSBreakMenuItem& item : m_aItem) {
        item.Reset();
    }
}

void CBattleSBreakMenu::Update(float dt)
{
    bool usable = false;
    for (CBattleSBreakMenuItem& item : m_aItem) {
        item.Update(dt);
        // Update comes first so that the test sees this frame's flags. The short circuit skips
        // only the test, never an item's Update.
        usable = usable || item.IsSelectable();
    }
    if (usable) {
        // The slide restarts only when the first button becomes usable; further ones leave the tag
        // where it is. The timer then stops at kTagMs.
        if ((m_wFlags & kSomeUsable) == 0) {
            m_fTagTimer = 0.0f;
        }
        m_wFlags |= kSomeUsable;
        m_fTagTimer = std::min(m_fTagTimer + dt, kTagMs);
    } else {
        // The tag vanishes at once here, with no slide back.
        m_wFlags &= static_cast<uint16_t>(~kSomeUsable);
    }
}

void CBattleSBreakMenu::Draw()
{
    const CBattle* battle = Battle();
    if ((m_wFlags & kSomeUsable) != 0) {
        DrawTexRectWH(Tex(battle, kTexBattle), TagX(), kTagY, 64, 32, 0.75f, 0.375f, 1.0f, 0.5f,
                      kWhite, 0, 0.0f);
    }
    DrawItems();
    SetEffectRenderState(kHudEffectState, 0, kEffRsAll);
}

// Halfway, at 250 ms, the ease gives 448.5, cut to 448. The early return makes the resting place
// exact instead of relying on float rounding.
int CBattleSBreakMenu::TagX() const
{
    if (m_fTagTimer >= kTagMs) {
        return kTagRestX;
    }
    return static_cast<int>(CosLerp(static_cast<float>(kTagOffX), static_cast<float>(kTagRestX),
                                    m_fTagTimer / kTagMs));
}

void CBattleSBreakMenu::DrawItems()
{
    const CBattle* battle = Battle();
    if (battle == nullptr) {
        return;
    }
    for (CBattleSBreakMenuItem& item : m_aItem) {
        // Setup gives each item its own index as the member, so this looks up the character in the
        // same slot.
        if ((battle->m_aChrWork[item.m_nMember].m_wFlags & kPartySide) != 0) {
            item.DrawButton(m_wFlags);
        }
    }
}

void CBattleSBreakMenu::Activate(int32_t i)
{
    if (i >= 0 && i < kItems) {
        m_aItem[i].Activate();
    }
}

void CBattleSBreakMenu::Deactivate(int32_t i, int32_t burst)
{
    if (i < 0 || i >= kItems) {
        return;
    }
    m_aItem[i].Deactivate(burst);
    // A decision for a button that is going away must not be acted on later.
    if (m_nResult == i) {
        m_nResult = kResultNone;
    }
    // Buttons still fading have already lost kItemShown and do not count. Clearing the flag here
    // hides the tag without waiting for the next Update.
    const bool anyActive = std::any_of(std::begin(m_aItem), std::end(m_aItem), [](const auto& it) {
        return (it.m_wItemFlags & CMenuItem::kItemShown) != 0;
    });
    if (!anyActive) {
        m_wFlags &= static_cast<uint16_t>(~kSomeUsable);
    }
}

void CBattleSBreakMenu::SetLevel(int32_t i, int32_t level)
{
    if (i < 0 || i >= kItems) {
        return;
    }
    const CBattle* battle = Battle();
    // Level 0 reaches the item as a fall, so a glow already running ends when the craft stops
    // being usable.
    if (battle == nullptr || !battle->IsSCraftUsable(i)) {
        level = 0;
    }
    // Clamped before the cast, since the narrow type would turn -1 into 255 and 256 into 0.
    m_aItem[i].SetLevel(static_cast<uint8_t>(std::clamp(level, 0, 2)));
}

void CBattleSBreakMenu::EnableItem(int32_t i)
{
    // kAllItems lies outside the indices 0 to 3, so it cannot be mistaken for a button. Another
    // index out of range matches nothing.
    for (int n = 0; n < kItems; ++n) {
        if (i == kAllItems || i == n) {
            m_aItem[n].m_wItemFlags &= static_cast<uint16_t>(~CMenuItem::kItemDisabled);
        }
    }
}

void CBattleSBreakMenu::DisableItem(int32_t i)
{
    for (int n = 0; n < kItems; ++n) {
        if (i == kAllItems || i == n) {
            m_aItem[n].m_wItemFlags |= CMenuItem::kItemDisabled;
        }
    }
}

bool CBattleSBreakMenu::IsItemUsable(int32_t i) const
{
    const CBattle* battle = Battle();
    // The range test must stay ahead of the lookups that use i. The battle's rules and the
    // button's own state both have to agree.
    return i >= 0 && i < kItems && (m_wFlags & kCloseRequested) == 0 && battle != nullptr &&
           battle->IsSCraftUsable(i) && m_aItem[i].IsSelectable();
}

int32_t CBattleSBreakMenu::UsableItemUnderPointer() const
{
    const CWindow& window = g_pGlobal->m_Window;
    int32_t px = 0;
    int32_t py = 0;
    window.GetCursorClientPos(&px, &py, 0);
    for (int i = 0; i < kItems; ++i) {
        const CBattleSBreakMenuItem& item = m_aItem[i];
        // The corner comes from the sprite's own offsets, so the box follows the button. It is
        // scaled to window pixels before comparing, edges included.
        const int32_t left = item.m_x + item.m_left;
        const int32_t top = item.m_y + item.m_top;
        if (px < window.ScaleX(left) || px > window.ScaleX(left + kButtonSize) ||
            py < window.ScaleY(top) || py > window.ScaleY(top + kButtonSize)) {
            continue;
        }
        // The first button under the pointer settles it: if it is unusable the answer is -1, even
        // if another one overlaps it.
        return IsItemUsable(i) ? i : -1;
    }
    return -1;
}

int CBattleSBreakMenu::MouseHover(uint32_t menuWord)
{
    const int32_t under = UsableItemUnderPointer();
    if (under < 0) {
        return 0;
    }
    // Mere hovering also returns 1, so a caller has to read m_nResult to tell it from a decision.
    if ((menuWord & kMenuMouseDecide) == 0) {
        return 1;
    }
    m_nHovered = static_cast<int16_t>(under);
    // Decide and Select are sent only when the choice changes; clicking the same button again just
    // sets the result.
    if (m_nHovered != m_nLastHovered) {
        for (int i = 0; i < kItems; ++i) {
            if (i == m_nHovered) {
                m_aItem[i].Decide();
            } else {
                m_aItem[i].Select();
            }
        }
        m_nLastHovered = m_nHovered;
    }
    m_nResult = m_nHovered;
    return 1;
}

bool CBattleSBreakMenu::IsOverlayWanted() const
{
    return std::any_of(std::begin(m_aItem), std::end(m_aItem),
                       [](const CBattleSBreakMenuItem& item) { return item.m_byOverlay != 0; });
}

void CBattleSBreakMenu::DrawOverlay()
{
    // Tested once before drawing, because DrawButton below rewrites the flags it reads.
    if (!IsOverlayWanted()) {
        return;
    }
    CGlobal& g = *g_pGlobal;
    const CBattle* battle = g.m_pBattle;
    FillRect2D(kOverlayShade, 0, 0, CWindow::kVirtualWidth, CWindow::kVirtualHeight, 0.0f);
    for (int p = 0; p < kItems; ++p) {
        CBattleSBreakMenuItem& item = m_aItem[p];
        const int cx = kOverlayCentre[p][0];
        const int cy = kOverlayCentre[p][1];
        const uint32_t colour = item.IsSelectable() ? kWhite : kUnusableFace;
        DrawTexRectWH(Tex(battle, kTexBattle), cx - 32, cy - 32, 64, 64, 0.0f, 0.0f, 0.25f, 0.25f,
                      colour, 0, 0.0f);
        // The face sits 8 pixels higher than its plate, so its head rises above the plate's edge.
        DrawTexRectWH(Tex(battle, CBattle::kFirstFaceTex + p), cx - 32, cy - 40, 64, 64, 0.0f,
                      0.0f, 0.5f, 0.5f, colour, 0, 0.0f);
        // DrawButton draws at the item's own position, so the button is moved for one draw and put
        // back. Without that, the HUD, the hit test and effects would use the overlay's place.
        const int16_t x = item.m_x;
        const int16_t y = item.m_y;
        item.SetPos(static_cast<int16_t>(cx + kOverlayButton[p][0]),
                    static_cast<int16_t>(cy + kOverlayButton[p][1]));
        item.DrawButton(m_wFlags);
        item.SetPos(x, y);
        // The glyphs are neighbouring 32-pixel cells in a texture 256 wide: member 0 spans 80 to
        // 112, or 0.3125 to 0.4375, and member 3 spans 176 to 208.
        const float u0 = static_cast<float>(80 + 32 * p) / 256.0f;
        const float u1 = static_cast<float>(112 + 32 * p) / 256.0f;
        DrawTexRectWH(g.m_nTexStatus, cx + kOverlayGlyph[p][0] - 16, cy + kOverlayGlyph[p][1] - 16,
                      32, 32, u0, 0.6953125f, u1, 0.8203125f, kWhite, 0, 0.0f);
    }
    g.DrawLargeText(290, 144, 1.0f, "SBREAK", "011111", kBannerColour);
}
