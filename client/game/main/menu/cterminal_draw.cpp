// The quest terminal's drawing: the video-link screen with its opening and
// closing animation, the list menus' sounds, the quest board's status words
// and the scrolling detail window.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/field/ccompass.h"
#include "game/main/menu/cquestlog.h"
#include "game/main/menu/cterminal.h"
#include "game/main/menu/font_size_class.h"
#include "game/main/quest/cquestdef.h"

namespace {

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
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;
constexpr float kGridSpeed = 0.0005f;
// Full-width brackets around a status word.
constexpr char kOpenBracket[] = "\x81\x79";
constexpr char kCloseBracket[] = "\x81\x7A";

enum : int { kScan = 0, kFace = 1, kGrid = 2 };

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
        if (item >= m_->m_nLineCount || m_->m_pdwValues == nullptr) {
            break;
        }
        const int q = static_cast<int>(m_->m_pdwValues[item] & 0xFFFF);
        PutTextLine(x + 8, y + 2, 0, line, GetItemText(item), kTitleColour);
        char status[CQuestLog::kStatusBytes];
        log.GetStatusText(status, q);
        char word[CQuestLog::kStatusBytes + 8];
        std::snprintf(word, sizeof(word), "%s%s%s", kOpenBracket, status, kCloseBracket);
        const int32_t w = static_cast<int32_t>(std::strlen(word)) * glyph / 4 + glyph / 2 * 8;
        const CQuestDef* def = log.GetQuestDef(q);
        const bool urgent =
            def != nullptr && def->IsUrgent() && log.TestFlags(q, CQuestLog::kDone) == 0;
        PutTextLine(right - w - 8, y + 2, 0, line, word, urgent ? kUrgentColour : kTitleColour);
    }
}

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
    CQuestLog& log = m_pGlobal->m_QuestLog;
    if (m_nTotal > kVisible) {
        m_pGlobal->DrawIconText(kScrollIcon, kScrollX, 0, kWhite, "Scroll");
    }
    char status[CQuestLog::kStatusBytes];
    log.GetStatusText(status, m_nQuest);
    const int32_t glyph = GetFontCharWidth(m_->m_nSizeClass);
    PutTextLine(16, kTextTop - 6, 0, 0, log.GetQuestTitle(m_nQuest), kDetailTitleColour);
    PutTextLine(m_->m_nOuterWidth - static_cast<int32_t>(std::strlen(status)) * glyph / 2 - 10,
                kTextTop - 4, 0, 0, status, kDetailColour);
    const int32_t lineHeight = GetFontLineHeight(m_->m_nSizeClass, 0);
    for (int i = 0; i < kVisible; ++i) {
        PutText(16, kTextTop + 16 + lineHeight * i, log.m_detailText[i],
                log.m_detailKind[i] == 2 ? 2 : kDetailColour, 400, 1.0f);
    }
    DrawScroll();
}

void CTerminal::Update()
{
    CYr6Window::Update();
    CAnimeSprite& scan = m_sprite[kScan];
    CAnimeSprite& face = m_sprite[kFace];
    CAnimeSprite& grid = m_sprite[kGrid];
    switch (m_nState) {
    case 1:
        scan.ScaleTo(0.0f, 0.0f, 0.0f, 0);
        grid.ScaleTo(0.0f, 0.0f, 0.0f, 0);
        scan.ScaleTo(0.1f, 1.0f, 100.0f, 0);
        grid.ScaleTo(0.1f, 1.0f, 100.0f, 0);
        face.ScaleTo(1.0f, 1.0f, 0.0f, 0);
        face.FadeToRGBA(255, 255, 255, 0, 0.0f);
        m_nState = 2;
        break;
    case 2:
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
