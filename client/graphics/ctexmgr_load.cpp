/*
 * Loads named textures into slots that are shared by reference count. SlotForLoad turns the name
 * into a key and either shares the slot that holds it or picks one to fill; Load then finds a file
 * and gives it to the reader for its format, and FinishLoad records the outcome. LoadFromStream
 * runs the same steps on a file the caller has open. The readers return the slot or -1 and pass
 * their planes on through CreateSlotTexture.
 */
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/ctexmgr.h"
#include "graphics/texture_work.h"
#include "host/image/png_decoder.h"
#include "platform/cwindow.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/debug_print.h"
#include "system/file_path_guard.h"

namespace {

constexpr int32_t kMaxPngSide = 512;
// The largest PNG file read: the biggest picture the decoder takes (512 x
// 512 at 16 bits a channel with alpha, stored without compression: 2 MiB and
// its row filter bytes) twice over, which leaves room for any chunks beside it.
constexpr int32_t kMaxPngBytes = 4 * 1024 * 1024;

// "<texture directory>/<key><extension>", or the plain name without a window.
const char* TexPath(CWindow* window, const char* key, const char* extension, char* buffer,
                    size_t size)
{
    std::snprintf(buffer, size, "%s%s", key, extension);
    // Without a window the result points into buffer, so it lasts only as long as the caller's
    // array.
    return window != nullptr ? window->GetTexPath(buffer) : buffer;
}

bool EndsWith(const char* text, const char* tail)
{
    const size_t length = std::strlen(text);
    const size_t tailLength = std::strlen(tail);
    return length >= tailLength && std::strcmp(text + length - tailLength, tail) == 0;
}

void CallLoadingCallback(CWindow* window, void* data)
{
    if (window != nullptr && window->m_loadingCallback != nullptr) {
        window->m_loadingCallback(data, 0, 0);
    }
}

// Gives the smallest power of two that is at least side, but not less than 32: 5 gives 32, 32
// stays 32 and 33 gives 64.
int32_t RaiseSide(int32_t side)
{
    int32_t raised = 32;
    while (raised < side) {
        raised <<= 1;
    }
    return raised;
}

} // namespace

// With *done true the result is final: a shared slot, or -1. With *done false the slot must be
// filled and handed to FinishLoad together with *keptCount, the references it had before a reload;
// *keptCount is written in that case only.
int32_t CTexMgr::SlotForLoad(const char* name, int32_t reload, char* key, bool* done,
                             int32_t* keptCount)
{
    *done = true;
    // The length is limited before MakeTexKey writes into key, which the callers size as
    // kTexKeyBytes.
    if (name == nullptr || name[0] == '\0' || std::strlen(name) >= kTexKeyBytes - 1) {
        return -1;
    }
    MakeTexKey(key, name);
    if (key[0] == '\0') {
        return -1;
    }
    if (std::strlen(key) >= static_cast<size_t>(kNameBytes)) {
        DebugPrint("CTexMgr: texture key \"%.40s\" has 10 characters or more, refused\n", key);
        return -1;
    }
    int32_t slot = FindSlot(key);
    // Sharing only adds a reference: no file is read and the loading callback is not called.
    if (slot >= 0 && reload == 0) {
        ++m_refcount[slot];
        return slot;
    }
    if (slot >= 0) {
        // A reload empties the texture but leaves name and count alone, so present holders keep
        // their slot number and their references.
        m_tex[slot].Release();
    } else {
        slot = FirstFreeSlot();
        if (slot < 0) {
            DebugPrint("CTexMgr: no free slot for \"%s\"\n", key);
            return -1;
        }
    }
    *done = false;
    *keptCount = m_name[slot][0] != '\0' ? m_refcount[slot] : 0;
    // The ".iti" and PNG readers do not set this field, so it is reset here for every format.
    m_tex[slot].m_palette = -1;
    return slot;
}

// Settles the slot after a reader has run. A failed first load clears name and count; a failed
// reload keeps both because others still hold the slot, though its picture is gone. After success
// a reloaded slot with 3 references still has 3, while a new one starts at 1.
int32_t CTexMgr::FinishLoad(int32_t slot, const char* key, int32_t result, int32_t keptCount)
{
    if (result < 0) {
        m_tex[slot].Release();
        if (keptCount == 0) {
            m_name[slot][0] = '\0';
            m_refcount[slot] = 0;
        }
        return -1;
    }
    SetName(slot, key);
    m_refcount[slot] = keptCount > 0 ? keptCount : 1;
    if (keptCount == 0) {
        m_loadlevel[slot] = 0;
    }
    return slot;
}

int32_t CTexMgr::Load(const char* name, int32_t kind, int32_t reload, int32_t, int32_t, uint8_t)
{
    char key[kTexKeyBytes];
    bool done = true;
    int32_t keptCount = 0;
    const int32_t slot = SlotForLoad(name, reload, key, &done, &keptCount);
    if (done) {
        return slot;
    }
    // The callback gets null first and then the name, both before a file is opened.
    CallLoadingCallback(m_window, nullptr);
    CallLoadingCallback(m_window, const_cast<char*>(name));

    int32_t result = -1;
    if (EndsWith(name, "png")) {
        result = LoadPng(key, slot, kind);
    } else {
        char itp[kTexKeyBytes];
        char iti[kTexKeyBytes];
        // Files are found in the packs and the file cache by their base
        // name, so with a texture folder a bare "<key>.itp" or "<key>.iti"
        // finds there just what the folder's candidates find; as a loose
        // file it would lie outside the data root. It is left to them.
        const bool bare = std::strpbrk(name, "/\\") == nullptr &&
                          (EndsWith(name, ".itp") || EndsWith(name, ".iti"));
        // A relative name of the data root's layout ("savefile/iconlogo.itp",
        // and the texture folder set from its folder) is looked for in the
        // data root at once, not first where it stands, which the file layer
        // refuses to read.
        const std::string named = bare && m_window != nullptr ? std::string() : DataReadPath(name);
        const std::string loose = "./data/" + std::string(name);
        // The first path that opens wins, so in the texture folder an ".itp" is preferred to an
        // ".iti". An empty string marks a candidate to pass over, such as a loose path equal to
        // the first one.
        const std::string paths[4] = {
            named, DataReadPath(TexPath(m_window, key, ".itp", itp, sizeof(itp))),
            DataReadPath(TexPath(m_window, key, ".iti", iti, sizeof(iti))),
            loose == named ? std::string() : loose};
        CSafeFile file;
        const std::string* opened = nullptr;
        for (const std::string& path : paths) {
            if (!path.empty() && file.Open(path.c_str(), "rb") != 0) {
                opened = &path;
                break;
            }
        }
        // The path that opened, not the name asked for, picks the reader: a last letter of p or P
        // means LoadItp, any other LoadIti.
        if (opened == nullptr) {
            DebugPrint("CTexMgr::Load: \"%s\" not found\n", name);
        } else if (EndsWith(opened->c_str(), "p") || EndsWith(opened->c_str(), "P")) {
            result = LoadItp(key, slot, kind, file);
        } else {
            result = LoadIti(key, slot, kind, file);
        }
        file.Close();
    }
    return FinishLoad(slot, key, result, keptCount);
}

int32_t CTexMgr::LoadFromStream(const char* name, int32_t reload, CSafeFile* stream,
                                int32_t* consumed, int32_t, int32_t)
{
    char key[kTexKeyBytes];
    bool done = true;
    int32_t keptCount = 0;
    // With a null stream done stays true, so the call ends with -1 before a slot is touched.
    const int32_t slot =
        stream != nullptr ? SlotForLoad(name, reload, key, &done, &keptCount) : -1;
    if (done) {
        return slot;
    }
    // Set once reading is about to begin, even if it then fails. For a shared or refused name both
    // *consumed and the stream stay untouched.
    if (consumed != nullptr) {
        *consumed = 1;
    }
    return FinishLoad(slot, key, LoadItp(key, slot, 0, *stream), keptCount);
}

// With m_halfsize set both planes are halved in place, so the caller must not use them at their
// old size afterwards. An odd side loses its last row or column: 33 becomes 16. A null alpha means
// a picture without an alpha plane.
bool CTexMgr::CreateSlotTexture(int32_t slot, int32_t width, int32_t height, uint8_t* colour,
                                uint8_t* alpha, int32_t kind)
{
    if (m_halfsize != 0) {
        HalveImage(colour, width, height);
        if (alpha != nullptr) {
            HalveImage(alpha, width, height);
        }
        width /= 2;
        height /= 2;
    }
    return m_tex[slot].CreateFromPlanes(width, height, colour, alpha, kind) != 0;
}

int32_t CTexMgr::LoadIti(const char* key, int32_t slot, int32_t kind, CSafeFile& file)
{
    int32_t form = 0;
    int32_t width = 0;
    int32_t height = 0;
    if (!ReadFileI32(file, &form) || !ReadFileI32(file, &width) || !ReadFileI32(file, &height)) {
        DebugPrint("Texture \"%s\": \".iti\" header cut short\n", key);
        return -1;
    }
    if (width < 1 || height < 1 || width > CDxTexture::kMaxImageSide ||
        height > CDxTexture::kMaxImageSide) {
        DebugPrint("Texture \"%s\": \".iti\" size %d x %d refused\n", key, width, height);
        return -1;
    }
    // 667 and 889 carry alpha, 666 and 888 do not. For any other form, 0 means no alpha and every
    // other value means alpha.
    const bool newForm = form == 666 || form == 888 || form == 667 || form == 889;
    const bool withAlpha = newForm ? (form == 667 || form == 889) : form != 0;
    if (newForm) {
        // Each skipped part is a length followed by that many bytes, one part per plane. Bounding
        // the length keeps the seek inside the file.
        for (int skips = withAlpha ? 2 : 1; skips > 0; --skips) {
            int32_t skip = 0;
            if (!ReadFileI32(file, &skip) || skip < 0 || skip > BytesLeft(file)) {
                DebugPrint("Texture \"%s\": \".iti\" skip length refused\n", key);
                return -1;
            }
            file.Seek(skip, 1);
        }
    }
    const int32_t planeBytes = width * height * 3;
    // The length is checked once for both planes, so the reads below do not test their results. A
    // 64 x 64 image with alpha needs 2 x 12288 = 24576 bytes.
    if (BytesLeft(file) < static_cast<int64_t>(planeBytes) * (withAlpha ? 2 : 1)) {
        DebugPrint("Texture \"%s\": \".iti\" planes cut short\n", key);
        return -1;
    }
    TextureWork colourWork;
    TextureWork alphaWork;
    uint8_t* colour = colourWork.Take(ScratchColour(), kScratchPlaneBytes, planeBytes, "rgb");
    uint8_t* alpha =
        withAlpha ? alphaWork.Take(ScratchAlpha(), kScratchPlaneBytes, planeBytes, "al") : nullptr;
    if (colour == nullptr || (withAlpha && alpha == nullptr)) {
        return -1;
    }
    file.Read(colour, 1, planeBytes);
    if (alpha != nullptr) {
        file.Read(alpha, 1, planeBytes);
    }
    return CreateSlotTexture(slot, width, height, colour, alpha, kind) ? slot : -1;
}

// Decodes the picture and places it in the top left corner of planes whose sides are raised by
// RaiseSide; the rest stays black with alpha 0. A 100 x 40 image thus becomes a 128 x 64 texture.
int32_t CTexMgr::LoadPng(const char* key, int32_t slot, int32_t kind)
{
    char buffer[kTexKeyBytes];
    CSafeFile file;
    if (file.Open(TexPath(m_window, key, ".png", buffer, sizeof(buffer)), "rb") == 0) {
        DebugPrint("Texture \"%s\": \".png\" not found\n", key);
        return -1;
    }
    const int32_t size = file.GetSize();
    if (size > kMaxPngBytes) {
        DebugPrint("Texture \"%s\": \".png\" of %d bytes or more is larger than any picture "
                   "used; refused\n",
                   key, size);
        return -1;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size > 0 ? size : 0));
    const int32_t read = file.Read(bytes.data(), 1, size);
    file.Close();
    HostImage image;
    if (read != size || !HostDecodePng(bytes.data(), bytes.size(), kMaxPngSide, &image)) {
        DebugPrint("Texture \"%s\": \".png\" refused\n", key);
        return -1;
    }
    const int32_t width = RaiseSide(image.width);
    const int32_t height = RaiseSide(image.height);
    const int32_t planeBytes = width * height * 3;
    TextureWork colourWork;
    TextureWork alphaWork;
    uint8_t* colour = nullptr;
    uint8_t* alpha = nullptr;
    if (!TakePlanes(colourWork, alphaWork, width * height, &colour, &alpha)) {
        return -1;
    }
    std::memset(colour, 0, static_cast<size_t>(planeBytes));
    std::memset(alpha, 0, static_cast<size_t>(planeBytes));
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) {
            // Source and planes have different row lengths, so each needs its own offset. With an
            // image 100 wide in planes 128 wide, the first pixel of row 1 is read at byte 400 and
            // written at byte 384.
            const uint8_t* from = &image.bgra[(static_cast<size_t>(y) * image.width + x) * 4];
            const size_t at = (static_cast<size_t>(y) * width + x) * 3;
            std::memcpy(colour + at, from, 3);
            // Alpha is repeated in three bytes so that its plane has the colour plane's layout and
            // HalveImage can treat both alike.
            std::memset(alpha + at, from[3], 3);
        }
    }
    return CreateSlotTexture(slot, width, height, colour, alpha, kind) ? slot : -1;
}
