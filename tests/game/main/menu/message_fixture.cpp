/*
 * Runs message windows through whole frames on top of MenuDrawTest. Frame steps the clock, redraws
 * the listed windows between Open and Close and then runs the deferred requests; FramesUntil
 * repeats it until a state bit shows. SpeakerAt and Revealed supply the tests' input and measure
 * progress.
 */
#include "message_fixture.h"

#include <cstring>

#include "game/main/gu_state.h"
#include "support/texture_writer.h"
#include "system/file_path_guard.h"
#include "system/screen_view.h"

void MessageTest::SetUp()
{
    MenuDrawTest::SetUp();
    m_temp.WriteFile("data/etc/c_waku3.itp", WriteItp(1000, MakeTexturePicture(256, 256, 2, false)));
    m_temp.WriteFile("data/etc/c_icon1.itp", WriteItp(1000, MakeTexturePicture(16, 16, 2, false)));
    m_g->m_Window.SetDataRoot("./data");
    m_g->m_Clock.m_bPaused = 0;
    m_g->m_Clock.m_fSpeed = 1.0f;
    SetScreenViewSource(nullptr);
}

void MessageTest::TearDown()
{
    // Windows go before the deferred requests run and the pool is cleared, all while the global
    // object exists.
    if (m_g != nullptr) {
        m_g->RemoveAllWindows();
        m_g->RunDeferredRequests();
        m_g->m_FilePool.Clear();
    }
    MenuDrawTest::TearDown();
    SetDataRootFolder(nullptr);
}

void MessageTest::Frame(uint32_t pad)
{
    m_g->m_Pad.m_dwMenuWord = pad;
    m_g->m_Clock.Step();
    m_g->m_Clock.Advance();
    Open();
    m_g->RedrawAllWindows();
    Close();
    m_g->RunDeferredRequests();
}

int MessageTest::FramesUntil(const CMessageWindow& window, uint16_t bits, int limit)
{
    int frames = 0;
    while ((window.GetState() & bits) == 0 && frames < limit) {
        Frame();
        ++frames;
    }
    return frames;
}

ChrWork MessageTest::SpeakerAt(float sx, float sy, const char* name)
{
    ChrWork chr{};
    // Inverts the mapping from -1..1 to a 480 by 272 screen, with y upwards: (240, 136) gives (0,
    // 0) and (0, 0) gives (-1, 1).
    chr.m_afPos[0] = sx / 240.0f - 1.0f;
    chr.m_afPos[1] = 1.0f - sy / 136.0f;
    std::strncpy(chr.m_szName, name, sizeof(chr.m_szName) - 1);
    return chr;
}

int32_t MessageTest::Revealed(const CMessageWindow& window)
{
    if (window.GetRevealPointer() == nullptr || window.GetWork() == nullptr) {
        return -1;
    }
    return static_cast<int32_t>(window.GetRevealPointer() - window.GetWork()->m_szText);
}
