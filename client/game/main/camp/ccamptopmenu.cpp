/*
 * Brings in the camp's page entries from the left and the party panels from the right, follows the
 * highlighted entry and sends everything away on closing. Setup needs m_pCamp set beforehand: it
 * takes the page table, the current page and the party size from it, then builds and opens icons
 * and panels. Update steps through slide-in, open and closing by the work flags, with m_fProgress
 * as the common time and each icon's own timer for its slide. ShowHelp only gives the icons new
 * goals, which Update carries out.
 */
#include "game/main/camp/ccamptopmenu.h"

#include <algorithm>

#include "game/main/camp/ccampmenu.h"
#include "game/main/camp/recreate_window.h"
#include "game/main/cglobal.h"

namespace {

constexpr float kFullAlpha = 255.0f;
constexpr float kLitX = 0.0f;
constexpr float kUnlitX = -16.0f;
constexpr float kCloseSlide = 40.0f;
constexpr float kPanelSlide = 40.0f;
// ANDed with a colour: white becomes 0x666666 and the alpha byte is kept.
constexpr uint32_t kDimMask = 0xFF666666;
constexpr uint32_t kCursorGlow = 0xFF204080;
constexpr int32_t kPanelY = 158;
constexpr float kTopFadeSpeed = 1.0f;
constexpr float kPanelFadeSpeed = 1.3f;
// The save data's camp-lock byte: bit n disables the entry of page n.
constexpr int kCampLockByte = 0;

constexpr const char* kHelpTexts[CCampTopMenu::kEntries] = {
    "Check Status and Craft.",     "Change equipment.",
    "Use arts and change quartz.", "Use items.",
    "Change party formation.",     "Save, load or change settings.",
};

// The panels' x positions by party size.
void PanelPositions(int count, int16_t (&x)[CCampTopMenu::kPanels])
{
    // The last table serves a party of one as well as four or more. Its fifth and sixth places are
    // 0, and Setup clears m_bShown for panels from the fifth on.
    static constexpr int16_t kTwo[] = {184, 308, 0, 0, 0, 0};
    static constexpr int16_t kThree[] = {108, 236, 364, 0, 0, 0};
    static constexpr int16_t kOther[] = {108, 200, 292, 384, 0, 0};
    const int16_t* table = count == 2 ? kTwo : count == 3 ? kThree : kOther;
    std::copy(table, table + CCampTopMenu::kPanels, x);
}

float Progress(float timer, float length)
{
    return std::min(timer / length, 1.0f);
}

} // namespace

int CCampTopMenu::PanelCount() const
{
    return m_pCamp != nullptr ? std::clamp<int>(m_pCamp->m_nEntryCount, 0, kPanels) : 0;
}

void CCampTopMenu::Setup()
{
    CGlobal& g = *g_pGlobal;
    m_pGlobal = &g;
    if (m_ == nullptr && Init(&g.m_Window) == 0) {
        return;
    }
    CWindowWork& w = *m_;
    w.m_nLineCount = kEntries;
    w.m_nVisibleLines = kEntries;
    w.m_nTopLine = 0;
    w.m_nCursor = 0;
    for (int i = 0; i < kEntries; ++i) {
        // The table maps rows to pages, so the cursor goes to the row that holds the camp's
        // current page; with no match it stays at 0.
        if (m_pCamp->m_awPageTable[i] == m_pCamp->m_wPage) {
            w.m_nCursor = i;
        }
    }
    w.m_fFadeSpeed = kTopFadeSpeed;
    w.m_Notify = {&CCampTopMenu::ShowHelp, &g};
    w.m_pbEnable = m_abEnable;
    const uint8_t lock = g.m_SaveData.m_KeptBytes8[kCampLockByte];
    for (int i = 0; i < kEntries; ++i) {
        CMenuIcon& icon = m_aIcon[i];
        icon.m_wCell = m_pCamp->m_awPageTable[i];
        // Lower rows start farther out, row 0 at -96 and row 5 at -176, so they come in as a
        // slanted column.
        icon.m_fSlideStartX = -(96.0f + 16.0f * static_cast<float>(i));
        icon.m_fX = icon.m_fSlideStartX;
        icon.m_fSlideEndX = kUnlitX;
        icon.m_fY = 16.0f + 30.0f * static_cast<float>(i);
        icon.m_fTimer = 0.0f;
        icon.m_nAlpha = 0;
        // Rows are 30 pixels apart and the rectangles 30 high, so they meet without a gap: row 1
        // covers 46 to 76 before scaling.
        int32_t* r = m_aLineRect[i];
        r[0] = g.m_Window.ScaleX(0);
        r[1] = g.m_Window.ScaleY(16 + 30 * i);
        r[2] = g.m_Window.ScaleX(112);
        r[3] = g.m_Window.ScaleY(46 + 30 * i);
        // The bit is chosen by page, not by row: a lock byte of 0x04 disables the entry whose cell
        // is 2, wherever the table puts it.
        m_abEnable[i] = (lock & (1u << icon.m_wCell)) == 0 ? 1 : 0;
    }
    m_fProgress = 0.0f;
    int16_t xs[kPanels];
    const int count = PanelCount();
    PanelPositions(count, xs);
    for (int i = 0; i < count; ++i) {
        CCampMiniStatusWindow& panel = m_aPanel[i];
        RecreateWindow(panel);
        panel.m_pGlobal = &g;
        // A panel that cannot be initialised is passed over and the others still open.
        if (panel.Init(&g.m_Window) == 0) {
            continue;
        }
        panel.SetFontSize(0, 0);
        panel.SetWindowByChars(xs[i], kPanelY, 30, 4);
        panel.m_nHomeX = xs[i];
        panel.m_nHomeY = kPanelY;
        if (m_bFirstOpen != 0) {
            panel.m_->m_nX = static_cast<int16_t>(xs[i] + kPanelSlide);
        }
        panel.m_->m_bStyle = 3;
        panel.m_->m_nInnerWidth = 60;
        panel.m_->m_nInnerHeight = 42;
        panel.m_pCamp = m_pCamp;
        panel.m_nEntry = static_cast<int16_t>(i);
        panel.m_bShown = i < 4 ? 1 : 0;
        panel.m_->m_fFadeSpeed = kPanelFadeSpeed;
        panel.Open(0);
        g.AddWindow(&panel, 0, 0);
    }
    g.AddWindow(this, 1, 1);
    Open(1);
}

void CCampTopMenu::SlideIcon(int i, float goal)
{
    // The index is not checked here, so callers must pass 0 to kEntries - 1.
    CMenuIcon& icon = m_aIcon[i];
    icon.m_fSlideStartX = icon.m_fX;
    if (icon.m_fSlideEndX != goal) {
        icon.m_fTimer = 0.0f;
    }
    icon.m_fSlideEndX = goal;
}

void CCampTopMenu::SetIconLit(int i)
{
    SlideIcon(i, kLitX);
}

void CCampTopMenu::SetIconUnlit(int i)
{
    SlideIcon(i, kUnlitX);
}

void CCampTopMenu::ShowHelp(void* owner, int32_t, int32_t row, CYr6Window*)
{
    CGlobal& g = *static_cast<CGlobal*>(owner);
    CCampMenu* camp = g.m_pCampMenu;
    if (camp == nullptr || row < 0 || row >= kEntries) {
        return;
    }
    CCampTopMenu& menu = camp->m_TopMenu;
    // The text goes by page and the lighting by row, because the page table decides which page a
    // row stands for.
    const uint16_t page = menu.m_aIcon[row].m_wCell;
    if (page < kEntries) {
        g.m_InfoWindow.SetText(kHelpTexts[page]);
    }
    for (int i = 0; i < kEntries; ++i) {
        if (i == row) {
            menu.SetIconLit(i);
        } else {
            menu.SetIconUnlit(i);
        }
    }
}

void CCampTopMenu::Update()
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    CWindowWork& w = *m_;
    if (w.m_wFlags & kWorkClosed) {
        return;
    }
    const auto s = static_cast<float>(m_pGlobal->m_Clock.m_wStep);
    if (w.m_wFlags & kWorkClosing) {
        w.m_fAlpha = std::max(w.m_fAlpha - w.m_fFadeSpeed * s, 0.0f);
        bool done = true;
        for (CMenuIcon& icon : m_aIcon) {
            const float t = Progress(icon.m_fTimer, kSlideMs);
            done = done && t >= 1.0f;
            icon.m_fX = CosLerp(icon.m_fSlideStartX, icon.m_fSlideEndX, t);
            icon.m_nAlpha = static_cast<int16_t>(kFullAlpha - kFullAlpha * t);
            icon.m_fTimer += s;
        }
        if (done && w.m_fAlpha <= 0.0f) {
            w.m_wFlags = kWorkClosed;
        }
    } else if (w.m_wFlags & kWorkOpen) {
        for (CMenuIcon& icon : m_aIcon) {
            icon.m_fX =
                CosLerp(icon.m_fSlideStartX, icon.m_fSlideEndX, Progress(icon.m_fTimer, kSlideMs));
            icon.m_fTimer += s;
        }
    } else if (w.m_wFlags & kWorkShown) {
        w.m_fAlpha = std::min(w.m_fAlpha + w.m_fFadeSpeed * s, kFullAlpha);
        bool done = true;
        for (int i = 0; i < kEntries; ++i) {
            CMenuIcon& icon = m_aIcon[i];
            // Rows start one after another. Because the test is >=, even row 0 waits in the first
            // frame, when m_fProgress is 0. A waiting row holds back the open flag, and its timer
            // stands still, so it gets its full slide later.
            if (kRowDelayMs * static_cast<float>(i) >= m_fProgress) {
                done = false;
                continue;
            }
            const float t = Progress(icon.m_fTimer, kSlideInMs);
            done = done && t >= 1.0f;
            icon.m_fX = CosLerp(icon.m_fSlideStartX, icon.m_fSlideEndX, t);
            icon.m_nAlpha = static_cast<int16_t>(kFullAlpha * t);
            icon.m_fTimer += s;
        }
        // The panels go by the menu's common time and so move together: one with a home x of 108
        // starts at 148 and slides back to 108.
        const float t = Progress(m_fProgress, kSlideInMs);
        for (int i = 0; i < PanelCount(); ++i) {
            CCampMiniStatusWindow& panel = m_aPanel[i];
            if (panel.m_ == nullptr) {
                continue;
            }
            done = done && t >= 1.0f;
            panel.m_->m_nX =
                static_cast<int16_t>(CosLerp(static_cast<float>(panel.m_nHomeX) + kPanelSlide,
                                             static_cast<float>(panel.m_nHomeX), t));
        }
        // The menu counts as open only when the entries, the panels and the window's own fade have
        // all finished, whichever is slowest.
        if (done && w.m_fAlpha >= kFullAlpha) {
            w.m_wFlags |= kWorkOpen;
        }
    }
    // True here only in the frame that has just finished the closing, since the test at the top
    // catches later ones.
    if (w.m_wFlags & kWorkClosed) {
        return;
    }
    w.m_dwColour = (w.m_dwColour & 0x00FFFFFF) | (static_cast<uint32_t>(w.m_fAlpha) << 24);
    m_fProgress += s;
}

void CCampTopMenu::Draw()
{
    if (m_ == nullptr || m_pCamp == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    for (int i = 0; i < kEntries; ++i) {
        uint32_t colour = w.m_dwColour;
        if (m_abEnable[i] == 0) {
            colour &= kDimMask;
        }
        const uint32_t glow = i == w.m_nCursor ? kCursorGlow : 0;
        // The pictures are 32 high and start at 272 on the 512-pixel sheet: row 1 is cut from 304
        // to 336, and 0.21875 is 112 / 512.
        const auto row = static_cast<float>(32 * i);
        m_aIcon[i].Draw(m_pCamp->m_nCampTex, 112, 32, 0.0f, (row + 272.0f) / 512.0f, 0.21875f,
                        (row + 304.0f) / 512.0f, colour & 0x00FFFFFF, glow);
    }
    DrawCursor(-4.0f, static_cast<float>(30 * w.m_nCursor + 4), 1.0f);
}

void CCampTopMenu::Close()
{
    CYr6Window::Close();
    if (m_ == nullptr) {
        return;
    }
    m_fProgress = 0.0f;
    for (CMenuIcon& icon : m_aIcon) {
        icon.m_fTimer = 0.0f;
        // The way out begins at the present x, so closing in mid-slide makes no jump: a resting
        // lit entry goes from 0 to -40, an unlit one from -16 to -56.
        icon.m_fSlideStartX = icon.m_fX;
        icon.m_fSlideEndX = icon.m_fX - kCloseSlide;
    }
    // The party size is read anew here, so it must not shrink between Setup and Close, or panels
    // beyond it would not be closed.
    for (int i = 0; i < PanelCount(); ++i) {
        m_aPanel[i].Close();
    }
}
