// The portrait slot: its picture bytes, the upload on demand and the draw.
#include "game/main/menu/cportrait.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "graphics/ctexmgr.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/debug_print.h"
#include "system/file_cache.h"
#include "system/file_names.h"

namespace {

constexpr uint32_t kOpaqueBit = 0x00FFFFFFu; // a colour at or below it has alpha 0
constexpr int32_t kMaxSide = 512;
constexpr uint32_t kSideBits = 0x7FF; // bits 0 to 10 of a side

// The data folder of a selector; null when the name is the path itself.
const char* FolderOf(uint8_t selector)
{
    switch (selector) {
    case CPortrait::kSelVisual:
    case CPortrait::kSelVisualAlt:
        return "visual";
    case CPortrait::kSelVisual3rd:
        return "data_3rd/visual";
    case CPortrait::kSelFishNote:
        return "fishnote";
    default:
        return nullptr;
    }
}

} // namespace

// Sets up the sprite, reads the file into m_pData and uploads it once as a test. The bytes stay in
// memory while the test texture is given back, so LoadToVram can upload them when the portrait is
// visible. Returns 0 when the path, read or upload fails; without a name it returns 1 and the slot
// draws with the white texture.
int CPortrait::Load(uint8_t id, int16_t left, int16_t top, int16_t right, int16_t bottom,
                    int16_t x, int16_t y, uint16_t texWidth, uint16_t texHeight, uint16_t srcX0,
                    uint16_t srcY0, uint16_t srcX1, uint16_t srcY1, uint32_t colour,
                    uint8_t selector, const char* name)
{
    // Bytes of an earlier picture would be lost otherwise.
    Unload();
    // Held as float so that the divisions below give fractions: 64 / 256 is 0.25, where integers
    // would give 0.
    const float width = texWidth;
    const float height = texHeight;
    m_Sprite.Set(left, top, right, bottom, srcX0 / width, srcY0 / height, srcX1 / width,
                 srcY1 / height, colour, 0);
    m_Sprite.SetPos(x, y);
    m_btId = id;
    m_nTex = -1;
    m_nDataSize = 0;
    m_szPath[0] = '\0';
    if (name == nullptr) {
        return 1;
    }
    if (!MakePath(selector, name) || !ReadData()) {
        return 0;
    }
    const int32_t tex = Upload();
    if (tex < 0) {
        DebugPrint("Portrait Load Miss!!2  %s\n", m_szPath);
        Unload();
        return 0;
    }
    g_pGlobal->m_TexMgr.Release(tex, 0);
    DebugPrint("Portrait Load OK (%d KB) %s\n", m_nDataSize / 1024, m_szPath);
    return 1;
}

bool CPortrait::MakePath(uint8_t selector, const char* name)
{
    const char* folder = FolderOf(selector);
    int length = 0;
    if (folder != nullptr) {
        char key[kTexKeyBytes];
        MakeTexKey(key, name);
        length = std::snprintf(m_szPath, sizeof(m_szPath), "%s/%s.itp",
                               g_pGlobal->m_Window.MakeDataPath(folder), key);
    } else {
        // The file layer keeps such a path inside the data root: absolute
        // paths elsewhere and ".." components do not open.
        length = std::snprintf(m_szPath, sizeof(m_szPath), "%s", name);
    }
    // snprintf returns the length the full path needs, so a value of kPathBytes or more means it
    // was cut.
    if (length < 0 || length >= kPathBytes) {
        DebugPrint("Portrait Load Miss!!  the path of \"%.64s\" is too long\n", name);
        m_szPath[0] = '\0';
        return false;
    }
    return true;
}

bool CPortrait::ReadData()
{
    CSafeFile file;
    if (file.Open(m_szPath, "rb") == 0) {
        DebugPrint("Portrait Load Miss!!  %s\n", m_szPath);
        return false;
    }
    const int32_t size = file.GetSize();
    // The size test comes first, so no block is requested for an empty file.
    if (size <= 0 || CPU::NewMovable(&m_pData, size, "PortraitTex") == nullptr) {
        DebugPrint("Portrait Load Miss!!  %s (%d bytes, no block)\n", m_szPath, size);
        return false;
    }
    m_nDataSize = size;
    if (file.Read(m_pData, 1, size) != size) {
        DebugPrint("Portrait Load Miss!!  %s (short read)\n", m_szPath);
        // Frees the block just made, so a half-read picture is not left for Upload.
        Unload();
        return false;
    }
    file.Close();
    return true;
}

// Lends m_pData to file-cache slot 0 under the path's base name while the texture manager loads
// that path, then gives the slot back whether or not the load worked. m_pData stays with this
// object, which still has to free it.
int32_t CPortrait::Upload()
{
    const std::string key = GetBaseName(m_szPath);
    if (ClaimFileCacheSlot(key.c_str(), static_cast<uint32_t>(m_nDataSize), m_pData, 0) != 0) {
        DebugPrint("Portrait: file-cache slot 0 did not take \"%s\", not uploaded\n", m_szPath);
        return -1;
    }
    const int32_t tex = g_pGlobal->m_TexMgr.Load(m_szPath, 0, 0, 0, 0, 0);
    ReleaseFileCacheSlot(0);
    return tex;
}

// Can be called repeatedly: the texture number and the pointer are reset, so a second call
// releases nothing. m_szPath is left as it is.
void CPortrait::Unload()
{
    if (m_nTex >= 0) {
        g_pGlobal->ReleaseTextureDeferred(m_nTex);
    }
    m_nTex = -1;
    if (m_pData != nullptr) {
        CPU::DelMovable(m_pData);
        DebugPrint("Portrait Unload \"%s\"\n", m_szPath);
    }
    m_pData = nullptr;
    m_nDataSize = 0;
}

void CPortrait::Clear()
{
    // Goes first because its log line still prints m_szPath.
    Unload();
    m_Sprite.Clear();
    std::memset(m_szPath, 0, sizeof(m_szPath));
    m_btId = 0;
    m_btLayer = 0;
}

// Draws the slot and keeps its texture only while the colour has some alpha. 0x00FFFFFF drops the
// texture but not m_pData, so a later call with alpha, such as 0x01000000, uploads it again. After
// a failed upload m_nTex stays -1, so the next visible call tries again, and white is drawn
// meanwhile.
void CPortrait::LoadToVram()
{
    CGlobal& global = *g_pGlobal;
    if (m_Sprite.GetColour() <= kOpaqueBit) {
        if (m_nTex >= 0) {
            global.ReleaseTextureDeferred(m_nTex);
            DebugPrint("Portrait Unload from VRAM \"%s\"\n", m_szPath);
        }
        m_nTex = -1;
        return;
    }
    if (m_nTex < 0 && m_pData != nullptr) {
        m_nTex = Upload();
        if (m_nTex >= 0) {
            DebugPrint("Portrait Load to VRAM \"%s\"\n", m_szPath);
        }
    }
    if (m_nTex < 0) {
        m_Sprite.Draw(global.m_nTexWhite);
        return;
    }
    global.m_Window.SetGuState(kGuFilter, kGuFilterAnisotropic, 0);
    m_Sprite.Draw(m_nTex);
    CheckSize();
}

void CPortrait::CheckSize() const
{
    CTexMgr& texMgr = g_pGlobal->m_TexMgr;
    const int32_t width = texMgr.GetWidth(m_nTex);
    const int32_t height = texMgr.GetHeight(m_nTex);
    // A power of two has one bit set, so two such sides give 2: 256 x 256 passes, while 256 x 272
    // gives 3. The size test after it also catches sides of 2048 and up, whose high bits the mask
    // cuts off.
    const int bits = std::popcount(static_cast<uint32_t>(width) & kSideBits) +
                     std::popcount(static_cast<uint32_t>(height) & kSideBits);
    const char* format = nullptr;
    if (bits >= 3) {
        format = "サイズが変 %s (%d x %d)\n";
    } else if (width > kMaxSide || height > kMaxSide) {
        format = "デカすぎ %s (%d x %d)\n";
    }
    if (format != nullptr) {
        char text[128];
        const char* name = texMgr.GetName(m_nTex);
        std::snprintf(text, sizeof(text), format, name != nullptr ? name : "", width, height);
        g_pGlobal->m_Debug.AddMessage(text, 0);
    }
}
