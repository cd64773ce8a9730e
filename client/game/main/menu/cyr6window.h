#pragma once

#include <cstdint>

#include "game/main/menu/credraw.h"

// The framed, fading text window. Its heavy state lives in the work block
// `m_`, which exists between Init and Release.
class CYr6Window : public CRedraw {
public:
    static constexpr int kLineRects = 256;

    // Takes a work block when the window has none (the reserve heap, else
    // the general heap), resets it and loads the frame and icon sheets the
    // block does not hold yet. Answers 0 (logged) when neither heap gives a
    // block: the window stays unbound.
    int Init(CWindow* context) override;
    // Leaves the list: frees the work block unless it is kept.
    void Release() override;
    // Takes a closed window out of the list, then draws an open one.
    void Redraw() override;
    // Steps the fade by one logic step.
    void Update() override;
    [[nodiscard]] int Restore() override { return 1; }

    // The frame, the text and the title. No frames or text lines are drawn
    // yet: said once.
    virtual void Draw();
    // Starts the fade-out.
    virtual void Close();
    // Takes the window out of the list at once and frees its block and
    // sheets, also a kept block.
    virtual void Destroy();

    // Shows the window, with the focus bit when `focus` is non-zero.
    void Open(int focus);
    // Withdraws the shown and focus bits at once and ORs `flags` in.
    void Hide(uint16_t flags);
    // The text size class (0-6, 8) and pixels added to its sizes.
    void SetFontSize(int32_t sizeClass, int32_t delta);
    // Notes the clock's step counter as the time of the last move.
    void StampTime();
    // The sheet the next texture draw takes.
    void SetDrawTexture(int16_t slot)
    {
        if (m_) {
            m_->m_nDrawTex = slot;
        }
    }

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

    int32_t m_nFromReserve = 0; // the block came from the reserve heap
    // The screen rectangle of each visible line (left, top, right, bottom).
    int32_t m_aLineRect[kLineRects][4] = {};

private:
    // Frees the block to the heap it came from.
    void FreeWork();
    // Runs the notify callback for the current item.
    void NotifyOpen();
};
