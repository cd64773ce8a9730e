#pragma once

#include <cstdint>

#include "game/main/menu/credraw.h"

// The framed, fading text window.
class CYr6Window : public CRedraw {
public:
    // OR bits into, or clear bits of, the work block's flag word; nothing
    // while the window has no work block.
    void SetWorkFlags(uint16_t bits)
    {
        if (m_) {
            m_->m_wFlags = static_cast<uint16_t>(m_->m_wFlags | bits);
        }
    }
    void ClearWorkFlags(uint16_t bits)
    {
        if (m_) {
            m_->m_wFlags = static_cast<uint16_t>(m_->m_wFlags & ~bits);
        }
    }
    // Starts the window's fade-out (`atOnce` non-zero: closes it at once).
    // Until the windows are built there is no fade: said once.
    void Hide(int32_t atOnce);
};
