#include <cmath>

#include "graphics/ckeyanime2s.h"
#include "graphics/cmodelnode.h"
#include "graphics/cnodeanime.h"

namespace {

// The position track a node's controller moves it along.
const CKeyAnime2s* PositionTrack(const CNodeAnime* anime)
{
    if (anime == nullptr) {
        return nullptr;
    }
    return anime->m_sharedpos != nullptr ? anime->m_sharedpos : &anime->m_pos;
}

// The squared distance from `point` to the nearest segment of a track of
// at least two keys, with the segment's index and the time at the point's
// projection onto it (clamped to the segment's key times; the first key's
// time for a segment of length 0.001 or less).
float NearestOnTrack(const CKeyAnime2s& track, const CVector& point, int32_t* indexOut,
                     float* timeOut)
{
    float best = 9999999.0f;
    int32_t index = 0;
    for (int32_t i = 0; i + 1 < track.m_num; ++i) {
        const float s = point.DistSqToSegment(track.m_value[i], track.m_value[i + 1]);
        if (s < best) {
            best = s;
            index = i;
        }
    }
    const CVector& a = track.m_value[index];
    const CVector d = track.m_value[index + 1].Sub(a);
    const float length = d.Length();
    const float t0 = track.m_time[index];
    const float t1 = track.m_time[index + 1];
    float time = t0;
    if (length > 0.001f) {
        const CVector p = point.Sub(a);
        const float f = (d.x * p.x + d.y * p.y + d.z * p.z) / (length * length);
        time = f <= 0.0f ? t0 : f >= 1.0f ? t1 : t0 + f * (t1 - t0);
    }
    *indexOut = index;
    *timeOut = time;
    return best;
}

} // namespace

float CModelNode::NearestKeySq(const CVector& point, int32_t* indexOut, float* timeOut)
{
    float best = 9999999.0f;
    int32_t index = 0;
    float time = 0.0f;
    const CKeyAnime2s* track = PositionTrack(m_anime);
    if (m_animat != nullptr) {
        for (int32_t i = 0; i < m_numanimat; ++i) {
            const float s = m_animat[i].GetTranslation().DistanceSq(point);
            if (s < best) {
                best = s;
                index = i;
                time = static_cast<float>(i);
            }
        }
    } else if (track != nullptr && track->m_max != 0 && track->m_num >= 2) {
        best = NearestOnTrack(*track, point, &index, &time);
    } else {
        // No animation, or a position track of fewer than two keys: the
        // node's own place.
        index = -1;
        time = -1.0f;
        best = m_world.GetTranslation().DistanceSq(point);
    }
    if (indexOut != nullptr) {
        *indexOut = index;
    }
    if (timeOut != nullptr) {
        *timeOut = time;
    }
    return best;
}

float CModelNode::NearestKey(const CVector& point, int32_t* indexOut, float* timeOut)
{
    return std::sqrt(NearestKeySq(point, indexOut, timeOut));
}

float CModelNode::NearestKeyInParent(const CVector& point, int32_t* indexOut, float* timeOut)
{
    if (m_parent == nullptr) {
        return NearestKeySq(point, indexOut, timeOut);
    }
    // Key values are relative to the parent: so is the point.
    return NearestKeySq(point.Sub(m_parent->m_world.GetTranslation()), indexOut, timeOut);
}

float CModelNode::NearestKeyInParent2(const CVector& point, int32_t* indexOut, float* timeOut)
{
    return NearestKeyInParent(point, indexOut, timeOut);
}

int CModelNode::ReplaceRenderType(int32_t from, int32_t to)
{
    if (from >= 0 && from <= 255 && m_rendertype == from) {
        m_rendertype = static_cast<uint8_t>(to);
    }
    for (int32_t i = 0; i < m_numchild; ++i) {
        if (m_child[i] != nullptr) {
            m_child[i]->ReplaceRenderType(from, to);
        }
    }
    return 0;
}

float CModelNode::GetPoseNearPoint(const CVector& point, CVector* position, CVector* rotation,
                                   CVector* scale)
{
    const CKeyAnime2s* track = PositionTrack(m_anime);
    stPose pose;
    float time = 0.0f;
    if (track != nullptr && track->m_num > 0) {
        time = track->m_time[0];
        if (track->m_num >= 2) {
            int32_t index = 0;
            NearestOnTrack(*track, point, &index, &time);
        }
        pose = m_anime->PoseAt(time);
    } else {
        CQuat q;
        DecomposeMatrix(m_matrix, pose.scale, q, pose.pos);
        pose.rot = CVector(q.x, q.y, q.z, q.w);
        pose.scale.w = 1.0f;
    }
    if (position != nullptr) {
        *position = pose.pos;
    }
    if (rotation != nullptr) {
        *rotation = pose.rot;
    }
    if (scale != nullptr) {
        *scale = pose.scale;
    }
    return time;
}
