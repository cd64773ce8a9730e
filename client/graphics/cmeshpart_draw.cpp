/*
 * Draws a mesh part: device state and shader constants are set up once, then the part's entries
 * are walked and neighbours joined into runs that go to the window's command queue as triangle
 * lists. Draw does the set-up and hands over to EntryLoop, whose Run picks the runs and whose
 * DrawRun sets textures, blend, cull and addressing from a run's first entry before calling
 * QueueEntries. Afterwards DrawExtraPasses may call Draw again with another render type. Device
 * state lives in the one shared CWindow, so the order of these steps matters.
 */
#include <algorithm>

#include "graphics/cmeshpart.h"
#include "graphics/ctexmgr.h"
#include "graphics/mesh_draw_constants.h"
#include "graphics/mesh_render_type.h"
#include "host/device/host_device_constants.h"
#include "platform/cdrawenv.h"
#include "platform/cwindow.h"
#include "platform/polygon_draw.h"
#include "platform/shader_constants.h"
#include "platform/shader_select.h"

namespace {

constexpr uint32_t kFillWireframe = 2;
constexpr uint32_t kFillSolid = 3;
// Differs from -1, the value Draw passes to SelectPixelProgram when it finishes, so that a new
// EntryLoop sees even -1 as a change.
constexpr int32_t kNoProgram = -2;

constexpr int32_t kCullOff = 0x1;
// The same four bits that FlagBlendMode tests. DrawRun restores the blend state by this mask, so a
// bit added in one place must be added in the other, or its mode would be set and not taken back.
constexpr int32_t kBlendBits = 0x2 | 0x4 | 0x400 | 0x800;
// Run passes over an entry with this bit when the caller's blend is negative, as it is in the
// redraws made by DrawExtraPasses.
constexpr int32_t kOnlyWithBlend = 0x1000;
constexpr int32_t kAlphaRef2 = 0x100;
constexpr int32_t kPointFilter = 0x200;
constexpr int32_t kNoAlphaTest = 0x2000;

// The blend mode of the first blend bit set, tested in the order 0x2, 0x4,
// 0x400, 0x800; -1 for none.
int32_t FlagBlendMode(int32_t flags)
{
    if ((flags & 0x2) != 0) {
        return 1;
    }
    if ((flags & 0x4) != 0) {
        return 2;
    }
    if ((flags & 0x400) != 0) {
        return 14;
    }
    if ((flags & 0x800) != 0) {
        return 15;
    }
    return -1;
}

bool OneOf(int32_t type, std::initializer_list<int32_t> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

// Whether the texture of `slot` was made with alpha; a negative or empty
// slot counts as a texture without.
bool HasAlpha(CTexMgr* texMgr, int32_t slot)
{
    if (texMgr == nullptr || !texMgr->IsLive(slot)) {
        return false;
    }
    return texMgr->m_tex[slot].m_hasAlpha != 0;
}

// Mirror wins over clamp, and wrap is what remains. Flags of 0x90, for example, give mirror in U
// (0x80) and clamp in V (0x10). Both states are written on each call, so no mode carries over from
// the run before.
void SetAddress(CWindow& w, int32_t flags)
{
    const uint32_t u = (flags & 0x80) != 0   ? HostAddress::Mirror
                       : (flags & 0x40) != 0 ? HostAddress::Clamp
                                             : HostAddress::Wrap;
    const uint32_t v = (flags & 0x20) != 0   ? HostAddress::Mirror
                       : (flags & 0x10) != 0 ? HostAddress::Clamp
                                             : HostAddress::Wrap;
    w.SetSamplerState(0, HostSamp::AddressU, u);
    w.SetSamplerState(0, HostSamp::AddressV, v);
}

// The entry loop of one draw.
class EntryLoop {
public:
    // The setup and the world matrix are kept as references, so the object must not outlive them;
    // Draw uses it as a temporary within one statement.
    EntryLoop(CMeshPart& part, CWindow& window, const stMeshSetup& setup, int32_t renderType,
              const CMatrix& world, int32_t blend, int32_t cull)
        : p(part), w(window), s(setup), t(renderType), m_world(world), m_blend(blend),
          m_cull(cull), m_tm(CTexMgr::Instance())
    {
    }

    // Considers the entries from m_first up to the smaller of m_count and m_end. After a joined
    // run the index jumps to the run's last entry: if 2, 3 and 4 can be merged and 5 differs, one
    // draw covers 2 to 4 and the loop goes on at 5.
    void Run()
    {
        const int32_t end = std::min<int32_t>(p.m_count, p.m_end);
        const int32_t last = end - 1;
        for (int32_t i = p.m_first; i < end; ++i) {
            if (p.m_vertexEnd[i] <= p.m_vertexStart[i] ||
                (m_blend < 0 && (p.m_matFlags[i] & kOnlyWithBlend) != 0)) {
                continue;
            }
            const bool merging = p.m_cullFlag[i] != 0 && !s.single;
            const bool mask = w.m_maskPass != 0;
            // In the mask pass an entry that blends by 0x2 or 0x4 is left out, unless it may start
            // a joined run.
            if (!merging && mask && (p.m_matFlags[i] & 0x6) != 0) {
                continue;
            }
            int32_t runEnd = i;
            if (merging) {
                while (true) {
                    // Counts attempts, including the last one that fails: a run of three entries
                    // adds 3.
                    ++w.m_statMerges;
                    const int32_t next = runEnd + 1;
                    // A skinned part is drawn entry by entry, because UploadPalette loads the bone
                    // matrices of a single entry.
                    if (p.m_skinPalette != 0 || next > last || !Mergeable(runEnd, next, mask)) {
                        break;
                    }
                    runEnd = next;
                }
            }
            DrawRun(i, runEnd, merging);
            i = runEnd;
        }
    }

private:
    // In the mask pass BindTextures unbinds a texture without alpha, so two such entries can be
    // joined even when their slots and flags differ. Otherwise both values must match, since
    // DrawRun reads them from the first entry alone.
    bool Mergeable(int32_t a, int32_t b, bool mask) const
    {
        if (mask && !HasAlpha(m_tm, p.m_tex[a]) && !HasAlpha(m_tm, p.m_tex[b])) {
            return true;
        }
        return p.m_tex[a] == p.m_tex[b] && p.m_matFlags[a] == p.m_matFlags[b];
    }

    void Bind0(int32_t slot)
    {
        if (slot < 0 || m_tm == nullptr) {
            w.UnbindTexture0();
            return;
        }
        m_tm->SetTexture(slot);
    }
    void Bind1(int32_t slot)
    {
        if (slot < 0 || m_tm == nullptr) {
            w.UnbindTexture1();
            return;
        }
        m_tm->SetTexture1(slot);
    }
    // The entry's textures; false when the entry is not drawn.
    bool BindTextures(int32_t i)
    {
        const int32_t tex = p.m_tex[i];
        const int32_t tex2 = p.m_tex2[i];
        const bool mask = w.m_maskPass != 0;
        const bool skip = w.m_envSkip != 0;
        // The first match wins, so the order of the cases counts: in the mask pass a texture
        // without alpha is dropped whatever the render type.
        if (mask && !HasAlpha(m_tm, tex)) {
            Bind0(-1);
        } else if (t == 12) {
            if (w.m_envTexOn == 0) {
                Bind0(-1);
            } else if (skip) {
                return false;
            } else {
                Bind0(w.m_envTex);
            }
        } else if (s.slot == 36 || s.slot == 60) {
            Bind0(-1);
            if (skip) {
                return false;
            }
            Bind0(w.m_envTex2);
        } else if (t == 35 || t == 37) {
            if (tex2 >= 0) {
                Bind0(tex2);
            }
        } else if (s.slot == 29) {
            Bind0(w.m_envLightTex);
        } else if (OneOf(s.slot, {30, 32, 43, 61})) {
            Bind0(tex);
            Bind1(t == 34 || t == 36 ? w.m_envLightTex2 : w.m_envLightTex);
            // Slot 0 counts as no texture here, just like a negative one. Stage 0 is then unbound
            // and passes the diffuse colour through instead of multiplying it with a texture.
            if (tex < 1) {
                Bind0(-1);
                SetStageOps(w, 0, HostTop::SelectArg1, HostTa::Diffuse, HostTa::Texture);
            } else {
                SetStageOps(w, 0, HostTop::Modulate, HostTa::Diffuse, HostTa::Texture);
            }
        } else if (t == 6 || t == 28 || t == 29) {
            Bind0(tex2 >= 0 ? tex2 : tex);
            if (tex2 < 1) {
                DisableStage(w, 1);
            }
        } else if (t == 59) {
            Bind0(tex);
            SetStageStates(w, 0, HostTop::SelectArg1, HostTa::Diffuse, HostTa::Texture,
                           HostTop::SelectArg2, HostTa::Diffuse, HostTa::Texture);
        } else {
            BindOther(tex, tex2, mask);
        }
        // Comes after the cases so that an override replaces whatever stage 0 was given; 0 means
        // there is none.
        if (w.m_overrideTex != 0) {
            Bind0(w.m_overrideTex);
        }
        return true;
    }

    void BindOther(int32_t tex, int32_t tex2, bool mask)
    {
        if (!KeepsOpaque(tex)) {
            Bind0(tex);
        }
        Bind1(tex2);
        if (t == 5) {
            w.SetTextureStageState(0, HostTss::AlphaOp,
                                   tex2 < 0 ? HostTop::SelectArg2 : HostTop::Modulate);
        }
        // An entry without a texture switches the colour operation of stage 0 off, so the next one
        // with a texture has to set it back to Modulate. In the mask pass a textured entry leaves
        // the operation as it was.
        if (tex < 0) {
            Bind0(-1);
            w.SetTextureStageState(0, HostTss::ColorOp, HostTop::Disable);
        } else if (!mask) {
            w.SetTextureStageState(0, HostTss::ColorOp, HostTop::Modulate);
        }
        if (tex2 < 1) {
            DisableStage(w, 1);
        }
    }

    // Render type 16 keeps an opaque texture bound in place of another
    // opaque one.
    bool KeepsOpaque(int32_t tex) const
    {
        if (t != 16 || tex < 0 || HasAlpha(m_tm, tex)) {
            return false;
        }
        // Both markers are values of m_boundTexture that are not texture pointers, so they must be
        // ruled out before the cast. Draw stores kBoundNone at its start, so nothing bound by an
        // earlier draw is kept.
        const uintptr_t bound = w.m_boundTexture[0];
        if (bound == CWindow::kBoundNone || bound == CWindow::kBoundChanged) {
            return false;
        }
        return reinterpret_cast<const CDxTexture*>(bound)->m_hasAlpha == 0;
    }

    // Gives each bone slot of the entry three vertex registers. A stored index of 9 becomes
    // palette matrix (9 - 3) / 3 = 2, and for j = 4 it goes to kBoneRegister + 12. An index of 0
    // yields -1, which lies outside the palette, so that slot gets the world matrix instead.
    void UploadPalette(int32_t i)
    {
        for (int32_t j = 0; j < CMeshPart::kBoneIndexCount; ++j) {
            const int32_t k = (p.m_boneIndex[i][j] - 3) / 3;
            const int32_t reg = CMeshPart::kBoneRegister + 3 * j;
            if (k < 0 || k >= CMeshPart::kPaletteSize) {
                LoadMatrixRows(w, reg, m_world, 3);
            } else {
                w.SetVertexShaderConst(reg, &p.m_palette[k][0].x, 3);
            }
        }
    }

    // Remembers the last program so that runs sharing it do not select it again. This holds as
    // long as nothing else selects a pixel program while the loop runs.
    void SelectPixel(int32_t program)
    {
        if (program != m_pixel) {
            w.SelectPixelProgram(program);
            m_pixel = program;
        }
    }

    void DrawRun(int32_t first, int32_t last, bool merging)
    {
        if (p.m_skinPalette != 0) {
            UploadPalette(first);
        }
        if (!BindTextures(first)) {
            return;
        }
        const int32_t tex = p.m_tex[first];
        SelectPixel(MeshPixelProgram(t, tex >= 0));
        const int32_t flags = p.m_matFlags[first];
        const bool mask = w.m_maskPass != 0;
        const bool typeCullOff = OneOf(t, {14, 43, 500});
        // The short way serves draws that need no state of their own: outside the mask pass, with
        // none of the listed types, and with flags 0 or render type 4. Type 4 thus ignores the
        // flags; 0x81, say, still gives wrap addressing.
        if (!(OneOf(t, {14, 35, 37, 43, 58, 500}) || mask || (t != 4 && flags != 0))) {
            if (merging && m_blend >= 0) {
                w.SetGuState(0, m_blend, 0);
            }
            SetAddress(w, 0);
            if (m_cull >= 0) {
                w.SetGuState(10, m_cull, 0);
            }
            Queue(first, last);
            return;
        }
        // One source decides the mode, by rank: the render type, then the mask pass, then the
        // entry's flags. The mode that SetGuState hands back is kept for restoring after the draw.
        if (t == 58) {
            m_previousBlend = w.SetGuState(0, 2, 0);
        } else if (t == 35 || t == 37) {
            m_previousBlend = w.SetGuState(0, 1, 0);
        } else if (mask) {
            m_previousBlend = w.SetGuState(0, 0, 0);
        } else if (FlagBlendMode(flags) >= 0) {
            m_previousBlend = w.SetGuState(0, FlagBlendMode(flags), 0);
            w.SetGuState(9, 0, 0);
        }
        if (merging && m_blend >= 0) {
            m_previousBlend = w.SetGuState(0, m_blend, 0);
        }
        const bool cullOff = (flags & kCullOff) != 0 || typeCullOff;
        if (cullOff) {
            w.SetGuState(10, 1, 0);
        }
        SetAddress(w, flags);
        if ((flags & kNoAlphaTest) != 0) {
            w.SetGuState(32, 1, 0);
        }
        if ((flags & kAlphaRef2) != 0) {
            w.SetGuState(3, 1, w.m_drawThreshold[1]);
        }
        if ((flags & kPointFilter) != 0) {
            w.SetGuState(7, 0, 0);
        }
        // Set after the cull choice made by flags or type, so that a value given by the caller
        // wins.
        if (m_cull >= 0) {
            w.SetGuState(10, m_cull, 0);
        }
        Queue(first, last);
        if (cullOff || OneOf(t, {35, 37})) {
            w.SetGuState(10, 0, 0);
        }
        if (mask) {
            w.SetGuState(0, m_previousBlend, 0);
        }
        if ((flags & kNoAlphaTest) != 0) {
            w.SetGuState(32, 0, 0);
        }
        if ((flags & kAlphaRef2) != 0) {
            w.SetGuState(3, 1, w.m_drawThreshold[0]);
        }
        if ((flags & kPointFilter) != 0) {
            w.SetGuState(7, 1, 0);
        }
        if ((flags & (kBlendBits | kOnlyWithBlend)) != 0) {
            w.SetGuState(0, m_previousBlend, 0);
            w.SetGuState(9, 1, 0);
        }
    }

    void Queue(int32_t first, int32_t last)
    {
        p.QueueEntries(w, first, last);
        ++w.m_statDraws;
    }

    CMeshPart& p;
    CWindow& w;
    const stMeshSetup& s;
    int32_t t;
    const CMatrix& m_world;
    int32_t m_blend;
    int32_t m_cull;
    CTexMgr* m_tm;
    int32_t m_pixel = kNoProgram;
    int32_t m_previousBlend = 0;
};

} // namespace

// Sends entries first to last as one draw, taking the start from the first and the exclusive end
// from the last, so their vertices and indices must lie back to back. Vertices 100-140 and 140-200
// with indices 300-420 and 420-660 become 100 vertices from 100 and 360 / 3 = 120 triangles from
// index 300. Returns the vertex count.
int32_t CMeshPart::QueueEntries(CWindow& window, int32_t first, int32_t last) const
{
    const int32_t start = m_vertexStart[first];
    const int32_t count = m_vertexEnd[last] - start;
    const int32_t indexStart = m_indexStart[first];
    const int32_t triangles = (m_indexEnd[last] - indexStart) / 3;
    window.Cue().Push(1, HostPrim::TriangleList, CueWord(start), CueWord(count),
                      CueWord(indexStart), CueWord(triangles), 0, 0);
    window.m_statVertices += count;
    return count;
}

// Returns 0 on each path, so the result does not tell whether anything was drawn. A negative blend
// or cull means that the caller imposes none.
int CMeshPart::Draw(const CMatrix& world, const CMatrix& view, const CMatrix& projection,
                    int32_t renderType, CDrawEnv* env, const CVector* multiplier,
                    const CVector* add, int32_t blend, int32_t cull, int32_t, int32_t)
{
    CWindow* window = CWindow::Device();
    if (window == nullptr) {
        return 0;
    }
    CWindow& w = *window;
    const int32_t t = renderType;
    w.m_boundTexture[0] = CWindow::kBoundNone;
    w.m_boundTexture[1] = CWindow::kBoundNone;
    const CMatrix viewProjection = view.Multiply(NearPlaneOne(projection));

    w.SetGuState(7, 1, 0);
    w.SetGuState(3, 1, w.m_drawThreshold[0]);
    if (m_buffer < 0) {
        return 0;
    }
    SetStageOps(w, 0, HostTop::Modulate, HostTa::Diffuse, HostTa::Texture);
    DisableStage(w, 1);

    float c0[4];
    // When MeshPixelAdd returns true the add colour travels in pixel constant 0. Clearing the
    // pointer keeps LoadMeshConstants from receiving it as well.
    if (MeshPixelAdd(t, add, c0)) {
        add = nullptr;
    }
    w.SetPixelShaderConst(0, c0, 1);

    // The slot of this setup picks the vertex program and also steers BindTextures, so the program
    // and its textures follow from one choice.
    const stMeshSetup setup = ChooseMeshSetup(w, t, env != nullptr);
    ApplyMeshSetupStates(w, setup);
    stMeshConstArgs args;
    args.part = this;
    args.renderType = t;
    args.world = world;
    args.view = view;
    args.viewProjection = viewProjection;
    args.env = env;
    args.multiplier = multiplier;
    args.add = add;
    LoadMeshConstants(w, setup, args);

    // Has to be queued ahead of the entries: their commands carry just offsets and counts, which
    // refer to this buffer.
    w.Cue().Push(2, CueWord(m_buffer));
    w.SelectVertexProgram(setup.slot);
    if (w.m_wireframe != 0) {
        w.SetRenderState(HostRs::FillMode, kFillWireframe);
    }
    EntryLoop(*this, w, setup, t, world, blend, cull).Run();
    if (w.m_wireframe != 0) {
        w.SetRenderState(HostRs::FillMode, kFillSolid);
    }

    // Comes after the entry loop, because the nested Draw replaces the programs, constants and
    // texture tracking that the loop relies on.
    if (w.m_maskPass == 0 && env != nullptr) {
        DrawExtraPasses(world, view, projection, t, env, multiplier, add);
    }
    if (t == 13 || t == 14) {
        w.SetRenderState(HostRs::FillMode, kFillSolid);
    }
    if (OneOf(t, {18, 19, 20, 21, 23, 24, 61})) {
        SetStageOps(w, 1, HostTop::Modulate, HostTa::Diffuse, HostTa::Texture);
        DisableStage(w, 1);
        w.UnbindTexture1();
    }
    if (w.m_maskPass != 0) {
        w.SetGuState(0, 0, 0);
    }
    if (w.m_fogOn != 0) {
        w.SetGuState(15, 0, 0);
    }
    w.SelectPixelProgram(-1);
    return 0;
}

// Needs a window, which Draw has checked before the call. The nested calls use types 4, 6, 35 and
// 37, and none of these leads to a further Draw, so the recursion ends after one level.
void CMeshPart::DrawExtraPasses(const CMatrix& world, const CMatrix& view,
                                const CMatrix& projection, int32_t t, CDrawEnv* env,
                                const CVector* multiplier, const CVector* add)
{
    CWindow& w = *CWindow::Device();
    const CVector one(1.0f, 1.0f, 1.0f, 1.0f);
    const CVector m = multiplier != nullptr ? *multiplier : one;
    if (t == 38 || t == 40) {
        w.SetGuState(0, 1, 0);
        // Type 4 takes DrawRun's short way and blend is -1, so the entry loop leaves the blend
        // mode 1 set just before in force for the whole redraw.
        Draw(world, view, projection, 4, env, multiplier, add, -1, -1, 0, 0);
        w.SetGuState(0, 0, 0);
    } else if (t == 5) {
        w.SetTextureStageState(0, HostTss::AlphaOp, HostTop::SelectArg1);
        w.SetTextureStageState(0, HostTss::ColorOp, HostTop::Modulate);
        Draw(world, view, projection, 6, env, multiplier, add, -1, -1, 0, 0);
        w.SetTextureStageState(0, HostTss::AlphaOp, HostTop::Modulate);
        w.SetTextureStageState(0, HostTss::ColorOp, HostTop::Modulate);
    } else if (t == 35 || t == 37) {
        // Takes back blend mode 1, which DrawRun sets for these two types.
        w.SetGuState(0, 0, 0);
    } else if ((t == 34 || t == 36) && w.m_extraPass != 0 && w.m_reflectPass == 0) {
        CVector pass = w.m_passColor;
        if (t == 36) {
            // Maps 0 to 1 onto 0.7 to 1; 0.8, for example, becomes 0.94.
            pass.w = pass.w * 0.3f + 0.7f;
        }
        // The multiplier contributes just its w, while the colour comes from the pass. With m.w at
        // 0.5 and pass.w at 0.94 the redraw gets a w of 0.47.
        const CVector colour = CVector(1.0f, 1.0f, 1.0f, m.w).MulComp(pass);
        Draw(world, view, projection, t == 34 ? 35 : 37, env, &colour, add, -1, -1, 0, 0);
    }
}
