#pragma once

// The field minimap. Until the minimap is built it holds only what a map
// load gives it: the map's scale and its box on the ground plane.
class CCompass {
public:
    float m_fMapScale = 1.0f;
    float m_afMapBox[4] = {}; // minimum x, minimum y, maximum x, maximum y
};
