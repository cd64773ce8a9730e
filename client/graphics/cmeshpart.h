#pragma once

#include <cstdint>

#include "system/cmatrix.h"
#include "system/cvector.h"

struct CDrawEnv;
struct CIndexPack;
struct CMaterial;
struct CVertexPack;
class CWindow;

// The drawable form of one model node's geometry: every vertex pack of the
// node in one vertex buffer of 112-byte vertices and one buffer of 16-bit
// indices (one slot of the device's buffer pool), and one entry per pack
// with its vertex and index ranges, material, texture slots, material
// flags, cull cone and box. Indices are stored already offset by their
// entry's first vertex, so each entry is one indexed draw from vertex 0.
// Skinned parts with many bones keep a palette of 256 bone matrices and
// eight palette references per entry.
//
// The per-entry arrays are views into one arena block ("pkmaterialid"), in
// the order material index, m_tex, m_tex2, m_baseTex, vertex start and end,
// flags, index start and end, cull flag, cull cone, box, then in palette
// mode the palette and the bone-index lists. The cone starts at the next
// multiple of 4 bytes after the cull flags, so every view is aligned.
class CMeshPart {
public:
    static constexpr int32_t kEntryBytes = 73;
    static constexpr int32_t kPaletteSize = 256;
    static constexpr int32_t kPaletteBytes = kPaletteSize * 48;
    static constexpr int32_t kBoneIndexCount = 8;
    // Bones uploaded straight into vertex-shader registers, from c11 on,
    // three registers a bone.
    static constexpr int32_t kDirectBones = 24;
    static constexpr int32_t kBoneRegister = 11;
    // A part holds fewer vertices than this: indices and ranges are 16-bit.
    static constexpr int32_t kVertexLimit = 65536;
    // m_end while a build runs.
    static constexpr int16_t kBuildingEnd = 4096;

    CMeshPart() { Init(); }

    // No buffer, no entries, every view null, palette mode and built mark
    // cleared. 0.
    int Init();
    // Gathers n packs into the part (an earlier build freed first). 1 when
    // built; 0 without a device, for a built part without `force`, for no
    // packs, for packs that do not fit a part (65,536 vertices or more, an
    // index at or past its pack's vertex count, a count or array that does
    // not match) and when the block or the buffers cannot be had. Refused
    // packs leave the part as it was; a failed allocation leaves it empty.
    // A pack's material index outside the `numMaterial` materials gives
    // flags 0. The last three words are the caller's and not used.
    int Build(const CVertexPack* vpack, const CIndexPack* vpackindex, int32_t n,
              const CMaterial* material, int32_t numMaterial, int32_t force, int32_t, int32_t,
              int32_t);
    // Frees the buffer slot and the entries. The built mark and palette mode
    // stay. 0.
    int Release();
    // Loads the textures of each entry's material through the texture
    // manager: the first texture name, else the second, into m_tex and
    // m_baseTex; the third into m_tex2. Entries whose material index is
    // outside the `count` materials are left alone. 0 without entries, 1.
    int ResolveTextures(const CMaterial* material, int32_t count);
    // In the drawn range, every entry whose m_tex or m_baseTex is `oldSlot`
    // (every entry for -1) draws `newSlot`. 0.
    int ReplaceTexture(int32_t oldSlot, int32_t newSlot);
    // m_tex[index] = slot when the index is below m_count and m_end. 0.
    int SetTexture(int32_t index, int32_t slot);
    // Every entry's cull flag = value. 0.
    int SetCullFlags(uint8_t value);
    // The skinning matrices bones[k] x world, transposed, first three rows:
    // into the palette (at most 256) in palette mode, else at most 24 bones
    // sent with one vertex-shader constant upload from c11. 1 when matrices
    // were set; 0 for no bones or a palette part without entries.
    int SetBoneMatrices(const CMatrix* bones, int32_t count, const CMatrix& world);
    // Queues the part's draw with `renderType`'s vertex program, stage
    // states and constants: one indexed draw per entry or per run of
    // mergeable entries, then the extra passes of render types 5, 34-40.
    // `env`, `multiplier` and `add` may be null; `blend` and `cull` are -1
    // or a blend mode and cull value that override the entries' own. Nothing
    // past the filter and alpha-test states without a buffer. 0.
    int Draw(const CMatrix& world, const CMatrix& view, const CMatrix& projection,
             int32_t renderType, CDrawEnv* env, const CVector* multiplier, const CVector* add,
             int32_t blend, int32_t cull, int32_t, int32_t);
    // Debug view: every entry with vertices in wireframe, with the window's
    // current vertex program, the projection's near plane at 1.0, blend mode
    // 0, no depth writing and no culling; the blend mode and culling are set
    // back after. 0 without a buffer (nothing changed), else 1.
    int DrawWireframe(const CMatrix& world, const CMatrix& view, const CMatrix& projection);
    // The entry draw of the projected-texture pass: vertex program 7 with the
    // projector matrix (c92-c95), the pass's three light registers (c5-c7)
    // and 1 - fade (c91), `texture` on stage 0 passed unchanged. Entries with
    // a cull cone whose box lies outside the camera's view cone are left out
    // and counted; runs of entries with equal textures and flags are one
    // draw. 0 without a buffer, else 1.
    int DrawProjected(const CMatrix& world, const CMatrix& view, const CMatrix& projection,
                      const CMatrix& projector, const CVector light[3], float fade,
                      int32_t texture);
    // Queues one indexed triangle-list draw of entries first..last and adds
    // its vertices to the window's statistic; answers the vertex count.
    int32_t QueueEntries(CWindow& window, int32_t first, int32_t last) const;
    // No point light reaches a model: four far-away positions, range 0. 0.
    int GetNearLights(const CVector& position, CVector* lightPosition, float* lightRange);

    int32_t m_buffer = -1;
    uint8_t m_skinPalette = 0;
    uint8_t m_built = 0;
    int32_t m_numIndex = 0;
    int32_t m_numVertex = 0;
    int16_t* m_materialid = nullptr;
    int16_t* m_baseTex = nullptr;
    int16_t* m_tex = nullptr;
    int16_t* m_tex2 = nullptr;
    int32_t* m_matFlags = nullptr;
    uint16_t* m_vertexStart = nullptr;
    uint16_t* m_vertexEnd = nullptr;
    int32_t* m_indexStart = nullptr;
    int32_t* m_indexEnd = nullptr;
    uint8_t* m_cullFlag = nullptr;
    CVector* m_cullCone = nullptr;
    CVector (*m_box)[2] = nullptr;
    CVector (*m_palette)[3] = nullptr;
    int16_t (*m_boneIndex)[kBoneIndexCount] = nullptr;
    int16_t m_first = 0;
    int16_t m_end = 0;
    int32_t m_count = 0;
    int32_t m_shareSlot = -1;

private:
    // The second draws of render types 5, 34, 36, 38 and 40 with a record,
    // and the blend reset after 35 and 37.
    void DrawExtraPasses(const CMatrix& world, const CMatrix& view, const CMatrix& projection,
                         int32_t renderType, CDrawEnv* env, const CVector* multiplier,
                         const CVector* add);
    // Allocates the zero-filled block for n entries and sets the views.
    bool AllocEntries(int32_t n, bool palette);
    // Frees the entry block; every view null.
    void FreeEntries();
    void ClearViews();
    // The entry range that draws and texture setters visit ends here.
    int32_t DrawnEnd() const { return m_count < m_end ? m_count : m_end; }
};

// The bytes the part's buffers hold: m_numVertex x 112 + m_numIndex x 2.
int32_t GetMeshBufferSize(const CMeshPart* part);
