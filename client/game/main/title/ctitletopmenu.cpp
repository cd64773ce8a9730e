/*
 * Builds, animates and draws a menu whose rows are pictures cut from one texture sheet. Setup
 * fills the base menu with empty lines, so that the base class handles cursor and input, and gives
 * each row a sprite through PlaceItem. Update then advances the sprites and copies the window's
 * colour to them, Draw paints them in row order, and Input retargets two of them when the cursor
 * moves. Row j of the base menu and m_aItem[j] must stay in step, since the methods share that
 * index. Setup has to run first: Update and Draw return at once without a window work.
 */
#include "game/main/title/ctitletopmenu.h"

#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "game/main/title/ctitlemenu.h"

namespace {

// Divides texel positions into the 0 to 1 texture coordinates that the sprites take.
constexpr float kSheet = 512.0f;
constexpr uint32_t kClearWhite = 0x00FFFFFF;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;
constexpr int kNoFrameStyle = 6;

// The top menu: strips of 118 x 30 texels from (0, 344 + 30 v), rows 30
// pixels apart, the cursor strip 10 pixels further right.
constexpr int kTopX = -12;
constexpr int kTopY = 107;
constexpr int kTopWidth = 118;
constexpr int kTopPitch = 30;
constexpr int kTopCursorDx = 11;
constexpr int kTopStripV = 344;
// The difficulty menu: strips of 100 x 24 texels from (118, 344 + 24 r),
// rows 21 pixels apart (the strips overlap by 3).
constexpr int kDiffX = -12;
constexpr int kDiffY = 167;
constexpr int kDiffWidth = 100;
constexpr int kDiffHeight = 24;
constexpr int kDiffPitch = 21;
constexpr int kDiffCursorDx = 14;
constexpr int kDiffRows = 4;
constexpr int kDiffStripU = 118;
constexpr int kDiffCursor = 1; // Normal

constexpr int kRestDx = 1;            // the other items' entry rest
constexpr float kSlideMs = 200.0f;    // the first item's slide in
// With five items the last slide takes 200 + 4 * 40 = 360 ms.
constexpr float kSlideStepMs = 40.0f; // each later item starts this much later
constexpr float kCursorMoveMs = 100.0f;
constexpr uint32_t kGlow = 96;

// The owner's states in which the top menu holds its first item: the
// difficulty choice after New Game.
constexpr int16_t kStateDiffSetup = 4;
constexpr int16_t kStateDiffChoice = 5;

} // namespace

int CTitleTopMenu::Mode() const
{
    return m_ != nullptr ? m_->m_nKind : -1;
}

void CTitleTopMenu::PlaceItem(int j, int width, int height, float u0, float u1, float v0, float v1,
                              int pitch, int dx)
{
    // Needs the base Setup and SetWindow to have run, as the row's rest position is taken from the
    // window's work.
    const CWindowWork& w = *m_;
    CAnimeSprite& item = m_aItem[j];
    item.Set(0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height), u0, v0, u1, v1,
             kClearWhite, 0);
    // Later rows start further left: row 3 of the top menu starts at -48 - 16 = -64, row 3 of the
    // difficulty menu at -48 - 12 = -60.
    const int16_t startX = static_cast<int16_t>(-16 * j - (Mode() == kDiffMode ? 12 : 16));
    item.SetPos(startX, static_cast<int16_t>(w.m_nY + pitch * j));
    item.MoveTo(static_cast<float>(w.m_nX + dx), static_cast<float>(w.m_nY + pitch * j),
                kSlideMs + kSlideStepMs * static_cast<float>(j), 1);
    // The bands are one pitch tall, not one strip tall, so rows whose pictures overlap still get
    // hit areas that only touch.
    if (m_pContext != nullptr && j < kLineRects) {
        m_aLineRect[j][0] = m_pContext->ScaleX(0);
        m_aLineRect[j][1] = m_pContext->ScaleY(w.m_nY + pitch * j);
        m_aLineRect[j][2] = m_pContext->ScaleX(width);
        m_aLineRect[j][3] = m_pContext->ScaleY(w.m_nY + pitch * (j + 1));
    }
}

void CTitleTopMenu::Setup(CTitleMenu* owner, int mode)
{
    m_pOwner = owner;
    CGlobal* global = m_pGlobal != nullptr ? m_pGlobal : g_pGlobal;
    const uint32_t status = global != nullptr ? global->m_dwSystemStatus : 0;
    // Clears all the sprites, so a shorter menu keeps no picture or movement from the one before.
    for (CAnimeSprite& item : m_aItem) {
        item = CAnimeSprite();
    }
    // Read before the base Setup below sets the menu up again. Without an earlier window the
    // cursor starts on row 1.
    const int32_t kept = m_ != nullptr ? m_->m_nCursor : 1;
    const bool top = mode == kTopMode;
    if (!CYr6Menu::Setup(kItems, sizeof(m_aszLine[0]), 0, m_aszLine[0], top ? m_adwValue : nullptr,
                         nullptr)) {
        return;
    }
    m_->m_nKind = mode;
    if (top) {
        for (uint32_t v = 0; v < kItems; ++v) {
            // Value 2 is left out until the game has been cleared. The rows then carry the values
            // 0, 1, 3 and 4.
            if (v != 2 || (status & CGlobal::kSystemClearedGame)) {
                AddItem("", v, 1);
            }
        }
        const int count = m_->m_nLineCount;
        // A kept row that no longer exists falls back to row 1, for example row 4 in a list of
        // four.
        const int cursor = kept >= 0 && kept < count ? kept : 1;
        SetWindow(kTopX, kTopY, kTopWidth, count * kTopPitch, kNoFrameStyle, count, cursor);
        for (int j = 0; j < count; ++j) {
            // The strip follows the item's value, not its row: with value 2 left out, row 2
            // carries value 3 and its strip starts at texel 344 + 90 = 434.
            const auto v = static_cast<float>(m_adwValue[j]);
            PlaceItem(j, kTopWidth, kTopPitch, 0.0f, kTopWidth / kSheet,
                      (kTopStripV + kTopPitch * v) / kSheet,
                      (kTopStripV + kTopPitch * (v + 1)) / kSheet, kTopPitch,
                      j == cursor ? kTopCursorDx : kRestDx);
        }
    } else if (mode == kDiffMode) {
        for (int j = 0; j < kDiffRows; ++j) {
            AddItem("", 0, 1);
        }
        SetWindow(kDiffX, kDiffY, kDiffWidth, kDiffRows * kDiffPitch, kNoFrameStyle, kDiffRows,
                  kDiffCursor);
        for (int j = 0; j < kDiffRows; ++j) {
            const auto r = static_cast<float>(j);
            PlaceItem(j, kDiffWidth, kDiffHeight, kDiffStripU / kSheet,
                      (kDiffStripU + kDiffWidth) / kSheet, (kTopStripV + kDiffHeight * r) / kSheet,
                      (kTopStripV + kDiffHeight * (r + 1)) / kSheet, kDiffPitch,
                      j == kDiffCursor ? kDiffCursorDx : kRestDx);
        }
    }
    Open(1);
}

void CTitleTopMenu::Update()
{
    if (m_ == nullptr) {
        return;
    }
    CYr6Window::Update();
    // While held, the first strip stays opaque even as the window's colour fades the others.
    const bool hold = Mode() == kTopMode && m_pOwner != nullptr &&
                      (m_pOwner->m_nState == kStateDiffSetup ||
                       m_pOwner->m_nState == kStateDiffChoice || m_pOwner->m_nHoldCount != 0);
    // Without a clock the step is 0 and the strips stand still.
    const float step = m_pGlobal != nullptr && m_pGlobal->m_pClock != nullptr
                           ? m_pGlobal->m_pClock->m_fStep
                           : 0.0f;
    for (int j = 0; j < kItems; ++j) {
        CAnimeSprite& item = m_aItem[j];
        item.Update(step);
        item.SetColor(hold && j == 0 ? kOpaqueWhite : m_->m_dwColour);
        item.SetSecondColor(0);
    }
}

void CTitleTopMenu::Draw()
{
    if (m_ == nullptr || m_pContext == nullptr || m_pOwner == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    // Tests m_bDiffMode rather than Mode(); Setup does not change that field.
    const bool snap = m_pOwner->m_nHoldCount != 0 && m_bDiffMode == 0;
    const int32_t tex = m_pOwner->m_nMenuTex;
    const int32_t cursor = GetCursorIndex();
    // Point filtering keeps the strips' texels sharp; linear is set again before the cursor glyph
    // is drawn.
    m_pContext->SetGuState(kGuFilter, kGuFilterPoint, 0);
    const int count = w.m_nLineCount < kItems ? w.m_nLineCount : kItems;
    for (int j = 0; j < count; ++j) {
        CAnimeSprite& item = m_aItem[j];
        // A held first item jumps to the end of its slide at full alpha, so it is never seen part
        // of the way in.
        if (snap && j == 0) {
            item.FadeAlpha(255, 0.0f);
            item.SetPos(static_cast<int16_t>(item.m_fMoveToX),
                        static_cast<int16_t>(item.m_fMoveToY));
        }
        item.Draw(tex);
        if (j == cursor) {
            // The glow is a second, tinted pass over the same strip, so it must follow the normal
            // draw.
            item.DrawTinted(tex, kGlow, kGlow, kGlow);
        }
    }
    m_pContext->SetGuState(kGuFilter, kGuFilterLinear, 0);
    if (cursor >= 0 && cursor < kItems) {
        const bool diff = Mode() == kDiffMode;
        // The height comes from the sprite's present position, so the glyph follows a strip that
        // is still moving.
        DrawCursor(static_cast<float>(w.m_nX + 12 - 2),
                   static_cast<float>(m_aItem[cursor].m_y - (diff ? 6 : 8)), diff ? 0.65f : 0.75f);
    }
}

int CTitleTopMenu::Input(uint32_t word)
{
    // The base input may move the cursor, so the row is read before and after it, and strips move
    // only when both rows are valid and differ.
    const int32_t from = GetCursorIndex();
    const int r = CYr6Menu::Input(word);
    const int32_t to = GetCursorIndex();
    if (m_ != nullptr && from != to && from >= 0 && to >= 0 && from < kItems && to < kItems) {
        const bool diff = Mode() == kDiffMode;
        const int pitch = diff ? kDiffPitch : kTopPitch;
        const int x = m_->m_nX;
        const int y = m_->m_nY;
        // The old row returns to the window's own x, one pixel left of its entry rest. Going from
        // row 1 to row 2 of the top menu sends row 1 to (-12, 137) and row 2 to (-1, 167).
        m_aItem[from].MoveTo(static_cast<float>(x), static_cast<float>(y + from * pitch),
                             kCursorMoveMs, 1);
        m_aItem[to].MoveTo(static_cast<float>(x + (diff ? kDiffCursorDx : kTopCursorDx)),
                           static_cast<float>(y + to * pitch), kCursorMoveMs, 1);
    }
    return r;
}
