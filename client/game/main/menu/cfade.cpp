/*
 * Moves one alpha value between 0 and 255 and draws two bars with it. StartOut and StartIn set
 * only the mode and the sign of the speed, so a fade can turn round halfway from the alpha it has
 * reached. Update moves the alpha and ends the mode, and Draw only reads them.
 */
#include "game/main/menu/cfade.h"

#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "system/cyr6calc.h"

namespace {

// A full change takes 500 ms.
constexpr float kSpeed = 0.51f;
constexpr float kOpaque = 255.0f;
constexpr int kBarHeight = 16;

} // namespace

void CFade::Clear()
{
    m_nMode = kOff;
    m_fSpeed = 0.0f;
    m_fAlpha = 0.0f;
}

void CFade::StartOut()
{
    m_nMode = kClosing;
    m_fSpeed = kSpeed;
}

void CFade::StartIn()
{
    m_nMode = kOpening;
    m_fSpeed = -kSpeed;
}

// The mode changes on the step after the one that reached the end.
void CFade::Update(float ms)
{
    if (m_nMode == kClosing) {
        const bool wasThere = m_fAlpha >= kOpaque;
        m_fAlpha += m_fSpeed * ms;
        if (m_fAlpha >= kOpaque) {
            m_fAlpha = kOpaque;
            if (wasThere) {
                // Update leaves this mode alone, so the bars stay opaque until StartIn or Clear.
                m_nMode = kClosed;
            }
        }
    } else if (m_nMode == kOpening) {
        const bool wasThere = m_fAlpha <= 0.0f;
        m_fAlpha += m_fSpeed * ms;
        if (m_fAlpha <= 0.0f) {
            m_fAlpha = 0.0f;
            if (wasThere) {
                m_nMode = kOff;
            }
        }
    }
}

void CFade::SetOverlayState(CWindow& window)
{
    window.SetGuState(kGuDepthTest, 0, 0);
    window.SetGuState(kGuDepthTestAlt, 0, 0);
    window.SetGuState(kGuDepthWrite, 0, 0);
    window.SetGuState(kGuBlendMode, 0, 0);
}

void CFade::Draw()
{
    CGlobal* global = g_pGlobal;
    if (global == nullptr) {
        return;
    }
    // The state is set before the mode is tested, so it changes even when no bar is drawn.
    SetOverlayState(global->m_Window);
    if (m_nMode == kOff) {
        return;
    }
    // Only the alpha byte is filled, which makes the bars black: 127.5 gives 0x7F000000.
    const uint32_t colour = (static_cast<uint32_t>(static_cast<int32_t>(m_fAlpha)) & 0xFF) << 24;
    const int width = CWindow::kVirtualWidth;
    const int height = CWindow::kVirtualHeight;
    CYr6Calc::DrawTexRect(global->m_nTexWhite, 0, 0, width, kBarHeight, 0, 0, 0, 0, colour, 0, 0);
    CYr6Calc::DrawTexRect(global->m_nTexWhite, 0, height - kBarHeight, width, height, 0, 0, 0, 0,
                          colour, 0, 0);
}
