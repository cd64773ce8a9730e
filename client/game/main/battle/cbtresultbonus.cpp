/*
 * Keeps count of feats during a battle, shows their names as popups and lists them with a total
 * factor in a window afterwards. AddBonus passes each event to UpdateCounter and, when a kind
 * triggers, records its bit and count and may start a popup. Kinds from kFirstEndKind on are
 * granted by Open if they have not been cancelled or left unarmed. Rows then appear one by one
 * through Update and RevealNext, or together through Finish. Reset prepares the state for a
 * battle, and Close runs it again once the window is gone.
 */
#include "game/main/battle/cbtresultbonus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "game/main/gu_state.h"
#include "game/main/menu/cwindowwork.h"
#include "game/main/menu/font_size_class.h"
#include "system/cyr6calc.h"
#include "system/sintable.h"

namespace {

// In rows that give a bonus, the bit is 1 shifted by kind - 1, so kind 7 has 0x40. A bit of 0
// marks a kind without a bonus, which AddBonus turns away.
struct stBonusKind {
    const char* name;
    float factor;
    uint32_t bit;
};
// Kinds without a row have no bonus.
constexpr stBonusKind kBonusKinds[CBTResultBonus::kKinds] = {
    {"Empty", 0.0f, 0},
    {"Over Kill", 0.1f, 0x1},
    {"Seven Rush", 0.1f, 0x2},
    {"Triple Counter", 0.1f, 0x4},
    {"Item Lover", 0.1f, 0x8},
    {"Triple Canceler", 0.3f, 0x10},
    {"Empty", 0.0f, 0},
    {"First Attack", 0.05f, 0x40},
    {"Natural Remedy", 0.05f, 0x80},
    {"Chain Battle", 0.5f, 0x100},
    {"Empty", 0.0f, 0},
    {"Empty", 0.0f, 0},
    {"Empty", 0.0f, 0},
    {"Empty", 0.0f, 0},
    {"Empty", 0.0f, 0},
    {"Empty", 0.0f, 0},
    {"Empty", 0.0f, 0},
    {"No Damage", 0.2f, 0x10000},
    {"No Moves", 0.2f, 0x20000},
    {"Revenger", 0.1f, 0x40000},
    {"Around Kill", 0.2f, 0x80000},
    {"Speed Kill", 0.05f, 0x100000},
    {"Support Finish", 0.3f, 0x200000},
};

constexpr int32_t kSevenRush = 2;
constexpr int32_t kSpeedKill = 21;
// Reset leaves these unarmed, so they do not count at the end of a battle unless an event changes
// their state.
constexpr int32_t kArmedKinds[3] = {19, 20, 22};
constexpr int8_t kSevenRushAt = 7;
constexpr int8_t kTripleAt = 3;
constexpr int8_t kSpeedKillActions = 2;
constexpr uint32_t kAutomaticBattle = 0x20;
// Cells of "battle.itp" (u0, v0, u1, v1) for the window's frame pieces.
constexpr float kPlateCell[4] = {0.25f, 0.0625f, 0.625f, 0.25f};
constexpr float kTotalFieldCell[4] = {0.0f, 0.625f, 0.5f, 0.75f};
constexpr float kTotalPlateCell[4] = {0.5f, 0.625f, 0.75f, 0.75f};
constexpr float kMarkerCell[4] = {0.875f, 0.75f, 0.921875f, 0.78125f};

// From the window's corner to its text: the lines' names are placed in the
// window's text area, their values from the corner.
constexpr int32_t kTextInset = 16;
constexpr float kPopupStartX = 480.0f;
constexpr float kPopupTime = 360.0f;
constexpr float kPopupFree = 0.1f;
constexpr float kRevealMs = 100.0f;
constexpr int kRevealSound = 512;
constexpr int32_t kWindowInnerWidth = 428;
constexpr int32_t kWindowInnerHeight = 232;
constexpr int32_t kWindowSizeClass = 3;
constexpr int32_t kOpenX = 10;
constexpr int32_t kClosedX = 480;
constexpr int kLinesPerColumn = 8;
constexpr int kPopupSizeClass = 1;
constexpr float kDegree = 0.0174533f;

// Counts needed before a kind triggers by itself. 0 means there is no such limit and the kind
// needs kTrigger.
int Threshold(int32_t kind)
{
    switch (kind) {
    case kSevenRush:
        return kSevenRushAt;
    case 3:
    case 4:
    case 5:
    case 8:
        return kTripleAt;
    default:
        return 0;
    }
}

bool IsKind(int32_t kind)
{
    return kind >= 0 && kind < CBTResultBonus::kKinds;
}

// An end-of-battle kind counts while it is neither cancelled nor unarmed.
bool IsStanding(int8_t state)
{
    return state >= 0;
}

CGlobal* Global(CGlobal* own)
{
    return own != nullptr ? own : g_pGlobal;
}

} // namespace

float CBTResultBonus::GetFactor(int32_t kind, uint32_t* bit)
{
    // A kind out of range falls back to row 0, with factor 0 and bit 0, so callers need no check
    // of their own.
    const stBonusKind& row = kBonusKinds[IsKind(kind) ? kind : 0];
    if (bit != nullptr) {
        *bit = row.bit;
    }
    return row.factor;
}

const char* CBTResultBonus::GetName(int32_t kind)
{
    return kBonusKinds[IsKind(kind) ? kind : 0].name;
}

int8_t CBTResultBonus::GetState(int32_t kind) const
{
    return IsKind(kind) ? m_anState[kind] : 0;
}

uint8_t CBTResultBonus::GetCount(int32_t kind) const
{
    return IsKind(kind) ? m_abCount[kind] : 0;
}

// Returns true when the kind has just been earned. The state doubles as a counter and as a marker
// for triggered, cancelled or unarmed, so the operations share one value.
bool CBTResultBonus::UpdateCounter(int32_t kind, int32_t op)
{
    if (!IsKind(kind)) {
        return false;
    }
    int8_t& state = m_anState[kind];
    switch (op) {
    case kArm:
    case kDisarm:
        // The kArm and kDisarm operations are stored directly as the new state, so their values
        // have to remain valid states.
        state = static_cast<int8_t>(op);
        break;
    case kCount:
        state = static_cast<int8_t>(state + 1);
        break;
    case kTrigger:
        // Returns before the threshold test, so a direct trigger works for kinds with and without
        // a threshold.
        state = kTriggered;
        return true;
    case kCancel:
        state = kCancelled;
        return false;
    case kResetCount:
        state = 0;
        break;
    case kCountDown:
        state = static_cast<int8_t>(state - 1);
        break;
    default:
        break;
    }
    const int threshold = Threshold(kind);
    // Three kCount calls on kind 5 take the state from 0 to 3; the third meets the threshold and
    // triggers.
    if (threshold != 0 && state >= threshold) {
        state = kTriggered;
        return true;
    }
    // Speed Kill works the other way round: it stands from the start, two counted actions leave it
    // standing and the third cancels it.
    if (kind == kSpeedKill && state > kSpeedKillActions) {
        state = kCancelled;
    }
    return false;
}

int32_t CBTResultBonus::AddBonus(int32_t kind, int32_t op, int32_t showPopup)
{
    const CGlobal* g = Global(m_pGlobal);
    // With the debug flag set or in an automatic battle no event is counted, so counters and
    // cancellations stay as they are too.
    if (g != nullptr &&
        (g->m_Debug.TestBattleFlag(kDbgNoBonus) ||
         (g->m_pBattle != nullptr && (g->m_pBattle->m_dwFlags & kAutomaticBattle) != 0))) {
        return 0;
    }
    uint32_t bit = 0;
    GetFactor(kind, &bit);
    // The bit is tested first, so an event for a kind without a bonus does not touch its counter.
    if (bit == 0 || !UpdateCounter(kind, op)) {
        return 0;
    }
    if (m_anState[kind] == kTriggered) {
        m_dwEarned |= bit;
        // Back to 0, so the same feat can be earned again. For an end-of-battle kind 0 still
        // counts as standing.
        m_anState[kind] = 0;
        m_abCount[kind] = std::min<uint8_t>(kMaxCount, static_cast<uint8_t>(m_abCount[kind] + 1));
    }
    if (showPopup == 0) {
        return 0;
    }
    int line = -1;
    for (int i = 0; i < kPopupLines && line < 0; ++i) {
        if (m_aPopup[i].timer < kPopupFree) {
            line = i;
        }
    }
    // With no free line the popup closest to its end is replaced: of timers 300, 120 and 200, the
    // one at 120 goes.
    if (line < 0) {
        line = 0;
        for (int i = 1; i < kPopupLines; ++i) {
            if (m_aPopup[i].timer < m_aPopup[line].timer) {
                line = i;
            }
        }
    }
    Popup& popup = m_aPopup[line];
    std::snprintf(popup.name, sizeof(popup.name), "%s", GetName(kind));
    popup.x = kPopupStartX;
    popup.timer = kPopupTime;
    return line;
}

// Kinds below kFirstEndKind add their factor once per count, later kinds add it once while they
// stand. Two Over Kills and a Chain Battle with no standing end kind give 1 + 0.2 + 0.5 = 1.7.
// Open sets the states it triggers to 0, which still stands, so the result is the same before and
// after it. The kMaxTotal limit of the window's total is not applied here.
float CBTResultBonus::CalcTotal() const
{
    float total = 1.0f;
    for (int kind = 0; kind < kFirstEndKind; ++kind) {
        total += GetFactor(kind, nullptr) * static_cast<float>(m_abCount[kind]);
    }
    for (int kind = kFirstEndKind; kind < kKinds; ++kind) {
        if (IsStanding(m_anState[kind])) {
            total += GetFactor(kind, nullptr);
        }
    }
    return total;
}

void CBTResultBonus::Reset()
{
    m_byNextKind = 0;
    m_byLines = 0;
    m_byDone = 0;
    m_fTimer = 0.0f;
    m_fTotal = 1.0f;
    m_dwEarned = 0;
    std::memset(m_abCount, 0, sizeof(m_abCount));
    std::memset(m_anState, 0, sizeof(m_anState));
    for (Popup& popup : m_aPopup) {
        popup.x = 0.0f;
        popup.timer = 0.0f;
    }
    // Has to follow the memset above, which would set these kinds to 0 and so make them standing.
    for (int32_t kind : kArmedKinds) {
        m_anState[kind] = kUnarmed;
    }
    if (m_ == nullptr && m_pGlobal != nullptr) {
        Init(&m_pGlobal->m_Window);
    }
}

void CBTResultBonus::ClearLines()
{
    std::memset(m_aLine, 0, sizeof(m_aLine));
}

void CBTResultBonus::ClearPopups()
{
    for (Popup& popup : m_aPopup) {
        popup.name[0] = '\0';
        popup.x = 0.0f;
        popup.timer = 0.0f;
    }
}

// Builds the window first, then rewinds the reveal to kind 0. The row count and the total are not
// reset here; they start from the values Reset gave them.
void CBTResultBonus::Open()
{
    CGlobal* g = Global(m_pGlobal);
    if (g != nullptr && EnsureWork()) {
        SetWindow(0, 0, kWindowInnerWidth, kWindowInnerHeight, 0, 0, 0);
        SetFontSize(kWindowSizeClass, 0);
        g->AddWindow(this, 0, 0);
        CYr6Window::Open(0);
        Update();
    }
    m_byNextKind = 0;
    m_byDone = 0;
    ClearLines();
    // Grants the end-of-battle kinds without popups, so their bits are in m_dwEarned before the
    // reveal reaches them.
    for (int kind = kFirstEndKind; kind < kKinds; ++kind) {
        if (IsStanding(m_anState[kind])) {
            AddBonus(kind, kTrigger, 0);
        }
    }
    ClearPopups();
}

void CBTResultBonus::AddLine(int32_t kind, bool highlight)
{
    const float factor = GetFactor(kind, nullptr);
    if (m_byLines < kKinds) {
        Line& line = m_aLine[m_byLines++];
        std::snprintf(line.name, sizeof(line.name), "%s", GetName(kind));
        // Two counts of a 0.1 bonus read "+0.10 x2".
        std::snprintf(line.value, sizeof(line.value), "+%1.2f x%d", static_cast<double>(factor),
                      m_abCount[kind]);
        line.highlight = !highlight ? 0 : factor >= 0.2f ? 10 : factor >= 0.1f ? 20 : 0;
    }
    // Grows even when the list is full and no row was added, and stops at kMaxTotal.
    m_fTotal = std::min(kMaxTotal, m_fTotal + static_cast<float>(m_abCount[kind]) * factor);
}

void CBTResultBonus::RevealNext(float elapsed)
{
    // Waits until the window is marked as shown, and does nothing once the last kind has been
    // handled.
    if (m_ == nullptr || (m_->m_wFlags & kWorkShown) == 0 || m_byDone != 0) {
        return;
    }
    m_fTimer -= elapsed;
    if (m_fTimer > 0.0f) {
        return;
    }
    m_fTimer = kRevealMs;
    // One kind per call, earned or not, so the index moves on even when no row is added.
    const int32_t kind = m_byNextKind++;
    uint32_t bit = 0;
    GetFactor(kind, &bit);
    if ((m_dwEarned & bit) != 0 && m_byLines < kKinds) {
        AddLine(kind, true);
        if (CGlobal* g = Global(m_pGlobal)) {
            g->m_Se.SoundEffectPlay(kRevealSound, 1, 0, 100, 0, 35, 0);
        }
    } else {
        // A kind that was not earned costs no waiting time, so the next call goes straight on.
        // With kinds 1 and 5 earned, 100 ms pass after row 1, then kinds 2, 3 and 4 take one call
        // each.
        m_fTimer = 0.0f;
    }
    if (m_byNextKind >= kKinds) {
        m_byDone = 1;
    }
}

// Skips the slide and the reveal: the window is put at its open place with full alpha and the
// whole list is built in one go, without highlights or sounds.
void CBTResultBonus::Finish()
{
    if (EnsureWork()) {
        SetWorkFlags(kWorkOpen);
        m_->m_fAlpha = 255.0f;
        Update();
    }
    // Starts the list and total afresh. Rows already revealed, possibly by the Update just above,
    // would otherwise be listed and added twice.
    m_byLines = 0;
    m_fTotal = 1.0f;
    ClearLines();
    for (int kind = 0; kind < kKinds; ++kind) {
        uint32_t bit = 0;
        GetFactor(kind, &bit);
        if ((m_dwEarned & bit) != 0) {
            AddLine(kind, false);
        }
    }
    // Both values mark the reveal as finished, so later Updates add no more rows.
    m_byNextKind = kKinds;
    m_byDone = 1;
}

void CBTResultBonus::Update()
{
    if (m_ == nullptr) {
        return;
    }
    CYr6Window::Update();
    CWindowWork& w = *m_;
    const bool closing = (w.m_wFlags & kWorkClosing) != 0;
    // An open window rests at x 10. While it is shown but not yet open, or closing, its x follows
    // the alpha that the base Update left.
    if ((w.m_wFlags & kWorkOpen) != 0 && !closing) {
        w.m_nX = kOpenX;
    } else if (closing || (w.m_wFlags & kWorkShown) != 0) {
        const float t = w.m_fAlpha / 255.0f;
        // Alpha 255 gives 10 and alpha 0 gives 480, the right edge of the screen; at alpha 51, a
        // fifth, x is 386.
        w.m_nX = static_cast<int16_t>(static_cast<float>(kClosedX) +
                                      static_cast<float>(kOpenX - kClosedX) * t);
    }
    const CGlobal* g = Global(m_pGlobal);
    RevealNext(g != nullptr ? g->m_Clock.m_fStep : 0.0f);
}

void CBTResultBonus::Draw()
{
    if (m_ == nullptr) {
        return;
    }
    if (m_pGlobal != nullptr) {
        m_pGlobal->m_Window.SetGuState(kGuBlendMode, 0, 0);
    }
    DrawWindowFrame();
    DrawContents();
}

void CBTResultBonus::DrawContents()
{
    CGlobal* g = Global(m_pGlobal);
    if (m_ == nullptr || g == nullptr || g->m_pBattle == nullptr) {
        return;
    }
    const int32_t x = m_->m_nX;
    const int32_t y = m_->m_nY;
    // Takes only the alpha from the window, so pictures and text keep their own colours and fade
    // with it.
    const uint32_t colour = m_->m_dwColour | 0x00FFFFFFu;
    const int32_t sheet = g->m_pBattle->m_anTexSlot[0];
    // The title bar and the separators come from the plate cell of
    // "battle.itp"; the markers on the bottom separator's left end and the
    // two pieces of the total field have cells of their own: the marker's
    // stud, the labelled field and the plate before the total.
    const auto piece = [&](int x0, int y0, int x1, int y1, const float* uv) {
        CYr6Calc::DrawTexRect(sheet, x + x0, y + y0, x + x1, y + y1, uv[0], uv[1], uv[2], uv[3],
                              colour, 0, 0.0f);
    };
    piece(30, 10, 142, 26, kPlateCell);
    piece(24, 24, 24 + 430, 25, kPlateCell);
    for (int i = 0; i < 3; ++i) {
        piece(24 + 8 * i, 186, 30 + 8 * i, 190, kMarkerCell);
    }
    piece(24, 190, 24 + 430, 191, kPlateCell);
    piece(216, 205, 344, 237, kTotalFieldCell);
    piece(300, 225, 364, 257, kTotalPlateCell);
    const float scale = static_cast<float>(GetFontGlyphHeight(kWindowSizeClass)) / 16.0f;
    g->DrawTextShadow(x + 36, y + 11, "Bonus", 0, 0, 480, 272, colour, 0.0f, 1.0f, 1, scale);
    for (int n = 0; n < m_byLines; ++n) {
        // The first eight rows fill the left column. Row index 8 starts the right one, 220 pixels
        // further on, and later rows continue down there.
        const int column = n < kLinesPerColumn ? 0 : 220;
        const int row = n < kLinesPerColumn ? n : n - kLinesPerColumn;
        const Line& line = m_aLine[n];
        // Squeezes a long name into 150 pixels, reckoned at 7 per character: 15 characters need
        // 105 and stay as they are, 30 would need 210 and shrink to about 0.71. The minimum of 1
        // avoids dividing by zero for an empty name.
        const float fit = std::min(
            1.0f, 150.0f / static_cast<float>(std::max<size_t>(1, std::strlen(line.name) * 7)));
        g->DrawTextShadow(x + kTextInset + 10 + column,
                          y + kTextInset + m_->m_nTitleMargin + 25 + 19 * row, line.name, 0, 0, 480,
                          272, colour, 0.0f, fit, 1, scale);
        g->DrawNumber(x + 170 + column, y + 40 + 19 * row, line.value, 3, colour, 0);
    }
    char total[16];
    std::snprintf(total, sizeof(total), "%1.2f", static_cast<double>(m_fTotal));
    g->DrawLargeText(x + 352, y + 220, 1.0f, total, nullptr, colour);
}

// Also moves the popups on, by fixed amounts per call, so it has to run once per frame. It draws
// nothing after the result list is complete.
void CBTResultBonus::DrawPopups()
{
    CGlobal* g = Global(m_pGlobal);
    if (m_ == nullptr || m_byDone != 0 || g == nullptr) {
        return;
    }
    const float scale = static_cast<float>(GetFontGlyphHeight(kPopupSizeClass)) / 16.0f;
    for (int n = 0; n < kPopupLines; ++n) {
        Popup& popup = m_aPopup[n];
        if (popup.timer <= 0.0f) {
            continue;
        }
        // Half the timer, in degrees, drives the whole motion. It runs from 180 down to 0, so the
        // sine used as alpha is 0 at the start, full at timer 180 and 0 again at the end.
        const float angle = popup.timer / 2.0f * kDegree;
        const float sine = TableSin(angle);
        const float cosine = TableCos(angle);
        // The cosine is negative during the first half only, so the popup slides left, slows down
        // and then stays where it is while it fades.
        if (cosine < 0.0f) {
            popup.x -= 7.0f * std::fabs(cosine);
        }
        const auto alpha = static_cast<uint32_t>(std::clamp(sine, 0.0f, 1.0f) * 255.0f);
        const int32_t x = static_cast<int32_t>(popup.x);
        g->DrawBox(x - 30, 12 + 15 * n, 150, 16, alpha << 24 | 0x00FFFFFFu);
        g->DrawTextShadow(x, 15 + 15 * n, popup.name, 0, 0, 480, 272, alpha << 24, 0.0f, 1.0f, 0,
                          scale);
        // Lingers near full opacity: between timers of about 203 and 157 it loses 2.5 per call
        // instead of 7.5.
        popup.timer -= std::fabs(cosine) < 0.2f ? 2.5f : 7.5f;
        // Below this limit AddBonus treats the line as free, so the name is emptied as well.
        if (popup.timer < kPopupFree) {
            popup.name[0] = '\0';
            popup.timer = 0.0f;
        }
    }
}

void CBTResultBonus::Close()
{
    if (m_ == nullptr) {
        return;
    }
    CYr6Window::Close();
    // Until the work block is flagged closed the window is kept, so Close may be needed more than
    // once. Reset comes after Destroy because it sets up a new work block when there is none.
    if ((m_->m_wFlags & kWorkClosed) != 0) {
        Destroy();
        Reset();
    }
}

void CBTResultBonus::Destroy()
{
    if (m_ != nullptr) {
        CYr6Window::Destroy();
    }
}

// The unit is not used: cancels by different units add up to the same three. The saved counter
// rises even when AddBonus refuses the event, as in an automatic battle.
void CBattle::NoteArtCancel(BtChrWork*)
{
    constexpr int32_t kTripleCanceler = 5;
    constexpr uint8_t kArtCancelRecord = 17;
    m_ResultBonus.AddBonus(kTripleCanceler, CBTResultBonus::kCount, 1);
    if (m_pGlobal == nullptr) {
        return;
    }
    // The counter is raised first and its result handed on, so the record is checked against the
    // count that includes this cancel.
    m_pGlobal->UnlockRecord(kArtCancelRecord,
                            m_pGlobal->m_SaveData.RaiseCounter(CSSaveData::kCounterArtCancels), 0);
}

// At least 1, since the factors and counts that are added are not negative.
float CBattle::GetResultBonusFactor()
{
    return m_ResultBonus.CalcTotal();
}
