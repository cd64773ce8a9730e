// The capture slots of CScreenCapture.
#include "game/main/menu/cscreencapture.h"

#include <algorithm>
#include <cstdio>

#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "system/cpu.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kMaxShift = 8;
constexpr int32_t kNames = 10;
constexpr int32_t kAlign = 64;
// CTexMgr::CreateTexture kind: 16-bit R5G6B5.
constexpr int32_t kTexR5G6B5 = 4;
constexpr int32_t kStripWidth = 64;
constexpr int32_t kReadWidth = 512;
constexpr int32_t kReadHeight = 272;

bool IsSlot(int32_t slot)
{
    return slot >= 0 && slot < CScreenCapture::kSlots;
}

// An old pixel block goes with the effects' deferred releases, which run
// when no frame may still read it.
void FreeBlockDeferred(CGlobal& global, void*& block)
{
    if (block != nullptr) {
        global.m_EffectMngr.AddDeferredRelease(CEffectMngr::kReleaseBlock,
                                               reinterpret_cast<uintptr_t>(block));
        block = nullptr;
    }
}

// The counter stays below kNames and so is a single digit: slot 1 with counter 3 gives "CapTex13".
void FormatName(char (&name)[32], int32_t slot, int32_t counter)
{
    std::snprintf(name, sizeof(name), "CapTex%d%d", slot, counter);
}

} // namespace

// Rounds up to the next multiple of 64: address 0x1010 becomes 0x1040, and one already on a
// boundary is unchanged. The result is for pixel access only; the slot must keep the original
// block pointer, since that is what gets released.
uint16_t* CScreenCapture::AlignedPixels(void* block)
{
    const auto address = reinterpret_cast<uintptr_t>(block);
    const uintptr_t aligned = (address + (kAlign - 1)) & ~static_cast<uintptr_t>(kAlign - 1);
    return reinterpret_cast<uint16_t*>(aligned);
}

// Pointers and texture numbers are overwritten, not released, so a slot that still holds something
// must be emptied first. The shifts and name counters are left alone here; InitSlots sets those.
void CScreenCapture::Init()
{
    for (int32_t i = 0; i < kSlots; ++i) {
        m_apBuffer[i] = nullptr;
        m_anTexture[i] = -1;
    }
    m_nMode = kIdle;
    m_nType = kTypePlain;
    m_fAlpha = 255.0f;
    m_fSpeed = 0.0f;
    m_nGoal = 0;
    m_dwColour = 0;
    m_nStyle = 3;
    m_pShardVertices = nullptr;
    m_pShardMatrices = nullptr;
    m_pShardDelays = nullptr;
}

void CScreenCapture::InitSlots()
{
    for (int32_t i = 0; i < kSlots; ++i) {
        m_apBuffer[i] = nullptr;
        m_anTexture[i] = -1;
        m_anShiftX[i] = -1;
        m_anShiftY[i] = -1;
        m_anNameCounter[i] = 0;
    }
}

// Answers 1 only when the slot ends up with a texture. On the early failures after the slot check
// the slot is left with neither texture nor block, so HasTexture and DrawSlot treat it as empty.
int CScreenCapture::Capture(int32_t slot, int32_t fromTop, int32_t shiftX, int32_t shiftY, int32_t,
                            int32_t current)
{
    CGlobal* global = g_pGlobal;
    if (global == nullptr || !IsSlot(slot)) {
        DebugPrint("CScreenCapture::Capture: no slot %d\n", slot);
        return 0;
    }
    // The old texture may still be drawn this frame and goes at its end. The
    // block is kept for the new picture: the texture was copied from it when
    // it was made, so a screen captured every frame takes no new block.
    if (m_anTexture[slot] >= 0) {
        global->ReleaseTextureDeferred(m_anTexture[slot]);
        m_anTexture[slot] = -1;
    }
    // A kept block skips only the allocation; the screen is read into it again below on every
    // call.
    if (m_apBuffer[slot] == nullptr || shiftX != m_anShiftX[slot] || shiftY != m_anShiftY[slot]) {
        FreeBlockDeferred(*global, m_apBuffer[slot]);
        shiftX = std::min(shiftX, kMaxShift);
        shiftY = std::min(shiftY, kMaxShift);
        const int32_t side = global->m_Window.GetOffscreenSize();
        if (side <= 0) {
            DebugPrint("CScreenCapture::Capture: no render target, slot %d left empty\n", slot);
            return 0;
        }
        // The pixels start at the block's first 64-byte boundary, so the
        // block holds 64 bytes more than the picture.
        const int32_t bytes = side * side * 2 + kAlign;
        m_apBuffer[slot] =
            fromTop != 0 ? CPU::NewBack(bytes, "capture") : CPU::New(bytes, "capture");
        if (m_apBuffer[slot] == nullptr) {
            DebugPrint("CScreenCapture::Capture: no %d bytes for slot %d, left empty\n", bytes,
                       slot);
            return 0;
        }
    }
    ReadBackBuffer(AlignedPixels(m_apBuffer[slot]), shiftX, shiftY, current);
    // The previous texture may still exist until its deferred release runs. Its name used the
    // counter before this one, so the two never share a name in the texture manager.
    m_anTexture[slot] = MakeTexture(slot, m_anNameCounter[slot]);
    m_anShiftX[slot] = shiftX;
    m_anShiftY[slot] = shiftY;
    m_anNameCounter[slot] = (m_anNameCounter[slot] + 1) % kNames;
    // When the texture could not be made the block stays with the slot, so a later Capture can
    // reuse it or MakeTextures can try again from its pixels.
    return m_anTexture[slot] >= 0 ? 1 : 0;
}

void CScreenCapture::ReadBackBuffer(uint16_t* pixels, int32_t shiftX, int32_t shiftY,
                                    int32_t current)
{
    if (g_pGlobal == nullptr) {
        return;
    }
    // The caller's choice of buffer counts only when both shifts are zero; any other shift always
    // reads with 0.
    const int32_t which = shiftX == 0 && shiftY == 0 ? current : 0;
    g_pGlobal->m_Window.CaptureScreen(pixels, kReadWidth, kReadHeight, kReadWidth, kReadHeight,
                                      which, 0);
}

// Needs a global object and a block already filled for this slot, which both callers check
// beforehand. A negative result is passed back for the caller to store, which marks the slot as
// having no texture.
int32_t CScreenCapture::MakeTexture(int32_t slot, int32_t counter)
{
    char name[32];
    FormatName(name, slot, counter);
    const int32_t side = g_pGlobal->m_Window.GetOffscreenSize();
    const auto* pixels = reinterpret_cast<const uint8_t*>(AlignedPixels(m_apBuffer[slot]));
    const int32_t tex =
        g_pGlobal->m_TexMgr.CreateTexture(name, side, side, pixels, nullptr, kTexR5G6B5);
    if (tex < 0) {
        DebugPrint("CScreenCapture: texture \"%s\" not made\n", name);
    }
    return tex;
}

// Does not check the slot number, so callers must pass one in range. Texture and block are handled
// separately because a slot can hold a block without a texture after a failed creation.
void CScreenCapture::ReleaseSlot(int32_t slot)
{
    CGlobal* global = g_pGlobal;
    if (global == nullptr) {
        return;
    }
    if (m_anTexture[slot] >= 0) {
        global->ReleaseTextureDeferred(m_anTexture[slot]);
        m_anTexture[slot] = -1;
        m_anShiftX[slot] = -1;
        m_anShiftY[slot] = -1;
    }
    FreeBlockDeferred(*global, m_apBuffer[slot]);
}

// A negative slot empties all of them, and a number past the last one does nothing.
void CScreenCapture::ReleaseTextures(int32_t slot)
{
    if (slot < 0) {
        for (int32_t i = 0; i < kSlots; ++i) {
            ReleaseSlot(i);
        }
    } else if (slot < kSlots) {
        ReleaseSlot(slot);
    }
}

bool CScreenCapture::HasTexture(int32_t slot) const
{
    return IsSlot(slot) && m_anTexture[slot] >= 0;
}

void CScreenCapture::DrawSlot(uint32_t argb, int32_t slot)
{
    CGlobal* global = g_pGlobal;
    if (global == nullptr || !HasTexture(slot)) {
        return;
    }
    CWindow& window = global->m_Window;
    const auto side = static_cast<float>(window.GetOffscreenSize());
    if (side <= 0.0f) {
        return;
    }
    window.SetGuState(kGuAddressing, 1, 0);
    // The picture fills only part of the square texture, so the right and bottom coordinates are
    // the window's share of its side: a width of 480 in a side of 512 gives 0.9375. Stretching
    // that part over the virtual screen covers it whatever the window's real size.
    CYr6Calc::DrawTexRectSliced(m_anTexture[slot], 0, 0, CWindow::kVirtualWidth,
                                CWindow::kVirtualHeight, 0.0f, 0.0f,
                                static_cast<float>(window.m_width) / side,
                                static_cast<float>(window.m_height) / side, argb, kStripWidth);
}

// Makes missing textures again from the pixel blocks the slots have kept, without reading the
// screen. A negative slot means all of them.
void CScreenCapture::MakeTextures(int32_t slot)
{
    if (g_pGlobal == nullptr) {
        return;
    }
    const int32_t first = slot < 0 ? 0 : slot;
    const int32_t last = slot < 0 ? kSlots - 1 : slot;
    // The IsSlot test also ends the loop at once for a single slot number past the last one.
    for (int32_t i = first; i <= last && IsSlot(i); ++i) {
        if (m_apBuffer[i] == nullptr) {
            m_anTexture[i] = -1;
            continue;
        }
        bool loaded = false;
        // The texture may carry any of the ten rotating names, so all are tried. If one is found,
        // the slot keeps the texture number it has.
        for (int32_t counter = 0; counter < kNames && !loaded; ++counter) {
            char name[32];
            FormatName(name, i, counter);
            loaded = g_pGlobal->m_TexMgr.FindSlot(name) >= 0;
        }
        if (!loaded) {
            m_anTexture[i] = MakeTexture(i, kNames - 1);
        }
    }
}

void CScreenCapture::Release()
{
    ReleaseFade();
    ReleaseTextures(0);
}
