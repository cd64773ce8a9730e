// The slot machine's adventure scene: the hero on the road and the stories
// that tell each spin's outcome.
#include "game/main/minigame/cslotevent.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "game/main/cglobal.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

struct stIconPicture {
    int id;
    float u0, v0, u1, v1;
};

// The chest closed and opened and the bonus prize; ids 1-6 are the symbols
// in the bottom row of the sheet.
constexpr stIconPicture kPictures[] = {
    {10, 0.75f, 0.875f, 0.875f, 1.0f},
    {11, 0.875f, 0.875f, 1.0f, 1.0f},
    {12, 0.875f, 0.75f, 1.0f, 0.875f},
};

} // namespace

// The effect definitions stay: the game loads them before the scene is set
// up and releases them at its end.
void CSlotEvent::Reset()
{
    EffData* defs[kEffectDefs];
    std::copy(std::begin(m_ahEffectDef), std::end(m_ahEffectDef), defs);
    *this = CSlotEvent{};
    std::copy(std::begin(defs), std::end(defs), m_ahEffectDef);
    m_pGlobal = g_pGlobal;
}

void CSlotEvent::Setup(int16_t x, int16_t y)
{
    Reset();
    m_nX = x;
    m_nY = y;
    SetHeroAnim(kHeroWalk);
}

void CSlotEvent::SetText(const char* text, int16_t time, int16_t blink)
{
    std::snprintf(m_szText, sizeof(m_szText), "%s", text);
    m_nTextTime = time;
    m_nBlinkMode = blink;
    m_nBlinkTick = 0;
}

void CSlotEvent::SetIcon(int icon, int id, int16_t x, int16_t y, int16_t w, int16_t h)
{
    CSlotIcon& ic = m_aIcon[icon];
    ic = CSlotIcon{};
    if (id == 0) {
        return;
    }
    ic.m_nX = x;
    ic.m_nY = y;
    ic.m_nW = w;
    ic.m_nH = h;
    if (id >= 1 && id <= 6) {
        ic.m_fU0 = static_cast<float>(id - 1) / 8.0f;
        ic.m_fV0 = 0.875f;
        ic.m_fU1 = static_cast<float>(id) / 8.0f;
        ic.m_fV1 = 1.0f;
    }
    for (const stIconPicture& p : kPictures) {
        if (p.id == id) {
            ic.m_fU0 = p.u0;
            ic.m_fV0 = p.v0;
            ic.m_fU1 = p.u1;
            ic.m_fV1 = p.v1;
        }
    }
    ic.m_nColour = kWhite;
    ic.m_bVisible = 1;
}
