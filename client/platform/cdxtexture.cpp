/*
 * Builds, fills, binds and frees one texture, which is either a picture written from memory or a
 * render target. Device work runs through the queue's Call on the render thread while the caller
 * waits, which is why the lambdas may capture locals by reference. Binding is only recorded for a
 * later replay, so ReleaseTexture leaves the device handles to the queue until no row can name
 * them. m_format separates the two sorts: a picture has a format and may own a video-memory slot,
 * while a render target keeps kFormatNone and has a surface.
 */
#include "platform/cdxtexture.h"

#include <algorithm>
#include <cstring>

#include "system/debug_print.h"
#include "platform/ctexmgr_link.h"
#include "platform/ctexpool.h"
#include "platform/cwindow.h"

namespace {

// The window must not be null. The answer is null when there is no texture manager, and callers
// then work without video-memory slots.
CTexPool* TexPoolOf(CWindow* window)
{
    CTexMgrLink* texMgr = window->GetTexMgr();
    return texMgr != nullptr ? texMgr->TexPool() : nullptr;
}

bool UsableWindow(CWindow* window)
{
    return window != nullptr && window->HasDevice() && window->GetDevice() != nullptr;
}

// Drops the low bits without rounding. Red 255, green 128, blue 8 become 31, 32 and 1, which pack
// to 0xFC01.
uint16_t Pack565(uint8_t red, uint8_t green, uint8_t blue)
{
    return static_cast<uint16_t>((red >> 3) << 11 | (green >> 2) << 5 | blue >> 3);
}

// Keeps the high four bits of each channel: alpha 255, red 128, green 64, blue 16 pack to 0xF841.
uint16_t Pack4444(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue)
{
    return static_cast<uint16_t>((alpha >> 4) << 12 | (red >> 4) << 8 | (green >> 4) << 4 |
                                 blue >> 4);
}

// Copies bytes instead of writing through a cast pointer, so the target needs no particular
// alignment.
void Store16(uint8_t* to, uint16_t value)
{
    std::memcpy(to, &value, sizeof(value));
}

void Store32(uint8_t* to, uint32_t value)
{
    std::memcpy(to, &value, sizeof(value));
}

// Writes a new 16- or 32-bit picture from a 24-bit image (blue, green, red)
// and an optional alpha plane of the same layout (its first byte of three).
void WritePicturePixels(uint8_t* texels, int pitch, int32_t width, int32_t height, uint8_t format,
                        const uint8_t* pixels, const uint8_t* alpha)
{
    for (int32_t y = 0; y < height; ++y) {
        // Rows in the texture are pitch bytes apart, which may be more than the texels of a row
        // take up.
        uint8_t* row = texels + static_cast<size_t>(y) * pitch;
        for (int32_t x = 0; x < width; ++x) {
            // The source has no padding between rows. In an image 4 wide, the pixel at x 1, y 2
            // starts at byte (2 * 4 + 1) * 3 = 27, and the alpha plane uses the same offset.
            size_t at = (static_cast<size_t>(y) * width + x) * 3;
            // Without an image the picture becomes white, and without an alpha plane it becomes
            // opaque.
            uint8_t blue = pixels != nullptr ? pixels[at] : 0xFF;
            uint8_t green = pixels != nullptr ? pixels[at + 1] : 0xFF;
            uint8_t red = pixels != nullptr ? pixels[at + 2] : 0xFF;
            uint8_t a = alpha != nullptr ? alpha[at] : 0xFF;
            switch (format) {
            case CDxTexture::kFormat565:
                Store16(row + x * 2, Pack565(red, green, blue));
                break;
            case CDxTexture::kFormat4444:
                Store16(row + x * 2, Pack4444(a, red, green, blue));
                break;
            case CDxTexture::kFormatX888:
                // The unused top byte is written as zero.
                Store32(row + x * 4, static_cast<uint32_t>(red) << 16 |
                                         static_cast<uint32_t>(green) << 8 | blue);
                break;
            default:
                Store32(row + x * 4, static_cast<uint32_t>(a) << 24 |
                                         static_cast<uint32_t>(red) << 16 |
                                         static_cast<uint32_t>(green) << 8 | blue);
                break;
            }
        }
    }
}

// Has to agree with the switch in WritePicturePixels: both treat a code they do not list as 32-bit
// with alpha, so the texels written match the texture created.
HostFormat HostFormatOfCode(uint8_t format)
{
    switch (format) {
    case CDxTexture::kFormat565:
        return HostFormat::R5G6B5;
    case CDxTexture::kFormat4444:
        return HostFormat::A4R4G4B4;
    case CDxTexture::kFormatX888:
        return HostFormat::X8R8G8B8;
    default:
        return HostFormat::A8R8G8B8;
    }
}

// Frees what a released texture held (words: texture, surface, video-memory
// slot or -1), on the render thread.
void ReleaseDeviceObjects(CWindow* window, const uint64_t* words)
{
    if (window == nullptr) {
        return;
    }
    // Handles and slot are taken out of the words first. The texture object that owned them is not
    // consulted, as it may already hold another picture.
    HostDevice* device = window->GetDevice();
    CTexPool* pool = TexPoolOf(window);
    const HostSurface surface{static_cast<uint32_t>(words[1])};
    const HostTexture texture{static_cast<uint32_t>(words[0])};
    const int32_t slot = CueInt(words[2]);
    window->Cue().Call([&] {
        // The slot goes back to the pool even when the device is gone. Render targets pass -1 and
        // skip this.
        if (slot >= 0 && pool != nullptr) {
            pool->Free(slot);
        }
        if (device == nullptr) {
            return;
        }
        // The surface was obtained from the texture, so it is let go before it.
        if (surface) {
            device->Release(surface);
        }
        if (texture) {
            device->Release(texture);
        }
    });
}

} // namespace

// Only forgets the handles; nothing is released on the device. An object that owns a texture has
// to go through ReleaseTexture instead.
void CDxTexture::Clear()
{
    m_texture = {};
    m_surface = {};
    m_mark = 0;
}

// The upload methods use this as their format check. A render target has kFormatNone, gets 0 and
// is therefore refused by them.
int32_t CDxTexture::TexelBytes() const
{
    switch (m_format) {
    case kFormat565:
    case kFormat4444:
        return 2;
    case kFormatX888:
    case kFormat8888:
        return 4;
    default:
        return 0;
    }
}

// Sets the fields to those of a picture without format, slot or palette. The narrowing to 16 bits
// relies on BeginCreate having checked the size against kMaxSide.
void CDxTexture::Begin(int32_t width, int32_t height)
{
    m_vmSlot = -1;
    m_format = kFormatNone;
    m_width = static_cast<int16_t>(width);
    m_height = static_cast<int16_t>(height);
    m_rtKind = kPicture;
    m_palette = -1;
}

// Common start of both create methods. A null result means the caller must stop and return the
// value left in answer: 1 when there is no usable window or device, 0 when the size is refused. In
// both cases Begin has not run, so size and format keep their earlier values.
CWindow* CDxTexture::BeginCreate(const char* creator, int32_t width, int32_t height,
                                 int* answer)
{
    m_mark = 0;
    CWindow* window = CWindow::Device();
    if (!UsableWindow(window)) {
        *answer = 1;
        return nullptr;
    }
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        DebugPrint("CDxTexture::%s: size %d x %d refused\n", creator, width, height);
        *answer = 0;
        return nullptr;
    }
    Begin(width, height);
    return window;
}

int CDxTexture::Create(int32_t width, int32_t height, const uint8_t* pixels, const uint8_t* alpha,
                       int32_t type)
{
    // An object that already holds something is left as it is and reported as success, whatever
    // size or type was asked for. Create32 replaces the old texture instead.
    if (m_texture || m_surface) {
        return 1;
    }
    int answer = 0;
    CWindow* window = BeginCreate("Create", width, height, &answer);
    if (window == nullptr) {
        return answer;
    }
    // Types 1, 4, 5 and 6 clear the mark and the others set it. This happens before the device
    // work, so the mark stays set when creation fails.
    m_mark = (type == 1 || type == 4 || type == 5 || type == 6) ? 0 : 1;

    HostDevice* device = window->GetDevice();
    CTexPool* pool = TexPoolOf(window);
    const int32_t renderSize = static_cast<int32_t>(window->m_renderSize);
    bool created = false;
    window->Cue().Call([&] {
        // Types 0, 3 and 4 make pictures; the remaining types make render targets further down.
        // Type 0 reads 24-bit pixels and takes 4444 when an alpha plane is given, otherwise 565.
        // Types 3 and 4 copy ready 16-bit texels into a 565 texture and do not use alpha.
        if (type == 0 || type == 3 || type == 4) {
            uint8_t format = type != 0 ? kFormat565 : alpha != nullptr ? kFormat4444 : kFormat565;
            HostTexture texture = device->CreateTexture(
                {width, height, HostFormatOfCode(format), HostTextureUsage::Picture});
            int pitch = 0;
            auto* texels = static_cast<uint8_t*>(device->LockTexture(texture, &pitch));
            if (texels == nullptr) {
                // The members are filled only after a successful lock, so a failure here leaves
                // the object empty and the new handle has to be released on the spot.
                device->Release(texture);
                return;
            }
            if (type == 0) {
                WritePicturePixels(texels, pitch, width, height, format, pixels, alpha);
            } else if (pixels != nullptr) {
                // 16-bit little-endian rows of the same width; no more rows
                // than the frame targets have.
                int32_t rows = std::min(height, renderSize);
                // With a height of 1024 and m_renderSize 512 only the first 512 rows are copied.
                // Source rows are width * 2 bytes apart, texture rows pitch bytes.
                for (int32_t y = 0; y < rows; ++y) {
                    std::memcpy(texels + static_cast<size_t>(y) * pitch,
                                pixels + static_cast<size_t>(y) * width * 2,
                                static_cast<size_t>(width) * 2);
                }
            }
            device->UnlockTexture(texture);
            m_texture = texture;
            m_format = format;
            // Without a pool the slot stays -1; the picture is still valid.
            m_vmSlot = pool != nullptr ? pool->Alloc() : -1;
            created = true;
            return;
        }
        static const HostFormat kArgbOnly[] = {HostFormat::A8R8G8B8};
        static const HostFormat k565Only[] = {HostFormat::R5G6B5};
        static const HostFormat kFallbacks[] = {HostFormat::A8R8G8B8, HostFormat::A1R5G5B5,
                                                HostFormat::X1R5G5B5, HostFormat::R5G6B5};
        // Type 2 accepts only 32-bit with alpha and type 5 only 565. Other types try the four
        // formats in order, and the loop stops at the first one the device creates.
        const HostFormat* formats = type == 2 ? kArgbOnly : type == 5 ? k565Only : kFallbacks;
        int count = type == 2 || type == 5 ? 1 : 4;
        for (int i = 0; i < count && !m_texture; ++i) {
            m_texture =
                device->CreateTexture({width, height, formats[i], HostTextureUsage::RenderTarget});
        }
        if (!m_texture) {
            return;
        }
        // m_format is left at kFormatNone on purpose of the bind path: BindStage then records the
        // texture handle itself instead of asking for a video-memory copy.
        m_surface = device->TextureSurface(m_texture);
        m_rtKind = type == 2 ? kTargetArgb : kTargetFallback;
        created = true;
    });
    if (created && m_rtKind == kTargetFallback) {
        DebugPrint("width=%d : height=%d\n", width, height);
    }
    return created ? 1 : 0;
}

int CDxTexture::Create32(int32_t width, int32_t height, const uint8_t* pixels, const uint8_t* alpha)
{
    // A texture already held is let go first, so that it is not lost.
    if (m_texture || m_surface) {
        // The release comes before the size check, so a refused size also leaves the object empty.
        ReleaseTexture();
    }
    int answer = 0;
    CWindow* window = BeginCreate("Create32", width, height, &answer);
    if (window == nullptr) {
        return answer;
    }
    HostDevice* device = window->GetDevice();
    CTexPool* pool = TexPoolOf(window);
    // Both formats take 4 bytes per texel; the alpha plane only decides whether the top byte
    // carries meaning.
    uint8_t format = alpha != nullptr ? kFormat8888 : kFormatX888;
    bool created = false;
    window->Cue().Call([&] {
        HostTexture texture = device->CreateTexture(
            {width, height, HostFormatOfCode(format), HostTextureUsage::Picture});
        int pitch = 0;
        auto* texels = static_cast<uint8_t*>(device->LockTexture(texture, &pitch));
        if (texels == nullptr) {
            device->Release(texture);
            return;
        }
        // Pixels are written before the members are set, so no other method sees a half-built
        // picture through this object.
        WritePicturePixels(texels, pitch, width, height, format, pixels, alpha);
        device->UnlockTexture(texture);
        m_texture = texture;
        m_format = format;
        m_vmSlot = pool != nullptr ? pool->Alloc() : -1;
        created = true;
    });
    return created ? 1 : 0;
}

int CDxTexture::ReleaseTexture()
{
    m_mark = 0;
    CWindow* window = CWindow::Device();
    // The format is tested too, so that the slot of a picture is handed over along with its
    // handles. Handles and slot travel as plain words, which lets the members be cleared below
    // while the release still waits.
    if (window != nullptr && (m_texture || m_surface || m_format != kFormatNone)) {
        // Binds recorded in a row name the picture and its video-memory
        // slot until the row is done with; the object itself is free again
        // at once.
        window->Cue().ReleaseWhenUnused(*this, ReleaseDeviceObjects, m_texture.id, m_surface.id,
                                        CueWord(m_format != kFormatNone ? m_vmSlot : -1));
        // The window remembers bound textures by object address. Without this reset, a new picture
        // created in the same object would look already bound, and BindStage would skip recording
        // it.
        for (uintptr_t& bound : window->m_boundTexture) {
            if (bound == reinterpret_cast<uintptr_t>(this)) {
                bound = CWindow::kBoundChanged;
            }
        }
    }
    m_vmSlot = -1;
    m_texture = {};
    m_surface = {};
    m_width = 0;
    m_height = 0;
    m_format = kFormatNone;
    // The palette is returned at once, since it does not go through the queue's delayed release.
    // Setting it to -1 keeps a second call from returning it again.
    if (m_palette >= 0) {
        if (window != nullptr && window->GetTexMgr() != nullptr) {
            window->GetTexMgr()->ReleasePalette(m_palette);
        }
        m_palette = -1;
    }
    return 0;
}

// --- Binding ---------------------------------------------------------------------------------

int CDxTexture::Bind()
{
    return BindStage(0);
}

int CDxTexture::Bind1()
{
    return BindStage(1);
}

int CDxTexture::BindStage(uint32_t stage)
{
    CWindow* window = CWindow::Device();
    if (window == nullptr) {
        return 1;
    }
    const uintptr_t self = reinterpret_cast<uintptr_t>(this);
    // Repeated binds of the same object record nothing, which keeps the row short. This is right
    // only while m_boundTexture matches the recorded commands, so whatever changes a stage must
    // update it.
    if (window->m_boundTexture[stage] == self) {
        return 1;
    }
    if (!m_texture) {
        // Nothing to bind: the stage is emptied rather than left to a
        // picture bound earlier in the row.
        if (stage == 0) {
            window->UnbindTexture0();
        } else {
            window->UnbindTexture1();
        }
        return 1;
    }
    CDrawCue& cue = window->Cue();
    bool recorded;
    if (m_format != kFormatNone) {
        // The render thread binds the video-memory copy the kind 3 fetches.
        recorded = cue.Push(3, CueWord(m_vmSlot), m_texture.id, CueWord(int32_t{m_width}),
                            CueWord(int32_t{m_height}), m_format,
                            CueWord(static_cast<CQueueRef*>(this))) &&
                   cue.Push(5, stage, 0, CueWord(m_vmSlot));
    } else {
        // A render target has no slot copy, so its own handle goes into the kind 5 and is bound
        // directly.
        recorded = cue.Push(5, stage, m_texture.id, CueWord(m_vmSlot));
    }
    // A dropped command must not be taken for a bound texture.
    window->m_boundTexture[stage] = recorded ? self : CWindow::kBoundChanged;
    return 1;
}

// --- Uploads -------------------------------------------------------------------------------

int CDxTexture::WritePictureWith(PictureWriter writer, void* context)
{
    CWindow* window = CWindow::Device();
    // Render targets are refused through kFormatNone, as only pictures are written from memory.
    if (!m_texture || m_format == kFormatNone || !UsableWindow(window)) {
        return 0;
    }
    HostDevice* device = window->GetDevice();
    CTexPool* pool = TexPoolOf(window);
    bool written = false;
    window->Cue().Call([&] {
        int pitch = 0;
        auto* texels = static_cast<uint8_t*>(device->LockTexture(m_texture, &pitch));
        if (texels == nullptr) {
            return;
        }
        // The texel pointer is valid only until the unlock, so the writer must not keep it.
        writer(context, texels, pitch);
        device->UnlockTexture(m_texture);
        // Between two rows of the render thread: no row is drawing with the
        // old copy now, and the next bind copies the new contents.
        if (pool != nullptr) {
            pool->Invalidate(m_vmSlot);
        }
        written = true;
    });
    return written ? 1 : 0;
}

int CDxTexture::UploadIndexed(int32_t, int32_t, int32_t firstColumn, int32_t firstRow,
                              int32_t endColumn, int32_t endRow, int32_t sourcePitch,
                              const uint8_t* source, const uint16_t* palette)
{
    // Texels are copied from the palette unchanged, so its entries must already be in the 16-bit
    // format of the texture. The palette must cover every index found in the source.
    if (TexelBytes() != 2 || source == nullptr || palette == nullptr) {
        return 0;
    }
    // The row arguments only give a count, and writing starts at texture row 0: rows 10 to 30
    // write texture rows 0 to 19. A count of zero or less writes nothing.
    const int32_t rows = std::min(endRow - firstRow, static_cast<int32_t>(m_height));
    // Columns keep their position and are clipped. With columns -4 to 20 on a texture 16 wide,
    // texels 0 to 15 are written and texel 0 takes source index 4.
    const int32_t fromColumn = std::max(firstColumn, 0);
    const int32_t toColumn = std::min(endColumn, static_cast<int32_t>(m_width));
    return WritePicture([&](uint8_t* texels, int32_t pitch) {
        for (int32_t y = 0; y < rows; ++y) {
            const uint8_t* from = source + static_cast<ptrdiff_t>(y) * sourcePitch;
            uint8_t* to = texels + static_cast<size_t>(y) * pitch;
            for (int32_t x = fromColumn; x < toColumn; ++x) {
                Store16(to + x * 2, palette[from[x - firstColumn]]);
            }
        }
    });
}

int CDxTexture::UploadPacked565(int32_t, int32_t, int32_t, int32_t firstRow, int32_t,
                                int32_t endRow, int32_t rowBytes, const uint8_t* source)
{
    // A negative row size is refused because it is turned into an unsigned offset below.
    if (TexelBytes() != 2 || source == nullptr || rowBytes < 0) {
        return 0;
    }
    const int32_t rows = std::min(endRow - firstRow, static_cast<int32_t>(m_height));
    // Source pixels are 4 bytes, so a pair takes 8. With 1024 bytes per row and a width of 100,
    // the smaller of 128 and 50 gives 50 pairs, or 100 texels. An odd last column is not written.
    const int32_t pairs = std::min(rowBytes / 8, static_cast<int32_t>(m_width) / 2);
    return WritePicture([&](uint8_t* texels, int32_t pitch) {
        for (int32_t y = 0; y < rows; ++y) {
            const uint8_t* from = source + static_cast<size_t>(y) * rowBytes;
            uint8_t* to = texels + static_cast<size_t>(y) * pitch;
            for (int32_t pair = 0; pair < pairs; ++pair) {
                const uint8_t* first = from + pair * 8;
                const uint8_t* second = first + 4;
                // One 32-bit word of two texels: the first in the low half.
                uint32_t word = Pack565(first[2], first[1], first[0]) |
                                static_cast<uint32_t>(Pack565(second[2], second[1], second[0]))
                                    << 16;
                // Splitting the word by shifts fixes the byte order on any processor. A red texel
                // (0xF800) followed by a blue one (0x001F) gives the word 0x001FF800 and the bytes
                // 00 F8 1F 00.
                uint8_t bytes[4] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                                    static_cast<uint8_t>(word >> 16),
                                    static_cast<uint8_t>(word >> 24)};
                std::memcpy(to + pair * 4, bytes, sizeof(bytes));
            }
        }
    });
}

int CDxTexture::UploadRows16(int32_t, int32_t, int32_t, int32_t firstRow, int32_t width,
                             int32_t height, int32_t sourcePitch, const uint8_t* source)
{
    if (TexelBytes() != 2 || source == nullptr || width < 0) {
        return 0;
    }
    const int32_t fromRow = std::max(firstRow, 0);
    // Height acts as the end row, not as a count. With first row -2, height 10 and a texture 8
    // high, texture rows 0 to 7 are filled from source rows 2 to 9.
    const int32_t toRow = std::min(height, static_cast<int32_t>(m_height));
    // A negative width was refused above, as it would become a huge unsigned byte count here.
    const size_t bytes = static_cast<size_t>(std::min(width, static_cast<int32_t>(m_width))) * 2;
    return WritePicture([&](uint8_t* texels, int32_t pitch) {
        for (int32_t y = fromRow; y < toRow; ++y) {
            const uint8_t* from = source + static_cast<ptrdiff_t>(y - firstRow) * sourcePitch;
            std::memcpy(texels + static_cast<size_t>(y) * pitch, from, bytes);
        }
    });
}

// --- Render targets --------------------------------------------------------------------------

int CDxTexture::ReadBack(uint8_t* destination)
{
    // The destination must hold 256 * 256 * 3 = 196608 bytes. Its rows are 768 bytes apart even
    // for a narrower surface, and the part outside the surface is not touched.
    constexpr int32_t kSide = 256;
    CWindow* window = CWindow::Device();
    if (destination == nullptr || !m_surface || !UsableWindow(window)) {
        return 0;
    }
    HostDevice* device = window->GetDevice();
    bool read = false;
    window->Cue().Call([&] {
        HostSurfaceDesc desc;
        if (!device->Describe(m_surface, &desc)) {
            return;
        }
        // Texels are read from a separate surface of the same size and format, into which
        // ReadRenderTarget copies the target.
        HostSurface copy = device->CreateReadbackSurface(desc.width, desc.height, desc.format);
        if (!copy) {
            return;
        }
        int pitch = 0;
        const uint8_t* texels = nullptr;
        if (device->ReadRenderTarget(m_surface, copy)) {
            texels = static_cast<const uint8_t*>(device->LockSurface(copy, &pitch));
        }
        if (texels != nullptr) {
            const int32_t rows = std::min(desc.height, kSide);
            const int32_t columns = std::min(desc.width, kSide);
            for (int32_t y = 0; y < rows; ++y) {
                const uint8_t* from = texels + static_cast<size_t>(y) * pitch;
                uint8_t* to = destination + static_cast<size_t>(y) * kSide * 3;
                for (int32_t x = 0; x < columns; ++x, to += 3) {
                    if (desc.format == HostFormat::R5G6B5) {
                        uint16_t texel;
                        std::memcpy(&texel, from + x * 2, sizeof(texel));
                        // Output order is blue, green, red. Channels are shifted up without
                        // filling the low bits, so a full 5-bit 31 becomes 248 and a full 6-bit 63
                        // becomes 252.
                        to[0] = static_cast<uint8_t>((texel & 0x1F) << 3);
                        to[1] = static_cast<uint8_t>(((texel >> 5) & 0x3F) << 2);
                        to[2] = static_cast<uint8_t>((texel >> 11) << 3);
                    } else if (desc.format == HostFormat::X8R8G8B8 ||
                               desc.format == HostFormat::A8R8G8B8) {
                        // The first three bytes in memory are blue, green and red already; the
                        // fourth is left out.
                        std::memcpy(to, from + x * 4, 3);
                    }
                }
            }
            device->UnlockSurface(copy);
            read = true;
        }
        // Reached whether or not the read or the lock worked, so the temporary surface is not
        // leaked.
        device->Release(copy);
    });
    return read ? 1 : 0;
}

int CDxTexture::SetAsRenderTarget(int32_t width, int32_t height)
{
    CWindow* window = CWindow::Device();
    if (!m_surface || !UsableWindow(window)) {
        return 0;
    }
    // Both rows are flushed before the switch. Their pending states still reach the device, while
    // draws not yet replayed are dropped and cannot land on the new target.
    window->Cue().FlushStates(0);
    window->Cue().FlushStates(1);
    HostDevice* device = window->GetDevice();
    // The viewport is limited to the window's size, and negative values become 0 before the
    // unsigned cast. In an 800 by 600 window a request for 1024 by 256 gives 800 by 256.
    const uint32_t w = static_cast<uint32_t>(std::clamp(width, 0, window->m_width));
    const uint32_t h = static_cast<uint32_t>(std::clamp(height, 0, window->m_height));
    bool switched = false;
    window->Cue().Call([&] {
        // When the target is refused, the depth surface and viewport keep their earlier settings.
        if (!device->SetRenderTarget(m_surface)) {
            return;
        }
        device->SetDepthSurface(window->m_depthSurface);
        switched = device->SetViewport({0, 0, w, h, 0.0f, 1.0f});
    });
    return switched ? 1 : 0;
}
