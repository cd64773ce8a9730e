#pragma once

#include <cstdint>
#include <optional>

#include "game/main/menu/csprite2.h"
#include "game/main/minigame/mgame_text.h"

class CGlobal;
class CTexMgr_Y;
class CWindow;

// The part every minigame object shares: its links to the global object,
// the device object and the texture manager, the minigame text table and
// the result its Result hands back. Game objects live in zero-filled arena
// blocks; a game's Init calls Bind first.
class CMiniGame {
public:
    // The digit strip: 15 cells of 16 x 32 on a 256 x 32 texture, digits 0
    // to 9 then "x+-()".
    static constexpr int kDigitWidth = 16;
    static constexpr int kDigitHeight = 32;
    static constexpr float kDigitSheetWidth = 256.0f;
    static constexpr float kDigitSheetHeight = 32.0f;

    void Bind();
    // Reads "text/t_mgame._dt" whole into one block; without the file the
    // game has no table and every record read answers nothing.
    void LoadText();
    // Frees the table; a game's Result calls it.
    void FreeText();
    CMgameText Text() const { return CMgameText(m_pText, m_dwTextSize); }
    // Record n with `fixedBytes` of it inside the table, or null (no table,
    // a number past the offset table or a record past the file's end).
    const uint8_t* GetRecord(int n, uint32_t fixedBytes) const
    {
        return Text().Record(n, fixedBytes);
    }

    // Opens the main message window with `text` at (x, y) (x -1: centred),
    // width x height, under the speaker's name plate (empty: none), the text
    // revealed at 20 ms a character.
    void ShowMessage(int16_t x, int16_t y, int16_t width, int16_t height, const char* text,
                     const char* speaker);
    // Shows message record n and answers it, so the caller can read its
    // flow value; nothing is shown and nothing answered without the record.
    std::optional<stMgMessage> ShowMessageRecord(int n);

    // Draws `text` in digit-strip cells 18 layout units apart from (x, y) of
    // the 640 x 480 layout. Other characters leave their place empty. With
    // `scales`, character i is scaled by scales[i] and grows upwards from
    // its base line.
    void DrawDigits(int x, int y, float alpha, const float* scales, const char* text, int32_t slot);
    // Whether this step's input holds a new decide or cancel, by button or
    // by click.
    bool IsDecidePressed() const;

    CGlobal* m_pGlobal;
    CWindow* m_pWindow;
    CTexMgr_Y* m_pTexMgr;
    uint8_t* m_pText;
    uint32_t m_dwTextSize;
    int32_t m_nResult;
};

// A 2D sprite that sets itself from records of its game's text table. The
// game sets m_pGame once the sprite sits in its object. A missing record
// leaves the sprite as it was.
class CMiniGameSprite : public CSprite2 {
public:
    // Rectangle and texture coordinates; colour white, no second colour,
    // anchor (0, 0), no rotation, scale 1.
    void SetSpriteFromRecord(int n);
    void SetSpriteUVFromRecord(int n);
    void SetSpritePosFromRecord(int n);
    void SetSpriteScaleFromRecord(int n);
    void SetSpriteColourFromRecord(int n);

    CMiniGame* m_pGame = nullptr;

private:
    CMgameText Text() const;
};

// The medal counter of the save data, kept within 0 .. 999,999.
inline constexpr int32_t kMaxMedals = 999999;
void AddMedals(int n);
void SubMedals(int n);

// White with alpha a x 255 (a clamped to 0 .. 1), and back.
uint32_t AlphaToColour(float a);
float ColourToAlpha(uint32_t colour);
