#pragma once

#include <cstdint>

#include "game/main/fieldmap/world_labels.h"
#include "game/main/menu/cyr6window.h"

// The style of a town-map label type: text and outline colours (outline 0:
// none) and the glyph height at zoom 2.
struct stWorldLabelStyle {
    uint32_t text;
    uint32_t outline;
    float size;
    bool alphaFromLabel; // black text whose alpha is the label alpha
};
constexpr int kWorldLabelTypes = 7;
extern const stWorldLabelStyle kWorldLabelStyles[kWorldLabelTypes];

// The glyph height of a label of `type` at `zoom` (1.0-2.0): 0.8 of the
// style's size at zoom 1, the whole size at 2; 0 for a type above 6.
float WorldLabelHeight(int type, float zoom);
// How far the view may scroll from the picture's centre at `zoom`:
// horizontally 256 - 240 / zoom, vertically 182.5 - 136 / zoom.
float WorldScrollLimitX(float zoom);
float WorldScrollLimitY(float zoom);

// The town map: the 512 x 512 town picture scrolled and zoomed over the
// screen, the place labels and the player's marker.
class CWorldMap : public CYr6Window {
public:
    static constexpr int32_t kOpening = 10;
    static constexpr int32_t kShown = 11;
    static constexpr int32_t kLeft = -1;
    static constexpr int32_t kToRegionMap = -2;
    static constexpr float kPictureCentreX = 256.0f;
    static constexpr float kPictureCentreY = 182.0f;

    // The labels of "t_world" and the marker of the current scene.
    void CollectLabels();
    void Open(int32_t x, int32_t y, float fadeRate, int32_t keep);
    void SetCentre(float x, float y);
    void SyncCentre();
    void SyncScroll();
    // The zoom ease; `allow` lets the first zoom button turn it.
    void UpdateZoom(int allow);
    void UpdateInput();
    void Draw() override;
    void DrawPicture();
    void DrawLabels(const stWorldLabel* label);
    void ReleasePicture();
    void Destroy() override;

    stWorldLabels m_Labels{};
    float m_fLabelAlpha = 0.0f;
    int32_t m_nState = 0;
    float m_fMarkerX = 0.0f;
    float m_fMarkerY = 0.0f;
    float m_fScrollX = 0.0f;
    float m_fScrollY = 0.0f;
    float m_fZoom = 1.0f;
    float m_fZoomPhase = 0.0f;
    int32_t m_nZoomDir = 0; // 0 out, 1 in
    int32_t m_bKeep = 0;    // keeps the picture and draws no labels
    int32_t m_nPictureTex = -1;
    float m_fCentreX = 0.0f;
    float m_fCentreY = 0.0f;
    // The window's one line, which holds the blank text it opens with: the
    // map draws its own picture and labels, so it needs no pooled buffer.
    char m_szLine[2] = {};
};
