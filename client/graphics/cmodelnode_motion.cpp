/*
 * Creates a node's animation controllers, reads its glow and prepares blends from one motion frame
 * to another. Blending takes one of two routes: nodes with at least two animation matrices get a
 * precomputed table of in-between matrices, while nodes driven by a controller only store a start
 * pose, a target time and a step count. A negative source frame means a step of the blend prepared
 * last, so a new blend can start from the middle of an old one.
 */
#include <algorithm>
#include <cstring>
#include <new>

#include "graphics/cblendkeys.h"
#include "graphics/ckeyanime2s.h"
#include "graphics/cmodelnode.h"
#include "graphics/cnodeanime.h"
#include "platform/cwindow.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

stPose LoadPose(const CVector* saved)
{
    return {saved[0], saved[1], saved[2]};
}

void StorePose(const stPose& pose, CVector* saved)
{
    saved[0] = pose.pos;
    saved[1] = pose.rot;
    saved[2] = pose.scale;
}

CVector AsVector(const CQuat& q)
{
    return {q.x, q.y, q.z, q.w};
}

CQuat RotationOf(CMatrix m)
{
    m.SetTranslation(CVector());
    CQuat q = MatrixToQuat(GetMatrixRotation(m), -1);
    q.Normalize();
    return q;
}

} // namespace

// Does nothing and returns 1 when a controller exists already; 0 means the allocation failed and
// m_anime is still null.
int CModelNode::CreateAnime()
{
    if (m_anime != nullptr) {
        return 1;
    }
    void* block = CPU::New(sizeof(CNodeAnime), "keymat");
    if (block == nullptr) {
        DebugPrint("CModelNode::CreateAnime: no room for the controller of \"%s\"\n", m_name);
        return 0;
    }
    std::memset(block, 0, sizeof(CNodeAnime));
    m_anime = new (block) CNodeAnime();
    m_anime->Init();
    return 1;
}

int CModelNode::CreateGlowKeys()
{
    if (m_glowkey != nullptr) {
        return 1;
    }
    void* block = CPU::New(sizeof(CKeyAnime2s), "glowmat");
    if (block == nullptr) {
        DebugPrint("CModelNode::CreateGlowKeys: no room for the glow track of \"%s\"\n", m_name);
        return 0;
    }
    std::memset(block, 0, sizeof(CKeyAnime2s));
    m_glowkey = new (block) CKeyAnime2s();
    return 1;
}

// A result of -1 stands for no glow. Mode 1 gives m_glow as it is, mode 2 the track's x at m_time
// held to the range 0 to 1.
float CModelNode::GetGlowValue()
{
    const CWindow* window = CWindow::Device();
    if (m_glowmode == 0 || window == nullptr || window->m_renderTargetNumber != 1) {
        return -1.0f;
    }
    if (m_glowmode == 1) {
        return m_glow;
    }
    if (m_glowmode == 2 && m_glowkey != nullptr) {
        CVector value;
        m_glowkey->GetValue(m_time, value, 0, 0);
        return std::clamp(value.x, 0.0f, 1.0f);
    }
    return -1.0f;
}

// Samples from key 0 to key count - 1, so five steps put the keys at 0 and 4. Both ends are turned
// into keys before out is written. Without blendTranslation every entry takes the end's position.
void BuildBlendMatrices(CMatrix* out, const CMatrix& start, const CMatrix& end, int32_t count,
                        int32_t blendTranslation)
{
    if (count <= 0) {
        return;
    }
    const CVector from = start.GetTranslation();
    const CVector to = end.GetTranslation();
    CBlendKeys rotation;
    rotation.Init();
    rotation.PushKey(0, AsVector(RotationOf(start)), 0);
    rotation.PushKey(count - 1, AsVector(RotationOf(end)), 0);
    CBlendKeys translation;
    translation.Init();
    translation.PushKey(0, from, 0);
    translation.PushKey(count - 1, to, 0);
    for (int32_t i = 0; i < count; ++i) {
        CVector q;
        rotation.GetValue(i, q, 1);
        out[i] = QuatToMatrix(CQuat{q.x, q.y, q.z, q.w});
        CVector position = to;
        if (blendTranslation != 0) {
            translation.GetValue(i, position, 0);
        }
        out[i].SetTranslation(position);
    }
}

int CModelNode::SaveBlendPose(int32_t from, int32_t to, int32_t steps, CModelNode* stop)
{
    if (this == stop) {
        return 0;
    }
    if (m_animat != nullptr && m_numanimat >= 2) {
        if (m_matrixhist == nullptr) {
            m_matrixhist = static_cast<CMatrix*>(
                CPU::New(kPoseTableSize * static_cast<int32_t>(sizeof(CMatrix)), "senimat"));
            for (int32_t k = 0; m_matrixhist != nullptr && k < kPoseTableSize; ++k) {
                m_matrixhist[k] = m_matrix;
            }
        }
        const bool toValid = to >= 0 && to < m_numanimat;
        if (m_matrixhist != nullptr && toValid && from < m_numanimat) {
            // A from of -1 is table entry 0 and -3 is entry 2, capped at the last one. The matrix
            // is copied because the table it comes from is about to be overwritten.
            const CMatrix start =
                from < 0 ? m_matrixhist[std::min(-1 - from, kPoseTableSize - 1)] : m_animat[from];
            const CMatrix end = m_animat[to];
            BuildBlendMatrices(m_matrixhist, start, end, std::min(steps, kPoseTableSize), 0);
        }
    } else if ((m_flags & kFlagAnimated) != 0 && m_anime != nullptr) {
        stPose pose = LoadPose(m_blendpose);
        if (from < 0) {
            // A from of -3 becomes 2.75. The blend reads the old m_blendtime and m_blendframes, so
            // they are replaced only afterwards.
            m_anime->BlendPose(m_blendtime, static_cast<float>(-from) - 0.25f, m_blendframes, 0,
                               &pose);
        } else {
            m_anime->GetPose(from, &pose);
        }
        StorePose(pose, m_blendpose);
        m_blendtime = static_cast<int16_t>(to);
        m_blendframes = static_cast<uint8_t>(steps);
    }
    for (int32_t j = 0; j < m_numchild; ++j) {
        if (m_child[j] != nullptr) {
            // Children get a null stop, so only the node first called can be exempted.
            m_child[j]->SaveBlendPose(from, to, steps, nullptr);
        }
    }
    return 1;
}
