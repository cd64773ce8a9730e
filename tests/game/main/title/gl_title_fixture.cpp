/*
 * Shared steps of the title scene tests: bringing up the white sheet, scripted input, window and
 * clock before scenes run, releasing what scenes left behind, and comparing captured pixels.
 */
#include "gl_title_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "game/main/menu/gl_capture.h"
#include "support/play_through.h"

void GlTitleTest::StartScenes()
{
    m_g->m_nTexWhite = m_g->LoadDataSheet("system/white.itp");
    // A failed load returns from this function alone, leaving the input source and clock
    // untouched.
    ASSERT_GE(m_g->m_nTexWhite, 0);
    m_g->m_TexMgr.SetLoadLevelAll(0);
    m_g->m_Input.SetSource(&m_input);
    m_g->InitKeyConfig();
    m_g->m_Window.ShowMainWindow();
    m_g->m_Clock.Resume();
}

void GlTitleTest::TearDown()
{
    // A test may end in either scene, so each is released only if its data still exists, and
    // before the base teardown because the releases go through m_g.
    if (m_g != nullptr && m_g->m_pTitleData != nullptr) {
        Capture([&] { m_g->TitleRelease(); });
    }
    if (m_g != nullptr && m_g->m_pLogoData != nullptr) {
        Capture([&] { m_g->LogoRelease(); });
    }
    GlStartedTest::TearDown();
}

bool GlTitleTest::TopMenuAtRest() const
{
    return TitleTopMenuAtRest(*Title());
}

bool NearColour(uint16_t got, uint32_t rgb)
{
    const uint16_t want = gl_capture::Packed565(rgb);
    // Each channel may differ by one 5-6-5 step, which is 8 of 256 levels in red and blue but 4 in
    // green.
    return std::abs((got >> 11) - (want >> 11)) <= 1 &&
           std::abs(((got >> 5) & 0x3F) - ((want >> 5) & 0x3F)) <= 1 &&
           std::abs((got & 0x1F) - (want & 0x1F)) <= 1;
}
