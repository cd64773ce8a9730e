// The quest terminal's drawing: the video-link screen with its opening and
// closing animation, the list menus' sounds, the quest board's status words
// and the scrolling detail window.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "game/main/cglobal.h"
#include "game/main/field/ccompass.h"
#include "game/main/menu/cquestlog.h"
#include "game/main/menu/cterminal.h"
#include "game/main/menu/font_size_class.h"
#include "game/main/quest/cquestdef.h"

namespace {

// Draws the quest terminal and its windows and moves the video link through its opening and
// closing. CTerminal::Update steps m_nState, starting tweens on three sprites and waiting for
// them, and CTerminal::Draw paints those sprites over the background. The list menus share one
// Draw that calls the virtual DrawText, so the quest board replaces just its lines. The detail
// window draws lines held in the quest log: its scroll methods move m_nTop and then call Rebuild,
// without which the old lines would stay on the screen.
constexpr uint16_t kTerminalMenuFlag = 0x200;
constexpr uint8_t kTerminalFrameStyle = 3;
constexpr int kChooseSound = 72;
constexpr int kCancelSound = 73;
constexpr int kTitleColour = 16;
constexpr int kUrgentColour = 2;
constexpr int kDetailTitleColour = 19;
constexpr int kDetailColour = 9;
constexpr int kScrollIcon = 6;
constexpr int kScrollX = 380;
constexpr int kTextTop = 28;
constexpr int kTerminalTextInset = 16;
constexpr int kTitleClass = 3;
constexpr int kStatusClass = 2;
// The header pictures: cells of the frame sheet, 16 high, v 0.75 to
// 0.8125, in units of 1/256 of the sheet.
constexpr int32_t kHeaderU[3] = {0, 32, 96};
constexpr int32_t kHeaderWidth[3] = {32, 48, 80};
constexpr float kHeaderV[2] = {0.75f, 0.8125f};
// The detail window's title bar, a light strip of the frame sheet under the
// quest's title.
constexpr float kTitleBarUV[4] = {0.8203125f, 0.50390625f, 0.86328125f, 0.5546875f};
constexpr uint32_t kTitleBarColour = 0x80C0EFEF;
constexpr int32_t kTitleBarHeight = 24;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;
constexpr float kGridSpeed = 0.0005f;
// Full-width brackets around a status word.
constexpr char kOpenBracket[] = "\x81\x79";
constexpr char kCloseBracket[] = "\x81\x7A";

// These index m_sprite, not m_nTex: the scan lines are sprite 0 but texture 2, while texture 0 is
// the background. The face is 1 in both arrays.
enum : int { kScan = 0, kFace = 1, kGrid = 2 };

// Turns the clock into a phase from 0 up to 1. One round takes 2000 units of m_dwTime: 3000 gives
// 1.5, and taking off the floor leaves 0.5.
float GridPhase()
{
    const float t = static_cast<float>(g_pGlobal->m_Clock.m_dwTime) * kGridSpeed;
    return t - std::floor(t);
}

} // namespace

int CTerminalMenuBase::Init(CWindow* context)
{
    const int r = CYr6Menu::Init(context);
    if (m_ != nullptr) {
        m_->m_wFlags |= kTerminalMenuFlag;
        m_->m_fFadeSpeed = 1.0f;
        m_->m_bStyle = kTerminalFrameStyle;
    }
    return r;
}

void CTerminalMenuBase::Draw()
{
    if (m_ == nullptr) {
        return;
    }
    DrawWindowFrame();
    if (m_->m_fAlpha >= 255.0f) {
        DrawHeader(m_nHeader);
        DrawSeparators();
        DrawHighlight();
        DrawText(m_->m_nX + kTerminalTextInset, m_->m_nY + kTerminalTextInset);
    }
    DrawScroll();
    DrawCursor(-1.0f, -1.0f, 1.0f);
}

void CTerminalMenuBase::DrawHeader(int32_t index)
{
    // The index goes straight into kHeaderU and kHeaderWidth, so the two tables must keep the same
    // length.
    if (m_ == nullptr || index < 0 || index >= static_cast<int32_t>(std::size(kHeaderU))) {
        return;
    }
    const CWindowWork& w = *m_;
    SetDrawTexture(w.m_nFrameTex);
    const int32_t x = w.m_nX + kTerminalTextInset;
    DrawTexRect(x, w.m_nY, x + kHeaderWidth[index], w.m_nY + 16,
                static_cast<float>(kHeaderU[index]) / 256.0f, kHeaderV[0],
                static_cast<float>(kHeaderU[index] + kHeaderWidth[index]) / 256.0f, kHeaderV[1],
                w.m_dwColour, 0, 0);
}

void CTerminalMenuBase::PlayMenuSound(int32_t code, int32_t play)
{
    if (code >= 0 || code == kJump) {
        m_pGlobal->m_Se.SoundEffectPlay(kChooseSound, 1, 0, 100, 0, 35, 0);
    } else if (code == kCancel) {
        m_pGlobal->m_Se.SoundEffectPlay(kCancelSound, 1, 0, 100, 0, 35, 0);
    } else {
        CYr6Menu::PlayMenuSound(code, play);
    }
}

void CTerminalQuestMenu::DrawText(int32_t x, int32_t y)
{
    if (m_ == nullptr) {
        return;
    }
    CQuestLog& log = m_pGlobal->m_QuestLog;
    const int32_t glyph = GetFontCharWidth(m_->m_nSizeClass);
    const int32_t right = m_->m_nX + m_->m_nOuterWidth;
    for (int32_t line = 0; line < m_->m_nVisibleLines; ++line) {
        const int32_t item = m_->m_nTopLine + line;
        // A list shorter than the window ends here, before m_pdwValues is read past its last item.
        if (item >= m_->m_nLineCount || m_->m_pdwValues == nullptr) {
            break;
        }
        const int q = static_cast<int>(m_->m_pdwValues[item] & 0xFFFF);
        PutTextLine(x + 8, y + 2, 0, line, GetItemText(item), kTitleColour);
        char status[CQuestLog::kStatusBytes];
        log.GetStatusText(status, q);
        char word[CQuestLog::kStatusBytes + 8];
        std::snprintf(word, sizeof(word), "%s%s%s", kOpenBracket, status, kCloseBracket);
        // Takes a quarter glyph per byte plus eight half glyphs. With a glyph of 16, a status of 4
        // bytes makes a word of 8 with its brackets: 8 * 16 / 4 + 8 * 8 = 96, so the word starts
        // 104 pixels left of the window's right edge.
        const int32_t w = static_cast<int32_t>(std::strlen(word)) * glyph / 4 + glyph / 2 * 8;
        const CQuestDef* def = log.GetQuestDef(q);
        // An urgent quest loses the urgent colour once kDone is set; a quest without a definition
        // counts as not urgent.
        const bool urgent =
            def != nullptr && def->IsUrgent() && log.TestFlags(q, CQuestLog::kDone) == 0;
        PutTextLine(right - w - 8, y + 2, 0, line, word, urgent ? kUrgentColour : kTitleColour);
    }
}

// The lines stay in the quest log, where Draw reads them, so they follow m_nTop only through this
// call. The returned total is the limit for the next scroll.
void CTerminalQuestWindow::Rebuild()
{
    m_nTotal = m_pGlobal->m_QuestLog.BuildDetailLines(m_nQuest, m_nTop, kVisible, 0);
}

void CTerminalQuestWindow::CursorDown()
{
    if (m_nTop + kVisible < m_nTotal) {
        ++m_nTop;
    }
    Rebuild();
}

void CTerminalQuestWindow::CursorUp()
{
    if (m_nTop > 0) {
        --m_nTop;
    }
    Rebuild();
}

void CTerminalQuestWindow::PageDown()
{
    // Moves 9 lines but not past the last full page: with 12 lines, top 0 goes to min(9, 3) = 3.
    // With 5 lines the minimum is -4, and the outer maximum brings it back to 0.
    m_nTop = std::max(0, std::min(m_nTop + kVisible, m_nTotal - kVisible));
    Rebuild();
}

void CTerminalQuestWindow::PageUp()
{
    m_nTop = std::max(0, m_nTop - kVisible);
    Rebuild();
}

void CTerminalQuestWindow::Draw()
{
    DrawWindowFrame();
    if (m_ == nullptr || !(m_->m_wFlags & kWorkShown) || (m_->m_wFlags & kWorkClosing)) {
        return;
    }
    CWindowWork& w = *m_;
    CQuestLog& log = m_pGlobal->m_QuestLog;
    const int32_t x = w.m_nX;
    const int32_t y = w.m_nY;
    const int32_t right = x + w.m_nOuterWidth;
    if (m_nTotal > kVisible) {
        m_pGlobal->DrawIconText(kScrollIcon, kScrollX, 0, kWhite, "Scroll");
    }
    DrawHeader(m_nHeader);
    w.m_nTitleMargin = kTextTop;
    // The separators and the lines share the lines' text size.
    SetFontSize(kTitleClass, 0);
    DrawSeparators();
    DrawScrollBar(right - 18, y + kTextTop, kWhite, 0, kVisible, m_nTotal, m_nTop);
    SetDrawTexture(w.m_nFrameTex);
    DrawTexRect(x + 12, y + 16, x + w.m_nOuterWidth - 10, y + 16 + kTitleBarHeight,
                kTitleBarUV[0], kTitleBarUV[1], kTitleBarUV[2], kTitleBarUV[3], kTitleBarColour, 0,
                0);
    PutTextLine(x + 16, y - 6, 0, 0, log.GetQuestTitle(m_nQuest), kDetailTitleColour);
    char status[CQuestLog::kStatusBytes];
    log.GetStatusText(status, m_nQuest);
    SetFontSize(kStatusClass, 0);
    const int32_t glyph = GetFontCharWidth(kStatusClass);
    PutTextLine(right - static_cast<int32_t>(std::strlen(status)) * glyph / 2 - 10, y - 4, 0, 0,
                status, kDetailColour);
    // The status was measured and drawn in its own class at half a glyph per byte, so 8 bytes at a
    // glyph of 16 take 64 pixels. The detail lines need the title class back.
    SetFontSize(kTitleClass, 0);
    // The text call adds the window's position, its margin and the top
    // offset once more: the lines stand 5 pixels left of the title.
    const int32_t lineHeight = w.m_nLineHeight;
    for (int i = 0; i < kVisible; ++i) {
        PutText(x + 16 - 80, y + 16 + lineHeight * i - 32, log.m_detailText[i],
                log.m_detailKind[i] == 2 ? 2 : kDetailColour, 400, 1.0f);
    }
}

void CTerminal::Update()
{
    CYr6Window::Update();
    CAnimeSprite& scan = m_sprite[kScan];
    CAnimeSprite& face = m_sprite[kFace];
    CAnimeSprite& grid = m_sprite[kGrid];
    // A tween started here gets its first step from the sprite updates at the end of the same
    // call, so its end is noticed in the next call at the earliest.
    switch (m_nState) {
    case 1:
        scan.ScaleTo(0.0f, 0.0f, 0.0f, 0);
        grid.ScaleTo(0.0f, 0.0f, 0.0f, 0);
        scan.ScaleTo(0.1f, 1.0f, 100.0f, 0);
        grid.ScaleTo(0.1f, 1.0f, 100.0f, 0);
        // The face takes its full size at once but with alpha 0, so it stays unseen until state 3
        // fades it in.
        face.ScaleTo(1.0f, 1.0f, 0.0f, 0);
        face.FadeToRGBA(255, 255, 255, 0, 0.0f);
        m_nState = 2;
        break;
    case 2:
        // The scan lines answer for the grid too, since both are given the same scale and time.
        if (!scan.IsAnimating(CAnimeSprite::kAnyTween)) {
            scan.ScaleTo(1.0f, 1.0f, 100.0f, 0);
            grid.ScaleTo(1.0f, 1.0f, 100.0f, 0);
            m_nState = 3;
        }
        break;
    case 3:
        if (!scan.IsAnimating(CAnimeSprite::kAnyTween)) {
            face.FadeAlpha(255, 500.0f);
            m_nState = kStateFade;
        }
        break;
    case kStateClose:
        for (CAnimeSprite& sprite : m_sprite) {
            sprite.ScaleTo(1.0f, 0.1f, 100.0f, 0);
        }
        m_nState = 11;
        break;
    case 11:
        if (!scan.IsAnimating(CAnimeSprite::kAnyTween)) {
            for (CAnimeSprite& sprite : m_sprite) {
                sprite.ScaleTo(0.0f, 0.0f, 100.0f, 0);
            }
            m_nState = kStateFade;
        }
        break;
    case kStateFade:
        // Opening and closing both end here: the first waits for the face's fade-in, the second
        // for its last shrink.
        if (!face.IsAnimating(CAnimeSprite::kAnyTween)) {
            m_nState = kStateIdle;
        }
        break;
    default:
        break;
    }
    const float f = GridPhase();
    grid.SetUV(0.0f, f, 0.9f, f + 1.0f);
    const float step = static_cast<float>(m_pGlobal->m_Clock.m_wStep);
    for (CAnimeSprite& sprite : m_sprite) {
        sprite.Update(step);
    }
}

void CTerminal::Draw()
{
    CGlobal& g = *m_pGlobal;
    g.DrawBox(0, 0, 480, 272, kBlack);
    if (m_nTex[0] >= 0) {
        g.DrawFullScreenPicture(m_nTex[0], 0, 0, m_ != nullptr ? m_->m_dwColour : kWhite);
    }
    // The grid picture is borrowed from the compass; without a compass the index is -1 and the
    // grid is left out.
    const int32_t gridTex = g.m_pCompass != nullptr ? g.m_pCompass->m_nTexGrid : -1;
    if (m_nTex[kFace] >= 0) {
        m_sprite[kFace].Draw(m_nTex[kFace]);
    }
    if (m_nTex[2] >= 0) {
        m_sprite[kScan].DrawTinted(m_nTex[2], 255, 255, 255);
    }
    if (gridTex >= 0) {
        m_sprite[kGrid].DrawTinted(gridTex, 255, 255, 255);
    }
}
