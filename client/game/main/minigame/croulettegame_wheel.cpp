// The roulette wheel and ball: angles and speeds under friction, the
// ball's bouncing between the rim and the pocket ring, the nudge that
// settles a slow ball inside a pocket, and the pocket under the ball.
#include <cmath>

#include "game/main/minigame/croulettegame.h"
#include "host/system/crt_rand.h"

namespace {

// The pockets round the wheel; 37 is double zero.
constexpr int kPocketOrder[CRouletteGame::kNumbers] = {
    0,  2, 14, 35, 23, 4, 16, 33, 21, 6, 18, 31, 19, 8, 12, 29, 25, 10, 27,
    37, 1, 13, 36, 24, 3, 15, 34, 22, 5, 17, 32, 20, 7, 11, 30, 26, 9,  28,
};

constexpr float kWheelFriction = 75.0f;
constexpr float kBallFriction = 120.0f;
constexpr float kPull = 300.0f;
constexpr float kRimRadius = 238.0f;
constexpr float kRingRadius = 188.0f;
constexpr float kBounce = 0.5f;
constexpr float kSettleSpeed = 4.0f;
constexpr float kNudge = 2.0f;
constexpr float kFastLimit = 45.0f;
constexpr float kEdgeLow = 0.2f;
constexpr float kEdgeHigh = 0.8f;

} // namespace

void CRouletteGame::ResetWheel()
{
    m_fBallRadius = kRingRadius;
    m_fBallRadialSpeed = 0.0f;
    m_fBallSpeed = 0.0f;
    m_fWheelSpeed = 0.0f;
    m_nWheelTime = Now();
    m_fBallAngle = static_cast<float>(CrtRand() % 360);
    m_fWheelAngle = static_cast<float>(CrtRand() % 360);
}

void CRouletteGame::StartSpin(float wheelSpeed, float ballSpeed)
{
    m_fWheelSpeed = wheelSpeed;
    m_fBallSpeed = ballSpeed;
    m_nWheelTime = Now();
    m_fBallRadius = 0.0f;
    m_fBallRadialSpeed = 0.0f;
}

void CRouletteGame::StopWheel()
{
    m_fWheelSpeed = 0.0f;
    m_fBallSpeed = 0.0f;
    m_fBallRadialSpeed = 0.0f;
}

void CRouletteGame::SetWheelCentre(int x, int y)
{
    m_nWheelX = x;
    m_nWheelY = y;
}

// Integrates over the play time since the last step, so the resting pocket
// depends on the frame timing as well as on the spin's speeds.
void CRouletteGame::UpdateWheel()
{
    const uint32_t now = Now();
    if (now == m_nWheelTime) {
        return;
    }
    const float dt = static_cast<float>(now - m_nWheelTime) / 1000.0f;

    m_fWheelAngle += dt * m_fWheelSpeed;
    if (m_fWheelAngle >= 360.0f) {
        m_fWheelAngle -= static_cast<float>(360 * (static_cast<int>(m_fWheelAngle) / 360));
    }
    m_fWheelSpeed -= dt * kWheelFriction * (m_fWheelSpeed / 500.0f + 0.6f);
    if (m_fWheelSpeed < 0.0f) {
        m_fWheelSpeed = 0.0f;
    }

    m_fBallAngle -= dt * m_fBallSpeed;
    if (m_fBallAngle < 0.0f) {
        m_fBallAngle += static_cast<float>(360 * (1 - static_cast<int>(m_fBallAngle) / 360));
    }
    m_fBallSpeed -= dt * kBallFriction * (m_fBallSpeed / 250.0f + 0.2f);
    if (m_fBallSpeed < 0.0f) {
        m_fBallSpeed = 0.0f;
    }

    // A slow ball on a pocket's edge is pushed toward its middle; a
    // negative speed moves it back once and is cleared by the next step.
    if (m_fBallSpeed < kSettleSpeed) {
        const int code = GetPocketAtAngle(nullptr);
        if (code == 1 || code == -2 || code == -5) {
            m_fBallSpeed += kNudge;
        } else if (code == 2 || code == -3 || code == -6) {
            m_fBallSpeed -= kNudge;
        }
    }

    const float a = 0.01f * m_fBallRadius * std::fabs(m_fWheelSpeed - m_fBallSpeed) - kPull;
    m_fBallRadialSpeed += a * dt;
    m_fBallRadius += m_fBallRadialSpeed * dt + 0.5f * a * dt * dt;
    if (m_fBallRadius > kRimRadius) {
        m_fBallRadius = kRimRadius;
        m_fBallRadialSpeed = -kBounce * m_fBallRadialSpeed;
    } else if (m_fBallRadius < kRingRadius) {
        m_fBallRadius = kRingRadius;
        m_fBallRadialSpeed = -kBounce * m_fBallRadialSpeed;
    }
    m_nWheelTime = now;
}

int CRouletteGame::GetPocketAtAngle(int* pocket) const
{
    float a = -90.0f - m_fBallAngle;
    if (a < 0.0f) {
        a -= static_cast<float>(360 * (static_cast<int>(a) / 360 - 1));
    }
    const float p = a * static_cast<float>(kNumbers) / 360.0f;
    // An angle of exactly 360 would read one past the last pocket; it is
    // the first.
    const int index = static_cast<int>(p) % kNumbers;
    if (pocket != nullptr) {
        *pocket = kPocketOrder[index];
    }
    const float f = p - static_cast<float>(static_cast<int>(p));
    const int edge = f >= kEdgeHigh ? 2 : f <= kEdgeLow ? 1 : 0;
    const float s = m_fWheelSpeed + m_fBallSpeed;
    if (s == 0.0f) {
        return edge;
    }
    return s >= kFastLimit ? -4 - edge : -1 - edge;
}
