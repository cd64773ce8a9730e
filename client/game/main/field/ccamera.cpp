/*
 * Turns a CameraParam record into the eye, look point and matrices of each frame. The setters only
 * write to the record, which Init attaches by pointer, and do nothing without one. Update then
 * finds the eye and look point from the record, the followed character or a blend of two records,
 * turns by the pending yaw, stores the result back and hands it to MakeMatrices. Normally the
 * angles and distance lead and the eye follows from them; with kUpdateFromEye set, the eye leads
 * and AnglesFromEye works the angles back out.
 */
#include "game/main/field/ccamera.h"

#include <cmath>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "system/cyr6calc.h"
#include "system/saturate.h"

namespace {

constexpr float kRadToDeg = 57.29578f;
constexpr float kDegToRad = 0.017453292f;
constexpr float kPi = 3.14159265f;
constexpr float kYawPerMs = 0.2f; // 200 degrees a second
constexpr float kEyeOffsetScale = 0.35f;
constexpr float kMinFov = 0.0001f;
constexpr float kMinDistance = 0.01f;

CVector ToVector(const float* v)
{
    return CVector(v[0], v[1], v[2], v[3]);
}

void StoreVector(float* v, const CVector& from)
{
    v[0] = from.x;
    v[1] = from.y;
    v[2] = from.z;
    v[3] = from.w;
}

CVector LerpXYZ(const CVector& a, const CVector& b, float t)
{
    // Starts as a copy of a, so anything LerpVec leaves unwritten keeps a's value.
    CVector out = a;
    CYr6Calc::LerpVec(out, a, b, t);
    return out;
}

} // namespace

void CCamera::Init(CameraParam* param)
{
    m_nRequestedNode = kNoNode;
    m_fPendingYaw = 0.0f;
    // Must precede SetDefaults, whose setters skip a null record.
    m_pParam = param;
    SetDefaults();
    m_wFollowChr = 0;
    m_pLookFrame = nullptr;
    m_wLookFrameActor = kNoActor;
    // Without the global object these pointers are left as they were, which is why the accessors
    // below test each one before use.
    if (g_pGlobal != nullptr) {
        m_pGlobal = g_pGlobal;
        m_pClock = &g_pGlobal->m_Clock;
        m_pWindow = &g_pGlobal->m_Window;
        m_pConfig = &g_pGlobal->m_Config;
        m_pSaveData = &g_pGlobal->m_SaveData;
    }
    m_mSpare.SetIdentity();
    m_mProjection.SetIdentity();
    m_mView.SetIdentity();
}

// With these values the eye sits about (-12.25, -12.25, 10) from the look point. The look point
// and clip distances are not touched.
void CCamera::SetDefaults()
{
    SetEyeOffset(0.0f, -1.0f, 0.0f);
    SetDistance(20.0f);
    SetFov(kDefaultFov);
    if (m_pParam != nullptr) {
        m_pParam->m_fPitch = 30.0f;
        m_pParam->m_fRoll = 0.0f;
        m_pParam->m_fYaw = 45.0f;
    }
    m_fPendingYaw = 0.0f;
}

// With the default base vector (0, -1, 0), a pitch of 90 puts the orbiting eye straight above the
// look point. The pending yaw is dropped so that an unfinished turn can't rotate the view away
// from yaw 0.
void CCamera::SetTopView()
{
    SetDistance(100.05f);
    if (m_pParam != nullptr) {
        m_pParam->m_fPitch = 90.0f;
        m_pParam->m_fYaw = 0.0f;
        m_pParam->m_fRoll = 0.0f;
    }
    m_fPendingYaw = 0.0f;
}

// Leaves the fourth component alone, since CalcEyeAndTarget uses it as the eye's distance behind a
// followed character.
void CCamera::SetEyeOffset(float x, float y, float z)
{
    if (m_pParam != nullptr) {
        m_pParam->m_afBase[0] = x;
        m_pParam->m_afBase[1] = y;
        m_pParam->m_afBase[2] = z;
    }
}

void CCamera::SetBaseAndTarget(float bx, float by, float bz, float tx, float ty, float tz)
{
    SetEyeOffset(bx, by, bz);
    SetTarget(tx, ty, tz);
}

void CCamera::SetTarget(float x, float y, float z)
{
    if (m_pParam != nullptr) {
        m_pParam->m_afTarget[0] = x;
        m_pParam->m_afTarget[1] = y;
        m_pParam->m_afTarget[2] = z;
    }
}

void CCamera::SetTargetVec(const CVector& v)
{
    if (m_pParam != nullptr) {
        StoreVector(m_pParam->m_afTarget, v);
    }
}

void CCamera::SetEye(const CVector& v)
{
    if (m_pParam != nullptr) {
        StoreVector(m_pParam->m_afEye, v);
    }
}

CVector CCamera::GetEye() const
{
    return m_pParam != nullptr ? ToVector(m_pParam->m_afEye) : CVector();
}

CVector CCamera::GetTarget() const
{
    return m_pParam != nullptr ? ToVector(m_pParam->m_afTarget) : CVector();
}

CVector CCamera::GetEyeOffset() const
{
    return m_pParam != nullptr ? ToVector(m_pParam->m_afBase) : CVector();
}

// A pending turn is not cancelled and carries on from the new yaw.
void CCamera::SetYaw(float degrees)
{
    if (m_pParam != nullptr) {
        m_pParam->m_fYaw = CYr6Calc::WrapDeg(degrees);
    }
}

void CCamera::SetAngles(float yaw, float pitch, float roll)
{
    if (m_pParam != nullptr) {
        m_pParam->m_fYaw = CYr6Calc::WrapDeg(yaw);
        m_pParam->m_fPitch = CYr6Calc::WrapDeg(pitch);
        m_pParam->m_fRoll = CYr6Calc::WrapDeg(roll);
    }
}

// Stored as given, whereas SetAngles wraps its pitch.
void CCamera::SetPitch(float degrees)
{
    if (m_pParam != nullptr) {
        m_pParam->m_fPitch = degrees;
    }
}

void CCamera::SetRoll(float degrees)
{
    if (m_pParam != nullptr) {
        m_pParam->m_fRoll = degrees;
    }
}

float CCamera::GetRoll() const
{
    return m_pParam != nullptr ? m_pParam->m_fRoll : 0.0f;
}

// Without a record this is the yaw of the last matrices built.
float CCamera::GetYaw() const
{
    return m_pParam != nullptr ? m_pParam->m_fYaw : m_fYaw;
}

void CCamera::SetDistance(float distance)
{
    if (m_pParam != nullptr) {
        m_pParam->m_fDistance = distance;
    }
}

float CCamera::GetDistance() const
{
    return m_pParam != nullptr ? m_pParam->m_fDistance : m_fDistance;
}

void CCamera::AddDistance(float delta)
{
    SetDistance(GetDistance() + delta);
}

void CCamera::SubDistance(float delta)
{
    const float d = GetDistance() - delta;
    // The floor keeps the eye off the look point, where the view would have no direction: 0.5 less
    // 2 gives 0.01.
    SetDistance(d < kMinDistance ? kMinDistance : d);
}

void CCamera::SetFov(float radians)
{
    if (m_pParam != nullptr) {
        m_pParam->m_fFov = radians;
    }
}

float CCamera::GetFov() const
{
    return m_pParam != nullptr ? m_pParam->m_fFov : kDefaultFov;
}

void CCamera::SetNearClip(float value)
{
    if (m_pParam != nullptr) {
        m_pParam->m_fNear = value <= 0.0f ? kDefaultNear : value;
    }
}

void CCamera::SetFarClip(float value)
{
    if (m_pParam != nullptr) {
        m_pParam->m_fFar = value <= 0.0f ? kDefaultFar : value;
    }
}

void CCamera::SetParamFlag(uint16_t bits)
{
    if (m_pParam != nullptr) {
        m_pParam->m_wFlags = static_cast<uint16_t>(m_pParam->m_wFlags | bits);
    }
}

void CCamera::ClearParamFlag(uint16_t bits)
{
    if (m_pParam != nullptr) {
        m_pParam->m_wFlags = static_cast<uint16_t>(m_pParam->m_wFlags & ~bits);
    }
}

// The mode bit in the save data decides whether anyone is followed. The number alone can't, as 0
// is also what ClearFollowChr leaves behind.
void CCamera::SetFollowChr(uint16_t chr)
{
    if (m_pSaveData != nullptr) {
        m_pSaveData->SetMode(CSSaveData::kModeFollowChr);
    }
    m_wFollowChr = chr;
}

void CCamera::ClearFollowChr()
{
    if (m_pSaveData != nullptr) {
        m_pSaveData->ClearMode(CSSaveData::kModeFollowChr);
    }
    m_wFollowChr = 0;
}

// Points from the look point towards the eye, opposite to m_vView.
CVector CCamera::GetViewVector() const
{
    if (m_pParam == nullptr) {
        return CVector();
    }
    const CVector from = (m_pParam->m_wFlags & kFlagFixedEye) != 0
                             ? ToVector(m_pParam->m_afBase)
                             : ToVector(m_pParam->m_afEye);
    return from - ToVector(m_pParam->m_afTarget);
}

void CCamera::SetFocusFromActor(const BtChrObj* body)
{
    if (body != nullptr) {
        const CVector p = body->m_vPos + body->m_vPosOffset;
        m_vFocus.Set3(p.x, p.y, p.z);
    }
}

void CCamera::TransformByRoll(CVector* out, const CVector& point) const
{
    if (m_pParam == nullptr) {
        *out = point;
        return;
    }
    const CameraParam& r = *m_pParam;
    // The roll turns the other way in battle.
    const float roll = (InBattle() ? -r.m_fRoll : r.m_fRoll) * kDegToRad;
    // Roll and distance act around the origin before the move to the look point, so the look point
    // itself is neither turned nor scaled.
    const CMatrix m = MakeRotateZMatrix(roll)
                          .Multiply(MakeScaleMatrix(r.m_fDistance, r.m_fDistance, r.m_fDistance))
                          .Multiply(MakeTranslateMatrix(r.m_afTarget[0], r.m_afTarget[1],
                                                        r.m_afTarget[2]));
    *out = TransformPoint(point, m);
    out->w = point.w;
}

// Pitches the base vector about the x axis, then turns it about z by the negated yaw. For base (0,
// -1, 0), pitch 30, yaw 45 and distance 20, y starts at -20, the pitch gives y -17.32 and z 10,
// and the turn gives (-12.25, -12.25, 10).
CVector CCamera::CalcOrbitOffset(const CVector& base, float pitch, float yaw, float distance)
{
    // Only y takes the distance; x and z of the base are used unscaled.
    CVector e(base.x, base.y * distance, base.z, 0.0f);
    const float p = pitch * kDegToRad;
    const float y0 = e.y;
    e.y = y0 * std::cos(p) + e.z * std::sin(p);
    e.z = e.z * std::cos(p) - y0 * std::sin(p);
    const float r = -yaw * kDegToRad;
    const float x0 = e.x;
    e.x = x0 * std::cos(r) - e.y * std::sin(r);
    e.y = x0 * std::sin(r) + e.y * std::cos(r);
    return e;
}

CVector CCamera::OrbitEye(const CameraParam& record, const CVector& t)
{
    return t + CalcOrbitOffset(ToVector(record.m_afBase), record.m_fPitch, record.m_fYaw,
                               record.m_fDistance);
}

// Undoes CalcOrbitOffset for the base vector (0, -1, 0): the offset (-12.25, -12.25, 10) gives
// back distance 20, pitch 30 and yaw 45. The yaw comes out between -270 and 90, so callers have to
// wrap it.
void CCamera::AnglesFromEye(const CVector& eye, const CVector& target, float* distance,
                            float* pitch, float* yaw)
{
    const CVector v = eye - target;
    *distance = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    *pitch = std::atan2(std::sqrt(v.x * v.x + v.y * v.y), -v.z) * kRadToDeg - 90.0f;
    *yaw = -(std::atan2(v.y, v.x) * kRadToDeg + 90.0f);
}

bool CCamera::TestMode(uint32_t mask) const
{
    return m_pSaveData != nullptr && m_pSaveData->TestMode(mask) != 0;
}

bool CCamera::TestMode2(uint32_t mask) const
{
    return m_pSaveData != nullptr && m_pSaveData->TestMode2(mask) != 0;
}

bool CCamera::InBattle() const
{
    return TestMode(CSSaveData::kModeInBattle);
}

uint32_t CCamera::Now() const
{
    return m_pClock != nullptr ? m_pClock->m_dwTime : 0;
}

float CCamera::StepMs() const
{
    return m_pClock != nullptr ? m_pClock->m_fStep : 0.0f;
}

// On entry eye and target hold the stored positions, which stay in force wherever no rule below
// replaces them. The record may be the live one or either end of a blend, and following a
// character writes into it. Flags are added to the shared m_wUpdateFlags, never cleared here.
void CCamera::CalcEyeAndTarget(CameraParam* record, CVector* eye, CVector* target, uint8_t search)
{
    CameraParam& r = *record;
    // The free camera ignores followed characters, the camera mesh and the fixed-eye flag.
    if (m_pGlobal != nullptr && m_pGlobal->m_bFreeCamera != 0) {
        *target = ToVector(r.m_afTarget);
        *eye = OrbitEye(r, *target);
        return;
    }
    CVector e = *eye;
    CVector t = *target;
    const ChrWork* chr = nullptr;
    if (TestMode(CSSaveData::kModeFollowChr) && m_pSaveData != nullptr) {
        chr = m_pSaveData->GetChrWork(m_wFollowChr);
    }
    if (chr != nullptr) {
        const CVector at = chr->Position();
        if ((r.m_wFlags & kFlagLookPast) != 0) {
            StoreVector(r.m_afFollow, at);
            CVector follow = at;
            ClampToCameraMesh(&r, at, &follow, at.z, StepMs(), search);
            follow.z += r.m_fTargetHeight;
            StoreVector(r.m_afFollow, follow);
            // Runs from the look point through the character, so the eye lands behind the
            // character on that line. With the look point at the origin, the character's point at
            // (3, 4, 0) and a base w of 10, the direction is (0.6, 0.8, 0) and the eye (9, 12, 0).
            CVector away = follow - ToVector(r.m_afTarget);
            away.Normalize();
            e = follow + away * r.m_afBase[3];
            t = ToVector(r.m_afTarget);
            m_wUpdateFlags |= kUpdateFromEye;
        } else {
            CVector want = at;
            want.z += r.m_fTargetHeight;
            // Starts from the stored look point, so the clamp gets both the old point and the
            // wanted one, along with the time step.
            CVector cur = ToVector(r.m_afTarget);
            ClampToCameraMesh(&r, want, &cur, at.z, StepMs(), search);
            StoreVector(r.m_afTarget, cur);
            t = cur;
        }
    }
    if ((r.m_wFlags & kFlagLookPast) == 0) {
        // A fixed eye keeps the position passed in, and its angles must then be derived from it;
        // otherwise the eye is placed on its orbit around the look point just found.
        if ((r.m_wFlags & kFlagFixedEye) != 0) {
            m_wUpdateFlags |= kUpdateFromEye;
        } else {
            e = OrbitEye(r, t);
        }
    }
    *eye = e;
    *target = t;
}

// The order of the steps matters: the flags are cleared before CalcEyeAndTarget adds to them,
// angles are derived before the yaw step is added, and the record is stored before the shake. With
// noYaw set, a pending turn waits.
void CCamera::Update(int32_t value, uint8_t noYaw)
{
    m_nLastValue = value;
    m_wUpdateFlags = 0;
    if (m_pParam == nullptr) {
        return;
    }
    CameraParam& r = *m_pParam;
    CVector eye = ToVector(r.m_afEye);
    CVector target = ToVector(r.m_afTarget);
    float height = r.m_fTargetHeight;
    // During an event, node requests and blends are passed over. A request stays pending until the
    // event ends, while a blend's clock runs on.
    if (TestMode(kModeEvent)) {
        CalcEyeAndTarget(&r, &eye, &target, 1);
    } else {
        if (m_nRequestedNode != m_nNode) {
            SetCameraNode(m_nRequestedNode, 0xFFFF);
        }
        // A blend time of 0 means no blend is running, which also keeps the division below from
        // dividing by zero.
        if (m_dwBlendTime != 0) {
            float t = static_cast<float>(Now() - m_dwBlendStart) / static_cast<float>(m_dwBlendTime);
            CVector eye0 = ToVector(m_BlendStart.m_afEye);
            CVector target0 = ToVector(m_BlendStart.m_afTarget);
            // Both ends are worked out afresh in each update, so a blend keeps up with a character
            // who moves meanwhile.
            CalcEyeAndTarget(&m_BlendStart, &eye0, &target0, 0);
            eye = ToVector(m_BlendEnd.m_afEye);
            target = ToVector(m_BlendEnd.m_afTarget);
            CalcEyeAndTarget(&m_BlendEnd, &eye, &target, 1);
            // The last blended frame uses exactly 1 and so lands on the end position; the next
            // update works from the live record again.
            if (t >= 1.0f) {
                m_dwBlendTime = 0;
                t = 1.0f;
            } else {
                t = CYr6Calc::CosLerp(0.0f, 1.0f, t);
            }
            eye = LerpXYZ(eye0, eye, t);
            target = LerpXYZ(target0, target, t);
            height = CYr6Calc::Lerp(m_BlendStart.m_fTargetHeight, m_BlendEnd.m_fTargetHeight, t);
            const CVector follow = LerpXYZ(ToVector(m_BlendStart.m_afFollow),
                                           ToVector(m_BlendEnd.m_afFollow), t);
            StoreVector(r.m_afFollow, follow);
            // A blended eye need not lie on either end's orbit, so distance, pitch and yaw are
            // taken from where it actually is.
            m_wUpdateFlags |= kUpdateFromEye;
        } else {
            CalcEyeAndTarget(&r, &eye, &target, 1);
        }
    }
    if ((m_wUpdateFlags & kUpdateFromEye) != 0) {
        AnglesFromEye(eye, target, &r.m_fDistance, &r.m_fPitch, &r.m_fYaw);
    }
    if (noYaw == 0) {
        // The eye has already been placed, so on an orbit this yaw step shows in the next update.
        ApplyYawDelta();
    }
    // Stored before the shake displaces the local look point, so the next frame starts from the
    // unshaken one.
    StoreVector(r.m_afTarget, target);
    StoreVector(r.m_afEye, eye);
    r.m_fTargetHeight = height;
    ApplyShake(&target);
    MakeMatrices(eye, target);
}

void CCamera::ScreenSize(float* width, float* height) const
{
    // The bodies' screen boxes are kept in virtual screen units whatever
    // the window's size, so the look point is worked out in them too.
    *width = static_cast<float>(CWindow::kVirtualWidth);
    *height = static_cast<float>(CWindow::kVirtualHeight);
}

// Needs a record, which Update has checked. The eye and look point come as arguments because the
// look point may be shaken and differ from the stored one.
void CCamera::MakeMatrices(const CVector& eye, const CVector& target)
{
    const CameraParam& r = *m_pParam;
    m_vEye = eye;
    m_vLookAt = target;
    m_fDistance = r.m_fDistance;
    m_fYaw = r.m_fYaw;
    float aspect = static_cast<float>(CWindow::kVirtualWidth) / CWindow::kVirtualHeight;
    if (m_pWindow != nullptr) {
        m_pWindow->m_eye = eye;
        m_pWindow->m_lookAt = target;
        // A minimised window has no drawing area: keep the screen's shape.
        const int32_t areaHeight = m_pWindow->m_bandBottom - m_pWindow->m_bandTop;
        if (areaHeight > 0 && m_pWindow->m_width > 0) {
            aspect = static_cast<float>(m_pWindow->m_width) / static_cast<float>(areaHeight);
        }
    }
    m_mEyeTrans = MakeTranslateMatrix(eye.x, eye.y, eye.z);
    m_mView = MakeLookAtMatrix(eye, target, CVector(0.0f, 1.0f, 0.0f, 0.0f), r.m_fRoll * kDegToRad);
    float fov = GetFov();
    // A field of view near zero can't form a projection, so the default stands in for it; the
    // record is left unchanged, as with the clip distances below.
    if (fov < kMinFov) {
        fov = kDefaultFov;
    }
    const float zNear = r.m_fNear <= 0.0f ? kDefaultNear : r.m_fNear;
    const float zFar = r.m_fFar <= 0.0f ? kDefaultFar : r.m_fFar;
    CYr6Calc::MakeProjection(m_mProjection, fov, aspect, zNear, zFar);
    // Uses the default field of view whatever the camera's own, so zooming doesn't affect it.
    CYr6Calc::MakeProjection(m_mFixedProjection, kDefaultFov, aspect, zNear, zFar);

    m_vView = target - eye;
    m_vViewDir = m_vView;
    m_vViewDir.Normalize();
    // The heading is measured from +y towards +x: (1, 1) gives a quarter of pi. With x at zero the
    // result is fixed to 0 or +pi, where atan2 could give -pi for a negative zero.
    if (m_vView.x == 0.0f) {
        m_fViewAngle = m_vView.y >= 0.0f ? 0.0f : kPi;
    } else {
        m_fViewAngle = std::atan2(m_vView.x, m_vView.y);
    }
    m_mHeading = MakeRotateYMatrix(m_fViewAngle);
    m_vEyeOffset = ToVector(r.m_afEye) - target;
    // Normalised and then scaled, so its length is 0.35 however far away the eye is.
    m_vEyeOffset.Normalize();
    m_vEyeOffset = m_vEyeOffset * kEyeOffsetScale;
    m_mViewProj = m_mView.Multiply(m_mProjection);
    m_fViewLength = m_vView.Length();
}

void CCamera::AddYaw(float degrees)
{
    if (m_pParam == nullptr) {
        return;
    }
    if (m_pConfig != nullptr && m_pConfig->m_camera45Deg != 0) {
        // One 45-degree step at a time: further requests are ignored until ApplyYawDelta has
        // brought the pending turn to zero.
        if (m_fPendingYaw != 0.0f) {
            return;
        }
        const float yaw = m_pParam->m_fYaw;
        const int64_t n = SaturateToInt32(yaw);
        // Only the sign of the request counts; the goal is the next multiple of 45 in that
        // direction. From yaw 50, right of zero gives 90 (40 pending) and below zero gives 45 (-5
        // pending). From exactly 45 the goals are 90 and 0.
        const int64_t goal = degrees > 0.0f ? (n / 45 + 1) * 45 : ((n + 44) / 45 - 1) * 45;
        m_fPendingYaw = static_cast<float>(goal) - yaw;
    } else if (degrees != 0.0f) {
        m_fPendingYaw += degrees;
    }
}

void CCamera::ApplyYawDelta()
{
    if (m_pParam == nullptr) {
        return;
    }
    // The largest turn for this frame: a 16 ms step allows 3.2 degrees, so 40 pending degrees take
    // 13 updates.
    const float e = StepMs() * kYawPerMs;
    // An event drops the pending turn instead of postponing it, so the view doesn't swing round
    // afterwards.
    if (TestMode(kModeEvent) && m_fPendingYaw != 0.0f) {
        m_fPendingYaw = 0.0f;
        return;
    }
    float& yaw = m_pParam->m_fYaw;
    if (m_fPendingYaw < -e) {
        yaw -= e;
        m_fPendingYaw += e;
    } else if (m_fPendingYaw > e) {
        yaw += e;
        m_fPendingYaw -= e;
    } else {
        // Adds just the remainder, so the turn never overshoots and the pending value becomes
        // exactly 0, which AddYaw tests for.
        yaw += m_fPendingYaw;
        m_fPendingYaw = 0.0f;
    }
    yaw = CYr6Calc::WrapDeg(yaw);
}

// Switches between a fixed and an orbiting eye while keeping the view nearly where it was. Asking
// for the mode already in force changes no angle or flag, but still stops the moves and updates.
void CCamera::SetEyeMode(uint16_t mode)
{
    StopMove(kAllChannels);
    if (m_pParam != nullptr) {
        CameraParam& r = *m_pParam;
        const bool fixed = (r.m_wFlags & kFlagFixedEye) != 0;
        if (mode == kEyeFixed && !fixed) {
            // The eye is taken from the current orbit, so fixing it causes no jump.
            StoreVector(r.m_afEye, OrbitEye(r, ToVector(r.m_afTarget)));
            r.m_wFlags |= kFlagFixedEye;
        } else if (mode == kEyeOrbit && fixed) {
            // AnglesFromEye gives angles that hold only for this base vector, so it has to be
            // restored before the orbit takes over.
            SetEyeOffset(0.0f, -1.0f, 0.0f);
            float pitch = 0.0f;
            float yaw = 0.0f;
            AnglesFromEye(ToVector(r.m_afEye), ToVector(r.m_afTarget), &r.m_fDistance, &pitch,
                          &yaw);
            // Wrapped first, then cut to whole degrees: a yaw of -90.5 becomes 269.5 and then 269.
            // The eye can therefore shift slightly on the switch.
            r.m_fPitch = std::trunc(CYr6Calc::WrapDeg(pitch));
            r.m_fYaw = std::trunc(CYr6Calc::WrapDeg(yaw));
            r.m_wFlags = static_cast<uint16_t>(r.m_wFlags & ~kFlagFixedEye);
        }
    }
    // Repeats the last update's value so that the matrices match the new mode at once.
    Update(m_nLastValue, 0);
}
