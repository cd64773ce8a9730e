/*
 * Takes a menu item from opening to release while its base sprite runs the tweens. Open leaves it
 * appearing, and the next Update makes it shown. Decide and Select then move it between focused
 * and shown as the cursor comes and goes. A released item is reset to idle by the following
 * Update.
 */
#include "game/main/menu/cmenuitem.h"

#include "game/scenario/script_sound.h"

void CMenuItem::Open()
{
    m_wItemFlags |= kItemShown;
    m_wState = kStateAppearing;
    m_fScale = 1.0f;
}

void CMenuItem::Decide()
{
    if (m_wState == kStateReleased || m_wState == kStateAppearing || m_wState == kStateFocused) {
        return;
    }
    ScriptSound::Current().SoundEffectPlay(kSoundCursor, 1, 0, 100, 0, 35, 0);
    if (IsSelectable()) {
        m_wState = kStateFocused;
        m_fPhaseTime = 0.0f;
        m_fScale = 1.0f;
    }
}

void CMenuItem::Select()
{
    if ((m_wItemFlags & kItemReady) == 0 || m_wState == kStateReleased ||
        m_wState == kStateAppearing) {
        return;
    }
    m_wState = kStateShown;
    m_fScale = 1.0f;
    SetScale(1.0f, 1.0f);
}

void CMenuItem::Update(float dt)
{
    m_fPhaseTime += dt;
    CAnimeSprite::Update(dt);
    if (m_wState == kStateAppearing) {
        m_wState = kStateShown;
        // An item disabled while appearing does not become ready here, and Select, which tests
        // that flag, then leaves it alone.
        if ((m_wItemFlags & kItemDisabled) == 0) {
            m_wItemFlags |= kItemReady;
        }
    } else if (m_wState == kStateReleased) {
        m_fScale = 0.0f;
        m_wState = kStateIdle;
        m_wItemFlags = 0;
    }
}

void CMenuItem::Draw(int32_t tex)
{
    CAnimeSprite::Draw(tex);
}

void CMenuItem::PlayCursorSound()
{
    ScriptSound::Current().SoundEffectPlay(IsSelectable() ? kSoundDecide : kSoundRefused, 1, 0, 100,
                                           0, 35, 0);
}

void CMenuItem::Clear()
{
    m_wItemFlags = 0;
    m_wState = kStateIdle;
    m_fPhaseTime = 0.0f;
    m_fScale = 0.0f;
}

void CMenuItem::DrawWithColour(int32_t tex, uint32_t colour)
{
    if ((m_wItemFlags & kItemShown) == 0) {
        return;
    }
    SetColor((m_wItemFlags & kItemDisabled) != 0 ? kDisabledColour : colour);
    // Calls CSprite2's drawing directly, not the CAnimeSprite one that Draw uses.
    CSprite2::Draw(tex);
}
