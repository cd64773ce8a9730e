#include "game/main/notebook/cnotebaseleft.h"

#include <algorithm>

#include "game/main/cglobal.h"
#include "game/main/cpadstate.h"
#include "game/main/notebook/cnotebase.h"
#include "platform/cwindow.h"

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

void CNoteBaseLeft::Draw()
{
    if (m_ == nullptr || m_pNote == nullptr || m_pNote->m_nBookTex < 0 || m_pGlobal == nullptr) {
        return;
    }
    m_pGlobal->m_TexMgr.DrawFillRect(0, 0, 480, 272, 0x000000, 0.0f, 160.0f / 255.0f, 0.0f, 0);
    CNoteBase::DrawTexRect(m_pNote->m_nBookTex, m_nBookX, m_nBookY, 512.0f, 256.0f, 0.0f, 0.0f,
                           1.0f, 1.0f, 0xFFFFFFFF);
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
    uint32_t& shellWord = m_pGlobal->m_Pad.m_dwMenuWord;
    if (word & kMenuWheelForward) {
        CursorUp();
        shellWord &= ~kMenuWheelForward;
    }
    if (word & kMenuWheelBack) {
        CursorDown();
        shellWord &= ~kMenuWheelBack;
    }
    int32_t px = 0;
    int32_t py = 0;
    m_pContext->GetCursorClientPos(&px, &py, 0);
    const bool click = (word & kMenuMouseDecide) != 0;
    const bool moved = px != s_nLastPointerX || py != s_nLastPointerY;
    s_nLastPointerX = px;
    s_nLastPointerY = py;
    if (!click && !moved) {
        return kNone;
    }
    const int32_t lines = std::min<int32_t>(w.m_nVisibleLines, kLineRects);
    for (int32_t i = 0; i < lines; ++i) {
        const int32_t* r = m_aLineRect[i];
        if (px < r[0] || px > r[2] || py < r[1] || py > r[3]) {
            continue;
        }
        const bool entry = i < w.m_nLineCount - w.m_nTopLine;
        if (entry) {
            w.m_nCursor = i;
        }
        if (!click || !entry) {
            return kNone;
        }
        OnMouseSelect(i);
        return w.m_nCursor;
    }
    return kNone;
}
