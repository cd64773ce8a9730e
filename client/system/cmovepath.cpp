/*
 * Turns a short list of points into a smooth curve that can be sampled by a single parameter.
 * Points are added first, then ComputeParams must run, because GetPoint finds its segment from the
 * stored parameters and AddPoint does not refresh them. Neighbouring segments share the tangent at
 * their common point.
 */
#include "system/cmovepath.h"

namespace {

// Paths shorter than this have no direction: every parameter is 0.
constexpr float kMinPathLength = 0.00001f;

} // namespace

void CMovePath::Clear()
{
    for (int i = 0; i < kMaxPoints; ++i) {
        m_point[i].Clear();
        m_param[i] = 0.0f;
    }
    m_count = 0;
}

void CMovePath::AddPoint(const CVector& point)
{
    if (m_count < 0 || m_count >= kMaxPoints) {
        return;
    }
    m_point[m_count++] = point;
}

float CMovePath::GetLength() const
{
    float length = 0.0f;
    for (int i = 0; i + 1 < m_count; ++i) {
        length += m_point[i].Distance(m_point[i + 1]);
    }
    return length;
}

void CMovePath::ComputeParams()
{
    const int n = m_count;
    if (n <= 0 || n > kMaxPoints) {
        return;
    }
    float length = 0.0f;
    for (int i = 0; i + 1 < n; ++i) {
        m_param[i] = m_point[i].Distance(m_point[i + 1]);
        length += m_param[i];
    }
    if (length <= kMinPathLength) {
        for (int i = 0; i < n; ++i) {
            m_param[i] = 0.0f;
        }
        return;
    }
    // Segment shares become running sums: parameter j is the share of the
    // segments before point j.
    float sum = 0.0f;
    for (int i = 0; i < n; ++i) {
        // The share is read before its slot is overwritten with the sum. Segment lengths 3 and 1
        // give shares 0.75 and 0.25, so the parameters become 0, 0.75 and 1.
        float share = (i + 1 < n) ? m_param[i] / length : 0.0f;
        m_param[i] = sum;
        sum += share;
    }
    // Rounding can leave the sum just off 1, so the end is set exactly.
    m_param[n - 1] = 1.0f;
}

void CMovePath::GetPoint(CVector& out, float t) const
{
    const int n = m_count;
    if (n < 2 || n > kMaxPoints) {
        return;
    }
    int i = 0;
    for (int k = 0; k < n; ++k) {
        if (m_param[k] <= t) {
            i = k;
        }
    }
    if (i == n - 1) {
        out = m_point[n - 1];
        return;
    }
    float span = m_param[i + 1] - m_param[i];
    // The span is 0 when t is negative and the first two points share a parameter; s then stays 0
    // instead of dividing by zero.
    float s = (span == 0.0f) ? 0.0f : (t - m_param[i]) / span;

    const CVector& p0 = m_point[i];
    const CVector& p1 = m_point[i + 1];
    CVector lastStep = m_point[n - 1] - m_point[n - 2];
    CVector t0 = (i + 2 < n) ? p1 - p0 : lastStep;
    CVector t1 = (i + 2 < n) ? m_point[i + 2] - p1 : lastStep;

    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    float h10 = s3 - 2.0f * s2 + s;
    float h01 = -2.0f * s3 + 3.0f * s2;
    float h11 = s3 - s2;
    out.x = p0.x * h00 + t0.x * h10 + p1.x * h01 + t1.x * h11;
    out.y = p0.y * h00 + t0.y * h10 + p1.y * h01 + t1.y * h11;
    out.z = p0.z * h00 + t0.z * h10 + p1.z * h01 + t1.z * h11;
    out.w = p0.w * h00 + t0.w * h10 + p1.w * h01 + t1.w * h11;
}
