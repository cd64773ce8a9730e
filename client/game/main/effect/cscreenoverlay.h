#pragma once

#include <cstdint>

struct stVertexUVCS;

// One portrait panel of the chain-craft cut-in: a tinted, scrolling panel
// with a chain member's portrait that opens, widens, holds and fades out.
class CScreenOverlay {
public:
    enum State : uint8_t {
        kIdle = 0,
        kOpening = 1,
        kWidening = 2,
        kHolding = 4,
        kFading = 5,
    };
    static constexpr uint8_t kModeTwoMembers = 2;

    // Textures -1, idle.
    void Clear();
    // Idle, textures released.
    void Release();
    // Each texture that exists goes to the deferred texture release.
    void ReleaseTextures();
    // Loads the portrait "effect/texture/<name>.itp" and the panel's two
    // effect textures.
    void LoadTextures(const char* portrait);
    void SetScreenPos(float x, float y)
    {
        m_fX = x;
        m_fY = y;
    }
    void Start(uint8_t mode, uint16_t member);
    void Update(float elapsed);
    void Draw();

    // The tint of a chain member by character number; white outside 0-11
    // (guests).
    static uint32_t MemberColour(int32_t chr);

    float m_fTimer = 0.0f;
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    int16_t m_anTex[4] = {-1, -1, -1, -1}; // portrait, colour band, background, unused
    uint8_t m_nState = kIdle;
    uint8_t m_nMode = 0;
    uint16_t m_wMember = 0;
    float m_fTotal = 0.0f;

private:
    // One layer: the panel's four corners from the render queue's command
    // data, drawn as a strip. False when the queue has no room.
    bool DrawLayer(int32_t tex, const float xs[4], const float ys[4], const float us[4],
                   const float vs[4], uint32_t argb);
};
