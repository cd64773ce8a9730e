/*
 * Provides what the minigames share: a text table read whole into memory, sprites that set
 * themselves from its numbered records, messages in the global window, digit drawing and the saved
 * medal count. Bind has to run before LoadText, ShowMessage and IsDecidePressed, which go through
 * the pointers it stores. A sprite asks its game for the table on each read, so it follows a
 * reload and finds nothing once the table is freed. Digit positions are given in layout units and
 * truncated to screen pixels.
 */
#include "game/main/minigame/cminigame.h"

#include <algorithm>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/whole_file.h"
#include "system/cpu.h"

namespace {

// The 640 x 480 layout on the 480 x 272 screen.
constexpr float kLayoutX = 0.75f;
constexpr float kLayoutY = 0.566667f;
constexpr int kDigitPitch = 18;
constexpr const char kDigitCells[] = "0123456789x+-()";
// Cell 7 starts one texel right of its place.
constexpr int kCellSevenU = 113;
constexpr uint32_t kRevealMs = 20;
constexpr uint32_t kDecideBits = kMenuDecide | kMenuMouseDecide | kMenuCancel | kMenuMouseCancel;

int CellU(int cell)
{
    return cell == 7 ? kCellSevenU : cell * CMiniGame::kDigitWidth;
}

} // namespace

void CMiniGame::Bind()
{
    m_pGlobal = g_pGlobal;
    m_pWindow = &g_pGlobal->m_Window;
    m_pTexMgr = &g_pGlobal->m_TexMgr;
}

void CMiniGame::LoadText()
{
    // Freeing first lets a game load again without leaking the table it already holds.
    FreeText();
    int32_t size = 0;
    m_pText = static_cast<uint8_t*>(
        LoadWholeFile(m_pWindow->MakeDataPath("text/t_mgame._dt"), "t_mgame", &size));
    // The size stays 0 without a block, so a lookup has no bytes to land in.
    m_dwTextSize = m_pText != nullptr ? static_cast<uint32_t>(size) : 0;
}

void CMiniGame::FreeText()
{
    if (m_pText != nullptr) {
        CPU::Del(m_pText);
    }
    m_pText = nullptr;
    m_dwTextSize = 0;
}

void CMiniGame::ShowMessage(int16_t x, int16_t y, int16_t width, int16_t height, const char* text,
                            const char* speaker)
{
    CMessageWindow& window = m_pGlobal->m_MainMessage;
    window.SetName(speaker);
    // The centring default goes to the window and also to its current work object, if there is
    // one, which has a field of its own. Both are written before the message opens.
    if (x == -1) {
        window.m_nDefaultX = CMessageWork::kFromScreen;
        if (CMessageWork* work = window.GetWork(); work != nullptr) {
            work->m_nDefaultX = CMessageWork::kFromScreen;
        }
    }
    window.ShowMessage(nullptr, static_cast<float>(x), static_cast<float>(y), width, height, text,
                       kRevealMs);
}

std::optional<stMgMessage> CMiniGame::ShowMessageRecord(int n)
{
    std::optional<stMgMessage> m = Text().Message(n);
    if (m) {
        ShowMessage(m->x, m->y, m->width, m->height, m->text, m->speaker);
    }
    return m;
}

void CMiniGame::DrawDigits(int x, int y, float alpha, const float* scales, const char* text,
                           int32_t slot)
{
    const uint32_t colour = AlphaToColour(alpha);
    constexpr int w = kDigitWidth;
    constexpr int h = kDigitHeight;
    CSprite2 sprite;
    for (int i = 0; text[i] != '\0'; ++i) {
        // The loop stops before the terminator, which matters because strchr would find it at the
        // end of kDigitCells and yield a cell that does not exist. For '+' the offset is 11, so u
        // is 176.
        const char* cell = std::strchr(kDigitCells, text[i]);
        if (cell == nullptr) {
            continue;
        }
        const int u = CellU(static_cast<int>(cell - kDigitCells));
        // The rectangle is centred on the sprite's position and truncates to -6 .. 6 by -9 .. 9
        // pixels. The texture edges are pulled in by half a texel to keep the neighbouring cells
        // out.
        sprite.Set(static_cast<int16_t>(-w / 2 * kLayoutX), static_cast<int16_t>(-h / 2 * kLayoutY),
                   static_cast<int16_t>(w / 2 * kLayoutX), static_cast<int16_t>(h / 2 * kLayoutY),
                   (u + 0.5f) / kDigitSheetWidth, 0.5f / kDigitSheetHeight,
                   (u + w - 0.5f) / kDigitSheetWidth, (h - 0.5f) / kDigitSheetHeight, colour, 0);
        int move = 0;
        if (scales != nullptr) {
            sprite.SetScale(scales[i], scales[i]);
            // Scaling works about the centre, so the cell moves up by half its added height. Scale
            // 2 gives -16 layout units.
            move = static_cast<int>((scales[i] - 1.0f) * -0.5f * h);
        }
        // The pitch is multiplied out before truncating, so rounding does not build up: from x 0
        // the cells start at 0, 13, 27 and 40.
        sprite.SetPos(static_cast<int16_t>((x + kDigitPitch * i) * kLayoutX),
                      static_cast<int16_t>((y + move) * kLayoutY));
        sprite.Draw(slot);
    }
}

bool CMiniGame::IsDecidePressed() const
{
    return (m_pGlobal->m_Pad.m_dwMenuWord & kDecideBits) != 0;
}

CMgameText CMiniGameSprite::Text() const
{
    // A sprite without a game reads an empty table, so its setters leave it unchanged.
    return m_pGame != nullptr ? m_pGame->Text() : CMgameText(nullptr, 0);
}

// Call this before the other record setters, since it resets the colour and scale they write.
void CMiniGameSprite::SetSpriteFromRecord(int n)
{
    if (const auto r = Text().SpriteRect(n)) {
        Set(r->left, r->top, r->right, r->bottom, r->u0, r->v0, r->u1, r->v1, 0xFFFFFFFFu, 0);
    }
}

void CMiniGameSprite::SetSpriteUVFromRecord(int n)
{
    if (const auto r = Text().UV(n)) {
        SetUV(r->u0, r->v0, r->u1, r->v1);
    }
}

void CMiniGameSprite::SetSpritePosFromRecord(int n)
{
    if (const auto r = Text().Pos(n)) {
        SetPos(r->x, r->y);
    }
}

void CMiniGameSprite::SetSpriteScaleFromRecord(int n)
{
    if (const auto r = Text().Scale(n)) {
        SetScale(r->x, r->y);
    }
}

void CMiniGameSprite::SetSpriteColourFromRecord(int n)
{
    if (const auto r = Text().Colour(n)) {
        SetColor(*r);
    }
}

// Both directions clamp to the counter's range, in 64 bits, so neither a
// negative amount nor a large one takes the count outside it.
namespace {

void ChangeMedals(int64_t delta)
{
    int32_t& medals = g_pGlobal->m_SaveData.m_Medals;
    // From 999,990 an added 20 stops at 999,999, and from 5 a subtracted 8 stops at 0.
    medals = static_cast<int32_t>(std::clamp<int64_t>(int64_t{medals} + delta, 0, kMaxMedals));
}

} // namespace

void AddMedals(int n)
{
    ChangeMedals(n);
}

void SubMedals(int n)
{
    // Widening before the negation matters for the lowest int, whose negative does not fit in 32
    // bits.
    ChangeMedals(-int64_t{n});
}

uint32_t AlphaToColour(float a)
{
    const float clamped = std::clamp(a, 0.0f, 1.0f);
    // The product is truncated: 0.5 becomes 127, which ColourToAlpha turns back into about 0.498.
    const auto alpha = static_cast<uint32_t>(clamped * 255.0f);
    return (alpha << 24) | 0xFFFFFFu;
}

float ColourToAlpha(uint32_t colour)
{
    return static_cast<float>((colour >> 24) & 0xFFu) / 255.0f;
}
