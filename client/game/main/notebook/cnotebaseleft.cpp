/*
 * Draws a notebook's list page and handles the mouse on it. SetupList must come first: without the
 * note it stores, Draw leaves the page blank. Draw lays the dimming, the book and the banner down
 * before the list and its scroll bar, and the name plates follow the slide-in offsets kept in the
 * shared note. MouseInput turns a pointed line into a cursor move or an answered click for the
 * menu's input pass.
 */
#include "game/main/notebook/cnotebaseleft.h"

#include "game/main/cglobal.h"
#include "game/main/notebook/cnotebase.h"
#include "game/main/notebook/fit_text_scale.h"

void CNoteBaseLeft::Redraw()
{
    if (m_ != nullptr && (m_->m_wFlags & kWorkClosed)) {
        m_->m_wFlags = 0;
        if (m_pGlobal != nullptr) {
            m_pGlobal->RemoveWindow(this);
        }
    }
    Draw();
}

void CNoteBaseLeft::SetupList(const stNoteList& list, int16_t barY, uint8_t banner, CNoteBase* note,
                              void* owner)
{
    Setup(list.lines, list.stride, list.visible, list.text, list.values, list.enables);
    stWindowLayout layout;
    layout.x = 5;
    layout.y = 35;
    layout.visibleLines = list.visible;
    layout.columns = list.columns;
    layout.lineCount = list.lines;
    SetFontSize(3, 0);
    SetLayout(layout);
    SetFontSize(1, 0);
    // The layout above is made for all list.lines; the count then drops to 0, so MouseInput
    // accepts no line until the notebook stores its number of entries.
    if (m_ != nullptr) {
        m_->m_nLineHeight = 16;
        m_->m_nLineCount = 0;
    }
    m_nBookX = 6;
    m_nBookY = 15;
    m_nBarX = 100;
    m_nBarY = barY;
    m_bBanner = banner;
    m_pNote = note;
    m_pOwner = owner;
}

void CNoteBaseLeft::SetLineRect(int i, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (i >= 0 && i < kLineRects) {
        m_aLineRect[i][0] = x;
        m_aLineRect[i][1] = y;
        m_aLineRect[i][2] = x + width;
        m_aLineRect[i][3] = y + height;
    }
}

void CNoteBaseLeft::DrawNamePlate(const CNoteBase& note, int i, const char* text, uint32_t plate,
                                  int32_t colour, int32_t* x, int32_t* y)
{
    const int32_t ox = static_cast<int32_t>(note.m_afLineOffset[i][0]);
    const int32_t oy = static_cast<int32_t>(note.m_afLineOffset[i][1]);
    *x = m_->m_nX + 6 - ox;
    *y = m_->m_nY + 15 + 20 * i - oy;
    CNoteBase::DrawTexRect(note.m_nIconTex, static_cast<float>(*x), static_cast<float>(*y), 89.0f,
                           19.0f, 0.51171875f, 0.0234375f, 0.859375f, 0.09765625f, plate);
    SetFontSize(3, 0);
    char word[32];
    const stTextFit fit = FitWord(text, 10, 0, word, sizeof(word));
    PutText(-ox - 3, 20 * i - oy + 3, word, colour, 400, fit.scale);
}

void CNoteBaseLeft::Draw()
{
    if (m_ == nullptr || m_pNote == nullptr || m_pNote->m_nBookTex < 0 || m_pGlobal == nullptr) {
        return;
    }
    m_pGlobal->m_TexMgr.DrawFillRect(0, 0, 480, 272, 0x000000, 0.0f, 160.0f / 255.0f, 0.0f, 0);
    CNoteBase::DrawTexRect(m_pNote->m_nBookTex, m_nBookX, m_nBookY, 512.0f, 256.0f, 0.0f, 0.0f,
                           1.0f, 1.0f, 0xFFFFFFFF);
    // Banners are stacked an eighth of the sheet apart: banner 2 takes v 0.25 to 0.375. A value
    // above 3 falls back to row 0.
    const int row = m_bBanner >= 1 && m_bBanner <= 3 ? m_bBanner : 0;
    const float v = static_cast<float>(row) * 0.125f;
    CNoteBase::DrawTexRect(m_pNote->m_nIconTex, 0.0f, 0.0f, 112.0f, 32.0f, 0.0f, v, 0.4375f,
                           v + 0.125f, 0xFFFFFFFF);
    DrawContents();
    m_pNote->DrawList(m_nBarX, m_nBarY, 0xFFFFFFFF, m_, 0);
}

int CNoteBaseLeft::MouseInput(uint32_t word)
{
    if (m_ == nullptr || m_pGlobal == nullptr || m_pContext == nullptr) {
        return kNone;
    }
    CWindowWork& w = *m_;
    bool click = false;
    const int32_t line = PointedLine(word, &click);
    if (line < 0) {
        return kNone;
    }
    const bool entry = line < w.m_nLineCount - w.m_nTopLine;
    if (entry) {
        w.m_nCursor = line;
    }
    if (!click || !entry) {
        return kNone;
    }
    OnMouseSelect(line);
    return w.m_nCursor;
}
