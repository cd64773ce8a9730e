#pragma once

#include <cstdint>

#include "game/main/menu/cminimapinfo.h"
#include "game/main/menu/cpositionwindowminimap.h"
#include "game/main/menu/creportwindow.h"
#include "system/cmatrix.h"

struct RenderTargetInfo;

// The field minimap: the radar in the top-right corner (a top-down render
// of the map's minimap model with the leader's arrow and the revealed
// monsters and treasure boxes), the compass needle shown in its place on
// maps without a minimap model, the party status strip along the bottom
// edge and the opened map, a full-screen view of the minimap model that
// the player scrolls and zooms, with the scene's map markers.
//
// One exists for the whole run. Every rate is per millisecond of the game
// clock's step.
class CCompass {
public:
    static constexpr int kLabels = 16;
    static constexpr int kTrackedMarkers = 16;
    static constexpr int kLegendRows = 7;
    static constexpr int kRadarSide = 256;

    // Map states.
    static constexpr uint8_t kMapClosed = 0;
    static constexpr uint8_t kMapOpening = 1;
    static constexpr uint8_t kMapOpen = 2;
    static constexpr uint8_t kMapClosing = 3;
    static constexpr uint8_t kMapZoomingOut = 4;
    static constexpr uint8_t kMapZoomingIn = 5;
    // Radar and compass states.
    static constexpr uint8_t kHidden = 0;
    static constexpr uint8_t kShown = 1;
    static constexpr uint8_t kFadingIn = 2;
    static constexpr uint8_t kFadingOut = 3;
    // Strip states.
    static constexpr uint8_t kStripHidden = 0;
    static constexpr uint8_t kStripFadingIn = 1;
    static constexpr uint8_t kStripFadingOut = 2;
    static constexpr uint8_t kStripShown = 3;
    // Modes.
    static constexpr uint8_t kModeNone = 0;
    static constexpr uint8_t kModeCompass = 1;
    static constexpr uint8_t kModeRadar = 2;
    // Reveal bits.
    static constexpr uint8_t kRevealMonsters = 0x1;
    static constexpr uint8_t kRevealBoxes = 0x2;
    static constexpr uint8_t kRevealMapModel = 0x4;

    // A legend row: the marker kind, its text.
    struct stLegendRow {
        uint16_t kind;
        const char* text;
    };
    static const stLegendRow kLegend[kLegendRows];

    // Loads the icon sheet and the grid texture, takes the status sheet of
    // the global object, creates the radar's render target (without it the
    // minimap runs in compass mode, logged), sets the initial values and
    // sets the windows up. Answers 1.
    int Init();
    // Releases the sheets and the render target.
    void Release();
    // Recomputes the reveal bits and the mode from the leader's quartz and
    // the map's minimap model, and switches radar and compass
    // (`hideAtOnce` hides the radar without a fade).
    void UpdateMode(int hideAtOnce);
    // The radar fades in; the heading takes the leader's yaw.
    void Show();
    // The radar fades out (`atOnce` hides it at once).
    void Close(int atOnce);
    // The compass needle fades in / out.
    void ZoomIn();
    void ZoomOut();
    void EnableStatusStrip();
    void CloseStatusStrip();
    // One logic step: the view and the map's input, its animation, the
    // fades and the heading.
    void Update();
    // One frame: the map or radar image, the radar, the compass and the
    // status strip as the options allow, the crystal-drop counter.
    void Draw();
    void DrawMap();
    void DrawRadar();
    void DrawCompass();
    void DrawStatusStrip();
    // Cell `cell` of a 16 x 16-cell atlas as a 16 x 16 square centred on
    // (x, y). Cells past the atlas draw nothing (logged once).
    void DrawIcon(int32_t x, int32_t y, int32_t cell, int32_t tex, uint32_t colour);
    // The banner with the current scene's town name at the top left.
    void OpenAreaName();
    void CloseAreaName(int atOnce);

    // Whether the map has a minimap model.
    bool HasMapModel() const { return (m_bReveal & kRevealMapModel) != 0; }
    // The legend row of a marker kind; -1 for kinds without one.
    static int LegendRowOf(uint16_t kind);

    CMinimapInfo m_Info;
    CReportWindow m_AreaName;
    CPositionWindowMinimap m_aLabel[kLabels];
    // The tracked markers as indexes of the scene's map-marker table.
    int16_t m_anMarker[kTrackedMarkers] = {};
    uint32_t m_dwLegendBits = 0;
    int16_t m_nLabels = 0;
    int16_t m_nMarkers = 0;
    int16_t m_nTexIcon = -1;   // "etc/c_icon1.itp": 16 x 16 icon cells
    int16_t m_nTexStatus = -1; // the global object's status sheet, not owned
    int16_t m_nTexGrid = -1;   // "etc/tm_filt2.itp": the open map's line pattern
    uint8_t m_bMapState = kMapClosed;
    uint8_t m_bCompassState = kHidden;
    uint8_t m_bStripState = kStripShown;
    uint8_t m_bRadarState = kHidden;
    uint8_t m_bMode = kModeNone;
    uint8_t m_bReveal = 0;
    float m_fNorth = 0.0f; // the scene's north direction, degrees
    float m_fRadarAlpha = 0.0f;
    float m_fStripAlpha = 0.0f;
    float m_fCompassAlpha = 0.0f;
    float m_fOpen = 0.0f;    // 0 closed, 1 fully open
    float m_fHeading = 0.0f; // whole degrees 0..360
    float m_fZoom = 1.8f;    // camera distance factor, 1.0 near to 1.8 far
    float m_fZoomPhase = 0.0f;
    float m_fCentreX = 0.0f; // the world point at the centre of the view
    float m_fCentreY = 0.0f;
    RenderTargetInfo* m_pTarget = nullptr; // the radar image
    float m_fMapScale = 1.2f;
    float m_afMapBox[4] = {-10000.0f, -10000.0f, 10000.0f, 10000.0f}; // min x, min y, max x, max y

private:
    // The opening test of map states 0 and 2 and, when it passes, the
    // opening. False when the step ends.
    void TryOpen();
    void OpenMap();
    void CloseMap();
    void CollectMarkers();
    void OpenLegend();
    void ScrollAndZoom(float ms);
    void Animate(float ms);
    void Fade(float ms);
    void TurnHeading(float ms);
    // The view and projection of the map or radar image.
    void MakeView(CMatrix& view, CMatrix& projection) const;
    void DrawMapModel(const CMatrix& view, const CMatrix& projection, float a) const;
    void DrawRevealed(const CMatrix& view, const CMatrix& projection, float a);
    void DrawMarkers(const CMatrix& view, const CMatrix& projection, float a);
    void PlaceLabels(const CMatrix& view, const CMatrix& projection);
};
