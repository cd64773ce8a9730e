#pragma once

#include <cstdint>

#include "game/main/menu/canimesprite.h"

// One portrait slot: a large picture whose file bytes stay in a movable
// arena block while the portrait exists, and which holds a texture only
// while it is drawn with an alpha above 0. Without a picture it draws as a
// rectangle of its colour.
class CPortrait {
public:
    static constexpr int kPathBytes = 260;
    // Folder selectors of Load: '$' and '/' the "visual" folder, ':'
    // "data_3rd/visual", 0xFA "fishnote"; any other takes the name as the
    // path.
    static constexpr uint8_t kSelVisual = '$';
    static constexpr uint8_t kSelVisualAlt = '/';
    static constexpr uint8_t kSelVisual3rd = ':';
    static constexpr uint8_t kSelFishNote = 0xFA;

    // Sets up the sprite (edges around (x, y), the source rectangle in
    // texels of a texture of texWidth x texHeight, the colour) and, with a
    // name, reads the picture and checks that it makes a texture. 1, or 0
    // when the picture is missing or does not decode (logged).
    int Load(uint8_t id, int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t x,
             int16_t y, uint16_t texWidth, uint16_t texHeight, uint16_t srcX0, uint16_t srcY0,
             uint16_t srcX1, uint16_t srcY1, uint32_t colour, uint8_t selector, const char* name);
    // Releases the texture at the end of the frame and frees the file bytes.
    void Unload();
    // Unload, then everything 0 and no texture.
    void Clear();
    // Draws the portrait, uploading the texture on the first draw with an
    // alpha above 0 and releasing it on the first draw with alpha 0.
    void LoadToVram();
    int IsAnimating(uint8_t kind) const { return m_Sprite.IsAnimating(kind); }
    void MoveTo(float x, float y, float duration, int eased)
    {
        m_Sprite.MoveTo(x, y, duration, eased);
    }

    CAnimeSprite m_Sprite;
    int32_t m_nTex = -1;        // CTexMgr slot, -1 while not uploaded
    uint8_t* m_pData = nullptr; // the picture file's bytes ("PortraitTex"), or null
    int32_t m_nDataSize = 0;
    char m_szPath[kPathBytes] = {};
    uint8_t m_btId = 0;
    uint8_t m_btLayer = 0; // what CPortraitMgr::Draw filters on

private:
    // Builds the picture's path from the selector; false when it does not
    // fit the path buffer.
    bool MakePath(uint8_t selector, const char* name);
    // Reads the whole file into the movable block; false when it does not
    // open or read (logged).
    bool ReadData();
    // Lends the kept bytes through file-cache slot 0 and loads the texture
    // by path from them. The slot, or -1 when the lend was refused or the
    // bytes do not decode.
    int32_t Upload();
    // Hands the debug list a warning for a texture whose sides are not
    // powers of two or larger than 512.
    void CheckSize() const;
};
