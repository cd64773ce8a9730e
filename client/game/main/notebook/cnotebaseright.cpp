/*
 * Shows the information page beside the list and offers notebooks its frame and bar drawing. Draw
 * puts the contents down first, then the scroll bar, then the turning sheets over both. The cursor
 * keys arrive through the menu's input pass, but here they move the top line of the text. Icon
 * sheet and page colour come from the shared note, so panels and bars appear only once SetupPage
 * has stored it.
 */
#include "game/main/notebook/cnotebaseright.h"

#include <algorithm>

#include "game/main/cglobal.h"
#include "game/main/notebook/cnotebase.h"

void CNoteBaseRight::Redraw()
{
    if (m_ != nullptr && (m_->m_wFlags & kWorkClosed)) {
        m_->m_wFlags = 0;
        if (m_pGlobal != nullptr) {
            m_pGlobal->RemoveWindow(this);
        }
    }
    Draw();
}

void CNoteBaseRight::Draw()
{
    if (m_ == nullptr) {
        return;
    }
    DrawContents();
    if (m_pNote != nullptr) {
        m_pNote->DrawList(m_nBarX, m_nBarY, 0xFFFFFFFF, m_, 1);
        m_pNote->DrawPageTurn();
    }
}

void CNoteBaseRight::CursorDown()
{
    if (m_ != nullptr && m_->m_nTopLine + m_->m_nVisibleLines < m_->m_nLineCount) {
        ++m_->m_nTopLine;
    }
}

void CNoteBaseRight::CursorUp()
{
    if (m_ != nullptr && m_->m_nTopLine > 0) {
        --m_->m_nTopLine;
    }
}

void CNoteBaseRight::DrawPanel(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (m_pNote == nullptr) {
        return;
    }
    // The corners stay 16 x 16 and the pieces between them stretch; a size below 32 would make the
    // middle negative. A panel of 100 x 60 at (10, 20) is cut at x 10, 26, 94, 110 and y 20, 36,
    // 64, 80.
    width = std::max(width, 48);
    height = std::max(height, 48);
    const float us[4] = {0.0f, 0.0625f, 0.125f, 0.1875f};
    const float vs[4] = {0.8125f, 0.875f, 0.9375f, 1.0f};
    const int32_t xs[4] = {x, x + 16, x + width - 16, x + width};
    const int32_t ys[4] = {y, y + 16, y + height - 16, y + height};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            CNoteBase::DrawTexRect(m_pNote->m_nIconTex, static_cast<float>(xs[col]),
                                   static_cast<float>(ys[row]),
                                   static_cast<float>(xs[col + 1] - xs[col]),
                                   static_cast<float>(ys[row + 1] - ys[row]), us[col], vs[row],
                                   us[col + 1], vs[row + 1], m_pNote->m_dwPageColour);
        }
    }
}

void CNoteBaseRight::DrawBar(int32_t x, int32_t y, int32_t length, bool highlighted, bool vertical)
{
    if (m_pNote == nullptr) {
        return;
    }
    length = std::max(length, 48);
    const int32_t tex = m_pNote->m_nIconTex;
    const uint32_t colour = m_pNote->m_dwPageColour;
    // The vertical pieces lie side by side on the sheet and are stacked downwards here;
    // highlighted has no effect on them.
    if (vertical) {
        const int32_t ys[4] = {y, y + 16, y + length - 16, y + length};
        const float us[4] = {0.0f, 0.0625f, 0.125f, 0.1875f};
        for (int i = 0; i < 3; ++i) {
            CNoteBase::DrawTexRect(tex, static_cast<float>(x), static_cast<float>(ys[i]), 16.0f,
                                   static_cast<float>(ys[i + 1] - ys[i]), us[i], 0.6875f, us[i + 1],
                                   0.75f, colour);
        }
        return;
    }
    const float e = highlighted ? 48.0f : 0.0f;
    const int32_t xs[4] = {x, x + 16, x + length - 16, x + length};
    // The lit pieces start 48 texels further right. The first two pieces end one texel short of
    // their neighbour: highlighted, they cover 48 to 63 and 64 to 79, and the last 80 to 96.
    const float u0[3] = {e / 256.0f, (e + 16.0f) / 256.0f, (e + 32.0f) / 256.0f};
    const float u1[3] = {(e + 15.0f) / 256.0f, (e + 31.0f) / 256.0f, (e + 48.0f) / 256.0f};
    for (int i = 0; i < 3; ++i) {
        CNoteBase::DrawTexRect(tex, static_cast<float>(xs[i]), static_cast<float>(y),
                               static_cast<float>(xs[i + 1] - xs[i]), 16.0f, u0[i], 0.75f, u1[i],
                               0.8125f, colour);
    }
}

void CNoteBaseRight::SetupPage(char* lines, int cursor, CNoteBaseLeft* partner, CNoteBase* note,
                               void* owner)
{
    Setup(1, 32, 13, lines, nullptr, nullptr);
    stWindowLayout layout;
    layout.x = 20;
    layout.y = 45;
    layout.visibleLines = 13;
    layout.columns = 32;
    layout.lineCount = 1;
    layout.cursor = cursor;
    SetFontSize(3, 0);
    SetLayout(layout);
    SetFontSize(1, 0);
    if (m_ != nullptr) {
        m_->m_nLineHeight = 16;
    }
    // Far off the screen, so the scroll bar stays out of sight until a notebook moves it.
    m_nBarX = -1000;
    m_nBarY = -1000;
    m_pPartner = partner;
    m_pNote = note;
    m_pOwner = owner;
}
