/*
 * Turns a shadow direction into the scale and rotation of a projected silhouette.
 */
#include "game/main/field/shadow_matrix.h"

#include <cmath>

namespace {

constexpr float kShadowScale = 4.6f;
constexpr float kPi = 3.14159265f;

} // namespace

stShadowMatrix MakeShadowMatrix(const CVector& direction, bool fixedPattern)
{
    stShadowMatrix shadow{};
    // Direction (3, 4, 2) gives 5 / 2 = 2.5, so the y scale becomes 11.5.
    shadow.m_fRatio = direction.LengthXY() / std::fabs(direction.z);
    // With x as the first argument the angle is measured from +y, so (0, 1) gives 0.
    shadow.m_fAngle = std::atan2(direction.x, direction.y);
    CMatrix m = MakeScaleMatrix(kShadowScale, kShadowScale * shadow.m_fRatio, kShadowScale);
    if (fixedPattern) {
        m = m.Multiply(MakeRotateZMatrix(kPi));
    }
    shadow.m_mWorld = m.Multiply(MakeRotateZMatrix(shadow.m_fAngle));
    return shadow;
}
