#pragma once

#include <cstdint>

#include "game/main/menu/cwindowwork.h"
#include "system/cyr6calc.h"

class CGlobal;
class CSSaveData;
class CTexMgr_Y;
class CWindow;

// The base of every on-screen object that joins the window list: the list
// draws it (Redraw) and steps it (Update, then Control) every frame. The base
// operations do nothing.
class CRedraw : public CYr6Calc {
public:
    virtual ~CRedraw() = default;

    // Binds the window to the window object that records its drawing, the
    // global object's texture manager, save data and text colours, and
    // clears its list bytes. Answers 1.
    virtual int Init(CWindow* context);
    // Run when the window leaves the list.
    virtual void Release() {}
    virtual void Redraw() {}
    virtual void Update() {}
    virtual void Control() {}
    // Non-zero for objects that a pool hands out again.
    virtual int IsPooled() { return 0; }
    // After a device reset; 0 on failure.
    [[nodiscard]] virtual int Restore() { return 1; }
    virtual void ReleaseResources() {}

    uint8_t IsAutoRemove() const { return m_bAutoRemove; }
    void SetAutoRemove(uint8_t value) { m_bAutoRemove = value; }
    uint8_t IsCancelEnabled() const { return m_bCancelEnabled; }
    void SetCancelEnabled(uint8_t value) { m_bCancelEnabled = value; }

    CWindow* m_pContext = nullptr;
    CTexMgr_Y* m_pTexMgr = nullptr;
    CGlobal* m_pGlobal = nullptr;
    CSSaveData* m_pSaveData = nullptr;
    const uint32_t* m_pPalette = nullptr; // the text colours, by colour number
    uint16_t m_wStepped = 0;              // the clock step has stepped it since it was listed
    uint16_t m_wSuppressed = 0;           // set for every listed window at once by the list
    uint8_t m_bPooled = 0;
    uint8_t m_bFree = 0; // a pooled object that left the list: free to hand out
    uint8_t m_bAutoRemove = 0;
    uint8_t m_bCancelEnabled = 0;
    // The work block while the window is initialised, else null.
    CWindowWork* m_ = nullptr;
};
