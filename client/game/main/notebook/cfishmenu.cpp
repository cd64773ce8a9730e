#include <algorithm>
#include <cstring>

#include "game/main/notebook/cfishnote.h"
#include "game/main/notebook/fit_text_scale.h"

CFishNote& CFishMenu::Note() const
{
    return *static_cast<CFishNote*>(m_pOwner);
}

void CFishMenu::DrawContents()
{
    if (m_ == nullptr || m_pOwner == nullptr) {
        return;
    }
    CFishNote& note = Note();
    const CWindowWork& w = *m_;
    const int32_t px = w.m_nX;
    const int32_t py = w.m_nY;
    const int visible = std::min<int>(w.m_nVisibleLines, CNoteBase::kLines);
    SetDrawTexture(static_cast<int16_t>(note.m_nIconTex));
    for (int i = 0; i < visible && w.m_nTopLine + i < w.m_nLineCount; ++i) {
        const int entry = w.m_nTopLine + i;
        const char* text = note.m_apszText[entry];
        if (text == nullptr) {
            break;
        }
        const uint32_t state = note.m_adwState[entry];
        const uint32_t plate = i == w.m_nCursor ? 0xFFFFFFFF : state == 1 ? 0xFFBBBBBB : 0xFF888888;
        const int32_t ox = static_cast<int32_t>(note.m_afLineOffset[i][0]);
        const int32_t oy = static_cast<int32_t>(note.m_afLineOffset[i][1]);
        const int32_t lx = px + 6 - ox;
        const int32_t ly = py + 15 + 20 * i - oy;
        CNoteBase::DrawTexRect(note.m_nIconTex, static_cast<float>(lx), static_cast<float>(ly),
                               89.0f, 19.0f, 0.51171875f, 0.0234375f, 0.859375f, 0.09765625f,
                               plate);
        SetFontSize(3, 0);
        const stTextFit fit = FitTextScale(text, 10, 0);
        char word[CFishNote::kNameSize];
        const size_t n = std::min<size_t>(static_cast<size_t>(fit.length), sizeof(word) - 1);
        std::memcpy(word, text, n);
        word[n] = '\0';
        const int32_t colour = state == 1 ? 15 : state == 2 || state == 0 ? 6 : 11;
        PutText(-ox - 3, 20 * i - oy + 3, word, colour, 400, fit.scale);
        m_aLineRect[i][0] = lx;
        m_aLineRect[i][1] = ly;
        m_aLineRect[i][2] = lx + 107;
        m_aLineRect[i][3] = ly + 21;
    }
    note.DrawHand(note.m_nIconTex, static_cast<float>(px + 16 - 25),
                  static_cast<float>(py + 16 + 20 * w.m_nCursor - 7));
}
