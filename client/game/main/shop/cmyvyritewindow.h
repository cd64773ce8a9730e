#pragma once

#include <cstdint>

#include "game/main/menu/cyr6window.h"

// The shop's Vyrite window: the party's seven Vyrite counts beside the
// goods shop, the workshop and the inn, with a second column the services
// fill: the costs of the highlighted slot (mode 2) or quartz (mode 3), or
// the shop's exchange rates (mode 5). It lives in an arena block "MyVyrite"
// while such a shop runs. It draws nothing while a full-screen screen runs.
class CMyVyriteWindow : public CYr6Window {
public:
    static constexpr int kModePlain = 0;
    static constexpr int kModeSlotCosts = 2;
    static constexpr int kModeSynthesisCosts = 3;
    static constexpr int kModeRates = 5;
    static constexpr int32_t kNoHighlight = -1;

    // Lays the window out at (x, y) and opens and lists it in `mode`,
    // unless it is showing already.
    virtual void OpenAt(int32_t x, int32_t y, int32_t mode);
    void DrawText(int32_t x, int32_t y) override;

    int32_t Mode() const { return m_ != nullptr ? m_->m_bHelpMode : kModePlain; }
    // The slot-menu line (mode 2) or quartz item id (mode 3) whose costs the
    // second column shows; kNoHighlight for none.
    void SetHighlight(int32_t entry)
    {
        if (m_ != nullptr) {
            m_->m_nKind = entry;
        }
    }
    int32_t Highlight() const { return m_ != nullptr ? m_->m_nKind : kNoHighlight; }

    // The second column's seven values; false when it shows "----": in
    // mode 2 while the highlighted slot line is not enabled or has no costs,
    // in mode 3 while the highlighted item is no quartz.
    bool SecondColumn(int32_t values[7]) const;

    // The shop's window while a goods shop, workshop or inn runs; null
    // otherwise.
    static CMyVyriteWindow* s_pShopWindow;
};
