/*
 * Gives camera tests a simple region to probe and a camera on a clock they control. Query answers
 * a vertical probe from the square's ground and other segments from its four sides. SetUp
 * initialises the camera before setting clip planes and clock, and Step then advances time by
 * hand.
 */
#include "support/camera_fixture.h"

#include <cmath>

bool BoxCameraRegion::Query(const CVector& start, const CVector& end, Hit* hit) const
{
    ++m_queries;
    const float h = m_half;
    // A vertical segment hits at z = 0; its own heights are not compared.
    if (start.x == end.x && start.y == end.y) {
        if (std::fabs(start.x) > h || std::fabs(start.y) > h) {
            return false;
        }
        hit->point = CVector(start.x, start.y, 0.0f);
        hit->normal = CVector(0.0f, 0.0f, 1.0f);
        hit->number = m_number;
        return true;
    }
    // The first crossing of a side line within the side.
    float best = 2.0f;
    // `best` starts beyond 1, the segment's end, so a value still above 1 means no side was
    // crossed.
    CVector normal;
    const float dx = end.x - start.x;
    const float dy = end.y - start.y;
    for (const float side : {-h, h}) {
        if (dx != 0.0f) {
            const float t = (side - start.x) / dx;
            const float y = start.y + dy * t;
            // With h = 5, a segment from (0, 0) to (10, 0) gives t = -0.5 for the side at -5,
            // which is refused, and 0.5 for the side at 5: a hit at (5, 0).
            if (t >= 0.0f && t <= 1.0f && std::fabs(y) <= h && t < best) {
                best = t;
                normal = CVector(side > 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f);
            }
        }
        if (dy != 0.0f) {
            const float t = (side - start.y) / dy;
            const float x = start.x + dx * t;
            if (t >= 0.0f && t <= 1.0f && std::fabs(x) <= h && t < best) {
                best = t;
                normal = CVector(0.0f, side > 0.0f ? 1.0f : -1.0f, 0.0f);
            }
        }
    }
    if (best > 1.0f) {
        return false;
    }
    hit->point = CVector(start.x + dx * best, start.y + dy * best, start.z);
    hit->normal = normal;
    hit->number = m_number;
    return true;
}

void CameraTest::SetUp()
{
    NullGlobalTest::SetUp();
    Make();
    m_cam = &m_g->m_Camera;
    m_cam->Init(&m_g->m_SaveData.m_Camera);
    m_param = m_cam->m_pParam;
    m_cam->SetNearClip(10.0f);
    m_cam->SetFarClip(400.0f);
    m_g->m_Clock.m_bPaused = 0;
    m_g->m_Clock.m_dwTime = 1000;
    m_g->m_Clock.m_fStep = 33.0f;
}

void CameraTest::TearDown()
{
    // The characters belong to m_chr, so the save data must let go of them before the base tears
    // down.
    m_g->m_SaveData.m_ChrWork = nullptr;
    m_g->m_SaveData.m_ChrWorkNum = 0;
    NullGlobalTest::TearDown();
}

void CameraTest::UsePresets(uint8_t count)
{
    for (CameraNodePreset& p : m_presets) {
        p = CameraNodePreset{};
        p.m_afBase[1] = -1.0f;
        p.m_afAngle[0] = 30.0f;
        p.m_afAngle[2] = 45.0f;
        p.m_fDistance = 20.0f;
        p.m_fFov = 0.2617994f;
        p.m_wBlendTime = 500;
    }
    m_cam->SetNodeTable(m_presets, count);
}

ChrWork* CameraTest::AddCharacters(int count)
{
    // Replaces earlier characters, so pointers from a previous call become invalid.
    m_chr.assign(static_cast<size_t>(count), ChrWork{});
    m_g->m_SaveData.m_ChrWork = m_chr.data();
    m_g->m_SaveData.m_ChrWorkNum = count;
    return m_chr.data();
}

void CameraTest::Step(uint32_t ms)
{
    m_g->m_Clock.m_dwTime += ms;
    m_g->m_Clock.m_fStep = static_cast<float>(ms);
    m_cam->UpdateMoves();
}
