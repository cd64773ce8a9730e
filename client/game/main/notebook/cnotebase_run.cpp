/*
 * Runs a notebook as one blocking modal loop: both pages join the window list, each pass that
 * draws calls the notebook's own update between opening and submitting a draw list, and the
 * picture loader steps after it. The screen capture, the page windows and m_bScreenOpen are set up
 * before the loop and undone after it, whichever way the loop ends.
 */
#include <functional>

#include "game/main/cglobal.h"
#include "game/main/menu/cyr6window.h"
#include "game/main/notebook/cnotebase.h"

namespace {

constexpr int kSoundCancel = 2;

} // namespace

void CNoteBase::RunPages(CYr6Window& left, CYr6Window& right, CYr6Window& loop,
                         const char* textureDir, int32_t pictureBuffer, const char* pictureFolder,
                         const std::function<bool()>& frame)
{
    CGlobal& g = *g_pGlobal;
    g.m_bScreenOpen = 1;
    g.ModalBegin(0);
    // Only a capture taken here is released at the end; one that was already present belongs to
    // whoever made it and stays.
    bool captured = false;
    if (!g.m_Capture.HasTexture(1)) {
        g.m_Capture.Capture(1, 1, 0, 0, 512, 0);
        captured = true;
    }
    g.AddWindow(&left, 1, 0);
    g.AddWindow(&right, 1, 0);
    left.Open(1);
    right.Open(0);
    if (left.m_ != nullptr) {
        left.m_->m_fFadeSpeed *= 2.0f;
    }
    UpdatePicture(0, nullptr);
    while (g.m_Window.m_quit == 0) {
        int steps = 1;
        const int code = g.ModalFrameBegin(1, &loop, &steps, 0);
        if (code == CGlobal::kModalAbort) {
            break;
        }
        if (code != CGlobal::kModalDone || g.ModalCalcStep(1) != 0) {
            continue;
        }
        g.OpenDrawList(1);
        const bool done = frame();
        g.SubmitDrawList(1);
        g.CloseDrawList(1);
        g.ModalFrameEnd(0);
        g.m_Window.SetTexDir(g.m_Window.MakeDataPath(textureDir));
        UpdatePicture(pictureBuffer, pictureFolder);
        if (done) {
            break;
        }
    }
    if (captured) {
        g.m_Capture.ReleaseTextures(1);
    }
    left.Destroy();
    right.Destroy();
    g.ModalDrawEnd(0);
    g.RunWindowModal(&left, 1, 0, 0);
    loop.Destroy();
    g.m_Se.SoundEffectPlay(kSoundCancel, 1, 0, 100, 0, 35, 0);
    g.m_bScreenOpen = 0;
}
