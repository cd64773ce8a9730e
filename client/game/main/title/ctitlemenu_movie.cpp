// The movie gallery's replay: one movie full screen in a nested loop of its
// own, faded in from and back out to the extra mode through the overlay.
#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "game/main/movie/savimgr.h"
#include "game/main/title/ctitlemenu.h"

namespace {

constexpr uint8_t kOverlaySlot = 1;
constexpr int32_t kOverlayFadeMs = 500;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr uint32_t kClearBlack = 0x00000000u;
constexpr int32_t kAlphaRef = 15;
constexpr float kStepMs = 33.0f;
constexpr uint8_t kAnyTween = 255;
// Frames of ignored input at the start of a replayed movie.
constexpr int16_t kReplayLock = 30;

enum Stage { kStart, kPlaying, kFadeBack };

} // namespace

int CTitleMenu::RunMovie(const char* name, int music)
{
    // Each frame takes one of two paths: while a movie runs it is drawn, updated and posted,
    // otherwise the overlay is drawn and its fade stepped. The stage moves on only in an overlay
    // frame whose fade has finished.
    CGlobal& g = *g_pGlobal;
    g.ModalBegin(0);
    g.m_Portrait.StartAnime(kOverlaySlot, CPortraitMgr::kFade, static_cast<int32_t>(kOpaqueBlack),
                            kOverlayFadeMs, 0);
    Stage stage = kStart;
    bool started = false;
    while (g.m_Window.m_quit == 0) {
        if (g.m_Window.IsAppActive() == 0) {
            g.IdleInactive();
            g.ModalCalcStep(0);
            continue;
        }
        if (g.m_Window.BeginFrame() == 0) {
            break;
        }
        const int n = g.m_Window.GetFrameSteps();
        g.OpenDrawList(0);
        g.m_Window.SetGuState(kGuAlphaTest, 1, kAlphaRef);
        g.DrawModalFrame(nullptr);
        // Sampled once a frame, so the draw, update and post steps below agree even if m_pMovie
        // changes during the update.
        const bool playing = started && g.m_pMovie != nullptr;
        if (playing) {
            g.DrawMovieFrame(n);
        } else {
            g.m_Portrait.Draw(kOverlaySlot);
        }
        g.SubmitDrawList(0);
        if (playing) {
            g.UpdateMovieFrame(n);
        }
        g.CloseDrawList(0);
        g.m_Window.EndFrame();
        if (playing) {
            g.PostMovieFrame(n);
            continue;
        }
        // A fixed step, not scaled by n: 500 / 33 is about 15.2, so a fade needs about 16 overlay
        // frames.
        g.m_Portrait.Update(kStepMs);
        if (g.m_Portrait.IsAnimating(kOverlaySlot, kAnyTween) != 0) {
            continue;
        }
        if (stage == kStart) {
            g.StartMovie(name, 1, music);
            // The movie pointer can still be null here. The kPlaying stage then finds nothing to
            // play and goes straight on to the fade back.
            if (g.m_pMovie != nullptr) {
                g.m_pMovie->m_nLock = kReplayLock;
            }
            started = true;
            stage = kPlaying;
        } else if (stage == kPlaying) {
            stage = kFadeBack;
        } else {
            // The fade to clear is only started here; this loop ends before drawing any of it.
            g.m_Portrait.StartAnime(kOverlaySlot, CPortraitMgr::kFade,
                                    static_cast<int32_t>(kClearBlack), kOverlayFadeMs, 0);
            break;
        }
    }
    g.ModalDrawEnd(0);
    return 0;
}
