/*
 * Builds an orthographic camera over the origin and finds, in a frame captured with it, the pixel
 * under a given point; both functions must be given the same scale.
 */
#include "support/top_view.h"

#include "game/main/field/ccamera.h"
#include "system/cmatrix.h"

namespace {

constexpr int32_t kWidth = 960;
constexpr int32_t kHeight = 544;
constexpr int32_t kRow = 1024;

} // namespace

void SetTopView(CCamera& camera, float pixelsPerUnit)
{
    camera.m_mView.SetIdentity();
    CMatrix projection =
        MakeScaleMatrix(pixelsPerUnit * 2.0f / kWidth, pixelsPerUnit * 2.0f / kHeight, -0.05f);
    projection.m[3][2] = 0.5f;
    camera.m_mProjection = projection;
    camera.m_vEye.Set3(0.0f, 0.0f, 10.0f);
    camera.m_vLookAt.Set3(0.0f, 0.0f, 0.0f);
}

uint16_t TopViewPixel(const std::vector<uint16_t>& frame, float pixelsPerUnit, float x, float y)
{
    // At 10 pixels a unit, (3, 2) falls on column 510 and row 252, since rows count downwards.
    const auto px = static_cast<int32_t>(kWidth / 2 + pixelsPerUnit * x);
    const auto py = static_cast<int32_t>(kHeight / 2 - pixelsPerUnit * y);
    return frame[static_cast<size_t>(py) * kRow + px];
}
