/*
 * Loads a book file into a fixed buffer and shows its entries page by page. LoadBookData fills
 * m_abBook, GetPageText finds an entry through the index words at its front, OpenPage lays the
 * text out in m_szPage and sizes the window, and NextPage reveals it up to the next wait. Pointers
 * from GetPageText lead into m_abBook, so another load changes the text behind them. The
 * background texture is held from Init until Release or a further Init.
 */
#include "game/main/menu/cbookwindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/main/cglobal.h"
#include "system/csafefile.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kNormalSize = 3;
constexpr int32_t kFrameMargin = 32;
constexpr int32_t kNamePlateWidth = 17;
constexpr float kPageFadeSpeed = 2.0f;
constexpr int32_t kNotOnMemoryLevel = 3;
constexpr uint32_t kPageStep = 0x50; // runs to the next wait or the end

} // namespace

int CBookWindow::Init(CWindow* context)
{
    const int result = CMessageWindow::Init(context);
    if (result == 0) {
        return 0;
    }
    if (context == nullptr && m_pGlobal != nullptr) {
        context = &m_pGlobal->m_Window;
    }
    // A repeated Init gives back the earlier texture first, as its handle is overwritten below.
    // The -1 then stands for no texture if the load is not reached.
    if (m_nBookTex >= 0 && m_pGlobal != nullptr) {
        m_pGlobal->ReleaseTextureDeferred(m_nBookTex);
    }
    m_nBookTex = -1;
    if (m_pTexMgr != nullptr && context != nullptr) {
        m_nBookTex = m_pTexMgr->Load(context->MakeDataPath("etc/c_book.itp"), 0, 0, 0, 0, 0);
    }
    GetWork()->m_nFaceX = 0;
    GetWork()->m_nFaceY = 0;
    m_Style.m_nPageColour = 0;
    return result;
}

void CBookWindow::Release()
{
    if (m_nBookTex >= 0 && m_pGlobal != nullptr) {
        m_pGlobal->ReleaseTextureDeferred(m_nBookTex);
    }
    m_nBookTex = -1;
    if (m_pGlobal != nullptr) {
        m_pGlobal->m_aAsync[kFaceAsync].MarkRelease();
    }
    CMessageWindow::Release();
}

int CBookWindow::LoadBookData(int32_t fileNumber)
{
    char name[32];
    std::snprintf(name, sizeof(name), "text/t_book%02d._dt", static_cast<int>(fileNumber));
    if (!CSafeFile::IsOnMemory(name) && m_pGlobal != nullptr) {
        char message[64];
        std::snprintf(message, sizeof(message), "LoadBookData [NotOnMem] %s\n", name);
        m_pGlobal->m_Debug.AddMessage(message, kNotOnMemoryLevel);
    }
    // Emptied before the open, so after a failed open GetPageText refuses every entry instead of
    // serving the previous book.
    m_nBookBytes = 0;
    m_abBook[0] = '\0';
    CSafeFile file;
    const char* path = m_pGlobal != nullptr ? m_pGlobal->m_Window.MakeDataPath(name) : name;
    if (file.Open(path, "rb") == 0) {
        return 0;
    }
    const int32_t read = file.Read(m_abBook, 1, kBookBytes);
    file.Close();
    // The clamp turns a negative result into 0 and keeps the terminator's index inside the array,
    // which has one byte more than kBookBytes.
    m_nBookBytes = std::clamp(read, 0, kBookBytes);
    // A text without its own terminator ends at the last byte read.
    m_abBook[m_nBookBytes] = '\0';
    return 1;
}

const char* CBookWindow::GetPageText(int32_t fileNumber, int32_t entry) const
{
    // Index records are 4 bytes long and the offset is the second word of each: entry 3 has it at
    // byte 14. The 64-bit sum cannot overflow for a large entry number.
    const int64_t at = 4 * static_cast<int64_t>(entry) + 2;
    if (entry < 0 || at + 2 > m_nBookBytes) {
        DebugPrint("CBookWindow::GetPageText: book %02d has no index word for entry %d (%d "
                   "bytes), refused\n",
                   static_cast<int>(fileNumber), static_cast<int>(entry),
                   static_cast<int>(m_nBookBytes));
        return nullptr;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(m_abBook);
    // The low byte comes first, so 0x34, 0x12 gives 0x1234. Reading through unsigned bytes keeps
    // values from 0x80 up from turning negative.
    const int32_t offset = bytes[at] | (bytes[at + 1] << 8);
    if (offset >= m_nBookBytes) {
        DebugPrint("CBookWindow::GetPageText: entry %d of book %02d starts at %d, past its %d "
                   "bytes, refused\n",
                   static_cast<int>(entry), static_cast<int>(fileNumber),
                   static_cast<int>(offset), static_cast<int>(m_nBookBytes));
        return nullptr;
    }
    return m_abBook + offset;
}

const char* CBookWindow::OpenPage(int32_t x, int32_t y, int32_t minColumns, int32_t minLines,
                                  const char* text, uint32_t interval)
{
    if ((m_ == nullptr || GetWork() == nullptr) && Init(m_pContext) == 0) {
        // Even when the window cannot be set up, the answer is the position after the text's
        // terminator, so a caller can step on; null text gives null.
        return text != nullptr ? text + std::strlen(text) + 1 : nullptr;
    }
    CWindowWork& w = *m_;
    CMessageWork& mw = *GetWork();
    mw.m_nFaceX = 0;
    mw.m_nFaceY = 0;
    // The old size is noted before the layout changes it, for the comparison that decides between
    // placing the window anew and keeping it.
    const int32_t oldWidth = w.m_nOuterWidth;
    const int32_t oldHeight = w.m_nOuterHeight;
    std::memset(m_szPage, 0, kClearedBytes);
    mw.m_wFlags = kMsgTyped;
    ResetTextColour();
    SetTextSize(kNormalSize);
    mw.m_nFace = -1;
    const char* behind = nullptr;
    if (text != nullptr) {
        behind = LayoutPage(text, 1);
    }
    // The minimums come after the layout, so they can only enlarge the window. A column is half a
    // glyph wide: 40 columns of a 16-pixel glyph need 320 pixels.
    w.m_nColumns = static_cast<int16_t>(std::max<int32_t>(w.m_nColumns, minColumns));
    w.m_nVisibleLines = static_cast<int16_t>(std::max<int32_t>(w.m_nVisibleLines, minLines));
    w.m_nInnerHeight = static_cast<int16_t>(
        std::max<int32_t>(w.m_nInnerHeight, w.m_nVisibleLines * w.m_nLineHeight));
    w.m_nInnerWidth = static_cast<int16_t>(
        std::max<int32_t>(w.m_nInnerWidth, w.m_nColumns * w.m_nGlyphWidth / 2));
    w.m_nOuterHeight = static_cast<int16_t>(w.m_nInnerHeight + kFrameMargin);
    w.m_nOuterWidth = static_cast<int16_t>(w.m_nInnerWidth + kFrameMargin +
                                           ((mw.m_wFlags & kMsgNamePlate) ? kNamePlateWidth : 0));
    // x and y count only when the outer size has changed. A page of the same size stays where the
    // window is and shows at once, open and with full fade.
    if (w.m_nOuterWidth != oldWidth || w.m_nOuterHeight != oldHeight) {
        w.m_wFlags = 0;
        if (m_pGlobal != nullptr) {
            m_pGlobal->AddWindow(this, 1, 0);
        }
        w.m_nX = static_cast<int16_t>(x);
        w.m_nY = static_cast<int16_t>(y);
        ResetColour();
    } else {
        w.m_wFlags = kWorkOpen;
        w.m_fFade = 1.0f;
        w.m_dwColour = 0xFFFFFFFF;
    }
    // Without text the open state set above is taken back.
    if (text == nullptr) {
        w.m_wFlags = 0;
        ResetColour();
    }
    w.m_wFlags |= kWorkZoom;
    // Top and bottom of the zoom rectangle are both the window's middle, a line of no height: y 40
    // and height 100 give 90 for both.
    const auto middle = static_cast<float>(w.m_nY + w.m_nOuterHeight / 2);
    w.m_afZoom[0] = static_cast<float>(w.m_nX);
    w.m_afZoom[1] = middle;
    w.m_afZoom[2] = static_cast<float>(w.m_nX + w.m_nOuterWidth);
    w.m_afZoom[3] = middle;

    m_pReveal = m_szPage;
    m_pPage = m_szPage;
    mw.m_dwInput = 0;
    mw.m_dwInterval = interval;
    const uint32_t now = m_pGlobal != nullptr ? m_pGlobal->m_Clock.m_dwTime : 0;
    // Set one interval back, so the first reveal is already due. Unsigned wrap does no harm: with
    // now 10 and interval 30, now minus the stored time is still 30.
    mw.m_dwRevealTime = now - interval;
    w.m_nBlink = 0;
    w.m_fFadeSpeed = kPageFadeSpeed;
    if (m_pGlobal != nullptr) {
        m_pGlobal->m_Pad.ResetRepeat(&m_pGlobal->m_dwPadWord);
    }
    return behind;
}

const char* CBookWindow::LayoutPage(const char* text, int32_t sizeWindow)
{
    // The page buffer's size goes along as the limit for the copy.
    return LayoutInto(text, m_szPage, kPageBytes, sizeWindow, true);
}

void CBookWindow::NextPage()
{
    if (m_pReveal == nullptr || GetWork() == nullptr) {
        return;
    }
    // The start of the page is kept before StepText moves the reveal pointer on, so m_pPage and
    // m_pReveal enclose the page just revealed.
    m_pPage = m_pReveal;
    m_pReveal = StepText(m_pReveal, kPageStep, 0);
    GetWork()->m_dwInput = 0;
}

void CBookWindow::Redraw()
{
    if (m_ == nullptr) {
        return;
    }
    m_->m_nShadow = 0;
    DrawMessage();
    // The closed flag is read after the draw, so a window found closed is still passed to
    // DrawMessage once before it leaves the list.
    if (m_ != nullptr && (m_->m_wFlags & kWorkClosed) && m_pGlobal != nullptr) {
        m_pGlobal->RemoveWindow(this);
    }
}
