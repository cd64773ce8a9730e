/*
 * Shows one row of a cooking result: a framed one-line window with the outcome, the item and its
 * count. Show stores the outcome and position and opens the window, then Update places it from the
 * owner's count of shown rows. Frame and text read the owner's icon texture and outcome data, so
 * without an owner the row is neither placed nor drawn.
 */
#include <cstdio>

#include "game/main/cglobal.h"
#include "game/main/notebook/ccooknote.h"

namespace {

constexpr const char* kOutcomeWords[kCookOutcomes] = {"Big Win", "Success", "Failure", "Suprise"};
constexpr int32_t kLeft = 200;
constexpr int32_t kColumns = 28;
constexpr int32_t kSpacing = 48;
constexpr int32_t kSpan = 200;
constexpr int32_t kTop = 36;
// The nine pieces of the frame on the notebook's icon sheet.
constexpr float kU[4] = {0.375f, 0.4375f, 0.8125f, 0.875f};
constexpr float kV[4] = {0.5625f, 0.59375f, 0.65625f, 0.6875f};
constexpr float kCornerW = 16.0f;
constexpr float kCornerH = 8.0f;

} // namespace

// Centres the stack of shown rows in kSpan. A single row sits at (200 - 48) / 2 + 36 = 112; three
// rows start at 28 + 36 = 64 and follow at 112 and 160.
int32_t CCookResultWnd::PlaceY(int position, int shown)
{
    return position * kSpacing + (kSpan - shown * kSpacing) / 2 + kTop;
}

void CCookResultWnd::Show(int outcome, int position)
{
    CGlobal& g = *g_pGlobal;
    SetWindowByChars(kLeft, 0, kColumns, 1);
    if (m_ == nullptr) {
        return;
    }
    m_nOutcome = outcome;
    m_nPosition = position;
    g.AddWindow(this, 1, 0);
    Open(0);
}

void CCookResultWnd::Update()
{
    // Placed anew on each update, so a change of m_nResultsShown also moves rows already open:
    // going from one row to two takes row 0 from 112 to 88.
    if (m_ != nullptr && m_pOwner != nullptr) {
        m_->m_nY = static_cast<int16_t>(PlaceY(m_nPosition, m_pOwner->m_nResultsShown));
    }
    CYr6Window::Update();
}

void CCookResultWnd::DrawWindowFrame()
{
    if (m_ == nullptr || m_pOwner == nullptr || m_pOwner->m_nIconTex < 0) {
        return;
    }
    const CWindowWork& w = *m_;
    const float x[4] = {static_cast<float>(w.m_nX), w.m_nX + kCornerW,
                        static_cast<float>(w.m_nX + w.m_nOuterWidth) - kCornerW,
                        static_cast<float>(w.m_nX + w.m_nOuterWidth)};
    const float y[4] = {static_cast<float>(w.m_nY), w.m_nY + kCornerH,
                        static_cast<float>(w.m_nY + w.m_nOuterHeight) - kCornerH,
                        static_cast<float>(w.m_nY + w.m_nOuterHeight)};
    // Corners stay 16 by 8 while the middle pieces stretch, so a window under 32 by 16 would give
    // them a negative size.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            CNoteBase::DrawTexRect(m_pOwner->m_nIconTex, x[col], y[row], x[col + 1] - x[col],
                                   y[row + 1] - y[row], kU[col], kV[row], kU[col + 1], kV[row + 1],
                                   w.m_dwColour);
        }
    }
    // Only the last shown row carries the cursor.
    if (m_nPosition == m_pOwner->m_nResultsShown - 1) {
        DrawCursorAt(-1.0f, static_cast<float>(w.m_nY + w.m_nOuterHeight - 8));
    }
}

void CCookResultWnd::DrawText(int32_t x, int32_t y)
{
    (void)x;
    (void)y;
    // The range check guards the word table and the owner's item and count arrays alike.
    if (m_ == nullptr || m_pOwner == nullptr || m_nOutcome < 0 || m_nOutcome >= kCookOutcomes) {
        return;
    }
    const stCookOutcomes& out = m_pOwner->m_Outcome;
    const char* name =
        m_pGlobal != nullptr ? m_pGlobal->m_ItemProc.GetItemName(out.item[m_nOutcome]) : nullptr;
    char text[96];
    // "%s：%s x%d" with the full-width colon of the game's code page.
    std::snprintf(text, sizeof(text), "%s\x81\x46%s x%d", kOutcomeWords[m_nOutcome],
                  name != nullptr ? name : "", out.count[m_nOutcome]);
    PutTextCell(0, 0, text, 15);
}
