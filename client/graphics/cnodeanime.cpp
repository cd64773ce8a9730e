/*
 * Evaluates a node's key tracks into poses and local matrices. Optimize moves near-constant tracks
 * into constants, PoseAt picks a source for each channel, and CalcLocalMatrix composes the result
 * and keeps it in a ring of four. Cached matrices are found by time alone, so tracks, shared
 * pointers and constants should be in place before the first evaluation. Transitions bypass that
 * cache and blend a saved pose towards the one GetPose reads.
 */
#include "graphics/cnodeanime.h"

#include <initializer_list>

#include "graphics/cblendkeys.h"
#include "system/cquat.h"

namespace {

// Serves both as the identity quaternion and as the zero position, since each has x, y and z at 0
// and w at 1.
const CVector kNeutral(0.0f, 0.0f, 0.0f, 1.0f);
const CVector kUnit(1.0f, 1.0f, 1.0f, 1.0f);

bool NearOne(float v)
{
    return v > 0.99f && v < 1.01f;
}

bool UnitScale(const CVector& s)
{
    return NearOne(s.x) && NearOne(s.y) && NearOne(s.z);
}

CQuat AsQuat(const CVector& v)
{
    return {v.x, v.y, v.z, v.w};
}

// The rotation matrix of q with the axes scaled by s (unless the scale is
// to be ignored) and the translation p.
CMatrix Compose(const CVector& q, const CVector* s, const CVector& p)
{
    CMatrix m = QuatToMatrix(AsQuat(q));
    // A scale within 1 % of one on all three axes counts as exactly one, so (1.005, 1, 1) leaves
    // the rotation rows unscaled.
    if (s != nullptr && !UnitScale(*s)) {
        m.ScaleRows(s->x, s->y, s->z);
    }
    m.m[3][0] = p.x;
    m.m[3][1] = p.y;
    m.m[3][2] = p.z;
    return m;
}

// Folds a track of one value, or of two within 1 %, into `constant`.
bool Fold(CKeyAnime2s& track, CVector& constant)
{
    bool one = track.m_num == 1;
    // The comparison goes through the quaternion type for positions and scales too, so all four
    // components take part.
    bool two = track.m_num == 2 &&
               AsQuat(track.m_value[0]).NearlyEqualRel(AsQuat(track.m_value[1]), 0.01f);
    if (!one && !two) {
        return false;
    }
    // The first key is the one kept, and it must be copied out before Clear drops the track's
    // values.
    constant = track.m_value[0];
    track.Clear();
    return true;
}

} // namespace

void CNodeAnime::ClearCache()
{
    // A time of -1 marks an entry as empty, so callers must not ask for that time. m_cachenext can
    // stay where it is because the ring may be filled from any position.
    for (float& t : m_cachetime) {
        t = -1.0f;
    }
}

void CNodeAnime::Init()
{
    m_constflags = 0;
    m_hascolor = 0;
    m_inheritcolor = 0;
    m_hasadd = 0;
    m_inheritadd = 0;
    m_linearrot = 0;
    m_slot = -1;
    for (CKeyAnime2s* track : {&m_pos, &m_rot, &m_scale, &m_coltrack, &m_addtrack}) {
        track->ReleaseArrays();
    }
    m_sharedpos = nullptr;
    m_sharedrot = nullptr;
    m_sharedscale = nullptr;
    ClearCache();
}

void CNodeAnime::Release()
{
    for (CKeyAnime2s* track : {&m_pos, &m_rot, &m_scale, &m_coltrack, &m_addtrack}) {
        track->Clear();
    }
    m_sharedpos = nullptr;
    m_sharedrot = nullptr;
    m_sharedscale = nullptr;
    m_linearrot = 0;
    ClearCache();
}

int CNodeAnime::Optimize()
{
    if (Fold(m_pos, m_constpos)) {
        m_constflags |= kConstPos;
    }
    if (Fold(m_rot, m_constrot)) {
        m_constflags |= kConstRot;
    }
    if (Fold(m_scale, m_constscale)) {
        m_constflags |= kConstScale;
        // Only a folded scale may set this flag, because the matrix functions then leave the scale
        // out at every time.
        if (UnitScale(m_constscale)) {
            m_constflags |= kUnitScale;
        }
    }
    return 0;
}

stPose CNodeAnime::PoseAt(float time)
{
    const int quaternion = m_linearrot == 0 ? 1 : 0;
    CVector q = kNeutral;
    if (m_sharedrot != nullptr) {
        m_sharedrot->GetValue(time, q, quaternion, 1);
    } else if ((m_constflags & kConstRot) != 0) {
        q = m_constrot;
    } else if (m_rot.m_num > 0) {
        m_rot.GetValue(time, q, quaternion, 1);
    }
    CVector s = kUnit;
    if (m_sharedscale != nullptr) {
        m_sharedscale->GetValue(time, s, 0, 0);
    } else if ((m_constflags & kConstScale) != 0) {
        s = m_constscale;
    } else if (m_scale.m_num > 0) {
        m_scale.GetValue(time, s, 0, 0);
    }
    CVector p = kNeutral;
    if (m_sharedpos != nullptr) {
        m_sharedpos->GetValue(time, p, 0, 0);
    } else if ((m_constflags & kConstPos) != 0) {
        p = m_constpos;
    } else if (m_pos.m_num > 0) {
        m_pos.GetValue(time, p, 0, 0);
    }
    return {p, q, s};
}

CMatrix CNodeAnime::CalcLocalMatrix(float time)
{
    for (int k = 0; k < kCacheSize; ++k) {
        if (m_cachetime[k] == time) {
            // A hit on the entry due to be overwritten moves the mark on, so the matrix just used
            // survives the next miss. After times 1, 2, 3 and 4 the mark is at entry 0; asking for
            // 1 again moves it to entry 1, and time 5 then replaces time 2.
            if (m_cachenext == k) {
                m_cachenext = static_cast<uint8_t>((k + 1) % kCacheSize);
            }
            return m_cachemat[k];
        }
    }
    const stPose pose = PoseAt(time);
    CMatrix m =
        Compose(pose.rot, (m_constflags & kUnitScale) != 0 ? nullptr : &pose.scale, pose.pos);
    m_cachetime[m_cachenext] = time;
    m_cachemat[m_cachenext] = m;
    m_cachenext = static_cast<uint8_t>((m_cachenext + 1) % kCacheSize);
    return m;
}

int CNodeAnime::GetPose(int32_t time, stPose* pose)
{
    // Picks a channel's value as PoseAt does, but from the constants and own tracks only; the
    // shared tracks are not consulted here.
    auto value = [time](CKeyAnime2s& track, bool folded, const CVector& constant,
                        const CVector& neutral, int rotation) {
        CVector v = neutral;
        if (folded) {
            v = constant;
        } else if (track.m_num > 0) {
            track.GetValueSimple(time, v, rotation);
        }
        return v;
    };
    pose->pos = value(m_pos, (m_constflags & kConstPos) != 0, m_constpos, kNeutral, 0);
    pose->rot = value(m_rot, (m_constflags & kConstRot) != 0, m_constrot, kNeutral,
                      m_linearrot == 0 ? 1 : 0);
    pose->scale = value(m_scale, (m_constflags & kConstScale) != 0, m_constscale, kUnit, 0);
    return 0;
}

void CNodeAnime::Transition(int32_t target, int32_t length, const stPose& from, stPose* blended,
                            float step, bool spline)
{
    stPose to;
    GetPose(target, &to);
    const CVector* starts[3] = {&from.pos, &from.rot, &from.scale};
    const CVector* ends[3] = {&to.pos, &to.rot, &to.scale};
    CVector* outs[3] = {&blended->pos, &blended->rot, &blended->scale};
    // Each channel becomes a temporary track of two keys, at 0 and length - 1. With length 11 the
    // keys lie at 0 and 10, so step 5 is halfway between them.
    for (int k = 0; k < 3; ++k) {
        CBlendKeys keys;
        keys.Init();
        keys.PushKey(0, *starts[k], 0);
        keys.PushKey(length - 1, *ends[k], 0);
        // Only the middle channel is a rotation. The blend treats it as one whatever m_linearrot
        // says.
        int rotation = k == 1 ? 1 : 0;
        if (spline) {
            keys.GetValueSpline(step, *outs[k], rotation);
        } else {
            // This path works on whole steps. CalcBlendMatrix passes an integer step, while
            // BlendPose takes the spline path to keep its fraction.
            keys.GetValue(static_cast<int32_t>(step), *outs[k], rotation);
        }
    }
}

CMatrix CNodeAnime::CalcBlendMatrix(int32_t target, int32_t step, int32_t length, int32_t,
                                    const stPose* pose)
{
    stPose blended;
    Transition(target, length, *pose, &blended, static_cast<float>(step), false);
    bool ignoreScale = (m_constflags & kUnitScale) != 0;
    return Compose(blended.rot, ignoreScale ? nullptr : &blended.scale, blended.pos);
}

int CNodeAnime::BlendPose(int32_t target, float step, int32_t length, int32_t, stPose* pose)
{
    stPose blended;
    Transition(target, length, *pose, &blended, step, true);
    *pose = blended;
    return 1;
}
