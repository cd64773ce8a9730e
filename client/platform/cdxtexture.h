#pragma once

#include <cstdint>
#include <type_traits>

#include "host/device/host_device.h"
#include "platform/cqueueref.h"

class CWindow;
struct CMatrix;
struct CVector;
struct stVertexCS;
struct stVertexUVCS;
struct stVertexUVCP;

// The device side of one texture of the texture manager. A picture lives in
// system memory, where the game thread may rewrite it at any time; the
// render thread draws from a video-memory copy that the texture pool makes
// at the first bind and drops whenever the picture changes. Render-target
// textures live in video memory only.
//
// Every member runs on the game thread. Device work goes to the render
// thread through the queue's Call, so a picture is never written while the
// render thread copies it.
class CDxTexture : public CQueueRef {
public:
    // Format codes of pictures (system memory and the video-memory copy).
    static constexpr uint8_t kFormatNone = 0; // render targets
    static constexpr uint8_t kFormat565 = 1;
    static constexpr uint8_t kFormat4444 = 2;
    static constexpr uint8_t kFormatX888 = 3;
    static constexpr uint8_t kFormat8888 = 4;
    // Render-target kinds.
    static constexpr uint8_t kPicture = 0;
    static constexpr uint8_t kTargetFallback = 1; // the first of four formats the device takes
    static constexpr uint8_t kTargetArgb = 2;
    // The largest side a texture may have.
    static constexpr int32_t kMaxSide = 8192;

    void Clear();

    // --- The object as a slot of the texture manager keeps it ------------------------
    // The largest side of a slot's image.
    static constexpr int32_t kMaxImageSide = 2048;
    // A 32-bit picture from a colour plane (blue, green, red) and an optional
    // alpha plane (alpha three times): with alpha when it is given. Sides
    // above 2048 change nothing; sides of 0 or less keep the fields set.
    // Non-zero when created.
    int CreateFromPlanes(int32_t width, int32_t height, const uint8_t* colour,
                         const uint8_t* alpha, int32_t kind);
    // The same steps, the device texture made by kind as Create makes it.
    int CreateByKind(int32_t width, int32_t height, const uint8_t* colour, const uint8_t* alpha,
                     int32_t kind);
    // Frees the CPU copies, the palette copy and the index image, then the
    // device texture and the palette reference.
    int Release();
    // Device-managed kinds (not 0) drop their device texture before a reset
    // and make it again, empty, after it. 1 for kind 0.
    int OnDeviceLost();
    int OnDeviceReset();
    // Makes the texture the render target at its image size.
    int BeginRenderTarget() { return SetAsRenderTarget(m_imageWidth, m_imageHeight); }
    // Creates the texture by type: 0 a 16-bit picture from a 24-bit image
    // (R5G6B5, or A4R4G4B4 with an alpha plane; no image: white), 2 an
    // A8R8G8B8 render target, 3 and 4 an R5G6B5 picture from 16-bit rows,
    // 5 an R5G6B5 render target, any other a render target of the first
    // format the device takes of A8R8G8B8, A1R5G5B5, X1R5G5B5 and R5G6B5.
    // 1 when created, when the object already holds a texture (nothing
    // done) and when there is no device; 0 when the device refuses.
    [[nodiscard]] int Create(int32_t width, int32_t height, const uint8_t* pixels,
                             const uint8_t* alpha, int32_t type);
    // A 32-bit picture: A8R8G8B8 with the alpha plane, X8R8G8B8 without.
    [[nodiscard]] int Create32(int32_t width, int32_t height, const uint8_t* pixels,
                               const uint8_t* alpha);
    // Empties the object at once; the device objects and the video-memory
    // slot go once no recorded row names the texture. Answers 0.
    int ReleaseTexture();

    // Binds the texture to stage 0 or 1 through the render queue; nothing is
    // recorded while the stage already holds it.
    int Bind();
    int Bind1();

    // Uploads into a picture; each drops the video-memory copy so the next
    // bind copies the new contents, and each is clipped to the texture.
    // 0 without a picture of 16-bit texels, else 1.
    //
    // 8-bit indices through a table of 256 16-bit colours: source rows
    // firstRow..endRow-1 go to texture rows from 0, columns
    // firstColumn..endColumn-1 take the bytes of their source row from its
    // start.
    int UploadIndexed(int32_t, int32_t, int32_t firstColumn, int32_t firstRow, int32_t endColumn,
                      int32_t endRow, int32_t sourcePitch, const uint8_t* source,
                      const uint16_t* palette);
    // 32-bit pixels (blue, green, red, unused) as R5G6B5: rows
    // firstRow..endRow-1 go to texture rows from 0, rowBytes / 8 pixel pairs
    // a row.
    int UploadPacked565(int32_t, int32_t, int32_t, int32_t firstRow, int32_t, int32_t endRow,
                        int32_t rowBytes, const uint8_t* source);
    // Raw 16-bit rows: texture rows firstRow..height-1 from consecutive
    // source rows `sourcePitch` bytes apart, `width` texels each.
    int UploadRows16(int32_t, int32_t, int32_t, int32_t firstRow, int32_t width, int32_t height,
                     int32_t sourcePitch, const uint8_t* source);
    // Runs write(pixels, pitch) on the locked picture (rows of m_width
    // texels) and drops its video-memory copy. 0 without a picture.
    template <class F> int WritePicture(F&& write)
    {
        using Writer = std::remove_reference_t<F>;
        return WritePictureWith(
            [](void* context, uint8_t* pixels, int32_t pitch) {
                (*static_cast<Writer*>(context))(pixels, pitch);
            },
            const_cast<void*>(static_cast<const void*>(&write)));
    }

    // Reads a render target back into 256 x 256 pixels of three bytes
    // (blue, green, red), taken from its top-left corner at its real size
    // and row pitch; pixels the target does not have stay untouched.
    // 0 when the device refuses.
    int ReadBack(uint8_t* destination);
    // Makes the render target the device's target at once (only while no
    // display list is submitted), with a viewport of width x height clipped
    // to the window. 0 when the device refuses.
    int SetAsRenderTarget(int32_t width, int32_t height);
    int SetColor(uint8_t, uint8_t, uint8_t) { return 1; }

    // --- 2D arrays and polygons (recorded into the open display list) ---------------
    // Pre-transformed vertices of the 480 x 272 virtual screen, drawn with
    // this texture; kind 0 triangles, 1 strip, 2 sprites (corner pairs),
    // 3 fan, 4 lines, 5 line strip; `count` counts primitives. `normalise`
    // takes u and v in texels. 0 for a count below 1.
    int DrawArray(const stVertexUVCS* vertices, int32_t count, int32_t, int32_t kind,
                  uint8_t normalise);
    // The same for untextured vertices.
    static int DrawArrayTemp(const stVertexCS* vertices, int32_t count, int32_t, int32_t kind);
    // Polygons in model space through the vertex programs, with this
    // texture; `count` counts vertices.
    int DrawPolygons(const CMatrix& world, const CMatrix& view, const CMatrix& projection,
                     const stVertexUVCP* vertices, int32_t count, int32_t kind,
                     const CVector* colour, const CVector* color2, const CVector* uvOffset,
                     int32_t fog);

    // Bytes of one texel of the picture: 2, 4, or 0 for none.
    int32_t TexelBytes() const;

    HostTexture m_texture;
    HostSurface m_surface; // a render target's drawing surface
    int32_t m_vmSlot = -1; // slot in the video-memory texture pool
    int16_t m_width = 0;
    int16_t m_height = 0;
    int16_t m_palette = -1;
    uint8_t m_rtKind = kPicture;
    uint8_t m_format = kFormatNone;
    // The swizzled mark: the index image came from a file in the handheld's
    // swizzled layout (creation by kind also sets it, except for kinds 1, 4,
    // 5 and 6).
    uint8_t m_mark = 0;
    uint8_t* m_al = nullptr;     // CPU copy of the alpha plane ("m_al"), kind 0 only
    uint8_t* m_rgb = nullptr;    // CPU copy of the colour plane ("m_rgb"), kind 0 only
    uint8_t* m_pal = nullptr;    // palette entries R, G, B, A ("t<name>_pal")
    uint8_t* m_idx8 = nullptr;   // index image, linear ("t<name>_idx8")
    uint8_t m_hasAlpha = 0;      // kind 0 created with an alpha plane
    int32_t m_imageWidth = 0;    // the size given at creation
    int32_t m_imageHeight = 0;
    uint32_t m_kind = 0;         // 0 ordinary; others device-managed
    uint32_t m_palCount = 0;     // entries in m_pal

private:
    using PictureWriter = void (*)(void* context, uint8_t* pixels, int32_t pitch);
    int WritePictureWith(PictureWriter writer, void* context);
    int BindStage(uint32_t stage);
    // Fields of a new texture, before the device makes it.
    void Begin(int32_t width, int32_t height);
    // What both creators check first. The device object to make the texture
    // on, or null with the creator's answer in `answer`: 1 without a usable
    // device (the game goes on without the picture), 0 for a size the device
    // cannot make.
    CWindow* BeginCreate(const char* creator, int32_t width, int32_t height, int* answer);
    // Steps shared by CreateFromPlanes and CreateByKind before the device
    // call; false when the device is not to be asked.
    bool PrepareObject(int32_t width, int32_t height, const uint8_t* colour,
                       const uint8_t* alpha, int32_t kind);
    void FreeCopies();
};
