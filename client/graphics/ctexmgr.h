#pragma once

#include <cstdint>

#include "graphics/cmotionregistry.h"
#include "graphics/cpalettemgr.h"
#include "graphics/cvpackregistry.h"
#include "platform/cbufpool.h"
#include "platform/cdxtexture.h"
#include "platform/ctexmgr_link.h"
#include "platform/ctexpool.h"

class CSafeFile;
struct CMatrix;
struct CVector;
struct stVertexCS;
struct stVertexUVCS;
struct stVertexUVCP;

// Writes the texture key of `path` to `out` (at least kTexKeyBytes bytes):
// the characters after the last '/' or '\\', cut at the last '.' of the path
// when that '.' lies among them. A path of more than 254 characters gives an
// empty key (logged).
constexpr int32_t kTexKeyBytes = 256;
void MakeTexKey(char* out, const char* path);

// Writes the linear form of an image in the handheld's swizzled layout
// (blocks of 16 bytes x 8 rows; rows of a multiple of 16 bytes, a height of
// a multiple of 8). Answers 1.
int Unswizzle(const uint8_t* source, uint8_t* destination, int32_t width, int32_t height,
              int32_t bits);

// The texture manager: 512 named slots of textures with reference counts,
// load levels for purging whole groups, protect levels for the owners that
// keep theirs, the shared palettes, and the buffer and texture pools of the
// device. Every subsystem names a texture by its slot (-1 for none).
class CTexMgr : public CTexMgrLink {
public:
    static constexpr int32_t kSlots = 512;
    static constexpr int32_t kNameBytes = 10;

    CTexMgr() = default;
    ~CTexMgr() override = default;
    CTexMgr(const CTexMgr&) = delete;
    CTexMgr& operator=(const CTexMgr&) = delete;

    // The manager Init published for the model and drawing code; null before.
    static CTexMgr* Instance() { return sm_instance; }

    // Links the manager and the device object, publishes the manager and
    // its two sharing registries, and clears every slot, palette and
    // registry entry. Answers 1.
    int Init(CWindow* window);

    // --- Loading by name (virtual slots 0 and 1) --------------------------------------
    // Loads the ".itp" image that follows in an open stream. A held name
    // answers its slot with one reference more and leaves `consumed` as it
    // was; otherwise `consumed` becomes 1.
    virtual int32_t LoadFromStream(const char* name, int32_t reload, CSafeFile* stream,
                                   int32_t* consumed, int32_t, int32_t);
    // Loads a texture by name: the name itself, the key's ".itp" and ".iti"
    // in the texture directory, then "./data/<name>"; a name ending in "png"
    // reads the key's ".png" in the texture directory. A held name answers
    // its slot with one reference more; `reload` reads the file again into
    // the same slot, keeping its count.
    virtual int32_t Load(const char* name, int32_t kind, int32_t reload, int32_t, int32_t,
                         uint8_t);
    // Force-releases by load level: level -1 every unprotected slot of kind
    // 0; otherwise every slot of kind 0 whose level is 0 or above level + 1.
    // Answers 0.
    virtual int PurgeByLevel(int32_t level);

    // --- Slots ---------------------------------------------------------------------
    // The slot of `key` (any case), -1 for an empty key or none.
    int32_t FindSlot(const char* key) const override;
    // Gives a live slot the first 9 characters of a key no slot holds. 0.
    int RenameSlot(int32_t slot, const char* key);
    // The slot named `name` with one reference more, or a new one made by
    // kind (no colour plane: white). -1 for an empty or too long name, a
    // full table or a texture that cannot be made.
    [[nodiscard]] int32_t CreateTexture(const char* name, int32_t width, int32_t height,
                                        const uint8_t* colour, const uint8_t* alpha,
                                        int32_t kind) override;
    // Drops one reference, or all with force; the count left (0 freed), -1
    // for a free slot.
    int Release(int32_t slot, int32_t force) override;
    // Drops one reference of the slot of the path's key; the count left, -1
    // when no slot holds it.
    int ReleaseByName(const char* path);
    CDxTexture* GetTexture(int32_t slot) override;
    // The live slot's name, null for a free one.
    const char* GetName(int32_t slot) const { return IsLive(slot) ? m_name[slot] : nullptr; }
    int32_t GetRefCount(int32_t slot) const { return IsLive(slot) ? m_refcount[slot] : 0; }
    bool IsLive(int32_t slot) const
    {
        return slot >= 0 && slot < kSlots && m_name[slot][0] != '\0';
    }

    // --- Load levels and protection ----------------------------------------------------
    int SetLoadLevelAll(int32_t n);
    int RaiseLoadLevel(int32_t slot, int32_t n);
    int ClearLoadLevel(int32_t slot, int32_t n);
    uint8_t GetLoadLevel(int32_t slot) const { return InRange(slot) ? m_loadlevel[slot] : 0; }
    // Protects a slot with `level` (on non-zero) or lifts it. 1, 0 for a
    // slot outside the table.
    int SetProtect(int32_t slot, int32_t level, int32_t on);
    // The slot's protection level; 0 for an unprotected slot or one outside
    // the table.
    uint8_t GetProtect(int32_t slot) const { return InRange(slot) ? m_protect[slot] : 0; }

    // --- Queries and binding -------------------------------------------------------------
    int32_t GetWidth(int32_t slot);
    int32_t GetHeight(int32_t slot);
    // Binds the slot's texture to stage 0 (1); a negative slot unbinds and
    // answers -1.
    int32_t SetTexture(int32_t slot);
    int32_t SetTexture1(int32_t slot);
    // 1 when the slot has a palette copy: its count and entries (R, G, B, A)
    // go to the given outputs.
    int GetPalette(int32_t slot, void* out, int32_t* count);
    int CopyPalette(int32_t slot, void* out, int32_t* count) { return GetPalette(slot, out, count); }

    // --- Pixels, index images and palettes ----------------------------------------------
    int WritePixels(int32_t slot, int32_t, int32_t, int32_t, int32_t firstRow, int32_t width,
                    int32_t endRow, int32_t sourcePitch, const uint8_t* pixels);
    int WriteMovieFrame(int32_t slot, int32_t, int32_t, int32_t, int32_t firstRow, int32_t,
                        int32_t endRow, int32_t rowBytes, const uint8_t* pixels);
    int WriteIndexedPixels(int32_t slot, int32_t, int32_t, int32_t firstColumn, int32_t firstRow,
                           int32_t endColumn, int32_t endRow, int32_t sourcePitch,
                           const uint8_t* indices, const uint16_t* palette);
    int BeginRenderTarget(int32_t slot);
    int ReadPixels256(int32_t slot, uint8_t* colour);
    int PrintStats(const char*) { return 0; }
    // The swizzled mark, -1 outside the table.
    int IsSwizzled(int32_t slot) const { return InRange(slot) ? m_tex[slot].m_mark : -1; }
    // The slot's index image as the handheld code expects it: a new block
    // in the swizzled layout for a swizzled slot (owned by the caller until
    // PutIndexImage), else the slot's own image. Null without one, and for
    // a swizzled slot whose size is not whole 16 x 8 blocks.
    uint8_t* GetIndexImage(int32_t slot);
    // Takes an image from GetIndexImage back and applies the palette again.
    // 0 for a swizzled slot whose size is not whole 16 x 8 blocks.
    int PutIndexImage(int32_t slot, uint8_t* image);
    int SetPalette(int32_t slot, const void* entries, int32_t count);
    int SetPaletteByName(const char* name, const void* entries, int32_t count);
    // Rewrites the slot's texels through `entries` (R, G, B, A) and keeps
    // up to the slot's count of them. 0 without an index image or palette.
    int ApplyPalette(int32_t slot, const void* entries, int32_t count);
    // A texture from an index image and 256 entries; -1 for an empty or
    // held name, a full table or a failed creation.
    int32_t CreateIndexedTexture(const char* name, int32_t width, int32_t height,
                                 const uint8_t* indices, const void* entries, uint8_t swizzled);
    // Halves a plane of width x height x 3 bytes in place (truncating mean
    // of each 2 x 2). 0 for a null plane.
    static int HalveImage(uint8_t* plane, int32_t width, int32_t height);

    // --- Byte scrambler ------------------------------------------------------------------
    // Scrambles in place, keyed by `name`; the sum and exclusive-or of the
    // plain bytes go to the outputs. Answers 1.
    static int ScrambleBytes(uint8_t* buffer, int32_t length, const char* name, int32_t* sum,
                             int32_t* xorValue);
    // Restores in place; 1 when both check values match.
    static int UnscrambleBytes(uint8_t* buffer, int32_t length, const char* name, int32_t sum,
                               int32_t xorValue);

    // --- 2D drawing -------------------------------------------------------------------------
    // Positions are pixels of the 480 x 272 virtual screen, colours 0xRRGGBB
    // with alpha 0..1 (255 x alpha, truncated and held to 0..255), depth 0
    // (nearest) to 1.
    //
    // A rectangle with the texture's axes exchanged: v runs from tv0 at x0
    // to tv1 at x1 and u from tu0 at y0 to tu1 at y1 (fractions of the
    // texture). 1, or 0 for a slot without a texture.
    int DrawSpriteTransposed(int32_t slot, float x0, float y0, float x1, float y1, float tv0,
                             float tu0, float tv1, float tu1, float depth, float alpha,
                             uint32_t colour, int32_t);
    // An untextured rectangle, turned by `angle` radians about its centre.
    // Answers 1.
    int DrawFillRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour, float depth,
                     float alpha, float angle, int32_t);
    // The gated draws record only while a display list of the frame is
    // open and not yet submitted; otherwise, and for a slot without a
    // texture, they answer 0. Else the texture object's answer.
    int DrawVertices(int32_t slot, const stVertexUVCS* vertices, int32_t count, int32_t,
                     int32_t type, uint8_t texelMode);
    int DrawColorVertices(const stVertexCS* vertices, int32_t count, int32_t, int32_t type);
    // Polygons in model space; the colour, the normal (second colour) and
    // the texture offset may each be null.
    int DrawPolygons(int32_t slot, const CMatrix& world, const CMatrix& view,
                     const CMatrix& projection, const stVertexUVCP* vertices, int32_t count,
                     int32_t type, const CVector* colour, const CVector* normal,
                     const CVector* uvOffset, int32_t shaderFlag);
    // Gives the texture a colour, which this platform does not use. 1, or 0
    // for a negative slot.
    int SetTexColor(int32_t slot, int32_t red, int32_t green, int32_t blue);
    // Queues kQueueDrawCommand with seven words for QueueDrawHook. Answers 1.
    int QueueDraw(uint32_t w1, uint32_t w2, uint32_t w3, uint32_t w4, uint32_t w5, uint32_t w6,
                  uint32_t w7);
    // A hook of five words with no effect. Answers 1.
    int NoOpHook(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) { return 1; }

    // --- Device object ---------------------------------------------------------------------
    int DrawSprite(int32_t slot, float x0, float y0, float x1, float y1, float tu0, float tv0,
                   float tu1, float tv1, float depth, float alpha, float angle, uint32_t colour,
                   int32_t unused, uint8_t texelMode) override;
    void ReleasePalette(int32_t index) override;
    CBufPool* BufPool() override { return &m_bufPool; }
    CTexPool* TexPool() override { return &m_texPool; }
    void OnDeviceCreate(CWindow* window, int32_t poolBudget) override;
    void OnDeviceLost() override;
    void OnDeviceReset() override;
    void ReleasePoolCopies() override;
    void Shutdown() override;
    bool GetDeviceBuffers(int32_t slot, HostBuffer* vertices, HostBuffer* indices) override;
    HostTexture GetTextureCopy(int32_t slot, HostTexture picture, int32_t width, int32_t height,
                               int32_t format) override;
    void SwitchRenderTarget(int32_t number, const void* info) override;

    CBufPool m_bufPool;
    CTexPool m_texPool;
    CPaletteMgr m_paletteMgr;
    // The model code's shared geometry and motions, published by Init.
    CVPackRegistry m_vpackRegistry;
    CMotionRegistry m_motionRegistry;
    // Non-zero: loaders halve every image. 0 after Init; nothing sets it.
    uint32_t m_halfsize = 0;
    CDxTexture m_tex[kSlots];
    char m_name[kSlots][kNameBytes] = {};
    int32_t m_refcount[kSlots] = {};
    uint8_t m_loadlevel[kSlots] = {};
    uint8_t m_protect[kSlots] = {};
    CWindow* m_window = nullptr;

    // Reads one ".itp" image (versions 999 to 1006) from the stream's
    // position into the slot. The slot or -1.
    int32_t LoadItp(const char* key, int32_t slot, int32_t kind, CSafeFile& stream);
    // The version-1005 index codec: `size` coded bytes into the swizzled
    // width x height image through the 256 palette entries. False when the
    // data is short, a code does not fit its sub-palette or a run leaves its
    // block.
    static bool DecodeIndexBlock(const uint8_t* palette, const uint8_t* coded, int32_t size,
                                 uint8_t* out, int32_t width, int32_t height);

    // Whether a gated draw may record now: a display list is open for
    // recording and not yet submitted.
    bool IsDrawOpen() const;

protected:
    static bool InRange(int32_t slot) { return slot >= 0 && slot < kSlots; }
    // The first free slot, -1 when all are live.
    int32_t FirstFreeSlot() const;
    // Stores a key of at most 9 characters as the slot's name.
    void SetName(int32_t slot, const char* key);
    // Empties the slot: texture object released, count 0, name cleared.
    void FreeSlot(int32_t slot);
    // The slot a load by name fills, its key in `key` (kTexKeyBytes) and the
    // count a reloaded slot keeps. With `*done` set the answer is final: the
    // held slot with one reference more, or -1 for an empty or too long key
    // or a full table.
    int32_t SlotForLoad(const char* name, int32_t reload, char* key, bool* done,
                        int32_t* keptCount);
    // Finishes a load: the slot's name and count (a reload keeps a count it
    // had), or the slot freed when the load failed.
    int32_t FinishLoad(int32_t slot, const char* key, int32_t result, int32_t keptCount);
    int32_t LoadIti(const char* key, int32_t slot, int32_t kind, CSafeFile& file);
    int32_t LoadPng(const char* key, int32_t slot, int32_t kind);
    int32_t LoadCcpi(const char* key, int32_t slot, int32_t kind, CSafeFile& file);
    // Halves the planes when m_halfsize is set, then creates the slot's
    // texture; on success the 8-bit forms keep their palette and index image.
    bool CreateSlotTexture(int32_t slot, int32_t width, int32_t height, uint8_t* colour,
                           uint8_t* alpha, int32_t kind);
    bool KeepIndexImage(int32_t slot, const uint8_t* palette, int32_t count,
                        const uint8_t* indices, int32_t width, int32_t height);

private:
    static CTexMgr* sm_instance;
};
