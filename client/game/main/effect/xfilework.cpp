/*
 * Keeps one loaded model tree together with current and target values for position, scale, colour
 * and animation time. The setters only record where a value should go; UpdateAnime steps each
 * value that differs from its target and then rebuilds the world matrix. Draw reads that matrix
 * and the current colour, so a change of position, rotation or scale shows only after the next
 * UpdateAnime. Trees that may have been drawn leave through the effect manager's deferred release,
 * from both Load and Release.
 */
#include "game/main/effect/xfilework.h"

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "graphics/cmodelnode.h"
#include "graphics/it3_reader.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"

namespace {

constexpr float kDegToRad = 0.0174533f;
constexpr int32_t kDrawBytes = 102400;
constexpr char kScriptCode = 10;

// Mixes one byte of two packed colours and returns it at its original bit position, so the caller
// can OR the four results together. The fraction is cut off: from 255 to 0 at t 0.25 gives 191.25,
// stored as 191.
uint32_t BlendChannel(uint32_t start, uint32_t target, int shift, float t)
{
    const float from = static_cast<float>((start >> shift) & 0xFF);
    const float to = static_cast<float>((target >> shift) & 0xFF);
    const float value = to * t + from * (1.0f - t);
    const uint32_t channel = value >= 255.0f ? 255u : static_cast<uint32_t>(value);
    return channel << shift;
}

// Exact float comparison is enough here because a finished move or scale copies the target instead
// of computing it. The w component is not compared.
bool SameXyz(const CVector& a, float x, float y, float z)
{
    return a.x == x && a.y == y && a.z == z;
}

} // namespace

// Position, colour and animation time each get the same value as their target, so the next update
// finds nothing to step and does not divide by the zero durations set here. A caller that still
// holds a tree must hand it on first, or the last pointer to it is lost.
void XFileWork::Init()
{
    m_mWorld.SetIdentity();
    m_mSecond.SetIdentity();
    m_mRotation.SetIdentity();
    m_mScale.SetIdentity();
    const CVector& zero = g_pGlobal->m_vZero;
    const CVector& one = g_pGlobal->m_vUnit;
    m_vPos = zero;
    m_vPosStart = zero;
    m_vPosTarget = zero;
    m_vScaleStart = one;
    m_vScaleTarget = one;
    m_pModel = nullptr;
    m_fAnimeRate = 30.0f;
    m_fScaleDuration = 0.0f;
    m_fScaleElapsed = 0.0f;
    m_fMoveDuration = 0.0f;
    m_fMoveElapsed = 0.0f;
    m_fAnimeTime = 0.0f;
    m_fAnimeTarget = 0.0f;
    m_dwColor = 0xFFFFFFFF;
    m_dwColorStart = 0xFFFFFFFF;
    m_dwColorTarget = 0xFFFFFFFF;
    m_fColorElapsed = 0.0f;
    m_fColorDuration = 0.0f;
    m_bHasBones = 0;
}

// The old tree is given up before the new file is read, so a failed load does not bring it back.
// Without `reset`, the position, scale, colour and animation time carry over to the new model,
// along with any transitions still under way.
bool XFileWork::Load(const char* path, bool reset)
{
    // A frame already queued may still draw the old tree: it is freed in the
    // effect manager's deferred pass, not here.
    if (m_pModel != nullptr) {
        g_pGlobal->m_EffectMngr.AddDeferredRelease(CEffectMngr::kReleaseModel,
                                                   reinterpret_cast<uintptr_t>(m_pModel));
        m_pModel = nullptr;
    }
    if (reset) {
        Init();
    }
    DebugPrint("XFileWork::Load(\"%s\")...\n", path);
    CModelNode* model = NewModelNode("XFW_cnode");
    if (model == nullptr) {
        DebugPrint("NG!!\n");
        return false;
    }
    // Until m_pModel is assigned, the new node belongs to this function. No frame has drawn it
    // yet, so a failure can free it directly instead of through the deferred pass.
    if (LoadIt3(model, path, 0, 0, 0, 0, 0, 0, 0) < 1) {
        model->Release(1);
        DeleteModelNode(model);
        DebugPrint("NG!!\n");
        return false;
    }
    CGlobal::ScpRemoveCodeFromNodeName(model, kScriptCode);
    model->SetupHierarchy();
    model->PrepareMeshParts(1, 0, 0);
    model->BuildNodeLists(nullptr, 0, 0, 0);
    model->ClearFlags2(0x20);
    g_pGlobal->RemapMeshBlendModes(model);
    m_pModel = model;
    // UpdateAnime chooses between UpdateTree and UpdateFlat by this flag, so it has to match the
    // tree just stored.
    m_bHasBones = model->HasBones() != 0 ? 1 : 0;
    if (m_bHasBones != 0) {
        DebugPrint(" -BONE- \n");
    }
    DebugPrint("OK\n");
    return true;
}

void XFileWork::Release()
{
    // Bodies riding on a frame of this work's model get off first.
    CBattle* battle = g_pGlobal->m_pBattle;
    // The work finds its own index by comparing addresses with the two global slots, and that
    // index selects the frame source to detach. A work kept elsewhere matches neither slot and
    // detaches nothing.
    for (int i = 0; battle != nullptr && i < 2; ++i) {
        if (&g_pGlobal->m_aXFileWork[i] == this) {
            battle->DetachFrameSource(CBattle::kFrameSourceWorks + i);
        }
    }
    if (m_pModel != nullptr) {
        g_pGlobal->m_EffectMngr.AddDeferredRelease(CEffectMngr::kReleaseModel,
                                                   reinterpret_cast<uintptr_t>(m_pModel));
        m_pModel = nullptr;
    }
    // Init comes last because it clears m_pModel, which the hand-off above still needs.
    Init();
}

// A timed move starts from the present position, so a call in the middle of another move changes
// course without a jump. UpdateAnime also calls this with duration 0 to finish a move.
void XFileWork::MoveTo(float x, float y, float z, int32_t duration)
{
    if (duration == 0) {
        m_vPos = CVector(x, y, z, 0.0f);
        m_fMoveDuration = 0.0f;
    } else {
        m_vPosStart = m_vPos;
        m_fMoveDuration = static_cast<float>(duration);
    }
    m_fMoveElapsed = 0.0f;
    m_vPosTarget = CVector(x, y, z, 0.0f);
}

void XFileWork::SetRotation(float x, float y, float z)
{
    // About z first, then x, then y: the z angle is the helper's third.
    CYr6Calc::MakeRotZXY(m_mRotation, y * kDegToRad, x * kDegToRad, z * kDegToRad);
}

// The current scale exists only as the diagonal of m_mScale; there is no separate vector for it.
// That is why the start value is read back from the matrix, and why other code must not put
// rotation into it.
void XFileWork::ScaleTo(float x, float y, float z, int32_t duration)
{
    if (duration == 0) {
        m_mScale.m[0][0] = x;
        m_mScale.m[1][1] = y;
        m_mScale.m[2][2] = z;
        m_fScaleDuration = 0.0f;
    } else {
        m_vScaleStart = CVector(m_mScale.m[0][0], m_mScale.m[1][1], m_mScale.m[2][2], 0.0f);
        m_fScaleDuration = static_cast<float>(duration);
    }
    m_fScaleElapsed = 0.0f;
    m_vScaleTarget = CVector(x, y, z, 0.0f);
}

bool XFileWork::IsAnimePlaying(int32_t flag) const
{
    return flag == 1 && m_fAnimeTime != m_fAnimeTarget;
}

// Playback runs from the current time toward `time`, backward if the target is lower. SetAnimeTime
// instead moves both values, which jumps and stops.
void XFileWork::SetAnimeTarget(float time)
{
    if (m_pModel != nullptr) {
        m_fAnimeTarget = time;
    }
}

void XFileWork::SetAnimeTime(float time)
{
    if (m_pModel != nullptr) {
        m_fAnimeTime = time;
        m_fAnimeTarget = time;
    }
}

// Without a model the call is dropped, so a colour has to be set after Load. Duration 0 writes
// current and target alike, which also ends a running fade, since UpdateAnime fades only while the
// two differ.
void XFileWork::SetColor(uint32_t argb, int32_t duration)
{
    if (m_pModel == nullptr) {
        return;
    }
    if (duration == 0) {
        m_dwColor = argb;
        m_dwColorTarget = argb;
        return;
    }
    m_dwColorStart = m_dwColor;
    m_dwColorTarget = argb;
    m_fColorDuration = static_cast<float>(duration);
    m_fColorElapsed = 0.0f;
}

// With no model loaded nothing advances, not even position or scale, and their elapsed times stand
// still until a tree is present.
void XFileWork::UpdateAnime(float elapsed)
{
    if (m_pModel == nullptr) {
        return;
    }
    if (m_dwColor != m_dwColorTarget) {
        m_fColorElapsed += elapsed;
        const float t = m_fColorElapsed / m_fColorDuration;
        if (t >= 1.0f) {
            m_dwColor = m_dwColorTarget;
        } else {
            // Cleared first because the loop ORs each blended channel into it.
            m_dwColor = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                m_dwColor |= BlendChannel(m_dwColorStart, m_dwColorTarget, shift, t);
            }
        }
    }
    if (!SameXyz(m_vPosTarget, m_vPos.x, m_vPos.y, m_vPos.z)) {
        m_fMoveElapsed += elapsed;
        const float t = m_fMoveElapsed / m_fMoveDuration;
        if (t >= 1.0f) {
            // Duration 0 copies the target exactly, so the comparison above fails to find a
            // difference next time and the move is over.
            MoveTo(m_vPosTarget.x, m_vPosTarget.y, m_vPosTarget.z, 0);
        } else {
            m_vPos.x = CYr6Calc::Lerp(m_vPosStart.x, m_vPosTarget.x, t);
            m_vPos.y = CYr6Calc::Lerp(m_vPosStart.y, m_vPosTarget.y, t);
            m_vPos.z = CYr6Calc::Lerp(m_vPosStart.z, m_vPosTarget.z, t);
        }
    }
    if (!SameXyz(m_vScaleTarget, m_mScale.m[0][0], m_mScale.m[1][1], m_mScale.m[2][2])) {
        m_fScaleElapsed += elapsed;
        const float t = m_fScaleElapsed / m_fScaleDuration;
        if (t >= 1.0f) {
            ScaleTo(m_vScaleTarget.x, m_vScaleTarget.y, m_vScaleTarget.z, 0);
        } else {
            m_mScale.m[0][0] = CYr6Calc::Lerp(m_vScaleStart.x, m_vScaleTarget.x, t);
            m_mScale.m[1][1] = CYr6Calc::Lerp(m_vScaleStart.y, m_vScaleTarget.y, t);
            m_mScale.m[2][2] = CYr6Calc::Lerp(m_vScaleStart.z, m_vScaleTarget.z, t);
        }
    }
    if (m_fAnimeTime != m_fAnimeTarget) {
        // The rate is in animation units per second and elapsed in milliseconds: 16 ms at rate 30
        // is a step of 0.48. Going from 10.0 to 10.3 would overshoot to 10.48, so the time is held
        // at 10.3.
        const float step = elapsed * m_fAnimeRate / 1000.0f;
        if (m_fAnimeTime < m_fAnimeTarget) {
            m_fAnimeTime =
                m_fAnimeTime + step >= m_fAnimeTarget ? m_fAnimeTarget : m_fAnimeTime + step;
        } else {
            m_fAnimeTime =
                m_fAnimeTime - step <= m_fAnimeTarget ? m_fAnimeTarget : m_fAnimeTime - step;
        }
    }
    // The translation is set after the product, so neither rotation nor scale affects the
    // position.
    m_mWorld = m_mRotation.Multiply(m_mScale);
    m_mWorld.SetTranslation(m_vPos);
    const CCamera& camera = g_pGlobal->m_Camera;
    if (m_bHasBones != 0) {
        const CMatrix screen = camera.m_mView.Multiply(camera.m_mProjection);
        m_pModel->UpdateTree(m_mWorld, &screen, &camera.m_mView, m_fAnimeTime, nullptr, 0);
    } else {
        m_pModel->UpdateFlat(m_mWorld, &camera.m_mView, m_fAnimeTime);
    }
}

void XFileWork::Draw()
{
    if (m_pModel == nullptr) {
        return;
    }
    CGlobal& global = *g_pGlobal;
    if (global.m_Window.HasDrawSpace(kDrawBytes) == 0) {
        DebugPrint("描画キュー足りないので描画を分割した\n");
    }
    // Unpacks ARGB into red, green, blue, alpha from 0 to 1: 0x80FF0000 becomes (1, 0, 0, about
    // 0.502).
    const CVector colour(static_cast<float>((m_dwColor >> 16) & 0xFF) / 255.0f,
                         static_cast<float>((m_dwColor >> 8) & 0xFF) / 255.0f,
                         static_cast<float>(m_dwColor & 0xFF) / 255.0f,
                         static_cast<float>(m_dwColor >> 24) / 255.0f);
    m_pModel->Draw(m_mWorld, global.m_Camera.m_mView, global.m_Camera.m_mProjection, nullptr, -1,
                   &colour, nullptr, 0, -1, nullptr);
}
