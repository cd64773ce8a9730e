#pragma once

#include "game/main/cglobal.h"
#include "game/main/menu/credraw.h"
#include "game/main/menu/cwindowwork.h"
#include "game/main/menu/cyr6menu.h"

// The window behind the shop's own nested frames: it draws the shop's
// capture, dimmed, behind the window list.
struct ShopBackdrop : CRedraw {
    ShopBackdrop()
    {
        m_ = &work;
        work.m_pfnBackdrop = &CGlobal::DrawPlainBackdrop;
    }
    CWindowWork work{};
};

// Runs the shop's nested frames (inside ModalBegin ... ModalDrawEnd) until
// `done` answers true after a step, the program quits or a frame cannot
// begin.
template <typename Done> void RunShopFrames(CGlobal& g, CRedraw& backdrop, Done done)
{
    while (g.m_Window.m_quit == 0) {
        int steps = 1;
        const int code = g.ModalFrameBegin(1, &backdrop, &steps, 0);
        if (code == CGlobal::kModalAbort) {
            return;
        }
        if (code == CGlobal::kModalInactive) {
            g.ModalCalcStep(0);
            continue;
        }
        g.ModalCalcStep(1);
        const bool finished = done();
        g.ModalFrameEnd(0);
        if (finished) {
            return;
        }
    }
}

// Waits while a report the item rules opened without a loop of their own
// is shown: input closes it, then its fade-out ends.
inline void WaitForReport(CGlobal& g)
{
    if (g.IsReportOpen() == 0) {
        return;
    }
    ShopBackdrop backdrop;
    g.ModalBegin(0);
    RunShopFrames(g, backdrop, [&] {
        g.PollReportClose();
        return g.IsReportOpen() == 0;
    });
    g.ModalDrawEnd(0);
}

// Opens `menu` again when it has closed and runs it modally once with cancel
// allowed: its answer, or CYr6Menu::kCancel once the program quits.
inline int RunShownMenu(CGlobal& g, CYr6Menu& menu)
{
    if ((menu.GetWorkFlags() & kWorkShown) == 0) {
        menu.Open(1);
    }
    const int answer = g.RunMenuModal(&menu, 1, 0, 0, 0, 0, 0);
    return g.m_Window.m_quit != 0 ? CYr6Menu::kCancel : answer;
}
