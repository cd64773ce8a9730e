// The command ring: opening for the acting member with the commands it may
// not use disabled, the slide in and out, the turn toward the current
// command and the drawing of icons, labels, arrows and the retreat rate.
#include "game/main/battle/cbattlemainmenu.h"

#include <cstdio>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "system/debug_print.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
// Applied with a bitwise AND, so it touches the alpha byte only: 0xFFC0C0C0 becomes 0x80C0C0C0.
constexpr uint32_t kHalfAlpha = 0x80FFFFFF;
constexpr uint32_t kOtherItem = 0xFFC0C0C0;
constexpr uint32_t kGrey = 0xFF808080;
constexpr int kTexBattle2 = 1; // "battle2.itp": the percent sign
constexpr int kTexRing = 2;    // "battle1.itp": background, band, icons, labels, panel
constexpr uint32_t kFlagNoRetreat = 0x4;
constexpr uint16_t kTutorialSBreakPage = 0x20;

// The label of command `row` (u 0.6875-0.875, one 32-texel row each).
constexpr float kLabelU0 = 0.6875f;
constexpr float kLabelU1 = 0.875f;

// Yields -1 without a battle, so Draw can run its calls without testing the pointer each time.
int32_t Slot(const CBattle* battle, int n)
{
    return battle != nullptr ? battle->m_anTexSlot[n] : -1;
}

} // namespace

void CBattleMainMenuItem::Update(float dt)
{
    m_fPhaseTime += dt;
    CAnimeSprite::Update(dt);
    // An item moves on by one state per update: one that is appearing becomes shown and ready at
    // the next step, and a released one loses its scale and flags.
    if (m_wState == kStateAppearing) {
        m_wState = kStateShown;
        m_wItemFlags |= kItemReady;
    } else if (m_wState == kStateReleased) {
        m_fScale = 0.0f;
        m_wState = kStateIdle;
        m_wItemFlags = 0;
    }
}

void CBattleMainMenu::Reset()
{
    Init();
    for (CBattleMainMenuItem& item : m_aItem) {
        item.Clear();
    }
}

void CBattleMainMenu::Setup()
{
    for (int i = 0; i < kItems; ++i) {
        CBattleMainMenuItem& item = m_aItem[i];
        // The six icons lie below each other in eighths of the texture height: item 3 takes v
        // 0.375 to 0.5.
        item.Set(-16, -16, 16, 16, 0.875f, static_cast<float>(i) / 8.0f, 1.0f,
                 static_cast<float>(i + 1) / 8.0f, kWhite, 0);
        item.Open();
    }
    m_nItemCount = kItems;
    m_nPrevCursor = -1;
    // Equal cursors give GetTurn the same start and end angle, so the ring stands still at first.
    m_nOldCursor = m_nCursor;
    m_Background.Set(-88, -80, 88, 80, 0.0f, 0.0f, 0.6875f, 0.625f, kWhite, 0);
    m_Background.SetPos(kRestX, kRestY);
}

void CBattleMainMenu::Open(int32_t actor)
{
    // Assigned, not added, so a closing slide still running is dropped.
    m_wFlags = kOpening;
    m_fTimer = 0.0f;
    // This exit leaves the disabled flags, the cursor and the result as they were.
    if (actor < 0 || actor == 255) {
        return;
    }
    m_nActor = actor;
    m_nResult = kResultNone;
    for (CBattleMainMenuItem& item : m_aItem) {
        item.Open();
        // Clears what the previous member was denied before the conditions of this one are
        // applied.
        item.m_wItemFlags &= static_cast<uint16_t>(~CMenuItem::kItemDisabled);
    }
    auto disable = [this](int16_t n) { m_aItem[n].m_wItemFlags |= CMenuItem::kItemDisabled; };
    const CBattle* battle = g_pGlobal->m_pBattle;
    if (battle != nullptr && actor < CBattle::kActors) {
        const BtChrWork* work = &battle->m_aChrWork[actor];
        if (CBattle::FindCondition(work, kCondParalysis, 0) != nullptr) {
            disable(kAttack);
            disable(kCraft);
        }
        if (CBattle::FindCondition(work, kCondArtsSeal, 0) != nullptr) {
            disable(kArts);
        }
        if ((battle->m_dwFlags & kFlagNoRetreat) != 0) {
            disable(kRetreat);
        }
        // Kind 3 disables crafts only, while kind 2 disables crafts here and arts in the next
        // test.
        if (battle->m_nTutorialKind == 2 || battle->m_nTutorialKind == 3) {
            disable(kCraft);
        }
        if (battle->m_nTutorialKind == 2) {
            disable(kArts);
        }
        if ((battle->m_wTutorialPages & kTutorialSBreakPage) != 0) {
            disable(kArts);
        }
    }
    // Has to follow the disabling above, since it reads those flags to choose a usable command.
    FixCursor();
    m_fTimer2 = 0.0f;
}

void CBattleMainMenu::FixCursor()
{
    if (m_nCursor < 0 || m_nCursor >= kItems ||
        (m_aItem[m_nCursor].m_wItemFlags & CMenuItem::kItemDisabled) != 0) {
        int16_t found = -1;
        // Searches from index 0, not from the old position: with Arts (5) disabled and Attack (0)
        // usable, the cursor goes to Attack.
        for (int16_t i = 0; i < kItems; ++i) {
            if ((m_aItem[i].m_wItemFlags & CMenuItem::kItemDisabled) == 0) {
                found = i;
                break;
            }
        }
        if (found < 0) {
            DebugPrint("Warning! All BattleMainMenuItem is set disabled!\n");
            // Keeps the cursor a valid index into m_aItem even when nothing can be chosen.
            found = 0;
        }
        m_nCursor = found;
    }
    m_nPrevCursor = m_nCursor;
}

void CBattleMainMenu::Step(int32_t by)
{
    // Restarts the turn that GetTurn measures; Update uses the same timer for the slides.
    m_fTimer = 0.0f;
    m_nOldCursor = m_nCursor;
    // Adding kItems keeps the left side from going negative: from 0 a step of -1 gives 5 % 6 = 5,
    // and from 5 a step of 1 gives 12 % 6 = 0.
    m_nCursor = static_cast<int16_t>((m_nCursor + by + kItems) % kItems);
}

void CBattleMainMenu::SelectNext()
{
    Step(1);
}

void CBattleMainMenu::SelectPrev()
{
    Step(-1);
}

bool CBattleMainMenu::IsClickTakenElsewhere() const
{
    const CBattle* battle = g_pGlobal->m_pBattle;
    return battle != nullptr && battle->SBreakRingState().pointerOnUsable;
}

void CBattleMainMenu::Update(float dt)
{
    if (m_wFlags == 0) {
        return;
    }
    m_fTimer += dt;
    for (CBattleMainMenuItem& item : m_aItem) {
        item.Update(dt);
    }
    if ((m_wFlags & kOpening) != 0) {
        float t = m_fTimer / kSlideMs;
        // Clamped so that a long step cannot carry the ring past its resting place; after 250 ms
        // the opening flag gives way to the active one.
        if (t >= 1.0f) {
            t = 1.0f;
            m_wFlags = static_cast<uint16_t>((m_wFlags & ~kOpening) | kActive);
        }
        m_x = static_cast<int16_t>(CosLerp(kOffX, kRestX, t));
        m_y = kRestY;
    }
    if ((m_wFlags & kClosing) != 0) {
        float t = m_fTimer / kSlideMs;
        if (t >= 1.0f) {
            t = 1.0f;
            m_wFlags &= static_cast<uint16_t>(~kClosing);
            // The ring is hidden only once it has slid out fully, so it stays drawn during the
            // whole closing slide.
            Hide();
        }
        m_x = static_cast<int16_t>(CosLerp(kRestX, kOffX, t));
        m_y = kRestY;
    }
}

float CBattleMainMenu::GetTurn(float* progress) const
{
    float from = static_cast<float>(m_nOldCursor * 60);
    const float to = static_cast<float>(m_nCursor * 60);
    // Without this a step from 5 to 0 would turn from 300 back to 0 degrees through all the other
    // commands. Starting at -60 makes it a single step of 60; the reverse step runs from 360 to
    // 300.
    if (m_nOldCursor == 5 && m_nCursor == 0) {
        from = -60.0f;
    } else if (m_nOldCursor == 0 && m_nCursor == 5) {
        from = 360.0f;
    }
    const float t = m_fTimer / kTurnMs;
    // Once the timer has passed 200 ms the exact target angle is returned, however long the ring
    // stays open.
    if (t < 1.0f) {
        *progress = t;
        return CosLerp(from, to, t);
    }
    *progress = 1.0f;
    return to;
}

void CBattleMainMenu::Draw()
{
    if (m_wFlags == 0) {
        return;
    }
    CGlobal& g = *g_pGlobal;
    const CBattle* battle = g.m_pBattle;
    const CBattle::SBreakRing sbreak =
        battle != nullptr ? battle->SBreakRingState() : CBattle::SBreakRing{};
    // While the S-Break ring is shown, everything here is drawn at half alpha, because each colour
    // below is combined with this mask.
    const uint32_t mask = sbreak.shown ? kHalfAlpha : kWhite;
    if (sbreak.cursor < 0 && m_nCursor < 0) {
        m_nCursor = 0;
    }
    float t = 0.0f;
    const float turn = GetTurn(&t);
    const int32_t ring = Slot(battle, kTexRing);
    const int x = m_x;
    const int y = m_y;

    m_Background.SetPos(m_x, m_y);
    // Both possible masks give half alpha here, so the background looks the same with or without
    // the S-Break ring.
    m_Background.SetColor(mask & kHalfAlpha);
    m_Background.Draw(ring);
    DrawTexRect(ring, x + 31, y - 32, x + 175, y + 32, 0.0f, 0.75f, 0.5625f, 1.0f, mask, 0, 0.0f);

    // Runs from 8 pixels down to 0 as the turn proceeds: at t = 0.25 it is 6. It nudges one of the
    // two arrows, chosen by comparing the old and new cursor, and also shifts the current label.
    const int slide = static_cast<int>((1.0f - t) * 8.0f);
    const int s1 = m_nOldCursor > m_nCursor ? slide : 0;
    const int s2 = m_nOldCursor < m_nCursor ? slide : 0;
    DrawTexRect(g.m_nTexStatus, x + 54, y - 36 + s1, x + 86, y - 4 + s1, 0.4375f, 0.6953125f,
                0.5625f, 0.8203125f, mask, 0, 0.0f);
    DrawTexRect(g.m_nTexStatus, x + 54, y + 6 - s2, x + 86, y + 38 - s2, 0.6875f, 0.6953125f,
                0.8125f, 0.8203125f, mask, 0, 0.0f);

    // Point filtering applies to the ring's icons and small labels only; linear is set again after
    // the loop for what is drawn later.
    g.m_Window.SetGuState(kGuFilter, kGuFilterPoint, 0);
    for (int i = 0; i < m_nItemCount && i < kItems; ++i) {
        CBattleMainMenuItem& item = m_aItem[i];
        int32_t dx = 0;
        int32_t dy = 0;
        RingOffset(i, turn, &dx, &dy);
        item.SetPos(static_cast<int16_t>(x + dx), static_cast<int16_t>(y + dy));
        uint32_t colour = i == m_nCursor ? kWhite : kOtherItem;
        // Grey overrides the highlight, so a disabled command stays grey even under the cursor.
        if (!item.IsSelectable()) {
            colour = kGrey;
        }
        colour &= mask;
        item.DrawWithColour(ring, colour);
        // The current command's label is left out here and drawn after the loop at a fixed place
        // beside the ring.
        if (i != m_nCursor) {
            const int lx = x + dx - 8;
            const int ly = y + dy - 4;
            DrawTexRect(ring, lx, ly, lx + 48, ly + 32, kLabelU0, static_cast<float>(i) / 8.0f,
                        kLabelU1, static_cast<float>(i + 1) / 8.0f, colour, 0, 0.0f);
        }
    }
    g.m_Window.SetGuState(kGuFilter, kGuFilterLinear, 0);

    if (m_nCursor >= 0 && m_nCursor < kItems) {
        // The label starts 8 pixels off and settles at y - 20, from above when the cursor index
        // went down and from below otherwise.
        const int ly = m_nCursor < m_nOldCursor ? y - 20 - slide : y - 20 + slide;
        const uint32_t colour = (m_aItem[m_nCursor].IsSelectable() ? kWhite : kGrey) & mask;
        DrawTexRect(ring, x + 108, ly, x + 156, ly + 32, kLabelU0,
                    static_cast<float>(m_nCursor) / 8.0f, kLabelU1,
                    static_cast<float>(m_nCursor + 1) / 8.0f, colour, 0, 0.0f);
    }
    if (m_nCursor == kRetreat) {
        DrawTexRect(ring, x + 108, y, x + 220, y + 32, 0.5625f, 0.875f, 1.0f, 1.0f, mask, 0, 0.0f);
        DrawRetreatRate(battle != nullptr ? battle->m_byEscapeChance : 0, mask);
    }
}

void CBattleMainMenu::DrawRetreatRate(int32_t rate, uint32_t mask)
{
    CGlobal& g = *g_pGlobal;
    char text[16];
    // The return value is the number of characters written, which the width below is based on.
    const int digits = std::snprintf(text, sizeof(text), "%d", rate);
    const bool full = rate == 100;
    g.DrawLargeText(m_x + 172, m_y - 4, full ? 0.71875f : 0.875f, text, nullptr, mask);
    // Places the percent sign right behind the number: two digits give 2 x 32 x 0.75 = 48. For
    // 100, drawn at a smaller scale, 72 is reduced by 21/28 to 54.
    float width = static_cast<float>(digits) * 32.0f * 0.75f;
    if (full) {
        width = width * 21.0f / 28.0f;
    }
    const int px = m_x + 172 + static_cast<int>(width);
    DrawTexRect(Slot(g.m_pBattle, kTexBattle2), px, m_y + 8, px + 16, m_y + 24, 0.6875f, 0.0f,
                0.75f, 0.0625f, mask, 0, 0.0f);
}
