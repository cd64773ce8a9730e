/*
 * Lays out the settings list, turns keys and clicks into changes of the configuration, and draws
 * the rows from it. Setup computes the hit rectangles in window pixels, and MouseInput tests
 * clicks against them; Draw works out its positions again from the same constants, so layout
 * changes must suit both. Switch rows change one bit of the option word and then publish it, while
 * volumes go through SetLevel, which stores the level and passes it to the sound object.
 */
#include "game/main/camp/ccampoptionmenu.h"

#include <algorithm>

#include "game/main/cglobal.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kMenuX = 80;
constexpr int32_t kMenuY = 44;
constexpr int32_t kInnerWidth = 290;
constexpr int32_t kInnerHeight = 110;
constexpr int32_t kSizeClass = 3;
constexpr int16_t kLineHeight = 20;
constexpr float kFadeSpeed = 1.3f;
constexpr int16_t kTitleMargin = -4;
constexpr uint32_t kAllButDecide = ~0x2u;
// 136 to 280 is 144 pixels, nine steps of 16, which is what ten levels need. Draw uses the step of
// 16 directly.
constexpr int32_t kSliderLeft = 136;
constexpr int32_t kSliderRight = 280;
constexpr int32_t kFirstColumn = 15;
constexpr int32_t kSecondColumn = 28;
// The hand's block is 32 pixels wide with the hand's ink inside it; on the
// on/off rows the block ends where its choice's text starts, so the hand
// points at the choice instead of lying over its first letters.
constexpr int32_t kHandBlock = 32;
constexpr uint32_t kHighlight = 0x8888FF;
constexpr float kHighlightShare = 0.39f;
constexpr int32_t kNameColour = 5;
constexpr int32_t kPlainColour = 6;
constexpr int32_t kChosenColour = 7;

// The left edge of a choice's text cell on the on/off rows.
int32_t ChoiceX(int32_t windowX, int32_t column, int32_t glyphWidth)
{
    return windowX + 16 + column * (glyphWidth / 2);
}

constexpr const char* kNames[CCampOptionMenu::kRows] = {
    "Status", "Mini Map", "Voices", "Movement", "BGM volume", "SFX volume",
};
constexpr const char* kHelpTexts[CCampOptionMenu::kRows] = {
    "Change status display at the bottom of the screen.",
    "Change the minimap on the top-right of the screen.",
    "Switch the voices On/Off.",
    "Change normal movement speed.",
    "Adjust BGM volume.",
    "Adjust SFX volume.",
};

// All four edges count as inside. Neighbouring rows share an edge, and there the row tested first
// wins.
bool Inside(const int32_t (&r)[4], int32_t x, int32_t y)
{
    return x >= r[0] && x <= r[2] && y >= r[1] && y <= r[3];
}

// Clicks arrive in window pixels, so layout coordinates are scaled before they are stored.
void SetRect(int32_t (&r)[4], const CWindow& window, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    r[0] = window.ScaleX(x0);
    r[1] = window.ScaleY(y0);
    r[2] = window.ScaleX(x1);
    r[3] = window.ScaleY(y1);
}

// Returns a reference, so callers can write through it. Every row but kBgmRow gives the effect
// volume, so callers must have ruled out the switch rows.
uint8_t& LevelOf(CConfig& config, int row)
{
    return row == CCampOptionMenu::kBgmRow ? config.m_curBgmVolume : config.m_curSeVolume;
}

} // namespace

void CCampOptionMenu::Open(int32_t mode)
{
    (void)mode;
    Setup();
}

void CCampOptionMenu::Setup()
{
    // The global object is stored back in m_pGlobal because the setters read that member without a
    // fallback.
    CGlobal* global = m_pGlobal != nullptr ? m_pGlobal : g_pGlobal;
    if (global == nullptr) {
        return;
    }
    CGlobal& g = *global;
    m_pGlobal = &g;
    // An existing window hands its cursor back in, so opening the list again keeps the row; a new
    // one starts at 0.
    SetWindow(kMenuX, kMenuY, kInnerWidth, kInnerHeight, 0, kRows,
              m_ != nullptr ? m_->m_nCursor : 0);
    if (m_ == nullptr) {
        return;
    }
    CWindowWork& w = *m_;
    SetFontSize(kSizeClass, 0);
    w.m_Notify = {&CCampOptionMenu::ShowHelp, &g};
    w.m_nLineHeight = kLineHeight;
    w.m_nLineCount = kRows;
    w.m_fFadeSpeed = kFadeSpeed;
    w.m_nTitleMargin = kTitleMargin;
    w.m_dwSoundFlags = kAllButDecide;
    const CWindow& window = g.m_Window;
    const int32_t cw = w.m_nGlyphWidth;
    const int32_t x = w.m_nX;
    const int32_t y = w.m_nY;
    for (int i = 0; i < kRows; ++i) {
        // Row 2, for example, starts at y + 16 - 4 + 40 = y + 52.
        const int32_t top = y + 16 + kTitleMargin + kLineHeight * i;
        SetRect(m_aLineRect[i], window, x + 15, top, x + 15 + 5 * cw, top + kLineHeight);
        if (i < kSwitchRows) {
            const int32_t first = ChoiceX(x, kFirstColumn, cw);
            const int32_t second = ChoiceX(x, kSecondColumn, cw);
            SetRect(m_aChoiceRect[i][0], window, first, top, first + 3 * cw, top + kLineHeight);
            SetRect(m_aChoiceRect[i][1], window, second, top, second + 3 * cw, top + kLineHeight);
        }
    }
    for (int s = 0; s < 2; ++s) {
        // The 80 is the height of the four switch rows. The first slider starts at y + 15 - 4 + 80
        // = y + 91, the same height Draw gives row 4.
        const int32_t top = y + 15 + kTitleMargin + 80 + kLineHeight * s;
        SetRect(m_aSliderRect[s], window, x + kSliderLeft, top, x + kSliderRight,
                top + kLineHeight);
    }
    CConfig& config = g.m_Config;
    for (int row : {kBgmRow, kSeRow}) {
        uint8_t& level = LevelOf(config, row);
        // The level is unsigned, so the upper bound is enough. It must be held before drawing, as
        // the knob's position is computed from it; SetLevel also passes the held value to the
        // sound object.
        if (level > kMaxLevel) {
            DebugPrint("CCampOptionMenu::Setup: volume level %u is outside 0-9, held at 9\n",
                       static_cast<unsigned>(level));
            SetLevel(row, kMaxLevel);
        }
    }
    // Published even when nothing changed, so the sound side's copy matches the configuration from
    // the start.
    PublishOptions();
    CYr6Window::Open(1);
    g.AddWindow(this, 0, 1);
}

void CCampOptionMenu::ShowHelp(void* owner, int32_t, int32_t row, CYr6Window*)
{
    CGlobal& g = *static_cast<CGlobal*>(owner);
    g.m_InfoWindow.SetFontSize(kSizeClass, 0);
    // A row outside the list leaves the former help text standing.
    if (row >= 0 && row < kRows) {
        g.m_InfoWindow.SetText(kHelpTexts[row]);
    }
}

// Each level covers the pixels around its knob position. With 16 pixels a level, 0 to 7 gives 0, 8
// to 23 gives 1, 135 gives 8 and 136 gives 128 / 16 + 1 = 9.
uint8_t CCampOptionMenu::SliderLevel(int32_t d, int32_t a)
{
    if (d < a / 2) {
        return 0;
    }
    // The test for a step of 0 or less also keeps the division below from dividing by zero.
    if (d > a / 2 + 8 * a || a <= 0) {
        return kMaxLevel;
    }
    return static_cast<uint8_t>((d - a / 2) / a + 1);
}

void CCampOptionMenu::CursorSound()
{
    PlayMenuSound(kMoved, 0);
}

// The sound side holds a copy of the option word, so every change to the word must be followed by
// this call.
void CCampOptionMenu::PublishOptions()
{
    m_pGlobal->m_SoundWords.optionWord = m_pGlobal->m_Config.m_settingWord;
}

void CCampOptionMenu::FlipRow(int row)
{
    uint16_t& word = m_pGlobal->m_Config.m_settingWord;
    // XOR turns over the row's bit and leaves the others: 0x05 on row 3, bit 0x04, becomes 0x01.
    word = static_cast<uint16_t>(word ^ kRowBits[row]);
    PublishOptions();
}

void CCampOptionMenu::SetLevel(int row, uint8_t level)
{
    CConfig& config = m_pGlobal->m_Config;
    // The level is kept in two configuration fields, and both are written here so that they agree.
    LevelOf(config, row) = level;
    if (row == kBgmRow) {
        config.m_bgmVolume = level;
        m_pGlobal->m_Bgm.SetVolumeLevel(level);
    } else {
        config.m_seVolume = level;
        m_pGlobal->m_Se.SetVolumeStep(level);
    }
}

// On a switch row left and right do the same thing, since there are just two choices. At level 0
// nothing changes and no sound plays.
void CCampOptionMenu::PageUp()
{
    if (m_ == nullptr || m_pGlobal == nullptr || m_->m_nCursor < 0) {
        return;
    }
    const int row = m_->m_nTopLine + m_->m_nCursor;
    if (row < kSwitchRows) {
        FlipRow(row);
        CursorSound();
    } else if (row < kRows) {
        const uint8_t level = LevelOf(m_pGlobal->m_Config, row);
        if (level > 0) {
            SetLevel(row, static_cast<uint8_t>(level - 1));
            CursorSound();
        }
    }
}

void CCampOptionMenu::PageDown()
{
    if (m_ == nullptr || m_pGlobal == nullptr || m_->m_nCursor < 0) {
        return;
    }
    const int row = m_->m_nTopLine + m_->m_nCursor;
    if (row < kSwitchRows) {
        FlipRow(row);
        CursorSound();
    } else if (row < kRows) {
        const uint8_t level = LevelOf(m_pGlobal->m_Config, row);
        // The test comes before the addition, so level 9 stays and is silent.
        if (level < kMaxLevel) {
            SetLevel(row, static_cast<uint8_t>(level + 1));
            CursorSound();
        }
    }
}

int CCampOptionMenu::MouseInput(uint32_t word)
{
    // The ordinary menu handling runs first, and its result is returned whatever the click sets
    // below; the settings are a side effect.
    const int result = CYr6Menu::MouseInput(word);
    if ((word & kMenuMouseDecide) == 0 || m_ == nullptr || m_pContext == nullptr) {
        return result;
    }
    int32_t px = 0;
    int32_t py = 0;
    m_pContext->GetCursorClientPos(&px, &py, 0);
    uint16_t& options = m_pGlobal->m_Config.m_settingWord;
    for (int row = 0; row < kSwitchRows; ++row) {
        for (int choice = 0; choice < 2; ++choice) {
            if (!Inside(m_aChoiceRect[row][choice], px, py)) {
                continue;
            }
            // A click sets the choice instead of flipping it: the first sets the bit, the second
            // clears it, so clicking the current choice changes nothing.
            options = choice == 0 ? static_cast<uint16_t>(options | kRowBits[row])
                                  : static_cast<uint16_t>(options & ~kRowBits[row]);
            PublishOptions();
            CursorSound();
            return result;
        }
    }
    for (int s = 0; s < 2; ++s) {
        const int32_t(&r)[4] = m_aSliderRect[s];
        if (Inside(r, px, py)) {
            // The step comes from the scaled rectangle: 144 pixels give 16 a level, and 288 give
            // 32. Slider 0 is row 4, slider 1 row 5.
            SetLevel(kBgmRow + s, SliderLevel(px - r[0], (r[2] - r[0]) / 9));
            CursorSound();
            return result;
        }
    }
    return result;
}

void CCampOptionMenu::DrawHighlight()
{
    if (m_ == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    if (w.m_nCursor == -1 || w.m_nCursor >= w.m_nLineCount) {
        return;
    }
    const auto x = static_cast<float>(w.m_nX);
    const float top =
        static_cast<float>(w.m_nY + 16 + kLineHeight * w.m_nCursor + w.m_nTitleMargin -
                           (w.m_nLineHeight - w.m_nGlyphHeight) / 2);
    const float p0[2] = {x + 3.0f, top};
    // With an inner width of 290 the bar ends about 112 pixels from the window's left, so it
    // covers the name and not the settings.
    const float p1[2] = {x - 1.0f + kHighlightShare * static_cast<float>(w.m_nInnerWidth),
                         top + static_cast<float>(kLineHeight)};
    FillRect(p0, p1, kHighlight);
}

void CCampOptionMenu::Draw()
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    DrawWindowFrame();
    DrawSeparators();
    // Drawn before the text cells, which would otherwise lie under the bar.
    DrawHighlight();
    const CConfig& config = m_pGlobal->m_Config;
    for (int row = 0; row < kRows; ++row) {
        PutTextCell(1, row, kNames[row], kNameColour);
    }
    for (int row = 0; row < kSwitchRows; ++row) {
        // A set bit means the first choice, On or Run. The chosen word gets brackets as well as
        // its colour; row 3 alone uses the movement words.
        const bool set = (config.m_settingWord & kRowBits[row]) != 0;
        const bool movement = row == 3;
        PutTextCell(kFirstColumn, row,
                    set ? (movement ? "[Run]" : "[On]") : (movement ? "Run" : "On"),
                    set ? kChosenColour : kPlainColour);
        PutTextCell(kSecondColumn, row,
                    set ? (movement ? "Walk" : "Off") : (movement ? "[Walk]" : "[Off]"),
                    set ? kPlainColour : kChosenColour);
    }
    const uint32_t alpha = w.m_dwColour & 0xFF000000u;
    for (int row : {kBgmRow, kSeRow}) {
        const int32_t sx = w.m_nX + kSliderLeft;
        const int32_t sy = w.m_nY + kLineHeight * row + 15 + w.m_nTitleMargin;
        CYr6Calc::FillRect2D(alpha, sx - 2, sy + 7, 148, 4, 0.0f);
        for (int i = 0; i < 9; ++i) {
            CYr6Calc::DrawTexRect(w.m_nIconTex, sx + 16 * i, sy, sx + 16 * i + 16, sy + 16,
                                  0.06640625f, 0.25f, 0.12109375f, 0.3125f, w.m_dwColour, 0, 0.0f);
        }
        const int32_t level = row == kBgmRow ? config.m_curBgmVolume : config.m_curSeVolume;
        // The knob is 16 wide, so its middle is at sx + 16 * level: level 9 puts it at sx + 144,
        // the slider's right end.
        const int32_t knob = sx - 8 + 16 * level;
        CYr6Calc::DrawTexRect(w.m_nIconTex, knob, sy, knob + 16, sy + 16, 0.00390625f, 0.25f,
                              0.0625f, 0.3125f, w.m_dwColour, 0, 0.0f);
    }
    const int row = w.m_nTopLine + w.m_nCursor;
    if (row < 0 || row >= kRows) {
        return;
    }
    int32_t hand = w.m_nX + 110;
    if (row < kSwitchRows) {
        const bool first = (config.m_settingWord & kRowBits[row]) != 0;
        hand = ChoiceX(w.m_nX, first ? kFirstColumn : kSecondColumn, w.m_nGlyphWidth) - kHandBlock;
    } else {
        const int32_t level = row == kBgmRow ? config.m_curBgmVolume : config.m_curSeVolume;
        // Keeps the hand a fixed 18 pixels left of the knob: at level 3 the hand is at 158 and the
        // knob at 176 from the window's left.
        hand = w.m_nX + 110 + 16 * level;
    }
    // The hand moves along the row between the choices; its height is the
    // list's own for the cursor line (y -1), as on every list.
    DrawCursor(static_cast<float>(hand), -1.0f, 1.0f);
}
