/*
 * Last stage for effect shapes before the texture manager. Submit chooses the world matrix,
 * replaces texture coordinates when asked and converts the second colour, then calls whatever sink
 * Sink() returns. That is the installed one or, without it, a default that forwards to the global
 * texture manager and window. The vertex and colour helpers used by the shape builders are here
 * too.
 */
#include "game/main/cglobal.h"
#include "game/main/effect/cparticleone.h"
#include "game/main/effect/effect_render_state.h"
#include "game/main/effect/effpartwork.h"
#include "game/main/gu_state.h"

namespace {

class TexMgrSink : public EffDrawSink {
public:
    void Polygons(int32_t tex, const CMatrix& world, const stVertexUVCP* vertices, int32_t count,
                  int32_t kind, const CVector* modulate, const CVector* second) override
    {
        CGlobal* g = g_pGlobal;
        // View, projection and fog are read from the globals at each draw, so the camera must be
        // set before shapes are submitted.
        g->m_TexMgr.DrawPolygons(tex, world, g->m_Camera.m_mView, g->m_Camera.m_mProjection,
                                 vertices, count, kind, modulate, second, nullptr,
                                 g->m_Window.m_fogOn);
    }
    void Sprites(int32_t tex, const stVertexUVCS* vertices, int32_t count) override
    {
        g_pGlobal->m_TexMgr.DrawVertices(tex, vertices, count, 0, 2, 1);
    }
    void Quad2D(int32_t tex, int x0, int y0, int x1, int y1, float u0, float v0, float u1, float v1,
                float angle, uint32_t colour, uint32_t colour2) override
    {
        g_pGlobal->DrawQuad2D(tex, x0, y0, x1, y1, u0, v0, u1, v1, 0.0f, 1.0f, angle, colour,
                              colour2);
    }
    void RenderState(uint32_t flags, uint32_t previous) override
    {
        SetEffectRenderState(flags, 1, previous);
        // Comes after the effect state, so addressing ends at 0 whatever that call selected.
        g_pGlobal->m_Window.SetGuState(kGuAddressing, 0, 0);
    }
};

TexMgrSink s_texMgrSink;

} // namespace

// Null selects the default sink. An installed sink is used by reference and must outlive every
// draw.
EffDrawSink* CParticleOne::sm_pSink = nullptr;

EffDrawSink& CParticleOne::Sink()
{
    return sm_pSink != nullptr ? *sm_pSink : s_texMgrSink;
}

// Converts a vertex count to bytes. The result can be null, and callers test it before writing.
stVertexUVCP* CParticleOne::AllocVertices(int32_t count)
{
    return static_cast<stVertexUVCP*>(
        g_pGlobal->m_Window.AllocCmdData(count * static_cast<int32_t>(sizeof(stVertexUVCP))));
}

const CMatrix& CParticleOne::WorldOf(const EffShape& s)
{
    // Without a part the identity is used, so the shape's coordinates count as world coordinates.
    return s.part != nullptr ? s.part->m_mWorld : g_pGlobal->m_mIdentity;
}

void CParticleOne::Submit(const EffShape& s, stVertexUVCP* vertices, int32_t count, int32_t kind,
                          bool projectUV, const CVector* modulate)
{
    const CMatrix& world = WorldOf(s);
    if (projectUV) {
        // Must run before the sink sees the vertices, since it rewrites u and v in place.
        ProjectScreenUV(vertices, world, count);
    }
    // Lives only until Submit returns, so a sink must not keep the pointer. A second colour of 0
    // is passed as null.
    const CVector second = EffColourVector(s.colour2);
    Sink().Polygons(s.tex, world, vertices, count, kind, modulate,
                    s.colour2 != 0 ? &second : nullptr);
}

CVector EffColourVector(uint32_t argb)
{
    // The order is red, green, blue, alpha: 0x80FF0000 becomes (1, 0, 0, 0.502).
    return {static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
            static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>(argb >> 24) / 255.0f};
}

void PutEffVertex(stVertexUVCP& v, float x, float y, float z, float u, float tv, uint32_t argb)
{
    v.u = u;
    v.v = tv;
    v.r = static_cast<uint8_t>(argb >> 16);
    v.g = static_cast<uint8_t>(argb >> 8);
    v.b = static_cast<uint8_t>(argb);
    v.a = static_cast<uint8_t>(argb >> 24);
    v.x = x;
    // Callers give the height as y, but it's stored in z, with depth in y: (1, 2, 3) is stored as
    // (1, 3, 2). Code that reads stored vertices must expect this.
    v.y = z;
    v.z = y;
}
