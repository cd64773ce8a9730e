/*
 * Draws a mesh part with one texture chosen by the caller and a projector matrix, leaving out
 * entries that the camera does not face. DrawProjected loads matrices, light vectors and fade as
 * vertex constants and queues the buffer before it walks the entries. For each candidate it asks
 * BoxSeen, which tests points of the box through InViewCone. Neighbours with equal texture and
 * flags go out as one draw through QueueEntries.
 */
#include "graphics/cmeshpart.h"
#include "graphics/ctexmgr.h"
#include "graphics/mesh_render_type.h"
#include "host/device/host_device_constants.h"
#include "platform/cwindow.h"
#include "platform/polygon_draw.h"
#include "platform/shader_constants.h"

namespace {

constexpr int32_t kProjectedProgram = 7;
// Allows about 31.8 degrees to either side of the view direction.
constexpr float kViewConeCos = 0.85f;

// Whether `point` lies inside the camera's view cone: the angle between the
// view direction and the direction to the point has a cosine of 0.85 or
// more.
bool InViewCone(const CWindow& w, const CVector& direction, const CVector& point)
{
    CVector toPoint = point - w.m_eye;
    VecNormalize(toPoint);
    return VecDot(direction, toPoint) >= kViewConeCos;
}

// Whether the box of entry i, placed by `world`, is seen: its centre or the
// points half its height above and below the centre lie in the view cone.
bool BoxSeen(const CWindow& w, const CMeshPart& p, int32_t i, const CMatrix& world)
{
    CVector direction = w.m_lookAt - w.m_eye;
    VecNormalize(direction);
    const CVector& lo = p.m_box[i][0];
    const CVector& hi = p.m_box[i][1];
    // The centre has w 1 and the half height has w 0, so their sum and difference keep w 1. For a
    // box from y 0 to 8 the tested heights are 4, 8 and 0.
    const CVector centre((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f, 1.0f);
    const CVector half(0.0f, (hi.y - lo.y) * 0.5f, 0.0f, 0.0f);
    for (const CVector& q : {centre, centre + half, centre - half}) {
        if (InViewCone(w, direction, TransformPoint(q, world))) {
            return true;
        }
    }
    return false;
}

} // namespace

int CMeshPart::DrawProjected(const CMatrix& world, const CMatrix& view, const CMatrix& projection,
                             const CMatrix& projector, const CVector light[3], float fade,
                             int32_t texture)
{
    CWindow* window = CWindow::Device();
    if (window == nullptr || m_buffer < 0) {
        return 0;
    }
    CWindow& w = *window;
    w.SetGuState(3, 1, w.m_drawThreshold[0]);
    SetStageStates(w, 0, HostTop::SelectArg1, HostTa::Texture, HostTa::Diffuse,
                   HostTop::SelectArg1, HostTa::Texture, HostTa::Diffuse);
    DisableStage(w, 1);
    const CMatrix viewProjection = view.Multiply(projection);
    LoadTransposed(w, 92, projector);
    LoadTransposed(w, 0, viewProjection);
    LoadMatrixRows(w, 8, world, 3);
    LoadTransposed(w, 12, world.Multiply(viewProjection));
    LoadConstant(w, 4, 1.0f, 1.0f, 1.0f, 1.0f);
    // The scale falls as fade rises: 0.25 gives 0.75 in the first three components, while the
    // fourth stays 1.
    LoadConstant(w, 91, 1.0f - fade, 1.0f - fade, 1.0f - fade, 1.0f);
    w.SetVertexShaderConst(5, &light[0].x, 3);
    w.Cue().Push(2, CueWord(m_buffer));
    w.SelectVertexProgram(kProjectedProgram);
    CTexMgr* texMgr = CTexMgr::Instance();
    if (texMgr != nullptr && texture >= 0) {
        texMgr->SetTexture(texture);
    } else {
        w.UnbindTexture0();
    }

    // Culling needs both the entry's cull flag and a cone w above 0; an entry lacking either is
    // drawn without a box test.
    const auto culled = [&](int32_t i) {
        return m_cullFlag[i] != 0 && m_cullCone[i].w > 0.0f && !BoxSeen(w, *this, i, world);
    };
    const int32_t end = DrawnEnd();
    for (int32_t i = m_first; i < end; ++i) {
        if (m_vertexEnd[i] <= m_vertexStart[i]) {
            continue;
        }
        if (culled(i)) {
            ++w.m_statConeCulled;
            continue;
        }
        // The run stops before a culled entry, so that the outer loop reaches it, tests it again
        // and counts it.
        int32_t last = i;
        while (last + 1 < end && m_tex[last + 1] == m_tex[i] &&
               m_matFlags[last + 1] == m_matFlags[i] && !culled(last + 1)) {
            ++last;
        }
        QueueEntries(w, i, last);
        i = last;
    }
    return 1;
}
