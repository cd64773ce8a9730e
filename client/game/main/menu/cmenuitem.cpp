#include "game/main/menu/cmenuitem.h"

void CMenuItem::DrawWithColour(int32_t tex, uint32_t colour)
{
    if ((m_wFlags & kItemShown) == 0) {
        return;
    }
    m_Sprite.SetColor((m_wFlags & kItemDisabled) != 0 ? kDisabledColour : colour);
    m_Sprite.CSprite2::Draw(tex);
}
