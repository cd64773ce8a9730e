/*
 * Shows the turn order as a column of icons that slide and fade as it changes. The icons live in
 * the pool m_aIcon; m_apList points at them and at a hidden sentinel, and is sorted by AT, then
 * key, then actor number. Reset comes first, since it fills the slot positions the icons share,
 * then Initialize binds and orders the icons. After that Rearrange and InsertChr sort again and
 * hand out slots and slides, Update plays them, and the draw passes use the position and alpha it
 * left.
 */
#include "game/main/battle/cactturnwindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "game/main/gu_state.h"
#include "system/debug_print.h"

// One table for every window and icon; it is all zeros until Reset fills it.
int32_t CActTurnWindow::sm_anSlotPos[kIcons][2];

namespace {

constexpr int32_t kSlotX = 7;
constexpr int32_t kEnterX = 42; // where a sliding-in icon starts
constexpr float kFadeInMs = 300.0f;
constexpr float kFadeOutMs = 200.0f;
constexpr float kSlideMs = 300.0f;
constexpr uint16_t kOutOfOrder = 0x1000; // second flags: takes no turns
constexpr uint16_t kAiNeverActs = 4;
constexpr uint16_t kPartySide = 0x4000;
constexpr uint16_t kAlgoCasting = 6;
constexpr uint16_t kAlgoCharging = 8;
constexpr int kTexBattle = 0;   // "battle.itp"
constexpr int kTexPortrait = 4; // + actor number
constexpr float kTexel = 1.0f / 256.0f;

uint32_t ATOf(const BtChrWork* actor)
{
    return static_cast<uint32_t>(actor->m_nAT);
}

int32_t SlotX(int slot)
{
    return CActTurnWindow::sm_anSlotPos[slot][0];
}

int32_t SlotY(int slot)
{
    return CActTurnWindow::sm_anSlotPos[slot][1];
}

uint32_t White(uint8_t alpha)
{
    return static_cast<uint32_t>(alpha) << 24 | 0x00FFFFFFu;
}

int32_t BattleTex(const CBattle* battle, int slot)
{
    return battle != nullptr ? battle->m_anTexSlot[slot] : -1;
}

bool IsGuestSlot(uint16_t no)
{
    return no == 6 || no == 7 || no == 16 || no == 17;
}

// The arrow's 0-5 pixel drift, restarting every 1.6 s.
int32_t ArrowDrift(const CBattle* battle)
{
    if (battle == nullptr || battle->m_pGlobal == nullptr) {
        return 0;
    }
    return static_cast<int32_t>(static_cast<float>(battle->m_pGlobal->m_Clock.m_dwTime % 1600) *
                                0.00375f);
}

} // namespace

// --- CActTurnIcon --------------------------------------------------------------------------------

void CActTurnIcon::Clear(CBattle* battle)
{
    // Flags of 0 are what GetFreeIcon takes for a free icon. Callers pass the icon's own
    // m_pBattle, which survives the wipe because the pointer comes in by value.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    m_pChr = nullptr;
    m_dwAT = kNoAT;
    m_byRank = kNoRank;
    m_pBattle = battle;
    m_byTargetSlot = kNoSlot;
}

// Starts with Clear, so slot, key and inserted mark must be set after it. Until FadeIn sets its
// flags, an icon whose actor has a speed other than 0 still looks free to GetFreeIcon.
void CActTurnIcon::Bind(BtChrWork* actor)
{
    Clear(m_pBattle);
    m_pChr = actor;
    m_dwAT = ATOf(actor);
    if (actor->m_FileStatus.m_nSPD == 0) {
        Set(kNeverAdvanced);
    }
    m_Sprite.SetUV(0.0f, 0.0f, 32.0f, 32.0f);
}

void CActTurnIcon::FadeIn(int kind)
{
    m_byFade = kFadingIn;
    m_byTargetSlot = kNoSlot;
    if (kind == 1) {
        m_TweenX.Set(static_cast<float>(kEnterX), static_cast<float>(kSlotX), kFadeInMs);
    }
    m_TweenAlpha.Set(0.0f, 255.0f, kFadeInMs);
    Set(kDrawn | kAnimating | kShown);
    // A step of no time writes the starting position and alpha at once, so the icon is not drawn
    // with what Clear left.
    Update(0.0f);
}

// The icon no longer counts as shown and sorts behind the shown ones, but kDrawn and the actor
// stay, so it is drawn while it fades. Its pool entry stays taken until Update ends the fade,
// which starts from the alpha reached.
void CActTurnIcon::FadeOut()
{
    Reset(kPreview);
    Set(kAnimating);
    m_byFade = kFadingOut;
    Reset(kShown);
    m_dwAT = kHiddenAT;
    m_TweenAlpha.Set(static_cast<float>(m_byAlpha), 0.0f, kFadeOutMs);
}

// A negative slot means the icon's own, and one past the end is held to the last. Mode 0 puts the
// icon there at once, mode 1 starts it at x 42 on the slot's row, and the others slide it from
// where it stands.
void CActTurnIcon::MoveTo(int slot, float time, int mode)
{
    if (slot < 0) {
        slot = m_bySlot;
    }
    slot = std::min(slot, CActTurnWindow::kIcons - 1);
    // An icon still fading in keeps its entry slide: mode 3 redirects its row, the other modes set
    // nothing. Its row then follows m_bySlot, which Update reads once the y tween is done.
    if (m_byFade == kFadingIn) {
        if (mode == 3) {
            m_TweenY.Set(static_cast<float>(m_nY), static_cast<float>(SlotY(slot)), time);
            Set(kAnimating);
        }
        return;
    }
    if (mode == 0) {
        m_nX = SlotX(slot);
        m_nY = SlotY(slot);
    } else if (mode == 1) {
        m_nX = kEnterX;
        m_nY = SlotY(slot);
    } else {
        m_byTargetSlot = static_cast<uint8_t>(slot);
    }
    m_TweenX.Set(static_cast<float>(m_nX), static_cast<float>(SlotX(slot)), time);
    m_TweenY.Set(static_cast<float>(m_nY), static_cast<float>(SlotY(slot)), time);
    Set(kAnimating);
}

void CActTurnIcon::PlaceAt(int slot)
{
    slot = std::clamp(slot, 0, CActTurnWindow::kIcons - 1);
    m_nX = SlotX(slot);
    m_nY = SlotY(slot);
    // A slide still running would carry the icon off again.
    m_TweenX = {};
    m_TweenY = {};
}

void CActTurnIcon::Refresh()
{
    if (!IsShown()) {
        m_dwAT = kHiddenAT;
    } else if (m_pChr != nullptr) {
        m_dwAT = ATOf(m_pChr);
    }
}

// When a position tween is done, the coordinate is read from the slot table by m_bySlot and not
// from the tween, so the icon ends on its current slot even if that changed during the slide.
void CActTurnIcon::Update(float dt)
{
    if (!Test(kAnimating)) {
        return;
    }
    bool animating = false;
    if (m_TweenX.Step(dt)) {
        m_nX = SlotX(m_bySlot);
    } else {
        m_nX = static_cast<int16_t>(m_TweenX.Value());
        animating = true;
    }
    if (m_TweenY.Step(dt)) {
        m_nY = SlotY(m_bySlot);
    } else {
        m_nY = static_cast<int16_t>(m_TweenY.Value());
        animating = true;
    }
    m_byAlpha = 255;
    if (m_byFade == kFadingIn) {
        if (m_TweenAlpha.Step(dt)) {
            m_byFade = kFadeShown;
        } else {
            m_byAlpha = static_cast<uint8_t>(m_TweenAlpha.Value());
            animating = true;
        }
    } else if (m_byFade == kFadingOut) {
        if (m_TweenAlpha.Step(dt)) {
            // Clear frees the pool entry. m_apList may go on pointing at it, as a cleared icon
            // counts as hidden. The return matters because the flags tested below are already
            // wiped.
            Clear(m_pBattle);
            return;
        }
        m_byAlpha = static_cast<uint8_t>(m_TweenAlpha.Value());
        animating = true;
    }
    if (!animating) {
        Reset(kAnimating);
    }
}

void CActTurnIcon::DrawBack()
{
    if (!Test(kDrawn) || m_pChr == nullptr) {
        return;
    }
    const uint32_t colour = White(m_byAlpha);
    const int32_t battleTex = BattleTex(m_pBattle, kTexBattle);
    // The bars lie 16 texels apart in the sheet: party at 0.25, guests at 0.3125, the rest at
    // 0.375. Each is 11 texels high, so the party's runs to 0.25 + 11/256, about 0.293.
    float t = 0.375f;
    if ((m_pChr->m_wFlags & kPartySide) != 0) {
        t = IsGuestSlot(m_pChr->m_wNo) ? 0.3125f : 0.25f;
    }
    CYr6Calc::DrawTexRectWH(battleTex, m_nX - 4, m_nY + 11, 48, 11, 0.3125f, t, 0.5f,
                            t + 11.0f * kTexel, colour, 0, 0.0f);
    // The body's add colour (0 unless an effect flashes the body) goes on
    // the portrait as its second colour; the multiply colour is opaque
    // white on every frame and would wash the portrait out.
    const uint32_t bodyColour = m_pChr->m_pBody != nullptr ? m_pChr->m_pBody->m_dwAddColor : 0;
    const int portraitSlot = kTexPortrait + m_pChr->m_wNo;
    CYr6Calc::DrawTexRectWH(portraitSlot < CBattle::kTexSlots ? BattleTex(m_pBattle, portraitSlot)
                                                              : -1,
                            m_nX, m_nY, 20, 20, 0.0f, 0.0f, 1.0f, 1.0f, colour, bodyColour, 0.0f);
    float u = -1.0f;
    if (m_byInserted == 1) {
        u = 0.625f;
    } else if (m_pChr->m_wAlgo == kAlgoCasting) {
        u = 0.6875f;
    } else if (m_pChr->m_wAlgo == kAlgoCharging) {
        u = 0.75f;
    }
    if (u >= 0.0f && m_pBattle != nullptr && m_pBattle->m_pGlobal != nullptr) {
        CYr6Calc::DrawTexRectWH(m_pBattle->m_pGlobal->m_nTexIcon, m_nX - 1, m_nY + 9, 14, 14, u,
                                0.125f, u + 0.0625f, 0.1875f, colour, 0, 0.0f);
    }
}

void CActTurnIcon::DrawFront()
{
    if (!Test(kDrawn) || m_pChr == nullptr || m_pBattle == nullptr) {
        return;
    }
    CGlobal* g = m_pBattle->m_pGlobal;
    const uint32_t colour = White(m_byAlpha);
    const int32_t battleTex = BattleTex(m_pBattle, kTexBattle);
    const int32_t d = ArrowDrift(m_pBattle);
    if (m_bySlot == 0 && g != nullptr) {
        const int32_t blend = g->m_Window.SetGuState(kGuBlendMode, 1, 0);
        CYr6Calc::DrawTexRectWH(battleTex, m_nX - 6, m_nY - 6, 32, 32, 0.875f, 0.125f, 1.0f, 0.25f,
                                colour, 0, 0.0f);
        g->m_Window.SetGuState(kGuBlendMode, blend, 0);
    }
    if (Test(kPreview) && !Test(kNoArrow)) {
        CYr6Calc::DrawTexRectWH(battleTex, m_nX - d + 24, m_nY, 32, 16, 0.5f, 0.3125f, 0.625f,
                                0.375f, colour, 0, 0.0f);
        const int32_t step = m_pBattle->m_nStep;
        if ((step >= 13 && step <= 16) || step == 31) {
            CYr6Calc::DrawTexRectWH(battleTex, m_nX + 40, m_nY - 8, 96, 32, 0.625f, 0.25f, 1.0f,
                                    0.375f, colour, 0, 0.0f);
            // A preview's sum may pass what the counter can hold; the box
            // shows what the actor's counter will store, so that a fifth
            // digit never lands on the box's first.
            const uint32_t at = std::min(m_dwAT, CBattle::kMostAT);
            // The number's offset follows its digit count: 7 is drawn at 72, 85 at 74, 850 at 78
            // and four digits at 82.
            int32_t dx = 82;
            if (at < 10) {
                dx = 72;
            } else if (at < 100) {
                dx = 74;
            } else if (at < 1000) {
                dx = 78;
            }
            m_pBattle->DrawNumber(static_cast<int32_t>(at), m_nX + dx, m_nY + 3, 8, 12, 1, 0.0f, 0,
                                  colour, colour);
        }
    }
    if (Test(kSuperseded)) {
        CYr6Calc::DrawTexRectWH(battleTex, m_nX + d - 6, m_nY, 16, 16, 0.5f, 0.25f, 0.5625f,
                                0.3125f, colour, 0, 0.0f);
    }
    if (g != nullptr && g->m_Debug.TestBattleFlag(kDbgAtReadout)) {
        char text[96];
        std::snprintf(text, sizeof(text), "[%2d] RNo=%2d icoAT=%3u objAT=%3d", m_pChr->m_wNo,
                      m_byRank, m_dwAT, m_pChr->m_nAT);
        const uint32_t ink = (m_pChr->m_wFlags & kPartySide) != 0 ? 0xFFAAEEFFu : 0xFFFFBBBBu;
        g->DrawTextShadow(m_nX + 26, m_nY + 3, text, 0, 0, 480, 272, ink, 0.0f, 1.0f, 0,
                          14.0f / 16.0f);
    }
}

// --- CActTurnWindow ------------------------------------------------------------------------------

void CActTurnWindow::Reset(uint8_t enabled)
{
    m_bEnabled = enabled;
    m_bIdle = 0;
    m_bActive = 0;
    m_nSnapshots = 0;
    m_pBattle = g_pGlobal != nullptr ? g_pGlobal->m_pBattle : nullptr;
    for (int i = 0; i < kIcons; ++i) {
        sm_anSlotPos[i][0] = kSlotX;
        // The head sits at y 12, slots 1 to 6 are 23 pixels apart (40 to 155), and the slots from
        // 7 on are stacked one pixel apart, starting at 178.
        if (i == 0) {
            sm_anSlotPos[i][1] = 12;
        } else if (i <= 6) {
            sm_anSlotPos[i][1] = 23 * i + 17;
        } else {
            sm_anSlotPos[i][1] = i + 171;
        }
    }
    for (CActTurnIcon& icon : m_aIcon) {
        icon.Clear(m_pBattle);
    }
    std::fill(std::begin(m_apList), std::end(m_apList), nullptr);
    m_Sentinel.Clear(m_pBattle);
}

void CActTurnWindow::Initialize()
{
    int n = 1;
    for (int a = 0; a < 16 && m_pBattle != nullptr; ++a) {
        BtChrWork* actor = &m_pBattle->m_aChrWork[a];
        if (actor->IsEmptySlot() || (actor->m_wFlags2 & kOutOfOrder) != 0 ||
            actor->m_wAiMode == kAiNeverActs ||
            CBattle::FindCondition(actor, kCondKO | kCondVanish, 0) != nullptr) {
            continue;
        }
        CActTurnIcon* icon = GetFreeIcon();
        if (icon == nullptr) {
            DebugPrint("CActTurnWindow::Initialize() 空きのアイコンなし\n");
            continue;
        }
        icon->Bind(actor);
        icon->FadeIn(0);
        icon->SetSlot(static_cast<uint8_t>(n));
        icon->MoveTo(n, kSlideMs, 0);
        icon->m_byKey = static_cast<uint8_t>(actor->m_wNo);
        ++n;
    }
    m_Sentinel.Clear(m_pBattle);
    m_Sentinel.m_dwAT = CActTurnIcon::kNoAT;
    // The sentinel is not shown, so it stays at the head only until a full sort moves the shown
    // icons in front of it.
    m_apList[0] = &m_Sentinel;
    for (int i = 1; i < kIcons; ++i) {
        m_apList[i] = &m_aIcon[i - 1];
    }
    for (CActTurnIcon& icon : m_aIcon) {
        icon.Refresh();
    }
    SortIcons(0);
    // SortIcons counts shown icons from 0, which gave the first one slot 0. The slots are counted
    // again from 1, because AdvanceTime leaves out slot 0 and would otherwise miss the actor next
    // in turn.
    n = 1;
    for (int i = 1; i < kIcons; ++i) {
        if (m_apList[i]->IsShown()) {
            m_apList[i]->SetSlot(static_cast<uint8_t>(n));
            m_apList[i]->MoveTo(n, 0.0f, 2);
            ++n;
        }
    }
    m_bActive = 1;
    PushSnapshot(kAllSnapshots);
}

void CActTurnWindow::Update(float dt)
{
    for (CActTurnIcon& icon : m_aIcon) {
        icon.Update(dt);
    }
    // The idle flag latches: a slide started later does not clear it again, BeginStep and Reset
    // do.
    if (m_bIdle == 0 && !IsBusy()) {
        m_bIdle = 1;
    }
}

bool CActTurnWindow::IsBusy() const
{
    if (m_pBattle != nullptr && m_pBattle->m_AtBonus.IsBusy()) {
        return true;
    }
    return std::any_of(std::begin(m_aIcon), std::end(m_aIcon), [](const CActTurnIcon& icon) {
        return icon.Test(CActTurnIcon::kAnimating);
    });
}

// Shown icons come before hidden or null ones, and two hidden ones compare equal, so the stable
// sort leaves them in order. AT 20 with key 5 precedes AT 30 with key 1; at equal AT the lower key
// wins, then the lower actor number.
bool CActTurnWindow::CompareIcons(const CActTurnIcon* a, const CActTurnIcon* b)
{
    const bool shownA = a != nullptr && a->IsShown();
    const bool shownB = b != nullptr && b->IsShown();
    if (shownA != shownB) {
        return shownA;
    }
    if (!shownA) {
        return false;
    }
    if (a->m_dwAT != b->m_dwAT) {
        return a->m_dwAT < b->m_dwAT;
    }
    if (a->m_byKey != b->m_byKey) {
        return a->m_byKey < b->m_byKey;
    }
    const uint16_t noA = a->m_pChr != nullptr ? a->m_pChr->m_wNo : 0xFFFF;
    const uint16_t noB = b->m_pChr != nullptr ? b->m_pChr->m_wNo : 0xFFFF;
    return noA < noB;
}

// With `all` 0 the head entry stays where it is. The key becomes the list index, so icons of equal
// AT keep this order next time, while the slot counts shown icons only: behind a hidden sentinel,
// the icon at index 1 gets key 1 but slot 0.
void CActTurnWindow::SortIcons(int all)
{
    std::stable_sort(m_apList + (all != 0 ? 0 : 1), m_apList + kIcons, CompareIcons);
    uint8_t n = 0;
    for (int j = 0; j < kIcons; ++j) {
        CActTurnIcon* icon = m_apList[j];
        if (icon != nullptr && icon->IsShown()) {
            icon->SetSlot(n);
            icon->m_byKey = static_cast<uint8_t>(j);
            ++n;
        }
    }
}

// With keepPreview 0 the icons go back to their actors' counters, and previews are passed over so
// that the others close up; otherwise previewed AT values take part in the order and previews get
// slots too.
void CActTurnWindow::Rearrange(int keepPreview)
{
    if (Guarded()) {
        return;
    }
    if (keepPreview == 0) {
        for (CActTurnIcon& icon : m_aIcon) {
            icon.Refresh();
        }
    }
    SortIcons(1);
    int n = 0;
    for (CActTurnIcon* icon : m_apList) {
        if (icon == nullptr || !icon->IsShown() || icon->m_byFade == CActTurnIcon::kFadingOut) {
            continue;
        }
        if (icon->Test(CActTurnIcon::kPreview) && keepPreview == 0) {
            continue;
        }
        icon->SetSlot(static_cast<uint8_t>(n));
        // The modes differ only for icons still fading in: 3 sends their row to the new slot, 2
        // does not touch their tweens.
        icon->MoveTo(n, kSlideMs, keepPreview != 0 ? 2 : 3);
        ++n;
    }
}

// Finds the smallest counter among the waiting actors and takes it off them: 30, 45 and 80 lose 30
// each, and 30 is the answer. It reads the actors, so previewed AT values have no effect. An actor
// of speed 0 counts for the minimum but loses nothing. With nobody waiting the answer is kNoAT.
uint32_t CActTurnWindow::AdvanceTime()
{
    auto waits = [](const CActTurnIcon& icon) {
        return icon.IsShown() && icon.m_pChr != nullptr && icon.m_bySlot != 0;
    };
    uint32_t m = CActTurnIcon::kNoAT;
    for (int i = 0; i < kPool; ++i) {
        if (waits(m_aIcon[i])) {
            m = std::min(m, ATOf(m_aIcon[i].m_pChr));
        }
    }
    // Each actor loses the time once, even with a second shown icon.
    const BtChrWork* done[kPool] = {};
    int doneCount = 0;
    for (int i = 0; i < kPool; ++i) {
        CActTurnIcon& icon = m_aIcon[i];
        if (!waits(icon) || icon.Test(CActTurnIcon::kNeverAdvanced) ||
            std::find(done, done + doneCount, icon.m_pChr) != done + doneCount) {
            continue;
        }
        CBattle::SubATCounter(icon.m_pChr, m);
        done[doneCount++] = icon.m_pChr;
    }
    return m;
}

void CActTurnWindow::BeginStep()
{
    if (Guarded()) {
        return;
    }
    // Cleared before the checks below, so the next Update decides again even when no icon fades.
    m_bIdle = 0;
    CActTurnIcon* head = m_apList[0];
    if (head == nullptr || head->m_pChr == nullptr || m_pBattle == nullptr) {
        return;
    }
    const int32_t current = m_pBattle->m_nCurrentActor;
    if (current < 0 || current >= CBattle::kActors || head->m_byInserted != 0) {
        return;
    }
    BtChrWork* actor = &m_pBattle->m_aChrWork[current];
    if (CBattle::FindCondition(actor, kCondVanish, 0) == nullptr && head->m_pChr == actor) {
        head->FadeOut();
    }
}

uint8_t CActTurnWindow::GetHeadChr() const
{
    const CActTurnIcon* head = m_apList[0];
    if (head == nullptr || head->m_pChr == nullptr) {
        return kNoActor;
    }
    return static_cast<uint8_t>(head->m_pChr->m_wNo & 0xFF);
}

CActTurnIcon* CActTurnWindow::GetFreeIcon()
{
    for (int i = 0; i < kPool; ++i) {
        if (m_aIcon[i].m_wFlags == 0) {
            m_aIcon[i].Clear(m_pBattle);
            return &m_aIcon[i];
        }
    }
    return nullptr;
}

CActTurnIcon* CActTurnWindow::AddIconFor(BtChrWork* actor)
{
    CActTurnIcon* icon = GetFreeIcon();
    if (icon != nullptr) {
        icon->Bind(actor);
    }
    return icon;
}

CActTurnIcon* CActTurnWindow::AddIcon(BtChrWork* actor, int fadeKind)
{
    CActTurnIcon* icon = AddIconFor(actor);
    if (icon != nullptr) {
        icon->FadeIn(fadeKind);
    }
    return icon;
}

void CActTurnWindow::AddChr(BtChrWork* actor)
{
    AddIcon(actor, 1);
    SetChrAT(actor, ATOf(actor));
    Rearrange(1);
}

void CActTurnWindow::AppendChr(BtChrWork* actor)
{
    CActTurnIcon* icon = GetFreeIcon();
    if (icon == nullptr) {
        return;
    }
    const CActTurnIcon* last = FindLastShown();
    // The actor's own counter is rewritten, and before Bind, which copies it to the icon. Behind a
    // last actor with AT 60 in slot 4 it becomes 61, in slot 5; with only the sentinel to go by it
    // is 100, in slot 1.
    actor->m_nAT = last != nullptr && last->m_pChr != nullptr ? last->m_pChr->m_nAT + 1 : 100;
    icon->Bind(actor);
    const int slot = last != nullptr ? std::min(last->m_bySlot + 1, kIcons - 1) : 1;
    icon->SetSlot(static_cast<uint8_t>(slot));
    icon->PlaceAt(slot);
    icon->FadeIn(1);
}

CActTurnIcon* CActTurnWindow::FindLastShown()
{
    for (int i = kIcons - 1; i >= 0; --i) {
        CActTurnIcon* icon = m_apList[i];
        if (icon != nullptr && icon->IsShown() && icon->m_pChr != nullptr) {
            return icon;
        }
    }
    return m_apList[0];
}

void CActTurnWindow::HideChrIcons(BtChrWork* actor)
{
    for (CActTurnIcon& icon : m_aIcon) {
        if (icon.m_pChr == actor && icon.m_wFlags != 0) {
            icon.FadeOut();
        }
    }
}

// Swaps the actor's icons for a new one that slides in, rather than taking the actor off the list.
void CActTurnWindow::RemoveChr(BtChrWork* actor)
{
    // The old icons fade out still bound to the actor, so the AT goes to the
    // new icon itself.
    HideChrIcons(actor);
    if (CActTurnIcon* icon = AddIcon(actor, 1)) {
        icon->SetAT(ATOf(actor));
    }
    Rearrange(1);
}

void CActTurnWindow::SetChrAT(BtChrWork* actor, uint32_t value)
{
    // Stops at the first pool entry of the actor, which can be a preview or an icon fading out.
    for (CActTurnIcon& icon : m_aIcon) {
        if (icon.m_pChr == actor) {
            icon.SetAT(value);
            return;
        }
    }
}

CActTurnIcon* CActTurnWindow::FindChrIcon(const BtChrWork* actor, int preview)
{
    for (int i = kIcons - 1; i >= 0; --i) {
        CActTurnIcon& icon = m_aIcon[i];
        if (icon.IsShown() && icon.m_pChr == actor &&
            icon.Test(CActTurnIcon::kPreview) == (preview != 0)) {
            return &icon;
        }
    }
    return nullptr;
}

// Adds an icon marked as inserted. At equal AT it goes behind those inserted earlier and ahead of
// the other waiting icons. The actor's other listed icons fade out, the head excepted.
void CActTurnWindow::InsertChr(BtChrWork* actor, int beforeHead)
{
    for (int i = 1; i < kIcons; ++i) {
        if (m_apList[i] != nullptr && m_apList[i]->m_pChr == actor && m_apList[i]->m_wFlags != 0) {
            m_apList[i]->FadeOut();
        }
    }
    // The head is already this actor's, so no icon is added; the icons only drop back to the real
    // counters, previews excepted.
    if (beforeHead != 0 && m_apList[0] != nullptr && m_apList[0]->m_pChr == actor) {
        for (CActTurnIcon& icon : m_aIcon) {
            if (!icon.Test(CActTurnIcon::kPreview)) {
                icon.Refresh();
            }
        }
        return;
    }
    int last = -1;
    int base = 0;
    for (int i = kIcons - 1; i >= 0; --i) {
        const CActTurnIcon* icon = m_apList[i];
        if (icon != nullptr && icon->IsShown() && icon->m_byInserted != 0) {
            last = i;
            base = icon->m_byKey;
            break;
        }
    }
    // Leaves key base + 1 free for the new icon. With no inserted icon the shown ones get 2, 3, 4
    // and the new one 1; after an inserted icon of key 1, those behind it start at 3 and the new
    // one gets 2. CompareIcons looks at AT first, so this matters only among equal AT.
    int k = 0;
    for (int i = last + 1; i < kIcons; ++i) {
        if (m_apList[i] != nullptr && m_apList[i]->IsShown()) {
            m_apList[i]->m_byKey = static_cast<uint8_t>(base + 2 + k++);
        }
    }
    CActTurnIcon* added = AddIconFor(actor);
    if (added == nullptr) {
        return;
    }
    added->m_byKey = static_cast<uint8_t>(base + 1);
    added->m_byInserted = 1;
    added->FadeIn(1);
    // SortIcons needs the icon shown, so FadeIn has already run, but MoveTo ignores mode 1 while
    // an icon fades in. The fade state is therefore set aside and put back after the move. An icon
    // that lands at the head does not get it back, so Update shows it at full alpha while it
    // slides in.
    const uint8_t fade = added->m_byFade;
    added->m_byFade = CActTurnIcon::kFadeIdle;
    SortIcons(beforeHead);
    int n = 0;
    for (int i = 0; i < kIcons; ++i) {
        CActTurnIcon* icon = m_apList[i];
        if (icon == nullptr || !icon->IsShown()) {
            continue;
        }
        icon->SetSlot(static_cast<uint8_t>(n));
        if (icon != added) {
            icon->MoveTo(n, kSlideMs, 2);
        } else if (i != 0) {
            icon->MoveTo(n, kSlideMs, 1);
            icon->m_byFade = fade;
        }
        ++n;
    }
    PushSnapshot(kAllSnapshots);
}

void CActTurnWindow::ShiftKeys()
{
    if (m_bActive == 0) {
        return;
    }
    // Keys move down only when no shown icon holds 0: 1, 2, 3 become 0, 1, 2, and a second call
    // then leaves them alone.
    const bool keyZero = std::any_of(std::begin(m_aIcon), std::end(m_aIcon), [](const auto& icon) {
        return icon.IsShown() && icon.m_byKey == 0;
    });
    if (!keyZero) {
        for (CActTurnIcon* icon : m_apList) {
            if (icon != nullptr && icon->m_byKey >= 1) {
                --icon->m_byKey;
            }
        }
    }
    // Without its inserted mark the head can be faded out by BeginStep.
    if (m_apList[0] != nullptr) {
        m_apList[0]->m_byInserted = 0;
    }
}

void CActTurnWindow::ClearInserted(const BtChrWork* actor)
{
    for (CActTurnIcon& icon : m_aIcon) {
        if (icon.m_pChr == actor) {
            icon.m_byInserted = 0;
        }
    }
}

void CActTurnWindow::DrawBack()
{
    if (Guarded()) {
        return;
    }
    CYr6Calc::DrawTexRectWH(BattleTex(m_pBattle, kTexBattle), 0, 0, 32, 272, 0.875f, 0.53125f, 1.0f,
                            0.53125f, 0xFFFFFFFFu, 0, 0.0f);
    // Drawn from the last entry to the first, so that nearer turns cover later ones where the
    // stacked slots overlap.
    for (int i = kIcons - 1; i >= 0; --i) {
        if (m_apList[i] != nullptr) {
            m_apList[i]->DrawBack();
        }
    }
}

void CActTurnWindow::DrawFront()
{
    if (Guarded()) {
        return;
    }
    for (int i = kIcons - 1; i >= 0; --i) {
        if (m_apList[i] != nullptr) {
            m_apList[i]->DrawFront();
        }
    }
}
