#pragma once

#include <cstdint>

#include "system/cvector.h"

struct stVertexUVCP;

// A fading ribbon left behind by a moving effect part: a history of edge
// pairs taken every interval, each pair fading out over its life, drawn as
// one textured triangle strip. Points 0 and 1 are the current edge; every
// history step moves each pair two places down.
//
// The works live in one block ("CLocus2wk", room for kBlockWorks, the
// first kWorks used) made at the first use. A work is free while its state
// is 0; the part that took it sets it back to 0 after its release, so a
// work serves again.
class CLocus2 {
public:
    static constexpr int kWorks = 80;
    static constexpr int kBlockWorks = 128;
    static constexpr int kPoints = 128;
    static constexpr float kInterval = 100.0f;

    // State words.
    static constexpr uint16_t kFree = 0;
    static constexpr uint16_t kEnded = 0xFFFF;
    static constexpr uint16_t kHidden = 0x01;
    static constexpr uint16_t kAdditive = 0x04;

    // Makes the block (when missing) and marks every work free.
    static void InitAll();
    // Releases every work and frees the block; nothing without one.
    static void ReleaseAll();
    // The first free work (the block made when missing), or null with a
    // message on the debug list.
    static CLocus2* FindFree();
    // Ages every work by `step` ms; nothing while there is no block.
    static void UpdateAll(float step);
    // Draws every work with the trail render states around them.
    static void DrawAll();
    // The block of works, null before the first use.
    static CLocus2* Works() { return sm_pWorks; }

    // Takes both point blocks and starts empty and hidden, with `texture`.
    void Init(int16_t texture);
    // Sets the current edge a-b (scene order) with its UVs, ARGB colour and
    // the life (ms) of the pair.
    void Start(int16_t texture, const CVector& a, const CVector& b, float u0, float v0, float u1,
               float v1, uint32_t colour, float life);
    void Update(float step);
    void Draw();
    // Ended, its blocks freed and their pointers cleared.
    void Release();

    int16_t m_nTex;
    int16_t m_nPoints;
    float m_fInterval;
    float m_fTimer;
    float m_fLife;
    float* m_pfTimes; // kPoints remaining lives
    uint16_t m_wState;
    stVertexUVCP* m_pPoints; // kPoints vertices
    uint8_t m_abFade[4];     // A, R, G, B

private:
    static CLocus2* sm_pWorks;
};
