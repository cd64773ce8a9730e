/*
 * Builds and animates a vertical menu that is drawn as textured strips instead of text. Setup
 * picks each row's strip and enabled state from the bought extras, then hands the menu to the
 * global window list. Update compares the cursor with m_nPrevCursor to start the strips' slides,
 * and Draw reads the same sprites and cursor. Setup has to come first, as the other two return at
 * once without a work block.
 */
#include "game/main/title/cextramenu.h"

#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kMenuX = 8;
constexpr int32_t kMenuY = 40;
constexpr int32_t kRowHeight = 24;
constexpr int32_t kStripWidth = 100;
constexpr int32_t kCursorSlide = 14;
constexpr float kSlideMs = 100.0f;
constexpr float kFadeInMs = 200.0f;
constexpr float kScreenFadeIn = 0.8f;
constexpr uint32_t kStripColour = 0x00B0B0B0;
constexpr uint32_t kTint = 96;
constexpr int32_t kHandX = 10;
constexpr int32_t kHandY = -6;
constexpr float kHandScale = 0.65f;
// The strips on the 512 x 512 extra sheet: enabled at u 218, disabled at
// u 318, row i at v 344 + 24 i.
constexpr float kSheet = 512.0f;
constexpr int32_t kEnabledU = 218;
constexpr int32_t kDisabledU = 318;
constexpr int32_t kStripV = 344;

} // namespace

bool CExtraMenu::IsRowEnabled(int32_t row, uint32_t bought)
{
    // Negative rows are refused here, so the shift below never gets a negative count. Row 4 tests
    // bit 2: a bought word of 0x4 enables it, 0x3 does not.
    if (row < 2) {
        return row >= 0;
    }
    return row < kRows && (bought >> (row - 2) & 1u) != 0;
}

void CExtraMenu::Setup(int16_t texture, int32_t cursor)
{
    CGlobal* g = m_pGlobal != nullptr ? m_pGlobal : g_pGlobal;
    if (g == nullptr) {
        return;
    }
    SetWindowByChars(0, 0, 0, 0);
    m_nTexture = texture;
    g->m_Capture.FadeIn(kScreenFadeIn, 0);
    // Items without text: one byte a line holds their terminator.
    if (!CYr6Menu::Setup(kRows, 1, kRows, nullptr, nullptr, g->m_aMenuEnable[0])) {
        DebugPrint("CExtraMenu::Setup: the menu could not be built\n");
        return;
    }
    CWindowWork& w = *m_;
    w.m_nX = kMenuX;
    w.m_nY = kMenuY;
    w.m_nCursor = cursor;
    // -1 matches no row, so the first Update sees a change and slides the cursor row out, with no
    // old row to slide back.
    m_nPrevCursor = -1;
    const CWindow& window = g->m_Window;
    for (int32_t i = 0; i < kRows; ++i) {
        const bool enabled = IsRowEnabled(i, g->m_dwExtraBought);
        const int32_t u = enabled ? kEnabledU : kDisabledU;
        // Row 2, for example, starts at v 344 + 48 = 392 and takes the sheet from 392 / 512 to 416
        // / 512.
        const int32_t v = kStripV + kRowHeight * i;
        CAnimeSprite& sprite = m_aSprite[i];
        sprite.Set(0, 0, kStripWidth, kRowHeight, static_cast<float>(u) / kSheet,
                   static_cast<float>(v) / kSheet, static_cast<float>(u + kStripWidth) / kSheet,
                   static_cast<float>(v + kRowHeight) / kSheet, kStripColour, 0);
        sprite.SetPos(kMenuX, static_cast<int16_t>(kMenuY + kRowHeight * i));
        sprite.FadeAlpha(255, kFadeInMs);
        m_aLineRect[i][0] = window.ScaleX(kMenuX);
        m_aLineRect[i][1] = window.ScaleY(kMenuY + kRowHeight * i);
        m_aLineRect[i][2] = window.ScaleX(kMenuX + kStripWidth);
        m_aLineRect[i][3] = window.ScaleY(kMenuY + kRowHeight * (i + 1));
        // The rows all carry the value 0, so a choice is told apart by its row index, not by its
        // item value.
        AddItem("", 0, enabled ? 1 : 0);
    }
    w.m_Notify.m_pfn = &CGlobal::NotifyHelp<&CGlobal::ShowExtraMenuHelp>;
    w.m_Notify.m_pOwner = g;
    w.m_pfnBackdrop = &CGlobal::DrawClearBackdrop;
    Open(1);
    g->AddWindow(this, 0, 1);
}

void CExtraMenu::Update()
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    CYr6Window::Update();
    // The work block is tested again in case the base step has let go of it; w must not be bound
    // to null.
    if (m_ == nullptr) {
        return;
    }
    CWindowWork& w = *m_;
    const auto step = static_cast<float>(m_pGlobal->m_Clock.m_wApplied);
    for (CAnimeSprite& sprite : m_aSprite) {
        sprite.Update(step);
        sprite.SetColor(w.m_dwColour);
        sprite.SetSecondColor(0);
    }
    // Without this return, MoveTo would be called anew at each step and not just when the cursor
    // moves.
    if (w.m_nCursor == m_nPrevCursor) {
        return;
    }
    // The range test also covers the -1 that Setup leaves, which must not index the sprites.
    if (m_nPrevCursor >= 0 && m_nPrevCursor < kRows) {
        m_aSprite[m_nPrevCursor].MoveTo(static_cast<float>(w.m_nX),
                                        static_cast<float>(w.m_nY + kRowHeight * m_nPrevCursor),
                                        kSlideMs, 1);
    }
    if (w.m_nCursor >= 0 && w.m_nCursor < kRows) {
        m_aSprite[w.m_nCursor].MoveTo(static_cast<float>(w.m_nX + kCursorSlide),
                                      static_cast<float>(w.m_nY + kRowHeight * w.m_nCursor),
                                      kSlideMs, 1);
    }
    m_nPrevCursor = static_cast<int16_t>(w.m_nCursor);
}

void CExtraMenu::Draw()
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    CWindow& window = m_pGlobal->m_Window;
    window.SetGuState(kGuFilter, kGuFilterPoint, 0);
    for (int32_t i = 0; i < kRows; ++i) {
        m_aSprite[i].Draw(m_nTexture);
        if (i == w.m_nCursor) {
            m_aSprite[i].DrawTinted(m_nTexture, kTint, kTint, kTint);
        }
    }
    // Linear filtering is back on before the hand, which is drawn scaled to 0.65, unlike the
    // strips.
    window.SetGuState(kGuFilter, kGuFilterLinear, 0);
    if (w.m_nCursor >= 0 && w.m_nCursor < kRows) {
        // The hand takes its x from the window and its y from the sprite, so it does not follow
        // the strip's slide to the right.
        DrawCursor(static_cast<float>(w.m_nX + kHandX),
                   static_cast<float>(m_aSprite[w.m_nCursor].m_y + kHandY), kHandScale);
    }
}
