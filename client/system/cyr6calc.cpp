// Interpolation, angles, distances, 2D tests, random values and the button
// tests of CYr6Calc.
#include "system/cyr6calc.h"

#include <cmath>

#include "host/system/crt_rand.h"

namespace {

// Calculations on floats, vectors, colours and button masks that keep no state here; a result
// comes back by value or in the caller's out, which is returned as well. Headings pass through
// AngleDeg2D, which takes its arc cosine from AcosClamped and ends in WrapDeg, and the segment
// test uses CosAngle for its end checks. RandN and RandomInBox draw from CrtRand, so adding or
// reordering draws changes the values that later ones receive.
constexpr float kPi = 3.141593f;
constexpr float kHalfPi = 1.5707965f;
constexpr float kDegToRad = 0.0174533f;
constexpr float kRadToDeg = 57.29578f;

// The 2D cross product (a, b) x (c, d).
float Cross2D(float a, float b, float c, float d)
{
    return a * d - b * c;
}

} // namespace

float CYr6Calc::Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

float CYr6Calc::InvLerp(float a, float b, float x)
{
    if (a == b) {
        return 0.0f;
    }
    // The clamps presume a < b; bounding x first keeps the quotient within 0..1.
    if (x < a) {
        x = a;
    }
    if (x > b) {
        x = b;
    }
    return (x - a) / (b - a);
}

float CYr6Calc::CosLerp(float a, float b, float t)
{
    // Adding kPi starts the cosine at -1, so the weight climbs from 0 to 1; t = 0.25 gives about
    // 0.146.
    return a + (b - a) * ((std::cos(kPi * t + kPi) + 1.0f) / 2.0f);
}

uint32_t CYr6Calc::LerpInt(uint32_t a, uint32_t b, float t)
{
    float step = static_cast<float>(b - a) * t + 0.5f;
    // Going through int64_t lets a negative step, from t below 0, wrap and so subtract. From 10 to
    // 20 at 0.25 the step is 2.5 + 0.5, giving 13.
    return a + static_cast<uint32_t>(static_cast<int64_t>(step));
}

CVector& CYr6Calc::LerpVec(CVector& out, const CVector& a, const CVector& b, float t)
{
    out.x = Lerp(a.x, b.x, t);
    out.y = Lerp(a.y, b.y, t);
    out.z = Lerp(a.z, b.z, t);
    return out;
}

uint32_t CYr6Calc::LerpColor(uint32_t c1, uint32_t c2, float t)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        float from = static_cast<float>((c1 >> shift) & 0xFF);
        float to = static_cast<float>((c2 >> shift) & 0xFF);
        uint32_t channel = static_cast<uint32_t>(static_cast<int>(t * to + (1.0f - t) * from));
        result |= (channel & 0xFF) << shift;
    }
    return result;
}

uint8_t* CYr6Calc::LerpColorBytes(uint8_t* out, const uint8_t* a, const uint8_t* b, float t)
{
    for (int i = 0; i < 4; ++i) {
        // The difference is a signed int, so a falling channel steps down, cut toward zero: 10 to
        // 5 at 0.5 steps by -2 and gives 8, where LerpColor gives 7.
        int step = static_cast<int>(static_cast<float>(b[i] - a[i]) * t);
        out[i] = static_cast<uint8_t>(a[i] + step);
    }
    return out;
}

// Whole turns are removed with one exact remainder rather than by stepping,
// so infinities and huge values end (an angle that is not finite has no
// direction and answers 0). For every angle the stepping would finish, the
// remainder is the same value.
float CYr6Calc::WrapDeg(float angle)
{
    if (!std::isfinite(angle)) {
        return 0.0f;
    }
    if (angle >= 360.0f) {
        angle = std::fmod(angle, 360.0f);
    }
    if (angle < 0.0f) {
        float rest = std::fmod(angle, 360.0f);
        // fmod keeps the sign: -450 leaves -90 and becomes 270, while -720 leaves a negative zero,
        // answered as plain 0.
        angle = (rest < 0.0f) ? rest + 360.0f : 0.0f;
    }
    return angle;
}

int CYr6Calc::WrapDegInt(int angle)
{
    angle %= 360;
    return angle < 0 ? angle + 360 : angle;
}

float CYr6Calc::NearestAngle(float from, float to)
{
    // At most one turn is moved, enough for two angles within 0..360. From 10 to 350, d is 340 and
    // the answer -10, so interpolating goes the short way.
    float d = to - from;
    if (d > 180.0f) {
        return to - 360.0f;
    }
    if (d < -180.0f) {
        return to + 360.0f;
    }
    return to;
}

float CYr6Calc::AngleDeg2D(float x, float y)
{
    float length = std::sqrt(x * x + y * y);
    if (length == 0.0f) {
        return 0.0f;
    }
    // Rounding can carry x / length just past 1; the clamp keeps acos real.
    float a = AcosClamped(x / length) * kRadToDeg;
    // acos covers only 0..180, so the sign of y picks the other half: (0, -1) gives 90, mirrored
    // to 270. A mirrored 0 becomes 360, which WrapDeg returns to 0.
    if (y < 0.0f) {
        a = 360.0f - a;
    }
    return WrapDeg(a);
}

float CYr6Calc::AngleDegTo(const CVector& p, const CVector& q)
{
    return AngleDeg2D(q.y - p.y, q.x - p.x);
}

float CYr6Calc::AngleDegOf(const CVector& v)
{
    return AngleDeg2D(v.y, v.x);
}

CVector& CYr6Calc::RotateYDeg(CVector& v, float angle)
{
    float a = angle * kDegToRad;
    float c = std::cos(a);
    float s = std::sin(a);
    float x = v.x;
    float z = v.z;
    // This write destroys the old v.x that v.z still needs, hence the copies. At 90 degrees +x
    // turns to +z.
    v.x = x * c - z * s;
    v.z = x * s + z * c;
    return v;
}

float* CYr6Calc::Rotate2DDeg(float* p, float angle)
{
    float a = angle * kDegToRad;
    float c = std::cos(a);
    float s = std::sin(a);
    float x = p[0];
    float y = p[1];
    p[0] = x * c - y * s;
    p[1] = x * s + y * c;
    return p;
}

float CYr6Calc::AsinClamped(float x)
{
    if (x > 1.0f) {
        return kHalfPi;
    }
    if (x < -1.0f) {
        return -kHalfPi;
    }
    return std::asin(x);
}

float CYr6Calc::AcosClamped(float x)
{
    if (x > 1.0f) {
        return 0.0f;
    }
    if (x < -1.0f) {
        return kPi;
    }
    return std::acos(x);
}

float CYr6Calc::CosAngle(const CVector& a, const CVector& b)
{
    float lengths = a.Length() * b.Length();
    if (lengths == 0.0f) {
        return 1.0f;
    }
    return VecDot(a, b) / lengths;
}

float CYr6Calc::Distance2D(float x1, float y1, float x2, float y2)
{
    return std::sqrt(DistanceSq2D(x1, y1, x2, y2));
}

float CYr6Calc::DistanceSq2D(float x1, float y1, float x2, float y2)
{
    float dx = x2 - x1;
    float dy = y2 - y1;
    return dx * dx + dy * dy;
}

float CYr6Calc::Length(const CVector& v)
{
    return v.Length();
}

float CYr6Calc::LengthSq(const CVector& v)
{
    return v.LengthSq();
}

float CYr6Calc::LengthXY(const CVector& v)
{
    return v.LengthXY();
}

float CYr6Calc::LengthSqXY(const CVector& v)
{
    return v.LengthSqXY();
}

bool CYr6Calc::PointInTriangle(float x1, float y1, float x2, float y2, float x3, float y3, float px,
                               float py)
{
    // Each product tells on which side of one edge the point lies, the edges all running the same
    // way round. For (0,0), (4,0), (0,4) and point (1,1) they are -4, -4 and -8: one sign, so
    // inside.
    float c1 = Cross2D(x3 - x1, y3 - y1, px - x1, py - y1);
    float c2 = Cross2D(x1 - x2, y1 - y2, px - x2, py - y2);
    float c3 = Cross2D(x2 - x3, y2 - y3, px - x3, py - y3);
    return (c1 <= 0.0f && c2 <= 0.0f && c3 <= 0.0f) || (c1 >= 0.0f && c2 >= 0.0f && c3 >= 0.0f);
}

bool CYr6Calc::PointInQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                           float y4, float px, float py)
{
    // The cut runs along the diagonal 1-3, so the corners must come in outline order.
    return PointInTriangle(x1, y1, x2, y2, x3, y3, px, py) ||
           PointInTriangle(x1, y1, x3, y3, x4, y4, px, py);
}

bool CYr6Calc::SphereHitsSegment(float radius, const CVector& centre, const CVector& p1,
                                 const CVector& p2)
{
    if (p1.Distance(centre) <= radius || p2.Distance(centre) <= radius) {
        return true;
    }
    CVector s = p2 - p1;
    CVector d = centre - p1;
    float ss = VecDot(s, s);
    if (ss == 0.0f) {
        // A segment without length is its end point, measured above; the
        // direction tests below would pass it at any distance.
        return false;
    }
    float ds = VecDot(d, s);
    // Pythagoras gives the distance to the endless line: for p1 (0,0,0), p2 (10,0,0) and centre
    // (5,3,0) it is sqrt(34 - 2500 / 100) = 3. If rounding takes the root's argument below 0, h is
    // NaN, the next test is false and the end checks decide.
    float h = std::sqrt(VecDot(d, d) - ds * ds / ss);
    if (h > radius) {
        return false;
    }
    // Neither end angle may exceed 90 degrees, which puts the foot of the perpendicular between p1
    // and p2.
    return CosAngle(p2 - p1, centre - p1) >= 0.0f && CosAngle(p1 - p2, centre - p2) >= 0.0f;
}

int* CYr6Calc::LineIntersect2D(int* out, float x1, float y1, float x2, float y2, float x3, float y3,
                               float x4, float y4)
{
    float d = (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3);
    if (d == 0.0f) {
        out[0] = 0;
        out[1] = 0;
        return out;
    }
    // t is not limited to 0..1, so the crossing may lie beyond either pair of points.
    float t = ((x3 - x1) * (y4 - y3) - (y3 - y1) * (x4 - x3)) / d;
    out[0] = static_cast<int>(x1 + (x2 - x1) * t);
    out[1] = static_cast<int>(y1 + (y2 - y1) * t);
    return out;
}

int CYr6Calc::RandN(uint16_t n)
{
    if (n == 0) {
        return 0;
    }
    // Scaling keeps the result below n: for 6, the largest draw gives 6 * 32767 >> 15 = 5. Even n
    // = 65535 keeps the product under 2^31.
    return static_cast<int>((static_cast<uint32_t>(n) * (CrtRand() & 0x7FFF)) >> 15);
}

CVector& CYr6Calc::RandomInBox(CVector& out, const CVector& low, const CVector& high)
{
    float rx = static_cast<float>(CrtRand() & 0xFF);
    // Dividing by 255 lets a draw of 0 give low and a draw of 255 give high.
    out.x = low.x + rx * (high.x - low.x) / 255.0f;
    float ry = static_cast<float>(CrtRand() & 0xFF);
    out.y = low.y + ry * (high.y - low.y) / 255.0f;
    float rz = static_cast<float>(CrtRand() & 0xFF);
    out.z = low.z + rz * (high.z - low.z) / 255.0f;
    out.w = 1.0f;
    return out;
}

int CYr6Calc::Bit7(int value)
{
    return (value >> 7) & 1;
}

bool CYr6Calc::IsDecidePressed(uint32_t buttons, int mouseFlag)
{
    return (buttons & 0x40) != 0 || ((mouseFlag & 0xFF) != 0 && (buttons & 0x10000) != 0);
}

bool CYr6Calc::IsCancelPressed(uint32_t buttons)
{
    // Unlike the click in IsDecidePressed, this mouse button needs no flag.
    return (buttons & 0x10) != 0 || (buttons & 0x20000) != 0;
}
