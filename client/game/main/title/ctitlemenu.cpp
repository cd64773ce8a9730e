/*
 * Builds and tears down the windows inside the title's data block and loads its two pictures. Init
 * must run before any window is used and Release before the block's memory goes away.
 */
#include "game/main/title/ctitlemenu.h"

#include <new>

#include "game/main/cglobal.h"

namespace {

template <typename T> void Build(T& object)
{
    new (&object) T();
}

template <typename T> void DestroyWindow(T& window)
{
    // Destroy has to come first, while the object is still alive; the destructor is called by hand
    // because Build used placement new.
    window.Destroy();
    window.~T();
}

} // namespace

void CTitleMenu::Init(CGlobal& global)
{
    m_nMenuTex = global.LoadDataSheet("visual/extra00.itp");
    m_nTitleTex = global.LoadDataSheet("visual/title.itp");
    Build(m_TopMenu);
    Build(m_DiffMenu);
    m_TopMenu.m_bDiffMode = 0;
    m_DiffMenu.m_bDiffMode = 1;
    Build(m_OptionMenu);
    Build(m_QuestionMenu);
    Build(m_InheritMenu);
    Build(m_QuestionText);
}

void CTitleMenu::Release(CGlobal& global)
{
    for (int16_t* slot : {&m_nMenuTex, &m_nTitleTex}) {
        if (*slot >= 0) {
            global.m_TexMgr.Release(*slot, 1);
        }
        *slot = -1;
    }
    global.m_InfoWindow.Destroy();
    // Every window of the block leaves the window list before the block is
    // freed, also one the state machine left open.
    DestroyWindow(m_TopMenu);
    DestroyWindow(m_DiffMenu);
    DestroyWindow(m_OptionMenu);
    DestroyWindow(m_QuestionMenu);
    DestroyWindow(m_InheritMenu);
    DestroyWindow(m_QuestionText);
}

uint32_t MakeAlphaColor(float alpha, uint32_t rgb)
{
    // The negated test also turns NaN into 0. Alpha 0.25 gives 63, so the result is 0x3F000000 |
    // rgb; rgb must have a zero top byte, or its bits mix into the alpha.
    const float a = !(alpha > 0.0f) ? 0.0f : alpha > 1.0f ? 1.0f : alpha;
    return (static_cast<uint32_t>(a * 255.0f) << 24) | rgb;
}
