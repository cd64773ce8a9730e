#pragma once

// The field minimap. Until the minimap is built it holds only what a map
// load and scene entry give it: the map's scale, its box on the ground
// plane and the scene's north; its state changes only say once that they
// stood in.
class CCompass {
public:
    // Hides the radar and compass (`atOnce` without a fade).
    void Close(int atOnce);
    void CloseStatusStrip();
    void EnableStatusStrip();
    // Recomputes what the minimap shows (`hideAtOnce` without a fade).
    void UpdateMode(int hideAtOnce);
    // The minimap's per-step update and its 2D draw.
    void Update();
    void Draw();
    void ZoomOut();

    float m_fMapScale = 1.0f;
    float m_afMapBox[4] = {}; // minimum x, minimum y, maximum x, maximum y
    float m_fNorth = 0.0f;    // the scene's north direction, degrees
};
