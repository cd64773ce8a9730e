#pragma once

#include <cstdint>

class CCampBase;
class CCampMenu;
class CShopMenu;

// A large picture behind the camp's windows: the selected member's
// character picture (status and equipment pages), the arts page's caption
// picture and the member's corvane with its slot diagram; the shop's quartz
// and slot services show the corvane too. It chooses its file, loads it
// (the character and caption pictures through the field-menu read-ahead
// buffer, a few steps later), slides and fades it in and out and draws it.
class CCampPicture {
public:
    static constexpr int16_t kCharacter = 0;
    static constexpr int16_t kCorvane = 1;
    static constexpr int16_t kCaption = 2;
    static constexpr int16_t kShopCorvane = 99;

    static constexpr uint16_t kIdle = 0;
    static constexpr uint16_t kFadingIn = 1;
    static constexpr uint16_t kShown = 2;
    static constexpr uint16_t kFadingOut = 4;

    static constexpr float kDurationMs = 160.0f;
    static constexpr int16_t kSlide = 48;
    static constexpr uint32_t kReadAheadBytes = 40960;
    static constexpr int kNameBytes = 32;

    // Binds the picture to its camp or shop (the other owner null): no
    // texture, no name, idle, transparent, not slid.
    void InitForCamp(CCampMenu* camp, int32_t kind);
    void InitForShop(CShopMenu* shop, int32_t kind);
    // Chooses the file for the owner's selected member and clears the
    // picture; the previous texture goes at the end of the frame. The
    // corvane pictures load at once; the others wait for RequestTexture.
    void Load();
    // Asks the read-ahead buffer for the chosen file; true on the step its
    // texture arrives. False without a name, with a texture, and after the
    // file failed to read (it is not asked for again until the next Load).
    bool RequestTexture();
    // Starts the fade-in; a picture fading out is released instead.
    void Show();
    // Starts the fade-out.
    void Hide();
    // Transparent and idle.
    void Clear();
    // The read-ahead buffer may go; the texture goes at the end of the
    // frame; no name.
    void Release();
    int32_t GetTexture() const { return m_nTexture; }
    // Steps the timer; the ease-out progress 0 to 1.
    float Advance(float step);
    // One logic step of the slide and fade.
    void Update();
    void Draw();
    // The member's slot diagram over the corvane picture.
    void DrawCorvane(uint32_t colour);

    // The camp or the shop, whichever owns the picture.
    CCampBase* Owner() const;
    // The file chosen by Load, for the owner's selected member.
    void ChooseFile(char (&name)[kNameBytes]) const;

    float m_fTimer = 0.0f;
    float m_fDuration = kDurationMs;
    CCampMenu* m_pCamp = nullptr;
    CShopMenu* m_pShop = nullptr;
    int16_t m_nTexture = -1;
    int16_t m_nAlpha = 0;
    int16_t m_nKind = 0;
    uint16_t m_wState = kIdle;
    int16_t m_nSlide = 0;
    // Set when the chosen file could not be read or was refused: it is not
    // asked for again until the next Load.
    uint8_t m_bFailed = 0;
    char m_szName[kNameBytes] = {};
};
