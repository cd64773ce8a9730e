#pragma once

#include <cstdint>

struct CMatrix;
struct stVertexUVCP;

// Up to three still pictures of the screen, each kept as a R5G6B5 block and
// a texture of the texture manager, plus the screen fade and its
// transition type (what is drawn for the fade's alpha). Zero-filled with the
// global object and set up by Init.
class CScreenCapture {
public:
    static constexpr int32_t kSlots = 3;

    // Fade modes.
    enum : uint8_t { kIdle = 0, kFalling = 1, kReached = 2, kRising = 3 };
    // Transition types.
    enum : uint8_t {
        kTypePlain = 0,
        kTypeCrossFade = 1,
        kTypeShatterOut = 2,
        kTypeShatterIn = 3,
        kTypeQuietFirst = 4,
        kTypeQuietLast = 14,
        kTypeShatterOutAlt = 15,
        kTypeVortex = 30,
        kTypeWave = 31,
        kTypePlainIn = 100,
        kTypeRetreat = 101,
        kTypeNone = 255,
    };

    // The transition kind the next scene change uses.
    void SetTransitionType(uint8_t kind) { m_nType = kind; }
    // Every slot empty; the fade opaque black and idle, style 3.
    void Init();
    // Every slot empty with shifts -1 and name counters 0.
    void InitSlots();
    // Grabs a render target into the slot and makes its texture; the old
    // texture is released at the end of the frame, the slot's block is
    // reused unless the shifts changed.
    // fromTop takes the block from the top of the arena. current picks the
    // target (0 the one finished last, 1 the one in progress) and is
    // honoured only without shifts. Answers 1, or 0 when the slot stays
    // empty.
    int Capture(int32_t slot, int32_t fromTop, int32_t shiftX, int32_t shiftY, int32_t ignored,
                int32_t current);
    void ReadBackBuffer(uint16_t* pixels, int32_t shiftX, int32_t shiftY, int32_t current);
    // Releases the slot's texture and block (all three for a negative
    // slot) at the end of the frame.
    void ReleaseTextures(int32_t slot);
    bool HasTexture(int32_t slot) const;
    // The slot's picture over the whole 480 x 272 screen in `argb`.
    void DrawSlot(uint32_t argb, int32_t slot);
    // Re-creates a kept block's texture when none of the slot's names is
    // loaded (all three for a negative slot).
    void MakeTextures(int32_t slot);
    void Release();

    // --- The screen fade (cscreencapture_fade.cpp) ---------------------------------------
    void FadeIn(float seconds, uint32_t rgb);
    void FadeOut(float seconds, int32_t goal, uint32_t rgb);
    void FadeOutFull(float seconds);
    void CrossFade(float seconds);
    void SetLevel(float alpha) { m_fAlpha = alpha; }
    // One logic step of `ms` milliseconds.
    void UpdateFade(float ms);
    // The transition's picture for layer 0 or 1.
    void Draw(int32_t layer);
    void DrawFadeRect(int32_t alpha);
    bool IsFading() const { return m_nMode != kIdle && m_nMode != kReached; }
    bool IsFadingIn() const { return m_nMode == kFalling; }
    bool IsFadingOut() const { return m_nMode == kRising; }
    // Frees the shard blocks.
    void ReleaseFade();

    // --- The encounter transition and the distortions (cscreencapture_shatter.cpp) ------
    // The battle's out phase and in phase by the style byte.
    void StartEncounter();
    void StartEncounterIn(float seconds);
    // Captures slot 0, cuts it into shards and starts the rising fade.
    void StartShatter(float seconds);
    void StartVortex();
    void DrawShatterOut(int32_t alpha);
    void DrawShatterIn(int32_t alpha);
    // a: 256 to 511 while cracking, 255 to 0 while falling.
    void DrawShatter(int32_t a);
    void DrawVortex(float alpha);
    void DrawWave(float alpha);

    // The pixels of a slot's block: its first 64-byte boundary.
    static uint16_t* AlignedPixels(void* block);

    // Capture slots.
    void* m_apBuffer[kSlots] = {};
    int32_t m_anTexture[kSlots] = {};
    int32_t m_anNameCounter[kSlots] = {};
    int32_t m_anShiftX[kSlots] = {};
    int32_t m_anShiftY[kSlots] = {};

    // The fade.
    float m_fAlpha = 0.0f;
    float m_fSpeed = 0.0f;   // alpha per millisecond
    int32_t m_nGoal = 0;     // where a rising fade stops
    uint32_t m_dwColour = 0; // 0x00RRGGBB of plain fades
    uint8_t m_nStyle = 0;    // encounter transition style
    uint8_t m_nMode = kIdle;
    uint8_t m_nType = kTypePlain;
    int16_t m_nCounter = 0; // steps spent at the end value; distortion frames

    // The shard mesh of the encounter transition.
    uint32_t m_nShardVertices = 0;
    stVertexUVCP* m_pShardVertices = nullptr;
    CMatrix* m_pShardMatrices = nullptr;
    uint8_t* m_pShardDelays = nullptr;

private:
    void ReleaseSlot(int32_t slot);
    int32_t MakeTexture(int32_t slot, int32_t counter);
    bool BuildShards();
};
