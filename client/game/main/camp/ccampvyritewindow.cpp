/*
 * Shows a narrow column of save-data counters beside their icons: Open keeps a pointer to the
 * global object, which must therefore outlive the window, and DrawText reads the counters afresh
 * at each draw, so a changed count needs no refresh call.
 */
#include "game/main/camp/ccampvyritewindow.h"

#include <cstdio>

#include "game/main/cglobal.h"

namespace {

constexpr int32_t kX = 358;
constexpr int32_t kY = 29;
constexpr int32_t kHiddenX = 398;
constexpr int32_t kInnerWidth = 54;
constexpr int32_t kInnerHeight = 116;
constexpr int16_t kTitleMargin = 10;
constexpr float kFadeSpeed = 1.3f;
constexpr int32_t kColourHeading = 8;
constexpr int32_t kRowPitch = 16;
// Each end of the frame line is the multibyte diamond 0x81 0x9F.
constexpr char kFrameLine[] = "\x81\x9F---             ---\x81\x9F";

} // namespace

void CCampVyriteWindow::Open(CGlobal& g)
{
    m_pGlobal = &g;
    // Init runs while there is no work block, so a second Open reuses the first one; if it fails,
    // the window is neither opened nor listed.
    if (m_ == nullptr && Init(&g.m_Window) == 0) {
        return;
    }
    SetFontSize(2, 0);
    SetWindow(kX, kY, kInnerWidth, kInnerHeight, 0, 0, 0);
    CWindowWork& w = *m_;
    w.m_bStyle = 0;
    w.m_nTitleMargin = kTitleMargin;
    w.m_fFadeSpeed = kFadeSpeed;
    CYr6Window::Open(0);
    g.AddWindow(this, 0, 0);
}

void CCampVyriteWindow::Update()
{
    SlideX(kHiddenX, kX);
}

void CCampVyriteWindow::DrawText(int32_t x, int32_t y)
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    const CWindowWork& w = *m_;
    SetFontSize(0, 0);
    PutText(-4, -12, kFrameLine, kColourHeading, 400, 1.0f);
    SetFontSize(1, 0);
    PutText(13, -14, "Vyrite", kColourHeading, 400, 1.0f);
    char text[16];
    for (int k = 0; k < CSSaveData::kVyrite; ++k) {
        const int32_t row = w.m_nTitleMargin + kRowPitch * k;
        DrawIconXY(1, row, kFirstIcon + k, 16, 16, 0);
        // Padding to five characters keeps the units column aligned: 42 becomes three spaces and
        // 42.
        std::snprintf(text, sizeof(text), "%5d", g.m_SaveData.m_Vyrite[k]);
        g.DrawNumber(x + 26, y + 5 + row, text, 0, w.m_dwColour, 0);
    }
}
