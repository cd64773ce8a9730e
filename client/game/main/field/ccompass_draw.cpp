// The minimap's frame: the map image (into the radar's target, or the open
// map on the screen), the radar, the compass needle and the status strip.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/field/ccompass.h"
#include "game/main/gu_state.h"
#include "platform/crendertarget.h"
#include "system/cconfig.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"
#include "system/vertex2d.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kTilt = 1.5707969f; // a hair more than a right angle
constexpr float kScreenW = 480.0f;
constexpr float kScreenH = 272.0f;
constexpr float kSheet256 = 1.0f / 256.0f;

// Primitive kinds handed to DrawVertices: the fan builds the filled discs of the radar, the strip
// its rim band. The count passed beside them is of triangles, not vertices.
constexpr int32_t kFan = 3;
constexpr int32_t kStrip = 1;
constexpr int kFanSegments = 16;
// The centre, 16 rim points and the first rim point repeated to close the circle: 18 vertices give
// 16 triangles.
constexpr int kFanVertices = kFanSegments + 2;
// A strip of n triangles needs n + 2 vertices, so the 32 triangles of the band take 34: 16 inner
// and outer pairs and a closing pair.
constexpr int kBandVertices = 2 * kFanSegments + 2;

constexpr int32_t kRadarX = 420;
constexpr int32_t kRadarY = 60;
constexpr int32_t kCompassX = 456;
constexpr int32_t kCompassY = 24;
constexpr float kRadarRadius = 48.0f;
// Half the side of the 256-texel radar image. DrawVertices is fed texel coordinates here, whereas
// the quad calls take 0 to 1.
constexpr float kRadarTexel = 128.0f;

constexpr uint32_t kMapClearColour = 0xFF101020u;
constexpr uint32_t kMapBackdrop = 0x202020u;
constexpr uint32_t kBoundsPanel = 0x101020u;
constexpr uint32_t kWhite = 0xFFFFFFu;
constexpr uint32_t kGridColour = 0xFF404040u;
constexpr float kGridU = 0.3125f;
constexpr float kGridRepeats = 32.0f;

// A very narrow angle seen from at least kEyeDistance times the map scale keeps perspective
// slight, so the map looks nearly like a flat plan.
constexpr float kFov = 0.01f;
constexpr float kNear = 1.0f;
constexpr float kFar = 40000.0f;
constexpr float kEyeDistance = 10000.0f;

// Byte offsets in a map-marker record. The height is stored between the two ground coordinates.
constexpr uint32_t kMarkerX = 0;
constexpr uint32_t kMarkerUp = 4;
constexpr uint32_t kMarkerY = 8;
constexpr uint32_t kMarkerKind = 14;

constexpr uint16_t kChrSkipFlags = 0x80 | 0x8;
constexpr uint32_t kObjectSkipFlag = 0x4;
constexpr uint16_t kBoxOpenFrame = 10;

constexpr int kIconCells = 256;

// Truncates to a whole number and moves it to the top byte: 100.0 gives 0x64000000. The value has
// to lie in 0 to 255; 256 would lose its single set bit in the shift and come out as 0.
uint32_t Alpha(float value)
{
    return static_cast<uint32_t>(static_cast<int>(value)) << 24;
}

// The grey that pulses under the leader's arrow: 0 to 80 and back every
// 1.8 s of play time.
uint32_t PulseGrey(uint32_t playMs)
{
    // One degree per 5 ms, so 360 degrees last 1800 ms. The grey starts at 40, peaks at 80 after
    // 450 ms and reaches 0 at 1350 ms.
    const float degrees = static_cast<float>((playMs / 5) % 360);
    const auto g =
        static_cast<uint32_t>(static_cast<int>((std::sin(degrees * kDegToRad) + 1.0f) * 40.0f));
    // Copies the grey into red, green and blue and leaves alpha 0. With at most 80 per channel
    // nothing carries into the next one.
    return g * 0x010101u;
}

void SetVertex(stVertexUVCS& v, int x, int y, uint32_t argb, float u, float tv)
{
    CYr6Calc::SetVertexUVCS(&v, x, y, 0, static_cast<uint8_t>(argb >> 16),
                            static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb),
                            static_cast<uint8_t>(argb >> 24), u, tv);
}

// Results are in 480 x 272 screen units whatever the target is, so points for the square radar
// image come out in these units too.
CVector ScreenPoint(const CVector& world, const CMatrix& view, const CMatrix& projection)
{
    const float rect[4] = {0.0f, 0.0f, kScreenW, kScreenH};
    CVector out;
    CYr6Calc::WorldToScreen(out, world, rect, &projection, &view, nullptr, 0);
    return out;
}

// Reorders the record's x, height, y into the x, y, z of the world, where z is up. The fields are
// read as little-endian bytes, so the record needs no alignment.
CVector MarkerPosition(const uint8_t* record)
{
    return CVector(ReadLEFloat(record + kMarkerX), ReadLEFloat(record + kMarkerY),
                   ReadLEFloat(record + kMarkerUp));
}

// The camera's aspect value: the device width over the viewport height.
float CameraAspect(const CWindow& window)
{
    // Before the window has a size, either value may be 0; the 480 / 272 fallback then avoids a
    // division by zero or a zero aspect.
    const int32_t height = window.m_bandBottom - window.m_bandTop;
    if (height > 0 && window.m_width > 0) {
        return static_cast<float>(window.m_width) / static_cast<float>(height);
    }
    return kScreenW / kScreenH;
}

} // namespace

// The map image comes first because DrawRadar samples the target that DrawMap fills in the same
// frame. The minimap option governs the radar and the needle but not the opened map, which is
// drawn whenever its state is not closed. Radar and needle may both be drawn in one frame while
// one replaces the other.
void CCompass::Draw()
{
    CGlobal& g = *g_pGlobal;
    if (m_bRadarState != kHidden || m_bMapState != kMapClosed) {
        DrawMap();
    }
    const uint16_t options = g.m_Config.m_settingWord;
    if ((options & CConfig::kSettingMiniMap) != 0) {
        if (m_bRadarState != kHidden) {
            DrawRadar();
        }
        if (m_bCompassState != kHidden) {
            DrawCompass();
        }
    }
    if ((options & CConfig::kSettingStatus) != 0 && m_bStripState != kStripHidden) {
        DrawStatusStrip();
    }
    // Follows the strip's state alone, not the status option: white while the strip is in any
    // state but hidden, otherwise 0.
    g.UpdateVyriteCounter(m_bStripState != kStripHidden ? 0xFFFFFFFFu : 0u);
}

void CCompass::MakeView(CMatrix& view, CMatrix& projection) const
{
    const CGlobal& g = *g_pGlobal;
    // The radar image is square, so its aspect is 1; the opened map takes the aspect of the
    // viewport.
    const float aspect = m_bMapState == kMapClosed ? 1.0f : CameraAspect(g.m_Window);
    CYr6Calc::MakeProjection(projection, kFov, aspect, kNear, kFar);
    const float yaw = g.m_Camera.GetYaw() * kDegToRad;
    const CVector centre(m_fCentreX, m_fCentreY, 0.0f);
    // The eye's distance is scale times 10000 times zoom: the defaults 1.2 and 1.8 give 21600. It
    // has to stay below kFar, or the map plane is clipped; at zoom 1.8 that allows a scale of up
    // to about 2.2.
    CVector offset(0.0f, -(m_fMapScale * kEyeDistance * m_fZoom), 0.0f);
    // Swings the offset from the y axis almost wholly onto z, so the camera looks along the
    // vertical at the x-y plane of the map. The up vector along y therefore never lines up with
    // the view direction, which a look-at matrix could not handle.
    offset = TransformDir(offset, MakeRotateXMatrix(kTilt));
    offset = TransformDir(offset, MakeRotateZMatrix(-yaw));
    const CVector eye(centre.x + offset.x, centre.y + offset.y, centre.z + offset.z);
    view = MakeLookAtMatrix(eye, centre, CVector(0.0f, -1.0f, 0.0f), 0.0f);
}

// One routine serves both images, chosen by the map state: closed renders into the radar's target,
// any other state draws on the screen with m_fOpen as the opacity. So the target is not refreshed
// while the map is up.
void CCompass::DrawMap()
{
    CGlobal& g = *g_pGlobal;
    CWindow& window = g.m_Window;
    const bool toRadar = m_bMapState == kMapClosed;
    // Leaves before the render target is switched. Past this point there is no early return, so
    // the switch back at the end is always reached.
    if (toRadar && m_pTarget == nullptr) {
        return;
    }
    const float a = toRadar ? 1.0f : m_fOpen;
    if (toRadar) {
        window.SetRenderTarget(CWindow::kTargetCaller, m_pTarget);
    }
    // With depth off, the order of the calls decides what covers what: backdrop, grid, bounds
    // panel, model, markers, then the revealed dots and the leader's arrow.
    window.SetGuState(kGuDepthTest, 0, 0);
    window.SetGuState(kGuDepthWrite, 0, 0);
    window.SetGuState(kGuDepthTestAlt, 0, 0);
    if (toRadar) {
        window.SetGuState(kGuClear, static_cast<int32_t>(kMapClearColour), 0);
    } else {
        CYr6Calc::FillRect2D(Alpha(a * 200.0f) | kMapBackdrop, 0, 0, 480, 272, 0.0f);
        window.SetGuState(kGuAddressing, 0, 0);
        window.SetGuState(kGuBlendMode, 1, 0);
        // Scrolls the pattern by one repeat a second. The jump from -0.999 back to 0 is unseen
        // because whole repeats look alike.
        const float seconds = static_cast<float>(g.m_Clock.m_dwTime % 1000u) / 1000.0f;
        const float f = -seconds;
        // Both ends share one u, so a single texture column is stretched across the width and
        // forms lines. 32 repeats over 480 pixels put them 15 pixels apart; the second call turns
        // the same pattern by a quarter for the crossing lines and does not scroll it.
        CYr6Calc::DrawTexRectWH(m_nTexGrid, 0, 0, 480, 480, kGridU, f, kGridU, f + kGridRepeats,
                                kGridColour, 0, 0.0f);
        CYr6Calc::DrawTexRectWH(m_nTexGrid, 0, 0, 480, 480, kGridU, 0.0f, kGridU, kGridRepeats,
                                kGridColour, 0, kTilt);
        window.SetGuState(kGuBlendMode, 0, 0);
    }
    CMatrix view;
    CMatrix projection;
    MakeView(view, projection);
    if (!toRadar) {
        g.DrawTexQuad(m_nTexStatus, m_afMapBox[0], m_afMapBox[1], 0.0f, m_afMapBox[2],
                      m_afMapBox[3], 0.0f, 0.8125f, 0.6875f, 0.875f, 0.75f,
                      Alpha(a * 128.0f) | kBoundsPanel, view, projection);
    }
    DrawMapModel(view, projection, a);
    if (!toRadar) {
        DrawMarkers(view, projection, a);
    }
    DrawRevealed(view, projection, a);
    if (!toRadar) {
        PlaceLabels(view, projection);
    } else {
        // Without this the radar, the strip and whatever follows would be drawn into the radar
        // image instead of the frame.
        window.SetRenderTarget(CWindow::kTargetFrame, nullptr);
    }
}

// Draws the model five times: four passes in flat grey, each shifted a little, then the normal one
// on top. What sticks out around the last pass forms an outline.
void CCompass::DrawMapModel(const CMatrix& view, const CMatrix& projection, float a) const
{
    CGlobal& g = *g_pGlobal;
    CModelNode* node = g.m_Map.m_pMapNode;
    if (node == nullptr) {
        return;
    }
    // The node carries the hidden flag between calls and is unhidden just for these passes. It
    // must be set again before leaving, or the minimap model would stay visible to other drawing
    // of the map.
    node->ClearFlags(CModelNode::kFlagHidden);
    const float o = m_bMapState != kMapClosed ? 0.8f : 2.0f;
    // While the map closes the outline darkens along with its opacity: at 0.5 open the grey is
    // 0.25 instead of 0.5.
    const float shade = m_bMapState == kMapClosing ? 0.5f * a : 0.5f;
    const CVector first(shade, shade, shade, a);
    const CVector second(shade, shade, shade, 1.0f);
    const float yaw = g.m_Camera.GetYaw();
    // Two angles and two signs give the four diagonals. With yaw 0 and an offset of 0.8 the first
    // angle shifts by (-0.57, 0.57) and its opposite, the second by (-0.57, -0.57) and its
    // opposite.
    for (float turn : {45.0f, 135.0f}) {
        const float phi = -(yaw + turn) * kDegToRad;
        for (float sign : {1.0f, -1.0f}) {
            CMatrix shifted = view;
            // Changing the translation row of the view moves the model in camera space, so the
            // outline keeps its width on every side however the map lies.
            shifted.m[3][0] += sign * o * std::sin(phi);
            shifted.m[3][1] += sign * o * std::cos(phi);
            node->Draw(g.m_mIdentity, shifted, projection, nullptr, -1, &first, &second, -1, -1,
                       nullptr);
        }
    }
    const CVector plain(1.0f, 1.0f, 1.0f, a);
    node->Draw(g.m_mIdentity, view, projection, nullptr, -1, &plain, nullptr, -1, -1, nullptr);
    node->SetFlags(CModelNode::kFlagHidden);
}

void CCompass::DrawMarkers(const CMatrix& view, const CMatrix& projection, float a)
{
    const CScript& script = g_pGlobal->m_Script;
    const uint32_t colour = Alpha(a * 200.0f) | kWhite;
    for (int i = 0; i < m_nMarkers; ++i) {
        const uint8_t* record = script.GetMapMarker(m_anMarker[i]);
        if (record == nullptr) {
            continue;
        }
        const CVector p = ScreenPoint(MarkerPosition(record), view, projection);
        // The marker's kind doubles as its cell in the icon sheet; DrawIcon rejects kinds past
        // 255.
        DrawIcon(static_cast<int32_t>(p.x), static_cast<int32_t>(p.y),
                 ReadLE16(record + kMarkerKind), m_nTexIcon, colour);
    }
}

// Marks monsters and boxes near the leader, as the reveal bits allow, on both images. Entry 0 of
// the character table is the leader and the reference for all distances, hence the return on an
// empty table. The leader's own arrow is added here for the opened map, while DrawRadar draws its
// own.
void CCompass::DrawRevealed(const CMatrix& view, const CMatrix& projection, float a)
{
    CGlobal& g = *g_pGlobal;
    const CSSaveData& save = g.m_SaveData;
    if (save.m_ChrWork == nullptr || save.m_ChrWorkNum < 1) {
        return;
    }
    const bool toRadar = m_bMapState == kMapClosed;
    // On the opened map the marks grow with it, from 0 to 16 pixels across. The radar projection
    // is square but its points are in 480 x 272 units, which stretches x by about 1.76; marks of
    // 80 x 40 roughly make up for that.
    const int half = toRadar ? 40 : static_cast<int>(8.0f * a);
    const int halfY = toRadar ? 20 : half;
    const CVector leader = save.m_ChrWork[0].Position();
    auto dot = [&](const CVector& at, float u0, float u1) {
        const float dx = at.x - leader.x;
        const float dy = at.y - leader.y;
        const float dz = at.z - leader.z;
        // Opacity falls with the squared distance, height included: 50 units away loses 75 of 255,
        // and from about 92 units on (8500 * 0.03 = 255) the mark is fully transparent. The cap
        // keeps the alpha from going negative.
        const float fade = std::min(255.0f, (dx * dx + dy * dy + dz * dz) * 0.03f);
        const uint32_t colour = Alpha((255.0f - fade) * a) | kWhite;
        const CVector p = ScreenPoint(at, view, projection);
        const int x = static_cast<int>(p.x);
        const int y = static_cast<int>(p.y);
        g.DrawQuad2D(m_nTexIcon, x - half, y - halfY, x + half, y + halfY, u0, 0.375f, u1, 0.4375f,
                     0.0f, 1.0f, 0.0f, colour, 0);
    };
    if ((m_bReveal & kRevealMonsters) != 0) {
        // Characters below the base index are not monsters and are passed over.
        for (int c = g.m_Script.GetMonsterChrBase(); c < save.m_ChrWorkNum; ++c) {
            const ChrWork& chr = save.m_ChrWork[c];
            if ((chr.m_wFlags & kChrSkipFlags) == 0) {
                dot(chr.Position(), 16.0f * kSheet256, 32.0f * kSheet256);
            }
        }
    }
    if ((m_bReveal & kRevealBoxes) != 0 && g.m_Map.m_OPS.m_pObject != nullptr) {
        for (int i = 0; i < g.m_Map.m_OPS.m_nObject; ++i) {
            const stObject& object = g.m_Map.m_OPS.m_pObject[i];
            // Compares the first four characters alone, so any name starting with "box_" counts,
            // whatever follows.
            if ((object.m_dwFlags & kObjectSkipFlag) != 0 ||
                std::memcmp(object.m_szName, "box_", 4) != 0) {
                continue;
            }
            // Picks the sheet column by animation frame: up to frame 10 the icon at texel 32,
            // beyond it the one at 48.
            const float c = object.m_wFrame > kBoxOpenFrame ? 48.0f : 32.0f;
            dot(object.m_vPos, c * kSheet256, (c + 16.0f) * kSheet256);
        }
    }
    if (!toRadar) {
        const CVector p = ScreenPoint(leader, view, projection);
        const int x = static_cast<int>(p.x);
        const int y = static_cast<int>(p.y);
        const float angle = (save.m_ChrWork[0].m_fFacing - g.m_Camera.GetYaw()) * kDegToRad;
        g.DrawQuad2D(m_nTexIcon, x - 8, y - 8, x + 8, y + 8, 0.0f, 0.3125f, 0.0625f, 0.375f, 0.0f,
                     1.0f, angle, Alpha(a * 255.0f) | kWhite, PulseGrey(g.m_Clock.m_dwTime));
    }
}

// Moves the label windows onto their markers and draws nothing itself. It uses the view of this
// frame, so labels keep up with scrolling and zooming.
void CCompass::PlaceLabels(const CMatrix& view, const CMatrix& projection)
{
    const CScript& script = g_pGlobal->m_Script;
    for (int i = 0; i < m_nLabels; ++i) {
        CPositionWindowMinimap& label = m_aLabel[i];
        if (label.m_ == nullptr) {
            continue;
        }
        const uint8_t* record = script.GetMapMarker(label.m_nMarker);
        if (record == nullptr) {
            continue;
        }
        const CVector p = ScreenPoint(MarkerPosition(record), view, projection);
        // Half the outer size is taken off to centre the window: a marker at x 240 and a width of
        // 50 give 215.
        label.m_->m_nX =
            static_cast<int16_t>(static_cast<int>(p.x) - (label.m_->m_nOuterWidth >> 1));
        label.m_->m_nY =
            static_cast<int16_t>(static_cast<int>(p.y) - (label.m_->m_nOuterHeight >> 1));
    }
}

// Builds the radar from four layers: the map image as a disc, the search pulse, the leader's arrow
// and the rim band turned towards north. The eased fade value scales the radius and the rim's
// width, so the radar grows and shrinks as well as fading. A failed vertex allocation drops just
// its own layer.
void CCompass::DrawRadar()
{
    if (m_fRadarAlpha == 0.0f) {
        return;
    }
    CGlobal& g = *g_pGlobal;
    CWindow& window = g.m_Window;
    const float e = CYr6Calc::CosLerp(0.0f, 1.0f, m_fRadarAlpha);
    int cx = kRadarX;
    int cy = kRadarY;
    // While the needle is still visible the radar slides out of the needle's place: at e 0 its
    // centre is (456, 24), at 0.5 (438, 42), at 1 (420, 60). Otherwise it stays put.
    if (m_fCompassAlpha != 0.0f) {
        cx = static_cast<int>(CYr6Calc::Lerp(static_cast<float>(kCompassX), kRadarX, e));
        cy = static_cast<int>(CYr6Calc::Lerp(static_cast<float>(kCompassY), kRadarY, e));
    }
    window.SetGuState(kGuFilter, kGuFilterLinear, 0);
    float tx[kFanVertices];
    float ty[kFanVertices];
    for (int i = 0; i < kFanVertices; ++i) {
        // Steps of 22.5 degrees. Rim vertices start at index 1, and index 17 repeats its direction
        // to close the fan; entry 0 goes unused because vertex 0 is the centre.
        const float angle = static_cast<float>(i) * 2.0f * kPi / kFanSegments;
        tx[i] = -std::sin(angle);
        ty[i] = std::cos(angle);
    }
    const int r = static_cast<int>(kRadarRadius * e);
    const float radius = static_cast<float>(r);

    if (m_pTarget != nullptr) {
        auto* disc = static_cast<stVertexUVCS*>(
            window.AllocCmdData(static_cast<int32_t>(kFanVertices * sizeof(stVertexUVCS))));
        if (disc != nullptr) {
            // The rim keeps half opacity throughout and vanishes by its radius shrinking to 0. The
            // centre follows the fade when there is a map model and stays at half opacity without
            // one.
            const uint32_t centreAlpha = HasMapModel() ? Alpha(e * 255.0f) : (128u << 24);
            SetVertex(disc[0], cx, cy, centreAlpha | kWhite, kRadarTexel, kRadarTexel);
            for (int i = 1; i < kFanVertices; ++i) {
                // The unit circle maps to texels 0 to 256, so the disc shows the largest circle
                // that fits the radar image.
                SetVertex(disc[i], static_cast<int>(radius * tx[i] + static_cast<float>(cx)),
                          static_cast<int>(radius * ty[i] + static_cast<float>(cy)),
                          (128u << 24) | kWhite, (tx[i] + 1.0f) * kRadarTexel,
                          (ty[i] + 1.0f) * kRadarTexel);
            }
            g.m_TexMgr.DrawVertices(m_pTarget->m_slot, disc, kFanSegments, 0, kFan, 1);
        }
    }

    if ((m_bReveal & (kRevealMonsters | kRevealBoxes)) != 0) {
        auto* ring = static_cast<stVertexUVCS*>(
            window.AllocCmdData(static_cast<int32_t>(kFanVertices * sizeof(stVertexUVCS))));
        if (ring != nullptr) {
            window.SetGuState(kGuBlendMode, 1, 0);
            // One pulse a second: at 250 ms p is 0.25, so at full size the circle has a radius of
            // 12 pixels and a rim grey of 191. It grows and dims until it starts again.
            const float p = static_cast<float>((g.m_Clock.m_dwTime / 10) % 100) * 0.01f;
            const float pulse = radius * p;
            const auto grey = static_cast<uint32_t>(static_cast<int>(e * 255.0f * (1.0f - p)));
            // A black centre shades up to the grey rim, giving a soft wave. One texel is used for
            // all vertices, so the shape comes from the vertex colours.
            SetVertex(ring[0], cx, cy, 0, 216.0f, 200.0f);
            for (int i = 1; i < kFanVertices; ++i) {
                SetVertex(ring[i], static_cast<int>(pulse * tx[i] + static_cast<float>(cx)),
                          static_cast<int>(pulse * ty[i] + static_cast<float>(cy)),
                          (128u << 24) | grey * 0x010101u, 216.0f, 200.0f);
            }
            g.m_TexMgr.DrawVertices(m_nTexStatus, ring, kFanSegments, 0, kFan, 1);
            window.SetGuState(kGuBlendMode, 0, 0);
        }
    }

    const float arrow = (m_fHeading - g.m_Camera.GetYaw()) * kDegToRad;
    g.DrawQuad2D(m_nTexIcon, cx - 8, cy - 7, cx + 8, cy + 7, 0.0f, 0.3125f, 0.0625f, 0.375f, 0.0f,
                 1.0f, arrow, Alpha(e * 255.0f) | kWhite, PulseGrey(g.m_Clock.m_dwTime));

    auto* band = static_cast<stVertexUVCS*>(
        window.AllocCmdData(static_cast<int32_t>(kBandVertices * sizeof(stVertexUVCS))));
    if (band == nullptr) {
        return;
    }
    // Half the band's width in whole pixels. Fully shown it is 7, so the band runs from radius 41
    // to 55.
    const float b = static_cast<float>(static_cast<int>(e * 7.0f));
    const float start = (CYr6Calc::WrapDeg(m_fNorth - g.m_Camera.GetYaw()) + 190.0f) * kDegToRad;
    for (int k = 0; k < kFanSegments; ++k) {
        const float phi = static_cast<float>(k) * 2.0f * kPi / kFanSegments + start;
        const float px = -std::sin(phi);
        const float py = std::cos(phi);
        const float u = 64.0f * static_cast<float>(k);
        SetVertex(band[2 * k], static_cast<int>((radius - b) * px + static_cast<float>(cx)),
                  static_cast<int>((radius - b) * py + static_cast<float>(cy)), 0xFFFFFFFFu, u,
                  892.0f);
        SetVertex(band[2 * k + 1], static_cast<int>((radius + b) * px + static_cast<float>(cx)),
                  static_cast<int>((radius + b) * py + static_cast<float>(cy)), 0xFFFFFFFFu, u,
                  836.0f);
    }
    // Closes the ring with the first pair, its u moved on by 1024 = 16 * 64. With the u of 0 left
    // in place, the last segment would run backwards from 960 through the whole texture.
    band[kBandVertices - 2] = band[0];
    band[kBandVertices - 2].u += 1024.0f;
    band[kBandVertices - 1] = band[1];
    band[kBandVertices - 1].u += 1024.0f;
    g.m_TexMgr.DrawVertices(m_nTexStatus, band, 2 * kFanSegments, 0, kStrip, 1);
}

void CCompass::DrawCompass()
{
    if (m_fCompassAlpha == 0.0f) {
        return;
    }
    CGlobal& g = *g_pGlobal;
    const float e = CYr6Calc::CosLerp(0.0f, 1.0f, m_fCompassAlpha);
    const float angle = CYr6Calc::WrapDeg(m_fNorth - g.m_Camera.GetYaw()) * kDegToRad;
    // The square is centred on (456, 24), the same point as kCompassX and kCompassY, from which
    // DrawRadar starts its slide; both have to change together.
    g.DrawQuad2D(m_nTexStatus, 440, 8, 472, 40, 0.875f, 0.6875f, 1.0f, 0.8125f, 0.0f, 1.0f, angle,
                 Alpha(e * 255.0f) | kWhite, 0);
}

// Slides the strip in rather than fading it: the alpha moves y from 272, just below the screen, to
// 238, and the colours stay opaque. Front members get a panel with face and bars from the left,
// the next two party slots a face alone from the right.
void CCompass::DrawStatusStrip()
{
    if (m_fStripAlpha == 0.0f) {
        return;
    }
    CGlobal& g = *g_pGlobal;
    CWindow& window = g.m_Window;
    CSSaveData& save = g.m_SaveData;
    const int y = static_cast<int>(CYr6Calc::CosLerp(272.0f, 238.0f, m_fStripAlpha));
    window.SetGuState(kGuBlendMode, 0, 0);
    window.SetGuState(kGuAlphaTest, 1, 8);
    auto face = [&](int c, int x) {
        float u0 = 0.0f;
        float v0 = 0.0f;
        float u1 = 0.0f;
        float v1 = 0.0f;
        if (g.GetElementIconRect(&u0, &v0, &u1, &v1, c)) {
            CYr6Calc::DrawTexRect(m_nTexStatus, x, y, x + 32, y + 32, u0, v0, u1, v1, 0xFFFFFFFFu,
                                  0, 0.0f);
        }
    };
    // Length, x offset, y offset and the four corner colours of a bar.
    auto bar = [&](int x, float length, int offset, int top, const uint32_t(&corner)[4]) {
        // The white texture leaves the colour to the four corners. The length is cut to whole
        // pixels, so a share under 1/40 shows no bar.
        CYr6Calc::DrawTexRectGradient(
            g.m_nTexWhite, x + offset, y + top, x + static_cast<int>(length) + offset, y + top + 2,
            0.0f, 0.0f, 1.0f, 1.0f, corner[0], corner[1], corner[2], corner[3], 0, 0.0f);
    };
    static constexpr uint32_t kHpBar[4] = {0xFFFFAA00u, 0xFFFFEE88u, 0xFFBC540Au, 0xFFEE8833u};
    static constexpr uint32_t kEpBar[4] = {0xFF80BBFFu, 0xFFAAEEFFu, 0xFF2030DFu, 0xFF5070FFu};
    static constexpr uint32_t kCpBar[4] = {0xFFAAAA00u, 0xFFEEEE80u, 0xFF384000u, 0xFF586000u};
    static constexpr uint32_t kCpOverBar[4] = {0xFF60B000u, 0xFFDDFFAAu, 0xFF2B6C00u, 0xFF4B8C00u};
    // The cap keeps the loop inside the party table.
    const int front = std::min(g.m_Script.GetFrontMemberNum(), CSSaveData::kPartySlots);
    for (int i = 0; i < front; ++i) {
        const uint16_t c = save.m_Party[i];
        const int x = 80 * i + 8;
        CYr6Calc::DrawTexRect(m_nTexStatus, x, y, x + 80, y + 32, 0.125f, 0.875f, 0.4375f, 1.0f,
                              0xFFFFFFFFu, 0, 0.0f);
        face(c, x);
        // Point filtering is for the thin bars; linear is restored after them so that the next
        // member's panel and face are smooth again.
        window.SetGuState(kGuFilter, kGuFilterPoint, 0);
        const PartyParameter& p = *save.GetPartyParameter(c);
        // The maximum is tested as well because it is the divisor. 250 of 1000 gives a bar of 10
        // pixels.
        if (p.m_dwHP != 0 && p.m_dwMaxHP != 0) {
            bar(x, static_cast<float>(p.m_dwHP) / static_cast<float>(p.m_dwMaxHP) * 40.0f, 30, 20,
                kHpBar);
        }
        if (p.m_wEP != 0 && p.m_wMaxEP != 0) {
            bar(x, static_cast<float>(p.m_wEP) / static_cast<float>(p.m_wMaxEP) * 40.0f, 27, 23,
                kEpBar);
        }
        if (p.m_wCP != 0) {
            const float cp = static_cast<float>(p.m_wCP);
            // The first 100 points fill the 40 pixels and the excess is laid over them in a second
            // colour: 150 draws a full bar with 20 pixels on top. The second bar fits the panel up
            // to 200 points.
            bar(x, std::min(cp, 100.0f) / 100.0f * 40.0f, 24, 26, kCpBar);
            if (p.m_wCP > 100) {
                bar(x, (cp - 100.0f) / 100.0f * 40.0f, 24, 26, kCpOverBar);
            }
        }
        window.SetGuState(kGuFilter, kGuFilterLinear, 0);
    }
    int x = 432;
    for (int i = front; i < front + 2 && i < CSSaveData::kPartySlots; ++i) {
        const uint16_t c = save.m_Party[i];
        if (c == 255 || !CScript::IsMainPartyChrNo(c)) {
            // A skipped slot leaves x alone, so faces close up to the right without a gap, at 432
            // and then 392. It still uses up one of the two slots looked at.
            continue;
        }
        CYr6Calc::DrawTexRect(m_nTexStatus, x, y, x + 32, y + 32, 0.0f, 0.875f, 0.125f, 1.0f,
                              0xFFFFFFFFu, 0, 0.0f);
        face(c, x);
        x -= 40;
    }
}

void CCompass::DrawIcon(int32_t x, int32_t y, int32_t cell, int32_t tex, uint32_t colour)
{
    // Marker kinds are 16-bit and may lie past the sheet. The flag is static, so one message
    // covers all later calls.
    if (cell < 0 || cell >= kIconCells) {
        static bool s_reported = false;
        DebugPrintOnce(s_reported,
                       "CCompass::DrawIcon: an icon past the sheet's 256 cells is not drawn\n");
        return;
    }
    // Column and row of the cell in 16-texel steps: cell 18 is column 2, row 1, so u is 0.125 and
    // v 0.0625.
    const float u = static_cast<float>(cell % 16) * 16.0f * kSheet256;
    const float v = static_cast<float>(cell / 16) * 16.0f * kSheet256;
    CYr6Calc::DrawTexRect(tex, x - 8, y - 8, x + 8, y + 8, u, v, u + 16.0f * kSheet256,
                          v + 16.0f * kSheet256, colour, 0, 0.0f);
}
