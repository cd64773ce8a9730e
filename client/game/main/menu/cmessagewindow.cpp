/*
 * Creates and resets the state of message windows, sizes and places them, and starts the reveal of
 * their text. Two blocks must exist together, the window's m_ and the message's m_pWork, so the
 * show methods call Init when either is missing. ShowMessage keeps an open window where it is
 * unless its size changes, while ShowPopup starts over each time and is placed by its speaker.
 * Both end with the reveal and page pointers at the start of the block's own text buffer. The
 * layout defaults are also held in the object, so they outlive the block.
 */
#include "game/main/menu/cmessagewindow.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "game/main/cglobal.h"
#include "game/main/menu/font_size_class.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kNormalSize = 3;
constexpr float kInitFadeSpeed = 1.2f;
constexpr float kMessageFadeSpeed = 1.0f;
constexpr float kPopupFadeSpeed = 2.0f;
constexpr int32_t kFrameWidth = 32;
constexpr int32_t kFrameHeight = 44;
constexpr int32_t kNamePlateHeight = 16;
constexpr int32_t kRaisedCentre = 16;
constexpr int32_t kZoomRightInset = 14;
constexpr int32_t kHiddenSpeakerStandIn = 3;

// Copies at most `room` - 1 bytes of `text`, never splitting a two-byte
// character, and ends the copy. Answers the bytes copied.
int32_t CopyWhole(char* out, int32_t room, const char* text)
{
    int32_t n = 0;
    while (text[n] != '\0') {
        // A lead byte directly before the terminator counts as one byte, so the loop cannot step
        // over the end of the text.
        const bool wide = static_cast<unsigned char>(text[n]) >= 0x80 && text[n + 1] != '\0';
        const int32_t size = wide ? 2 : 1;
        // With room 48, 24 two-byte characters need 48 bytes but only 47 are free, so the copy
        // stops at 46.
        if (n + size > room - 1) {
            break;
        }
        n += size;
    }
    std::memcpy(out, text, static_cast<size_t>(n));
    out[n] = '\0';
    return n;
}

// What step 12 of a show keeps of the window's work block while the
// window's resources are built anew: its place, sizes, text metrics, fade
// and frame; the new block keeps its callbacks, line buffer and sheets.
void KeepLayout(CWindowWork& to, const CWindowWork& from)
{
    to.m_wFlags = from.m_wFlags;
    to.m_nX = from.m_nX;
    to.m_nY = from.m_nY;
    to.m_nVisibleLines = from.m_nVisibleLines;
    to.m_nTopLine = from.m_nTopLine;
    to.m_nColumns = from.m_nColumns;
    to.m_nLineCount = from.m_nLineCount;
    to.m_nInnerWidth = from.m_nInnerWidth;
    to.m_nInnerHeight = from.m_nInnerHeight;
    to.m_nTitleMargin = from.m_nTitleMargin;
    to.m_nLineHeight = from.m_nLineHeight;
    to.m_nGlyphHeight = from.m_nGlyphHeight;
    to.m_nGlyphWidth = from.m_nGlyphWidth;
    to.m_nBlink = from.m_nBlink;
    std::memcpy(to.m_anLineHeight, from.m_anLineHeight, sizeof(to.m_anLineHeight));
    to.m_nOuterWidth = from.m_nOuterWidth;
    to.m_nOuterHeight = from.m_nOuterHeight;
    to.m_nSizeClass = from.m_nSizeClass;
    to.m_nSizeDelta = from.m_nSizeDelta;
    to.m_nTallLines = from.m_nTallLines;
    to.m_nShadow = from.m_nShadow;
    to.m_dwColour = from.m_dwColour;
    to.m_fFade = from.m_fFade;
    to.m_fAlpha = from.m_fAlpha;
    to.m_fFadeSpeed = from.m_fFadeSpeed;
    std::memcpy(to.m_afZoom, from.m_afZoom, sizeof(to.m_afZoom));
    to.m_bStyle = from.m_bStyle;
}

} // namespace

void CTextStyle::Reset()
{
    m_nColour = 0;
    m_nSpare = 0;
    m_nSize = kNormalSize;
}

uint32_t CMessageWindow::Now() const
{
    return m_pGlobal != nullptr ? m_pGlobal->m_Clock.m_dwTime : 0;
}

bool CMessageWindow::Mode2(uint32_t bits) const
{
    return m_pSaveData != nullptr && m_pSaveData->TestMode2(bits) != 0;
}

uint32_t CMessageWindow::TextColour(int32_t n) const
{
    // A number outside the palette falls back to colour 0; without a palette the answer is opaque
    // white.
    if (m_pPalette == nullptr || n < 0 || n >= CGlobal::kUiColours) {
        return m_pPalette != nullptr ? m_pPalette[0] : 0xFFFFFFFF;
    }
    return m_pPalette[n];
}

int CMessageWindow::Init(CWindow* context)
{
    if (m_pWork != nullptr) {
        // The block's defaults go back to the object before the block is zeroed, and are copied in
        // again afterwards. The texture slots are released here for the same reason: zeroing would
        // lose their numbers.
        m_nDefaultX = m_pWork->m_nDefaultX;
        m_nDefaultY = m_pWork->m_nDefaultY;
        m_nDefaultColumns = m_pWork->m_nDefaultColumns;
        m_nDefaultLines = m_pWork->m_nDefaultLines;
        DropFaceTexture();
        if (m_pWork->m_nFrameTex >= 0 && m_pGlobal != nullptr) {
            m_pGlobal->ReleaseTextureDeferred(m_pWork->m_nFrameTex);
        }
        m_pWork->m_nFrameTex = -1;
    } else {
        void* block = CPU::New(static_cast<int32_t>(sizeof(CMessageWork)), "SMW_sub");
        if (block == nullptr) {
            DebugPrint("CMessageWindow::Init: no memory for the message work block\n");
            return 0;
        }
        m_pWork = new (block) CMessageWork{};
    }
    *m_pWork = CMessageWork{};
    m_pWork->m_nDefaultX = m_nDefaultX;
    m_pWork->m_nDefaultY = m_nDefaultY;
    m_pWork->m_nDefaultColumns = m_nDefaultColumns;
    m_pWork->m_nDefaultLines = m_nDefaultLines;
    // On failure the block is given back and the pointer cleared, so HasWork answers false and the
    // next show tries Init again.
    if (!ResetWork()) {
        CPU::Del(m_pWork);
        m_pWork = nullptr;
        return 0;
    }
    if (context == nullptr && m_pGlobal != nullptr) {
        context = &m_pGlobal->m_Window;
    }
    if (m_pTexMgr != nullptr && context != nullptr) {
        m_pWork->m_nFrameTex = static_cast<int16_t>(
            m_pTexMgr->LoadSharedSheet(context->MakeDataPath("etc/c_waku3.itp")));
    } else {
        m_pWork->m_nFrameTex = -1;
    }
    return 1;
}

bool CMessageWindow::ResetWork()
{
    m_Style.Reset();
    CWindow* context = g_pGlobal != nullptr ? &g_pGlobal->m_Window : nullptr;
    // The base Init has to succeed first, since the lines below write through m_.
    if (CYr6Window::Init(context) == 0) {
        return false;
    }
    m_->m_nShadow = 1;
    m_->m_nTallLines = 1;
    SetTextSize(kNormalSize);
    SetPosition(0.0f, 0.0f);
    CMessageWork& mw = *m_pWork;
    mw.m_wFlags = 0;
    mw.m_pOwner = nullptr;
    mw.m_szName[0] = '\0';
    mw.m_nNameLen = 0;
    m_pReveal = nullptr;
    m_pPage = nullptr;
    // The zeroed block would read as face 0 and texture slot 0, both valid numbers, so "none" has
    // to be set as -1.
    mw.m_nFace = -1;
    mw.m_nLoadedFace = -1;
    mw.m_nFaceTex = -1;
    m_->m_fFadeSpeed = kInitFadeSpeed;
    mw.m_nPosCode = 0;
    m_bPooled = 1;
    m_bFree = 0;
    return true;
}

void CMessageWindow::Release()
{
    if (m_pWork != nullptr) {
        // Both textures go before the block is destroyed, because their slot numbers are kept only
        // there.
        if (m_pWork->m_nFrameTex >= 0 && m_pGlobal != nullptr) {
            m_pGlobal->ReleaseTextureDeferred(m_pWork->m_nFrameTex);
        }
        DropFaceTexture();
        m_nDefaultX = m_pWork->m_nDefaultX;
        m_nDefaultY = m_pWork->m_nDefaultY;
        m_nDefaultColumns = m_pWork->m_nDefaultColumns;
        m_nDefaultLines = m_pWork->m_nDefaultLines;
        m_pWork->~CMessageWork();
        CPU::Del(m_pWork);
        m_pWork = nullptr;
    }
    // These point into the freed block's text buffer and must not outlive it.
    m_pReveal = nullptr;
    m_pPage = nullptr;
    CYr6Window::Release();
}

int CMessageWindow::Restore()
{
    if (CYr6Window::Restore() == 0) {
        return 0;
    }
    return Init(m_pContext);
}

void CMessageWindow::DropFaceTexture()
{
    if (m_pWork == nullptr) {
        return;
    }
    if (m_pWork->m_nFaceTex >= 0 && m_pGlobal != nullptr) {
        m_pGlobal->ReleaseTextureDeferred(m_pWork->m_nFaceTex);
    }
    m_pWork->m_nFaceTex = -1;
}

void CMessageWindow::SetName(const char* name)
{
    // A name may be set before the first message, so the blocks are made here if needed. A null
    // name is stored as an empty one.
    if (!HasWork() && Init(m_pContext) == 0) {
        return;
    }
    m_pWork->m_nNameLen =
        CopyWhole(m_pWork->m_szName, CMessageWork::kNameBytes, name != nullptr ? name : "");
}

void CMessageWindow::ClearName()
{
    if (m_pWork == nullptr) {
        return;
    }
    m_pWork->m_szName[0] = '\0';
    m_pWork->m_nNameLen = 0;
    m_pWork->m_wFlags = static_cast<uint16_t>(m_pWork->m_wFlags & ~kMsgNamePlate);
}

uint16_t CMessageWindow::GetState() const
{
    return m_pWork != nullptr ? m_pWork->m_wFlags : 0;
}

void CMessageWindow::SetStateFlags(uint16_t bits)
{
    if (m_pWork != nullptr) {
        m_pWork->m_wFlags = static_cast<uint16_t>(m_pWork->m_wFlags | bits);
    }
}

void CMessageWindow::SetLayoutParams(int32_t x, int32_t y, int32_t columns, int32_t lines)
{
    m_nDefaultX = x;
    m_nDefaultY = y;
    m_nDefaultColumns = columns;
    m_nDefaultLines = lines;
    // Both copies are written because Init and Release take the block's values back into the
    // object; a change made only in the object would be overwritten.
    if (m_pWork != nullptr) {
        m_pWork->m_nDefaultX = x;
        m_pWork->m_nDefaultY = y;
        m_pWork->m_nDefaultColumns = columns;
        m_pWork->m_nDefaultLines = lines;
    }
}

void CMessageWindow::SetPosition(float x, float y)
{
    if (m_ == nullptr) {
        return;
    }
    // A speaker far off the view places a balloon past the 16-bit position:
    // it is held at the range's ends before the window is kept on the screen.
    auto coordinate = [](float v) -> int16_t {
        // The negated test also catches NaN, which compares false with everything. Converting a
        // float outside the 16-bit range would be undefined, so 40000 becomes 32767 here and
        // ClampToScreen then moves the window back into view.
        if (!(v > static_cast<float>(INT16_MIN))) {
            return INT16_MIN;
        }
        return v < static_cast<float>(INT16_MAX) ? static_cast<int16_t>(v) : INT16_MAX;
    };
    m_->m_nX = coordinate(x);
    m_->m_nY = coordinate(y);
    ClampToScreen();
}

void CMessageWindow::SetTextSize(int32_t n)
{
    // The size is kept twice: the style holds the current class for the text, and SetFontSize
    // applies it to the window.
    m_Style.SetSize(n);
    SetFontSize(n, 0);
}

void CMessageWindow::ResetColour()
{
    if (m_ != nullptr) {
        // White with a zero alpha byte: together with the zero alpha below, the window starts
        // invisible and the fade brings it in.
        m_->m_dwColour = 0x00FFFFFF;
        m_->m_fAlpha = 0.0f;
    }
}

void CMessageWindow::ResetFadeState()
{
    if (m_pWork != nullptr) {
        m_pWork->m_nLoadedFace = -1;
    }
    if (m_ != nullptr) {
        m_->m_wFlags = 0;
        m_->m_fFade = 0.0f;
        m_->m_dwColour = 0;
    }
}

void CMessageWindow::Rebuild()
{
    // Clearing the flags before the copies are taken makes KeepLayout restore zero flags, so
    // ShowMessage then treats the window as newly opened: it is listed, placed and faded in again.
    ResetFadeState();
    // Full copies, not references, because Release frees the message block and the base's
    // resources.
    const CMessageWork kept = *m_pWork;
    const CWindowWork window = *m_;
    const CTextStyle style = m_Style;
    Release();
    if (Init(m_pGlobal != nullptr ? &m_pGlobal->m_Window : nullptr) == 0) {
        return;
    }
    // The copy holds slots that Release has already given up, so the new block's slots are set
    // aside and put back after the copy is restored.
    const int16_t frameTex = m_pWork->m_nFrameTex;
    const int16_t faceTex = m_pWork->m_nFaceTex;
    *m_pWork = kept;
    m_pWork->m_nFrameTex = frameTex;
    m_pWork->m_nFaceTex = faceTex;
    KeepLayout(*m_, window);
    m_Style = style;
}

const char* CMessageWindow::ShowMessage(const char* name, float x, float y, int32_t columns,
                                        int32_t lines, const char* text, uint32_t interval)
{
    // A message that cannot be shown is still walked to its end, so the caller gets the same kind
    // of pointer and can go on behind the text. Scan mode below does likewise.
    if (!HasWork() && Init(m_pContext) == 0) {
        return text != nullptr ? SkipText(text) : nullptr;
    }
    if (m_pSaveData != nullptr) {
        m_pSaveData->ClearMode2(kMode2NoTail);
    }
    if (m_pGlobal != nullptr && m_pGlobal->m_bScanMode != 0) {
        return text != nullptr ? SkipText(text) : nullptr;
    }
    if (name != nullptr) {
        SetName(name);
    }
    // A window still fading out or already closed is not continued but reset, so the new message
    // opens like a first one.
    if (m_->m_wFlags & (kWorkClosing | kWorkClosed)) {
        // Reset in place: the frame sheet, the name and the defaults stay.
        m_->m_fAlpha = 0.0f;
        m_->m_fFade = 0.0f;
        m_->m_wFlags = 0;
        if (m_bPooled) {
            m_->m_dwColour = 0;
        }
        DropFaceTexture();
        CMessageWork kept = *m_pWork;
        *m_pWork = CMessageWork{};
        m_pWork->m_nFrameTex = kept.m_nFrameTex;
        std::memcpy(m_pWork->m_szName, kept.m_szName, sizeof(kept.m_szName));
        m_pWork->m_nDefaultX = kept.m_nDefaultX;
        m_pWork->m_nDefaultY = kept.m_nDefaultY;
        m_pWork->m_nDefaultColumns = kept.m_nDefaultColumns;
        m_pWork->m_nDefaultLines = kept.m_nDefaultLines;
        if (!ResetWork()) {
            return text != nullptr ? SkipText(text) : nullptr;
        }
        // ResetWork empties the name, so it has to be restored after that call.
        std::memcpy(m_pWork->m_szName, kept.m_szName, sizeof(kept.m_szName));
        m_pWork->m_nNameLen = kept.m_nNameLen;
        m_pWork->m_bFollow = 1;
    }
    CMessageWork& mw = *m_pWork;
    // Only -1 asks for the default. A default of kFromScreen becomes 0, which skips the size
    // overrides below and leaves the size LayoutText measured.
    auto pick = [](int32_t given, int32_t fallback) {
        if (given != -1) {
            return given;
        }
        return fallback == CMessageWork::kFromScreen ? 0 : fallback;
    };
    columns = pick(columns, mw.m_nDefaultColumns);
    lines = pick(lines, mw.m_nDefaultLines);

    // Taken before the layout changes the sizes; the comparison further down decides whether the
    // window must be rebuilt.
    const int32_t oldWidth = m_->m_nOuterWidth;
    const int32_t oldHeight = m_->m_nOuterHeight;
    ResetTextColour();
    SetTextSize(kNormalSize);
    const int32_t cell = GetFontCharWidth(kNormalSize) + m_->m_nSizeDelta;
    const int32_t row = GetFontLineHeight(kNormalSize, m_->m_nTallLines) + m_->m_nSizeDelta;

    mw.m_szText[0] = '\0';
    // Assigned rather than added, which drops the wait and end bits of the previous message. This
    // must precede LayoutText and the name plate bit.
    mw.m_wFlags = kMsgTyped;
    mw.m_nFace = -1;
    const bool hasText = text != nullptr;
    if (hasText) {
        text = LayoutText(text, 1);
    }
    if (columns > 0) {
        m_->m_nColumns = static_cast<int16_t>(columns);
        // Columns are half a character cell wide, and the cell is halved first: with a cell of 17,
        // ten columns give 80 pixels, not 85.
        m_->m_nInnerWidth = static_cast<int16_t>(columns * (cell / 2));
    }
    if (lines > 0) {
        m_->m_nVisibleLines = static_cast<int16_t>(lines);
        // Three lines of 20 pixels give 60, a name adds 16, and the frame below adds 44, for an
        // outer height of 120.
        m_->m_nInnerHeight = static_cast<int16_t>(lines * row);
        if (mw.m_szName[0] != '\0') {
            mw.m_wFlags |= kMsgNamePlate;
            m_->m_nInnerHeight = static_cast<int16_t>(m_->m_nInnerHeight + kNamePlateHeight);
        }
    }
    m_->m_nOuterWidth = m_->m_nInnerWidth + kFrameWidth;
    m_->m_nOuterHeight = m_->m_nInnerHeight + kFrameHeight;
    if (m_->m_nTallLines != 0 && m_->m_nVisibleLines <= 1) {
        m_->m_nOuterHeight += 4;
    }
    ClampToScreen();
    if (m_->m_nOuterWidth != oldWidth || m_->m_nOuterHeight != oldHeight) {
        Rebuild();
        // Rebuild frees the block before making a new one, so a failed Init leaves nothing to
        // show. The text has already been laid out, so its end pointer is still valid to return.
        if (m_pWork == nullptr) {
            return text;
        }
    }

    CWindowWork& w = *m_;
    // Flags still set mean that the window is on screen and kept its size: it stays fully visible
    // in its place, and x and y are ignored.
    if (w.m_wFlags != 0) {
        w.m_wFlags = kWorkOpen;
        w.m_fFade = 1.0f;
        w.m_dwColour = 0xFFFFFFFF;
    } else {
        w.m_wFlags = 0;
        if (m_pGlobal != nullptr) {
            m_pGlobal->AddWindow(this, 1, 0);
        }
        const CMessageWork& work = *m_pWork;
        // A 200 x 100 window with no defaults set lands at x (480 - 200) / 2 = 140 and y (272 -
        // 100) / 2 - 16 = 70.
        if (x == -1.0f) {
            x = work.m_nDefaultX == CMessageWork::kFromScreen
                    ? static_cast<float>((kScreenWidth - w.m_nOuterWidth) / 2)
                    : static_cast<float>(work.m_nDefaultX);
        }
        if (y == -1.0f) {
            y = work.m_nDefaultY == CMessageWork::kFromScreen
                    ? static_cast<float>((kScreenHeight - w.m_nOuterHeight) / 2 - kRaisedCentre)
                    : static_cast<float>(work.m_nDefaultY);
        }
        SetPosition(x, y);
        ResetColour();
    }
    // A null text takes back the open state set above and makes the window transparent, while its
    // size and position stay.
    if (!hasText) {
        w.m_wFlags = 0;
        ResetColour();
    }
    if (!Mode2(kMode2Plain)) {
        w.m_wFlags |= kWorkZoom;
    }
    // Both heights are the window's middle, so the zoom values describe a flat line: at (140, 70)
    // with size 200 x 100 they are 140, 120, 326, 120.
    const auto middle = static_cast<float>(w.m_nY + w.m_nOuterHeight / 2);
    w.m_afZoom[0] = static_cast<float>(w.m_nX);
    w.m_afZoom[1] = middle;
    w.m_afZoom[2] = static_cast<float>(w.m_nX + w.m_nOuterWidth - kZoomRightInset);
    w.m_afZoom[3] = middle;

    // Fetched again because Rebuild may have replaced the block, which leaves the earlier
    // reference mw dangling.
    CMessageWork& work = *m_pWork;
    m_pReveal = work.m_szText;
    m_pPage = work.m_szText;
    work.m_dwInput = 0;
    work.m_dwInterval = interval;
    // Dated one interval back so that the first step is due at once: at time 5000 with an interval
    // of 30 it holds 4970.
    work.m_dwRevealTime = Now() - interval;
    w.m_nBlink = 0;
    w.m_fFadeSpeed = kMessageFadeSpeed;
    return text;
}

const char* CMessageWindow::ShowPopup(ChrWork* owner, const char* name, const char* text,
                                      uint32_t interval, int32_t opaque)
{
    if (!HasWork() && Init(m_pContext) == 0) {
        return text != nullptr ? SkipText(text) : nullptr;
    }
    if (m_pSaveData != nullptr) {
        m_pSaveData->ClearMode2(kMode2NoTail);
    }
    if ((m_pGlobal != nullptr && m_pGlobal->m_bScanMode != 0) || text == nullptr) {
        return text != nullptr ? SkipText(text) : nullptr;
    }
    CWindowWork& w = *m_;
    CMessageWork& mw = *m_pWork;
    // Kept before PlaceNearSpeaker moves the window; an opaque popup uses the old place for its
    // zoom.
    const auto oldX = static_cast<float>(w.m_nX);
    const auto oldY = static_cast<float>(w.m_nY);
    mw.m_szText[0] = '\0';
    mw.m_wFlags = kMsgTyped | kMsgBalloon;
    w.m_wFlags = 0;
    ResetTextColour();
    SetTextSize(kNormalSize);
    mw.m_nFace = -1;
    DropFaceTexture();
    mw.m_bFollow = 1;

    // An empty name with no owner goes to SetName as it is, which accepts null and stores an empty
    // name.
    if ((name == nullptr || name[0] == '\0') && owner != nullptr) {
        SetName(owner->m_szName);
    } else {
        SetName(name);
    }
    mw.m_pOwner = owner;
    if (owner != nullptr && (owner->m_wFlags & ChrWork::kFlagOff) != 0) {
        // A hidden speaker talks through a plain window that closes at its end.
        mw.m_pOwner = m_pSaveData != nullptr && m_pSaveData->m_ChrWorkNum > kHiddenSpeakerStandIn
                          ? m_pSaveData->GetChrWork(kHiddenSpeakerStandIn)
                          : nullptr;
        mw.m_wFlags = static_cast<uint16_t>((mw.m_wFlags & ~kMsgBalloon) | kMsgCloseAtEnd);
        mw.m_wTail = 0;
    }
    // LayoutText sets the inner size, the outer size follows from it, and PlaceNearSpeaker needs
    // the finished size, so these steps keep this order.
    text = LayoutText(text, 1);
    w.m_nOuterWidth = w.m_nInnerWidth + kFrameWidth;
    w.m_nOuterHeight = w.m_nInnerHeight + kFrameHeight;
    if (w.m_nTallLines != 0 && w.m_nVisibleLines <= 1) {
        w.m_nOuterHeight += 4;
    }
    PlaceNearSpeaker(0);
    if (m_pGlobal != nullptr) {
        m_pGlobal->AddWindow(this, 1, 0);
    }
    w.m_wFlags |= kWorkZoom;

    m_pReveal = mw.m_szText;
    m_pPage = mw.m_szText;
    ResetColour();
    mw.m_dwInput = 0;
    mw.m_dwInterval = interval;
    mw.m_dwRevealTime = Now() - interval;
    w.m_nBlink = 0;
    w.m_fFadeSpeed = kPopupFadeSpeed;
    if (opaque != 0) {
        mw.m_wFlags |= kMsgOpaque;
        // The face was set to -1 above, so it is still -1 only if the layout chose none. The zoom
        // values then shrink to one point, the window's previous position.
        if (mw.m_nFace == -1) {
            w.m_afZoom[0] = w.m_afZoom[2] = oldX;
            w.m_afZoom[1] = w.m_afZoom[3] = oldY;
        }
    }
    return text;
}
