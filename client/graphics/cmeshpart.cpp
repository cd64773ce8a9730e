/*
 * Turns a model node's vertex and index packs into one drawable part and keeps its textures, cull
 * flags and bone matrices up to date. Build checks the packs, frees what the part held, fills one
 * block of per-entry arrays, gathers the geometry in memory and writes it to a slot of the
 * device's buffer pool. ResolveTextures relies on the material indices that Build stored, and the
 * texture setters change only the slots the entries draw with. Release frees slot and block, and
 * Build also uses it to back out once an allocation or write has failed.
 */
#include "graphics/cmeshpart.h"

#include <cstring>
#include <memory>
#include <new>

#include "graphics/cmaterial.h"
#include "graphics/ctexmgr.h"
#include "graphics/cvertexpack.h"
#include "graphics/model_new_textures.h"
#include "platform/cwindow.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kVertexBytes = static_cast<int32_t>(sizeof(CVertex));
static_assert(kVertexBytes == 112);

// Byte offsets of the views into the entry block of n entries.
struct EntryLayout {
    int32_t cone;
    int32_t box;
    int32_t palette;
    int32_t boneIndex;
    int32_t total;
};

// The fixed part takes 25 bytes an entry: six 16-bit arrays, three 32-bit arrays and one flag
// byte. For n = 3 that is 75, so the cones start at 76, the boxes at 124 and the palette at 220;
// the total is 220 without a palette and 12,556 with one.
EntryLayout LayoutFor(int32_t n, bool palette)
{
    EntryLayout layout{};
    layout.cone = (25 * n + 3) & ~3;
    layout.box = layout.cone + 16 * n;
    layout.palette = layout.box + 32 * n;
    layout.boneIndex = layout.palette + CMeshPart::kPaletteBytes;
    layout.total = palette ? layout.boneIndex + 16 * n : layout.palette;
    return layout;
}

// The cull flag a pack keeps in its cone's w: the low byte of w as an
// integer. A w no 32-bit integer holds (infinite, not a number, too large,
// as a damaged file may give) culls nothing.
uint8_t ConeCullFlag(float w)
{
    // Written as a negated range test so that a NaN, which fails both comparisons, also ends here.
    if (!(w >= -2147483648.0f && w < 2147483648.0f)) {
        return 0;
    }
    // Goes through a 32-bit integer because converting a float outside 0 to 255 straight to a byte
    // is undefined. A w of 257.0 gives 1, and -1.0 gives 255.
    return static_cast<uint8_t>(static_cast<int32_t>(w));
}

// Whether the packs fit one part: counts and arrays that agree, every index
// inside its pack, fewer than 65,536 vertices and an index buffer the pool
// can hold. Logs the first fault.
bool PacksFit(const CVertexPack* vpack, const CIndexPack* vpackindex, int32_t n)
{
    // The sums are 64-bit so that many large packs cannot wrap them before the limits below are
    // tested.
    int64_t vertices = 0;
    int64_t indices = 0;
    for (int32_t i = 0; i < n; ++i) {
        const CVertexPack& pack = vpack[i];
        const CIndexPack& list = vpackindex[i];
        // An empty pack's index list is not looked at; Build skips it in the same way.
        if (pack.m_numVertex == 0) {
            continue;
        }
        if (pack.m_numVertex < 0 || pack.m_vertex == nullptr || list.m_num < 0 ||
            (list.m_num > 0 && list.m_index == nullptr)) {
            DebugPrint("CMeshPart::Build: pack %d has %d vertices and %d indices without "
                       "their arrays, refused\n",
                       i, pack.m_numVertex, list.m_num);
            return false;
        }
        vertices += pack.m_numVertex;
        indices += list.m_num;
        for (int32_t j = 0; j < list.m_num; ++j) {
            // The cast cannot turn a negative count into a large one, as negative counts were
            // refused above.
            if (list.m_index[j] >= static_cast<uint32_t>(pack.m_numVertex)) {
                DebugPrint("CMeshPart::Build: index %u of pack %d is past its %d vertices, "
                           "refused\n",
                           list.m_index[j], i, pack.m_numVertex);
                return false;
            }
        }
    }
    // With at most 65,535 vertices, every running start and end in Build fits its 16-bit array,
    // and the vertex bytes (at most 7,339,920) fit an int32_t.
    if (vertices >= CMeshPart::kVertexLimit) {
        DebugPrint("CMeshPart::Build: %lld vertices do not fit 16-bit indices, refused\n",
                   static_cast<long long>(vertices));
        return false;
    }
    if (indices * 2 > CBufPool::kMaxBytes) {
        DebugPrint("CMeshPart::Build: %lld indices exceed a buffer, refused\n",
                   static_cast<long long>(indices));
        return false;
    }
    return true;
}

} // namespace

// Only overwrites the members and frees nothing, so a part that holds a buffer or entries has to
// go through Release first.
int CMeshPart::Init()
{
    m_buffer = -1;
    m_count = 0;
    ClearViews();
    m_skinPalette = 0;
    m_built = 0;
    return 0;
}

bool CMeshPart::AllocEntries(int32_t n, bool palette)
{
    const EntryLayout layout = LayoutFor(n, palette);
    auto* block = static_cast<uint8_t*>(CPU::New(layout.total, "pkmaterialid"));
    if (block == nullptr) {
        return false;
    }
    std::memset(block, 0, static_cast<size_t>(layout.total));
    // The 16-bit arrays come first and fill 12 * n bytes, a multiple of 4, which keeps the 32-bit
    // arrays after them aligned. These offsets must agree with LayoutFor. m_materialid sits at the
    // block's start, so it is also the pointer that FreeEntries hands back.
    m_materialid = reinterpret_cast<int16_t*>(block);
    m_tex = reinterpret_cast<int16_t*>(block + 2 * n);
    m_tex2 = reinterpret_cast<int16_t*>(block + 4 * n);
    m_baseTex = reinterpret_cast<int16_t*>(block + 6 * n);
    m_vertexStart = reinterpret_cast<uint16_t*>(block + 8 * n);
    m_vertexEnd = reinterpret_cast<uint16_t*>(block + 10 * n);
    m_matFlags = reinterpret_cast<int32_t*>(block + 12 * n);
    m_indexStart = reinterpret_cast<int32_t*>(block + 16 * n);
    m_indexEnd = reinterpret_cast<int32_t*>(block + 20 * n);
    m_cullFlag = block + 24 * n;
    m_cullCone = reinterpret_cast<CVector*>(block + layout.cone);
    m_box = reinterpret_cast<CVector(*)[2]>(block + layout.box);
    // Without a palette these two views stay null, and Build and SetBoneMatrices test for that.
    if (palette) {
        m_palette = reinterpret_cast<CVector(*)[3]>(block + layout.palette);
        m_boneIndex = reinterpret_cast<int16_t(*)[kBoneIndexCount]>(block + layout.boneIndex);
    }
    return true;
}

void CMeshPart::FreeEntries()
{
    if (m_materialid != nullptr) {
        CPU::Del(m_materialid);
    }
    ClearViews();
}

void CMeshPart::ClearViews()
{
    m_materialid = nullptr;
    m_baseTex = nullptr;
    m_tex = nullptr;
    m_tex2 = nullptr;
    m_matFlags = nullptr;
    m_vertexStart = nullptr;
    m_vertexEnd = nullptr;
    m_indexStart = nullptr;
    m_indexEnd = nullptr;
    m_cullFlag = nullptr;
    m_cullCone = nullptr;
    m_box = nullptr;
    m_palette = nullptr;
    m_boneIndex = nullptr;
}

// A second call does nothing more, since the first leaves the slot at -1 and the views null.
int CMeshPart::Release()
{
    CWindow* window = CWindow::Device();
    if (m_buffer >= 0 && window != nullptr && window->GetTexMgr() != nullptr) {
        window->GetTexMgr()->BufPool()->Free(m_buffer);
    }
    m_buffer = -1;
    FreeEntries();
    m_count = 0;
    return 0;
}

int CMeshPart::Build(const CVertexPack* vpack, const CIndexPack* vpackindex, int32_t n,
                     const CMaterial* material, int32_t numMaterial, int32_t force, int32_t,
                     int32_t, int32_t)
{
    CWindow* window = CWindow::Device();
    if (window == nullptr || !window->HasDevice() || window->GetTexMgr() == nullptr) {
        return 0;
    }
    if ((force == 0 && m_built != 0) || n < 1 || vpack == nullptr || vpackindex == nullptr) {
        return 0;
    }
    // m_end is 16-bit and has to hold n.
    if (n > INT16_MAX) {
        DebugPrint("CMeshPart::Build: %d packs exceed the entry range, refused\n", n);
        return 0;
    }
    // Has to come before anything is freed, so that refused packs leave an earlier build usable.
    if (!PacksFit(vpack, vpackindex, n)) {
        return 0;
    }
    CBufPool* pool = window->GetTexMgr()->BufPool();

    // Cleared before the work starts: if a later step fails, the next call may build again without
    // `force`.
    m_built = 0;
    m_first = 0;
    m_end = kBuildingEnd;
    if (m_buffer >= 0) {
        pool->Free(m_buffer);
        m_buffer = -1;
    }
    FreeEntries();
    m_numVertex = 0;
    m_numIndex = 0;

    // The first pack alone decides the mode for the whole part, by the low byte of its m_skin.
    m_skinPalette = (vpack[0].m_skin & 0xFF) != 0 ? 1 : 0;
    if (!AllocEntries(n, m_skinPalette != 0)) {
        DebugPrint("CMeshPart::Build: no room for the entries of %d packs\n", n);
        Release();
        return 0;
    }

    int32_t vertices = 0;
    int32_t indices = 0;
    // Entry ranges are running totals with the end exclusive. Packs of 100, 0 and 50 vertices get
    // the ranges 0-100, 100-100 and 100-150, so an empty pack keeps its entry and entry numbers
    // match pack numbers.
    for (int32_t i = 0; i < n; ++i) {
        const CVertexPack& pack = vpack[i];
        m_vertexStart[i] = static_cast<uint16_t>(vertices);
        m_indexStart[i] = indices;
        if (m_boneIndex != nullptr) {
            for (int32_t b = 0; b < kBoneIndexCount; ++b) {
                m_boneIndex[i][b] = static_cast<int16_t>(pack.m_bone[b]);
            }
        }
        // Entries of empty packs draw nothing; their slots and material
        // stay neutral so that no pass reads stale values.
        m_materialid[i] = -1;
        m_tex[i] = -1;
        m_tex2[i] = -1;
        m_baseTex[i] = -1;
        if (pack.m_numVertex != 0) {
            vertices += pack.m_numVertex;
            indices += vpackindex[i].m_num;
            m_cullFlag[i] = 0;
            // A w of 0 means no cone: the flag stays 0 and the cone keeps the zeros from
            // AllocEntries. The flag has to be taken from w before cone mode 1 replaces the stored
            // w with -1.
            if (pack.m_cone.w != 0.0f) {
                m_cullFlag[i] = ConeCullFlag(pack.m_cone.w);
                m_cullCone[i] = pack.m_cone;
                if (pack.m_coneMode == 1) {
                    m_cullCone[i].w = -1.0f;
                }
            }
            m_box[i][0] = pack.m_min;
            m_box[i][1] = pack.m_max;
            // Cut to 16 bits before the range test, so the index tested is the same one the entry
            // stores.
            const auto materialIndex = static_cast<int16_t>(pack.m_material);
            m_materialid[i] = materialIndex;
            m_matFlags[i] = material != nullptr && materialIndex >= 0 &&
                                    materialIndex < numMaterial
                                ? material[materialIndex].FlagWord()
                                : 0;
        }
        m_vertexEnd[i] = static_cast<uint16_t>(vertices);
        m_indexEnd[i] = indices;
    }
    m_count = n;
    m_first = 0;
    // Replaces kBuildingEnd, so DrawnEnd now covers all n entries.
    m_end = static_cast<int16_t>(n);

    // The buffers' contents are built here on the game thread and handed to
    // the pool in one write: the vertices, then the pre-offset indices.
    const int32_t vertexBytes = vertices * kVertexBytes;
    const int32_t indexBytes = indices * 2;
    // The unique_ptr frees the gathered data on every return below; a failed allocation gives null
    // instead of throwing.
    std::unique_ptr<uint8_t[]> data(
        new (std::nothrow) uint8_t[static_cast<size_t>(vertexBytes) + indexBytes]);
    if (data == nullptr) {
        DebugPrint("CMeshPart::Build: no room to gather %d vertices and %d indices\n", vertices,
                   indices);
        Release();
        return 0;
    }
    uint8_t* vertexData = data.get();
    uint8_t* indexData = data.get() + vertexBytes;
    for (int32_t i = 0; i < n; ++i) {
        const CVertexPack& pack = vpack[i];
        if (pack.m_numVertex == 0) {
            continue;
        }
        const CIndexPack& list = vpackindex[i];
        for (int32_t j = 0; j < list.m_num; ++j) {
            // Rebases the index from its pack to the whole part: index 5 of a pack that starts at
            // vertex 100 becomes 105. PacksFit has made sure that the sum stays below 65,536.
            const auto index = static_cast<uint16_t>(m_vertexStart[i] + list.m_index[j]);
            std::memcpy(indexData + 2 * static_cast<size_t>(m_indexStart[i] + j), &index, 2);
        }
        std::memcpy(vertexData + static_cast<size_t>(m_vertexStart[i]) * kVertexBytes,
                    pack.m_vertex, static_cast<size_t>(pack.m_numVertex) * kVertexBytes);
    }

    // No contents are passed here, only the sizes; the data follows in the Write below.
    m_buffer = pool->Alloc(nullptr, vertexBytes, nullptr, indexBytes);
    if (m_buffer < 0) {
        DebugPrint("CMeshPart::Build: no buffer slot for %d vertices and %d indices\n", vertices,
                   indices);
        Release();
        return 0;
    }
    if (window->m_softwareProcessing != 0) {
        // The lambda copies the slot number, so it does not depend on this part or on m_buffer
        // when it runs.
        const int32_t slot = m_buffer;
        window->Cue().Call([pool, slot] { pool->m_systemOnly[slot] = 1; });
    }
    if (pool->Write(m_buffer, vertexData, vertexBytes, indexData, indexBytes) == 0) {
        DebugPrint("CMeshPart::Build: buffer slot %d could not be written\n", m_buffer);
        Release();
        return 0;
    }
    // The counts are set only after the write has succeeded; until then they stay at the 0 set
    // above.
    m_numVertex = vertices;
    m_numIndex = indices;
    m_built = 1;
    return 1;
}

// A return of 1 does not mean that textures were loaded: it also covers a missing material array
// or texture manager. Entries whose material names no texture keep the slots they had, -1 after a
// build.
int CMeshPart::ResolveTextures(const CMaterial* material, int32_t count)
{
    if (m_count <= 0 || m_materialid == nullptr) {
        return 0;
    }
    CTexMgr* texMgr = CTexMgr::Instance();
    if (material == nullptr || texMgr == nullptr) {
        return 1;
    }
    for (int32_t i = 0; i < m_count; ++i) {
        const int32_t index = m_materialid[i];
        if (index < 0 || index >= count) {
            continue;
        }
        const CMaterial& m = material[index];
        const char* name = m.m_tex1[0] != '\0' ? m.m_tex1 : m.m_tex2;
        if (name[0] != '\0') {
            const auto slot = static_cast<int16_t>(texMgr->Load(name, 0, 0, 0, 0, 0));
            // Both get the same slot. Later replacements change m_tex alone, so m_baseTex still
            // tells which texture the entry started with.
            m_tex[i] = slot;
            m_baseTex[i] = slot;
            NoteNewTexture(slot);
        }
        if (m.m_tex3[0] != '\0') {
            m_tex2[i] = static_cast<int16_t>(texMgr->Load(m.m_tex3, 0, 0, 0, 0, 0));
            NoteNewTexture(m_tex2[i]);
        }
    }
    return 1;
}

int CMeshPart::ReplaceTexture(int32_t oldSlot, int32_t newSlot)
{
    if (m_tex == nullptr) {
        return 0;
    }
    const int32_t end = DrawnEnd();
    for (int32_t i = m_first; i < end; ++i) {
        // Testing m_baseTex as well finds entries that were replaced before. With base 7 now
        // drawing 9, replacing 7 by 12 gives 12, and replacing 7 by 7 brings the original back.
        if (oldSlot == -1 || m_tex[i] == oldSlot || m_baseTex[i] == oldSlot) {
            m_tex[i] = static_cast<int16_t>(newSlot);
        }
    }
    return 0;
}

int CMeshPart::SetTexture(int32_t index, int32_t slot)
{
    if (m_tex != nullptr && index >= 0 && index < DrawnEnd()) {
        m_tex[index] = static_cast<int16_t>(slot);
    }
    return 0;
}

int CMeshPart::SetCullFlags(uint8_t value)
{
    // The null test in the condition makes this a no-op on a part without entries.
    for (int32_t i = 0; m_cullFlag != nullptr && i < m_count; ++i) {
        m_cullFlag[i] = value;
    }
    return 0;
}

int CMeshPart::SetBoneMatrices(const CMatrix* bones, int32_t count, const CMatrix& world)
{
    if (bones == nullptr || count <= 0) {
        return 0;
    }
    // After the transpose, out[r] holds column r of the product, with the product's m[3][r] in w.
    // The fourth column is dropped, which makes three vectors a bone.
    auto rows = [&](int32_t k, CVector* out) {
        const CMatrix skin = MatrixTranspose(bones[k].Multiply(world));
        for (int32_t r = 0; r < 3; ++r) {
            out[r] = CVector(skin.m[r][0], skin.m[r][1], skin.m[r][2], skin.m[r][3]);
        }
    };
    // Palette mode only stores the matrices in the entry block; nothing is uploaded here. Bones
    // past the 256th are ignored, and palette places past `count` keep their earlier matrices.
    if (m_skinPalette != 0) {
        if (m_palette == nullptr) {
            return 0;
        }
        const int32_t n = count < kPaletteSize ? count : kPaletteSize;
        for (int32_t k = 0; k < n; ++k) {
            rows(k, m_palette[k]);
        }
        return 1;
    }
    CWindow* window = CWindow::Device();
    if (window == nullptr) {
        return 0;
    }
    const int32_t n = count < kDirectBones ? count : kDirectBones;
    CVector registers[kDirectBones * 3];
    for (int32_t k = 0; k < n; ++k) {
        rows(k, &registers[3 * k]);
    }
    // Sends only the registers filled above: 24 bones take 72 registers, c11 to c82, while 2 bones
    // take c11 to c16.
    window->SetVertexShaderConst(kBoneRegister, &registers[0].x, n * 3);
    return 1;
}

// Both output arrays need room for four elements; the position is not used.
int CMeshPart::GetNearLights(const CVector&, CVector* lightPosition, float* lightRange)
{
    for (int32_t i = 0; i < 4; ++i) {
        lightPosition[i] = CVector(-30000.0f, -30000.0f, -30000.0f, 1.0f);
        lightRange[i] = 0.0f;
    }
    return 0;
}

// Works from the stored counts and never asks the pool: 100 vertices and 300 indices give 11,200 +
// 600 = 11,800. The part must not be null.
int32_t GetMeshBufferSize(const CMeshPart* part)
{
    return part->m_numVertex * kVertexBytes + part->m_numIndex * 2;
}
