// The help line of the carry-over menu.
#include "game/main/cglobal.h"
#include "game/main/title/chikitugimenu.h"

void CGlobal::ShowInheritHelp(int32_t, int32_t row, CYr6Window*)
{
    // The range test comes first, so RowBit is asked for content rows only; other rows never count
    // as locked and get an empty second line.
    const bool locked = row >= 0 && row < CHikitugiMenu::kContentRows &&
                        (m_dwExtraBought & CHikitugiMenu::RowBit(row)) == 0;
    CYr6Window::SetText(&m_InfoWindow, "%s\n%s", CHikitugiMenu::RowHelp(row),
                        locked ? CHikitugiMenu::kUnlockHint : "");
}
