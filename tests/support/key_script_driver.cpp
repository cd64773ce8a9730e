/*
 * Turns the test's choice of key into presses and releases, one step per frame number, until the
 * step limit raises the quit flag.
 */
#include "support/key_script_driver.h"

#include "support/fake_input_source.h"

KeyScriptDriver::KeyScriptDriver(FakeInputSource& input, std::function<int(CGlobal&)> pick,
                                 int limit)
    : m_input(input), m_pick(std::move(pick)), m_limit(limit)
{
    m_ = &m_work;
}

void KeyScriptDriver::Update()
{
    // The step count is tested first because m_frame starts at 0, which could equal the first
    // frame's number.
    if (m_steps > 0 && g_pGlobal->m_dwFrameNo == m_frame) {
        return;
    }
    m_frame = g_pGlobal->m_dwFrameNo;
    ++m_steps;
    m_input.ReleaseAll();
    const int key = m_pick(*g_pGlobal);
    // Odd steps press and even steps stay released, though the pick is asked on both.
    if (key != 0 && (m_steps & 1) != 0) {
        m_input.PressVirtualKey(key);
    }
    if (m_steps >= m_limit) {
        g_pGlobal->m_Window.m_quit = 1;
        m_timedOut = true;
    }
}

bool TakesInput(const CYr6Window* w)
{
    return w != nullptr && w->m_ != nullptr &&
           (w->m_->m_wFlags & (kWorkOpen | kWorkFocus)) == (kWorkOpen | kWorkFocus) &&
           (w->m_->m_wFlags & (kWorkClosing | kWorkFadingIn)) == 0;
}
