/*
 * Sets the drawing states for a movie picture and draws the picture centred on the screen as a row
 * of sprites cut from one texture. The states are set separately from the draw, which does not
 * touch them itself.
 */
#include "game/main/movie/movie_picture.h"

#include "game/main/gu_state.h"
#include "graphics/ctexmgr.h"
#include "platform/cmovie.h"
#include "platform/cwindow.h"

namespace {

constexpr float kScreenCentreX = 240.0f;
constexpr float kScreenCentreY = 136.0f;
constexpr int kStripWidth = 128;
constexpr float kTexels = static_cast<float>(CMovie::kTextureSize);
constexpr float kHalfTexel = 1.0f / (2.0f * kTexels);

} // namespace

void SetMoviePictureStates(CWindow& window)
{
    window.SetGuState(kGuClear, 0, 0);
    window.SetGuState(kGuDepthTest, 0, 0);
    window.SetGuState(kGuDepthTestAlt, 0, 0);
    window.SetGuState(kGuDepthWrite, 1, 0);
    window.SetGuState(kGuBlendMode, 0, 0);
    window.SetGuState(kGuCulling, 0, 0);
    window.SetGuState(kGuAddressing, 0, 0);
    window.SetGuState(kGuFilter, kGuFilterLinear, 0);
    window.SetGuState(kGuAlphaTest, 1, kFrameAlphaRef);
}

void DrawMoviePicture(CTexMgr& texMgr, int32_t slot, int width, int height)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // A 480 x 272 picture gives left 0 and top 0; a smaller one gets equal margins.
    const float left = kScreenCentreX - w / 2.0f;
    const float top = kScreenCentreY - h / 2.0f;
    const float v1 = (h - 0.5f) / kTexels;
    // A width of 480 gives strips at 0, 128, 256 and 384. The last is the one whose full width
    // would reach the picture's right edge: it ends at 480, with u1 at 479.5 / 512.
    for (int c = static_cast<int>(left); left + w > static_cast<float>(c); c += kStripWidth) {
        const bool last = w <= static_cast<float>(c + kStripWidth) - left;
        const float x0 = static_cast<float>(c);
        const float x1 = last ? static_cast<float>(static_cast<int>(left + w))
                              : static_cast<float>(c + kStripWidth);
        // Only the outer edges move in by half a texel; inner strips share their u so that no seam
        // shows.
        const float u0 = x0 - left == 0.0f ? kHalfTexel : (x0 - left) / kTexels;
        const float u1 =
            last ? (w - 0.5f) / kTexels : (static_cast<float>(c + kStripWidth) - left) / kTexels;
        texMgr.DrawSprite(slot, x0, top, x1, top + h, u0, kHalfTexel, u1, v1, 0.0f, 1.0f, 0.0f,
                          0xFFFFFFFFu, 0, 0);
    }
}
