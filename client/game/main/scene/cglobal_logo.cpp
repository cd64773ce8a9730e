#include <new>

#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "game/main/movie/movie_picture.h"
#include "game/main/scene/logo_work.h"
#include "platform/cmovie_texture.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/debug_print.h"
#include "system/handheld_calls.h"

// The logo scene: the system data is read once, then the maker's logo movie
// plays full-screen with the title music until it ends or a button cuts it
// short; a one-second fade to black hands over to the title scene.

namespace {

constexpr int32_t kLogoTexSize = 512;
// Kind of a 16-bit picture texture, black until the first frame.
constexpr int32_t kPictureTexture = 3;
constexpr int kTitleScene = 1;
constexpr int kTitleMusic = 1;
constexpr float kFadeOutSeconds = 1.0f;
constexpr float kFadeInSeconds = 0.8f;
constexpr int32_t kFadeGoal = 255;
constexpr uint32_t kBlack = 0x000000;

stLogoWork* LogoWork(CGlobal& global)
{
    return static_cast<stLogoWork*>(global.m_pLogoData);
}

// Whether a skip button was newly pressed in this logic step.
bool SkipPressed(const CPadState& pad)
{
    for (int i = 0; i < CPadState::kButtons; ++i) {
        if ((CPadState::kButtonBits[i] & kLogoSkipBits) != 0 &&
            pad.m_abTrig[i] == CPadState::kPressed) {
            return true;
        }
    }
    return false;
}

void CopyLogoFrame(CGlobal& global, stLogoWork& work)
{
    work.width = static_cast<int16_t>(work.movie.m_width);
    work.height = static_cast<int16_t>(work.movie.m_height);
    if (CDxTexture* texture = global.m_TexMgr.GetTexture(work.texture)) {
        CopyMovieFrame(work.movie, *texture);
    }
}

} // namespace

int CGlobal::LogoScene(CGlobal& global, int mode)
{
    if (mode == 1) {
        global.LogoRelease();
        return 0;
    }
    DebugPrint("logoinit\n");
    if (global.m_SaveData.m_SystemLoaded == 0) {
        global.m_SaveData.LoadSystem(1);
    }
    global.m_bSceneEntered = 0;
    // Without its block the scene has no hooks: the title follows at once
    // rather than a black screen for ever.
    if (global.LogoInit() == 0 || PlayLogo(global) == -1) {
        global.RequestScene(kTitleScene);
    }
    return 0;
}

int CGlobal::LogoInit()
{
    if (m_pLogoData != nullptr) {
        LogoRelease();
    }
    void* block = CPU::New(static_cast<int32_t>(sizeof(stLogoWork)), "S_LOGO");
    if (block == nullptr) {
        DebugPrint("ERROR!! : PLAYLOGO_STRUCTを確保出来ん\n");
        return 0;
    }
    auto* work = new (block) stLogoWork();
    m_pLogoData = work;
    work->texture = static_cast<int16_t>(m_TexMgr.CreateTexture(
        "logotex", kLogoTexSize, kLogoTexSize, nullptr, nullptr, kPictureTexture));
    work->width = 0;
    work->height = 0;
    work->ended = 0;
    work->fading = 0;
    SetFrameHooks(nullptr, &CGlobal::LogoDraw2D, &CGlobal::LogoCalc, &CGlobal::LogoPost);
    m_bProgress = 1;
    m_pszProgress = "[LOGO_INIT]";
    return 1;
}

int PlayLogo(CGlobal& global)
{
    DebugPrint("PlayLogo\n");
    stLogoWork& work = *LogoWork(global);
    const char* path = global.m_Window.MakeDataPath("movie/yr7_logo.dat");
    if (CSafeFile::GetFileSize(path) == 0 || work.movie.Open(path) < 0) {
        DebugPrint("Error:Can't open [%s]\n", path);
        ClearLoadBusy();
        return -1;
    }
    work.movie.Play();
    if (work.ended != 0 || work.movie.IsStopped()) {
        work.ended = 1;
        return 0;
    }
    global.m_Bgm.PlayBgm(kTitleMusic, 0, 1, 0);
    work.width = 0;
    work.height = 0;
    ClearLoadBusy();
    return 0;
}

uint8_t CGlobal::LogoCalc(CGlobal& global, int lastStep)
{
    (void)lastStep;
    stLogoWork& work = *LogoWork(global);
    if (work.fading != 0) {
        if (global.m_Capture.IsFadingOut()) {
            return 1;
        }
        global.RequestScene(kTitleScene);
        return 0;
    }
    if (work.ended != 0 || work.movie.IsStopped() || SkipPressed(global.m_Pad)) {
        work.fading = 1;
        global.m_Capture.SetLevel(0.0f);
        global.m_Capture.FadeOut(kFadeOutSeconds, kFadeGoal, kBlack);
    }
    return 1;
}

void CGlobal::LogoPost(CGlobal& global)
{
    stLogoWork& work = *LogoWork(global);
    if (work.ended != 0 || work.movie.IsStopped()) {
        work.ended = 1;
        return;
    }
    // One movie step per logic step, so the movie keeps pace with
    // fast-forward and catch-up frames.
    for (int i = 0; i < global.m_nStepsLeft; ++i) {
        work.movie.Update();
    }
    CopyLogoFrame(global, work);
}

void CGlobal::LogoDraw2D(CGlobal& global)
{
    SetMoviePictureStates(global.m_Window);
    const stLogoWork& work = *LogoWork(global);
    if (work.width == 0) {
        return;
    }
    global.m_Window.SetGuState(kGuSceneLayer, 1, 0);
    DrawMoviePicture(global.m_TexMgr, work.texture, work.width, work.height);
}

int CGlobal::LogoRelease()
{
    if (stLogoWork* work = LogoWork(*this)) {
        work->movie.Stop();
        work->movie.Close();
        if (work->texture >= 0) {
            m_TexMgr.Release(work->texture, 1);
        }
        work->texture = -1;
        work->~stLogoWork();
        CPU::Del(work);
        m_pLogoData = nullptr;
    }
    m_Capture.SetLevel(0.0f);
    m_Capture.FadeIn(kFadeInSeconds, kBlack);
    m_bProgress = 1;
    m_pszProgress = "[LOGO_RELEASE]";
    return 0;
}
