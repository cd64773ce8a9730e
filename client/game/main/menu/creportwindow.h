#pragma once

#include <cstdint>

#include "game/main/menu/cmessagewindow.h"
#include "system/cvector.h"

// A small picture drawn on the report frame, such as a button glyph.
struct stReportButton {
    CVector uv;    // left u, top v, right u, bottom v
    int16_t x = 0; // from the window's top-left corner
    int16_t y = 0;
    int16_t width = 0;
    int16_t height = 0;
    int32_t inUse = 0;
    int32_t texture = 0; // the low 16 bits are the texture slot
};

// The report popup of prompts, reports and the title: a message window in
// the middle of the screen with up to four button pictures on its frame, an
// optional hand cursor and a button hint in the lower right corner.
class CReportWindow : public CMessageWindow {
public:
    static constexpr int kButtons = 4;
    // The kinds that show a button hint.
    static constexpr int32_t kKindConfirm = 1;
    static constexpr int32_t kKindClose = 2;
    static constexpr int32_t kKindBack = 4;

    CReportWindow() = default;
    ~CReportWindow() override = default;

    // Clears the button records, then the message window's Init.
    int Init(CWindow* context) override;
    // Frees the button records, then the message window's Release.
    void Release() override;
    // The report frame never zooms.
    void DrawParts(stVertexUVCS*, int32_t, int32_t, int32_t) override {}
    // The frame, the button pictures and the hand cursor.
    void DrawWindowFrame() override;
    // The frame, the text and the button hint; a closed window leaves the
    // list.
    void DrawMessage() override;

    static constexpr int32_t kScreenCentreX = 240;
    // Opens the popup with `text`; x of -1 centres it on the centre column
    // (the screen's middle unless CentreOn moved it), y of -1 16 pixels
    // above the screen's centre. Cursor 0 hides the hand cursor.
    void Open(const char* text, int32_t x, int32_t y, int32_t cursor);
    // A screen whose own list stands left of side panels centres its
    // popups over the list, clear of the panels, until it is left.
    void CentreOn(int32_t x) { m_nCentreX = x; }
    void CentreOnScreen() { m_nCentreX = kScreenCentreX; }
    int32_t CentreX() const { return m_nCentreX; }
    using CYr6Window::Open;
    void SetKind(int32_t kind);
    // Fills the first free record; nothing (logged) when all four are used.
    void AddButton(int32_t texture, int32_t x, int32_t y, int32_t width, int32_t height,
                   float uLeft, float vTop, float uRight, float vBottom);
    const stReportButton& GetButton(int i) const { return m_aButton[i]; }

private:
    stReportButton m_aButton[kButtons];
    int32_t m_nCentreX = kScreenCentreX;
};
