/*
 * Runs a window's life around the work block m_: Init obtains and resets it, Open and Close change
 * its flag word, Update turns the flags into alpha and colour, and Release or Destroy frees it.
 * Opening goes from kWorkShown to kWorkOpen as alpha reaches 255; kWorkClosing runs alpha down to
 * 0, where kWorkClosed is set. Redraw sees that bit and takes the window out of the global's list.
 * A window whose flag word is 0 is not drawn.
 */
#include "game/main/menu/cyr6window.h"

#include <cstring>
#include <new>

#include "game/main/cglobal.h"
#include "game/main/menu/font_size_class.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

constexpr float kDefaultFadeSpeed = 2.0f;
constexpr float kFullAlpha = 255.0f;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kClearWhite = 0x00FFFFFF;
constexpr uint32_t kDimmedColour = 0xFFA0A0A0;
constexpr int32_t kDefaultSizeClass = 3;

int16_t LoadSheet(CTexMgr_Y* texMgr, CWindow* context, const char* name)
{
    if (texMgr == nullptr || context == nullptr) {
        return -1;
    }
    return static_cast<int16_t>(texMgr->LoadSharedSheet(context->MakeDataPath(name)));
}

} // namespace

int CYr6Window::Init(CWindow* context)
{
    CRedraw::Init(context);
    if (m_ == nullptr) {
        // m_nFromReserve records which heap answered, because FreeWork must hand the block back to
        // the same one.
        void* block = context != nullptr ? context->ReserveMem(sizeof(CWindowWork)) : nullptr;
        m_nFromReserve = block != nullptr ? 1 : 0;
        if (block == nullptr) {
            block = CPU::New(static_cast<int32_t>(sizeof(CWindowWork)), "menusub");
        }
        if (block == nullptr) {
            DebugPrint("CYr6Window::Init: no memory for a work block, the window stays unbound\n");
            return 0;
        }
        m_ = new (block) CWindowWork{};
        // -1 marks a sheet that is not loaded. A block kept from earlier still holds its slots, so
        // a repeated Init loads nothing twice.
        m_->m_nFrameTex = -1;
        m_->m_nIconTex = -1;
        m_->m_nPoolSlot = -1;
    }
    CWindowWork& w = *m_;
    w.m_Notify = {};
    w.m_Tab = {};
    w.m_pfnBackdrop = nullptr;
    w.m_nCursor = 0;
    w.m_nTopLine = 0;
    w.m_nPrevTopLine = 0;
    w.m_nResult = 0;
    w.m_nPrevCursor = -1;
    w.m_nPrevTab = -1;
    w.m_nJumpTab = -1;
    w.m_nTab = 0;
    w.m_nTabCount = 1;
    w.m_nJumpDisabled = 0;
    w.m_dwColour = kWhite;
    w.m_wFlags = 0;
    w.m_fFade = 0.0f;
    m_bAutoRemove = 0;
    // Must precede SetFontSize, which reads m_nTallLines for the line height.
    w.m_nTallLines = 0;
    w.m_nShadow = 1;
    SetFontSize(kDefaultSizeClass, 0);
    std::memset(w.m_afZoom, 0, sizeof(w.m_afZoom));
    w.m_fFadeSpeed = kDefaultFadeSpeed;
    w.m_nTitleMargin = 0;
    w.m_pdwValues = nullptr;
    w.m_bStyle = 0;
    w.m_dwSoundFlags = 0xFFFFFFFF;
    if (w.m_nFrameTex == -1) {
        w.m_nFrameTex = LoadSheet(m_pTexMgr, context, "etc/c_waku3.itp");
    }
    if (w.m_nIconTex == -1) {
        w.m_nIconTex = LoadSheet(m_pTexMgr, context, "etc/c_icon1.itp");
    }
    std::memset(m_aLineRect, 0, sizeof(m_aLineRect));
    return 1;
}

// Needs a non-null m_. The block was built by placement new, so the destructor is called by hand
// before the memory goes back.
void CYr6Window::FreeWork()
{
    void* block = m_;
    m_->~CWindowWork();
    if (m_nFromReserve && m_pContext != nullptr) {
        m_pContext->FreeReserveMem(block);
    } else {
        CPU::Del(block);
    }
    m_ = nullptr;
    m_nFromReserve = 0;
}

void CYr6Window::Release()
{
    if (m_ == nullptr) {
        return;
    }
    ReleaseLineBuffer();
    // A kept window gives up only its line buffer; m_ and its sheets stay for the next Init.
    if (m_->m_bKeep) {
        return;
    }
    ReleaseResources();
    m_->m_wFlags = 0;
    m_->m_fFade = 0.0f;
    m_->m_dwColour = 0;
    FreeWork();
}

void CYr6Window::Destroy()
{
    if (m_ == nullptr) {
        return;
    }
    m_->m_wFlags = 0;
    if (m_pGlobal != nullptr) {
        m_pGlobal->RemoveWindow(this);
    }
    // RemoveWindow can lead to Release, which frees a block that is not kept, so m_ has to be
    // tested again.
    if (m_ == nullptr) {
        return;
    }
    ReleaseLineBuffer();
    if (m_pGlobal != nullptr) {
        if (m_->m_nIconTex >= 0) {
            m_pGlobal->ReleaseTextureDeferred(m_->m_nIconTex);
        }
        if (m_->m_nFrameTex >= 0) {
            m_pGlobal->ReleaseTextureDeferred(m_->m_nFrameTex);
        }
    }
    FreeWork();
}

void CYr6Window::Redraw()
{
    if (m_ != nullptr && (m_->m_wFlags & kWorkClosed)) {
        m_->m_wFlags = 0;
        if (m_pGlobal != nullptr) {
            m_pGlobal->RemoveWindow(this);
        }
    }
    if (m_wSuppressed == 0 && m_ != nullptr && m_->m_wFlags != 0) {
        Draw();
    }
}

void CYr6Window::Draw()
{
    DrawWindowFrame();
    DrawText(m_->m_nX + 16, m_->m_nY + 16);
    DrawTitle("");
}

void CYr6Window::Update()
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    CWindowWork& w = *m_;
    // At speed 2 and m_wRaw 16 a step is 32, so a fade between 0 and 255 takes 8 steps.
    float step = w.m_fFadeSpeed * static_cast<float>(m_pGlobal->m_Clock.m_wRaw);
    if (w.m_wFlags & kWorkClosed) {
        return;
    }
    if (w.m_wFlags & kWorkClosing) {
        w.m_fAlpha -= step;
        if (w.m_fAlpha <= 0.0f) {
            w.m_wFlags =
                static_cast<uint16_t>((w.m_wFlags | kWorkClosed) & ~(kWorkShown | kWorkOpen));
            w.m_fAlpha = 0.0f;
        }
        // Replaces only the alpha byte, so a dimmed window fades out dimmed.
        w.m_dwColour = (w.m_dwColour & 0x00FFFFFF) | (static_cast<uint32_t>(w.m_fAlpha) << 24);
        return;
    }
    if (w.m_wFlags & kWorkFadingIn) {
        w.m_fAlpha += step;
        if (w.m_fAlpha >= kFullAlpha) {
            w.m_fAlpha = kFullAlpha;
            w.m_wFlags =
                static_cast<uint16_t>((w.m_wFlags & ~kWorkFadingIn) | kWorkShown | kWorkOpen);
        }
    } else if (w.m_wFlags & kWorkOpen) {
        // Comes before the kWorkShown branch, since an open window can hold both bits and that
        // branch would leave m_fFade at 255 / 256 instead of 1.
        w.m_fAlpha = kFullAlpha;
        w.m_fFade = 1.0f;
    } else if (w.m_wFlags & kWorkShown) {
        w.m_fAlpha += step;
        if (w.m_fAlpha >= kFullAlpha) {
            w.m_fAlpha = kFullAlpha;
            w.m_wFlags |= kWorkOpen;
        }
        w.m_fFade = w.m_fAlpha / 256.0f;
    }
    if ((w.m_wFlags & kWorkDimmed) && !(w.m_wFlags & kWorkNeverDim)) {
        w.m_dwColour = kDimmedColour;
    } else {
        w.m_dwColour = (static_cast<uint32_t>(w.m_fAlpha) << 24) | 0xFFFFFF;
    }
    UpdateBlink();
}

void CYr6Window::NotifyOpen()
{
    m_->m_Notify.Call(m_->m_nTab, m_->m_nTopLine + m_->m_nCursor, this);
}

void CYr6Window::Open(int focus)
{
    if (m_ == nullptr) {
        return;
    }
    CWindowWork& w = *m_;
    if (focus) {
        w.m_wFlags |= kWorkFocus;
    }
    // Shown but not open means a fade is still running: only the focus bit is added, with no
    // second notification.
    if ((w.m_wFlags & kWorkShown) && !(w.m_wFlags & kWorkOpen)) {
        return;
    }
    if ((w.m_wFlags & kWorkOpen) && !(w.m_wFlags & kWorkClosing)) {
        if (w.m_wFlags & kWorkZoom) {
            w.m_wFlags = static_cast<uint16_t>(kWorkShown | kWorkZoom | kWorkFadingIn |
                                               (focus ? kWorkFocus : 0));
        } else {
            w.m_wFlags |= kWorkShown;
            w.m_fAlpha = kFullAlpha;
        }
        w.m_wFlags = static_cast<uint16_t>(w.m_wFlags & ~kWorkDimmed);
        w.m_dwColour = kWhite;
        w.m_nResult = -1;
        NotifyOpen();
        return;
    }
    w.m_nResult = -1;
    // A window caught while closing keeps its alpha and fades up from there, so 100 goes on from
    // 100; otherwise the fade starts at 0.
    if (w.m_wFlags & kWorkClosing) {
        w.m_dwColour = kWhite;
    } else {
        w.m_dwColour = kClearWhite;
        w.m_fAlpha = 0.0f;
    }
    // This also clears the focus bit set above, so it is set again below; reopening without focus
    // drops an old one.
    w.m_wFlags = static_cast<uint16_t>(w.m_wFlags & ~(kWorkOpen | kWorkClosing | kWorkFocus));
    w.m_wFlags |= kWorkShown;
    if (focus) {
        w.m_wFlags |= kWorkFocus;
    }
    NotifyOpen();
}

void CYr6Window::Close()
{
    if (m_ == nullptr || m_->m_wFlags == 0 || !(m_->m_wFlags & (kWorkShown | kWorkOpen))) {
        return;
    }
    // kWorkShown and kWorkOpen stay set until Update ends the fade, so Redraw keeps drawing
    // meanwhile.
    SetWorkFlags(kWorkClosing);
    ClearWorkFlags(kWorkFadingIn);
}

void CYr6Window::Hide(uint16_t flags)
{
    if (m_ == nullptr) {
        return;
    }
    if (m_->m_wFlags & kWorkZoom) {
        m_->m_dwColour = kWhite;
    }
    // kWorkOpen is left set, so a later Open takes the already-open path and, without kWorkZoom,
    // shows the window at full alpha at once.
    m_->m_wFlags = static_cast<uint16_t>((m_->m_wFlags & ~(kWorkShown | kWorkFocus)) | flags);
}

void CYr6Window::SetFontSize(int32_t sizeClass, int32_t delta)
{
    if (m_ == nullptr) {
        return;
    }
    // Class 8 takes 2 pixels off, and the lowered delta is the one stored: delta 0 becomes -2.
    if (sizeClass == 8) {
        delta -= 2;
    }
    int32_t n = NormaliseFontSize(sizeClass);
    m_->m_nSizeClass = n;
    m_->m_nSizeDelta = delta;
    m_->m_nLineHeight = static_cast<int16_t>(GetFontLineHeight(n, m_->m_nTallLines) + delta);
    m_->m_nGlyphHeight = static_cast<int16_t>(GetFontCharWidth(n) + delta);
    m_->m_nGlyphWidth = m_->m_nGlyphHeight;
}

void CYr6Window::StampTime()
{
    if (m_ != nullptr && m_pGlobal != nullptr) {
        m_->m_nTimeStamp = static_cast<int32_t>(m_pGlobal->m_Clock.m_dwTotal);
    }
}

void CYr6Window::UpdateBlink()
{
    if (m_ != nullptr && m_pGlobal != nullptr) {
        // A cycle of 8 phases lasts 480 units of m_dwTime: 300 gives phase 5, and 500 gives 8 & 7
        // = 0.
        m_->m_nBlink = static_cast<int16_t>((m_pGlobal->m_Clock.m_dwTime / 60) & 7);
    }
}
