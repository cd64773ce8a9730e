#include <algorithm>
#include <cstring>

#include "game/main/notebook/ccooknote.h"
#include "game/main/notebook/fit_text_scale.h"

CCookNote& CCookMenu::Note() const
{
    return *static_cast<CCookNote*>(m_pOwner);
}

void CCookMenu::DrawContents()
{
    if (m_ == nullptr || m_pOwner == nullptr) {
        return;
    }
    CCookNote& note = Note();
    const CWindowWork& w = *m_;
    const int32_t px = w.m_nX;
    const int32_t py = w.m_nY;
    const int visible = std::min<int>(w.m_nVisibleLines, CNoteBase::kLines);
    SetDrawTexture(static_cast<int16_t>(note.m_nIconTex));
    for (int i = 0; i < visible && w.m_nTopLine + i < w.m_nLineCount; ++i) {
        const int entry = w.m_nTopLine + i;
        const char* text = entry < CCookNote::kEntries ? note.m_apszText[entry] : nullptr;
        if (text == nullptr) {
            break;
        }
        const uint32_t plate = i == w.m_nCursor                                 ? 0xFFFFFFFF
                               : note.m_adwState[entry] == CCookNote::kCookable ? 0xFFBBBBBB
                                                                                : 0xFF888888;
        const int32_t ox = static_cast<int32_t>(note.m_afLineOffset[i][0]);
        const int32_t oy = static_cast<int32_t>(note.m_afLineOffset[i][1]);
        const int32_t lx = px + 6 - ox;
        const int32_t ly = py + 15 + 20 * i - oy;
        CNoteBase::DrawTexRect(note.m_nIconTex, static_cast<float>(lx), static_cast<float>(ly),
                               89.0f, 19.0f, 0.51171875f, 0.0234375f, 0.859375f, 0.09765625f,
                               plate);
        SetFontSize(3, 0);
        const stTextFit fit = FitTextScale(text, 10, 0);
        char word[CCookNote::kNameSize];
        const size_t n = std::min<size_t>(static_cast<size_t>(fit.length), sizeof(word) - 1);
        std::memcpy(word, text, n);
        word[n] = '\0';
        PutText(-ox - 3, 20 * i - oy + 3, word, 15, 400, fit.scale);
        m_aLineRect[i][0] = lx;
        m_aLineRect[i][1] = ly;
        m_aLineRect[i][2] = px + 95 - ox;
        m_aLineRect[i][3] = py + 34 + 20 * i - oy;
    }
    if (note.m_nState < CCookNote::kQuantity) {
        note.DrawHand(note.m_nIconTex, static_cast<float>(px + 16 - 25),
                      static_cast<float>(py + 16 + 20 * w.m_nCursor - 7));
    }
}
