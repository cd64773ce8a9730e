// The minimap's life, its switches and its logic step: the view and the
// open map's input, the map's animation, the fades and the heading.
#include "game/main/field/ccompass.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/field/field_pad_roles.h"
#include "platform/crendertarget.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

// The far end of the zoom, at phase 1; kNearZoom is the other end, at phase 0. Animate blends
// between the two.
constexpr float kInitialZoom = 1.8f;
constexpr float kNearZoom = 1.0f;
constexpr float kInitialMapScale = 1.2f;
constexpr float kInitialBound = 10000.0f;
constexpr int32_t kRadarTargetDepth = 1;

// Quartz that reveal monsters (either) and treasure boxes on the radar.
constexpr int32_t kQuartzMonsters[2] = {167, 168};
constexpr int32_t kQuartzBoxes = 173;

constexpr int kSoundCancel = 2;
constexpr int kSoundOpen = 72;

// Save-data mode bits: the field held while the map is open, the monster
// symbols held, an event's hold of the field; the second word's bit the
// map's close clears.
constexpr uint32_t kModeFieldHeld = 0x80;
constexpr uint32_t kModeBusy = 0x1000;
constexpr uint32_t kModeSymbolsHeld = 0x8000000;
constexpr uint32_t kMode2MapClear = 0x10;

// Raw pad bits: cancel, its mouse form, the zoom toggle and its mouse form,
// the map button and the two buttons whose hold keeps the map shut.
constexpr uint32_t kMenuCancelBits = kMenuCancel | kMenuMouseCancel;
constexpr uint32_t kPadZoom = 0x8;
constexpr uint32_t kPadZoomMouse = kPadMouseLeft;
constexpr uint32_t kPadMap = 0x20;
constexpr uint32_t kPadHoldA = 0x4;
constexpr uint32_t kPadHoldB = 0x2;

constexpr float kScrollPerMs = 0.1f;
constexpr float kAnalogFull = 127.0f;
// Zoom, opening and fade rates act on values from 0 to 1: a full zoom takes 500 ms, opening the
// map 200 ms and a fade 250 ms.
constexpr float kZoomPerMs = 0.002f;
constexpr float kOpenPerMs = 0.005f;
constexpr float kFadePerMs = 0.004f;
constexpr float kHeadingSlack = 2.0f;
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// Screen-capture slot of the field behind the open map.
constexpr int32_t kCaptureSlot = 1;

// The legend window: x, bottom, width, row height and the gap above the
// bottom when it holds rows.
constexpr int32_t kLegendX = 332;
constexpr int32_t kLegendBottom = 272;
constexpr int32_t kLegendWidth = 112;
constexpr int32_t kLegendRowHeight = 14;
constexpr int32_t kLegendGap = 8;
constexpr int32_t kLegendFontClass = 2;

constexpr int32_t kAreaNameX = 0;
constexpr int32_t kAreaNameY = -8;
constexpr uint8_t kAreaNameStyle = 5;

// Marker record: position (x, up, y), flag word, kind.
constexpr uint32_t kMarkerX = 0;
constexpr uint32_t kMarkerY = 8;
constexpr uint32_t kMarkerFlags = 12;
constexpr uint32_t kMarkerKind = 14;
constexpr uint16_t kMarkerHidden = 0x1;

// One fade of a radar or compass element: state 2 fades in to shown (1),
// state 3 out to hidden (0).
void FadeElement(uint8_t& state, float& alpha, float rate)
{
    if (state == CCompass::kFadingIn) {
        alpha += rate;
        // The test is strict, so an alpha that lands exactly on 1 stays in the fading state for
        // one more step.
        if (alpha > 1.0f) {
            alpha = 1.0f;
            state = CCompass::kShown;
        }
    } else if (state == CCompass::kFadingOut) {
        alpha -= rate;
        if (alpha < 0.0f) {
            alpha = 0.0f;
            state = CCompass::kHidden;
        }
    }
}

// A marker's name, ended inside the scene file; "" (logged) for one that
// runs off its end.
const char* MarkerName(const CScript& script, int n)
{
    const char* name = script.GetMapMarkerText(n);
    if (name == nullptr) {
        return "";
    }
    const auto* file = reinterpret_cast<const char*>(script.m_apScript[0]);
    // The bytes left between the name and the end of the scene file. They bound the search for the
    // terminator, so it doesn't read past the file.
    const size_t left = script.m_anScriptSize[0] - static_cast<size_t>(name - file);
    if (std::memchr(name, 0, left) == nullptr) {
        DebugPrint("CCompass: map marker %d's name runs off the scene file; no label text\n", n);
        return "";
    }
    return name;
}

// Looks only at the first party slot; quartz held by other members doesn't count.
bool LeaderHasQuartz(int32_t id)
{
    const uint16_t leader = g_pGlobal->m_SaveData.m_Party[0];
    return CItemProc::HasQuartz(leader, id) != 0;
}

} // namespace

const CCompass::stLegendRow CCompass::kLegend[kLegendRows] = {
    {81, "Police HQ"},        {82, "Hotel, Inn"}, {83, "Shop"},    {87, "Weapons"},
    {84, "Corvane Workshop"}, {85, "Bus"},        {86, "Vehicle"},
};

// The row returned also serves as the bit number in m_dwLegendBits. Kinds without a legend row
// give -1, which must not be used as a shift.
int CCompass::LegendRowOf(uint16_t kind)
{
    for (int row = 0; row < kLegendRows; ++row) {
        if (kLegend[row].kind == kind) {
            return row;
        }
    }
    return -1;
}

// Returns 1 even when the radar target can't be created; UpdateMode then falls back to the
// compass.
int CCompass::Init()
{
    CGlobal& g = *g_pGlobal;
    m_nTexIcon = g.LoadDataSheet("etc/c_icon1.itp");
    m_nTexGrid = g.LoadDataSheet("etc/tm_filt2.itp");
    // This sheet belongs to CGlobal and is only borrowed, so Release forgets the index without
    // releasing the texture.
    m_nTexStatus = g.m_nTexStatus;
    m_pTarget = g.m_Window.CreateRenderTarget(kRadarSide, kRadarSide, 0, kRadarTargetDepth, 0);
    if (m_pTarget == nullptr) {
        DebugPrint("CCompass::Init: no render target for the radar; the minimap shows the "
                   "compass only\n");
    }
    m_bMapState = kMapClosed;
    m_bCompassState = kHidden;
    m_bStripState = kStripShown;
    m_bRadarState = kHidden;
    m_bMode = kModeNone;
    m_bReveal = 0;
    m_fNorth = 0.0f;
    m_fRadarAlpha = 0.0f;
    m_fStripAlpha = 0.0f;
    m_fCompassAlpha = 0.0f;
    m_fOpen = 0.0f;
    m_fHeading = 0.0f;
    m_fZoom = kInitialZoom;
    m_fZoomPhase = 0.0f;
    m_fCentreX = 0.0f;
    m_fCentreY = 0.0f;
    m_fMapScale = kInitialMapScale;
    m_afMapBox[0] = -kInitialBound;
    m_afMapBox[1] = -kInitialBound;
    m_afMapBox[2] = kInitialBound;
    m_afMapBox[3] = kInitialBound;
    m_nLabels = 0;
    m_nMarkers = 0;
    m_dwLegendBits = 0;
    m_Info.m_pCompass = this;
    return 1;
}

void CCompass::Release()
{
    CGlobal& g = *g_pGlobal;
    for (int16_t* slot : {&m_nTexIcon, &m_nTexGrid}) {
        // A negative index means there is no sheet to release. Slots are set to -1 afterwards, so
        // a second call doesn't release them twice.
        if (*slot >= 0) {
            g.m_TexMgr.Release(*slot, 0);
        }
        *slot = -1;
    }
    m_nTexStatus = -1;
    if (m_pTarget != nullptr) {
        g.m_Window.DestroyRenderTarget(m_pTarget);
        m_pTarget = nullptr;
    }
    m_Info.Destroy();
    m_AreaName.Destroy();
    for (CPositionWindowMinimap& label : m_aLabel) {
        label.Destroy();
    }
}

// Chooses radar or compass from what there is to reveal, then fades the old display out and the
// new one in. When the mode stays the same, the later call wins and the element fades in from its
// present alpha, so it doesn't blink.
void CCompass::UpdateMode(int hideAtOnce)
{
    const uint8_t old = m_bMode;
    m_bReveal = 0;
    if (LeaderHasQuartz(kQuartzMonsters[0]) || LeaderHasQuartz(kQuartzMonsters[1])) {
        m_bReveal |= kRevealMonsters;
    }
    if (LeaderHasQuartz(kQuartzBoxes)) {
        m_bReveal |= kRevealBoxes;
    }
    // A map model alone is enough for the radar, even without any of the quartz.
    if (g_pGlobal->m_Map.m_pMapNode != nullptr) {
        m_bReveal |= kRevealMapModel;
    }
    m_bMode = m_bReveal != 0 ? kModeRadar : kModeCompass;
    if (m_bMode == kModeRadar && m_pTarget == nullptr) {
        static bool s_reported = false;
        DebugPrintOnce(s_reported,
                       "CCompass::UpdateMode: no radar target, the compass stands in\n");
        // Only the mode falls back; m_bReveal keeps its bits, and Update still checks them before
        // opening the map.
        m_bMode = kModeCompass;
    }
    if (old == kModeRadar) {
        Close(hideAtOnce);
    } else if (old == kModeCompass) {
        ZoomOut();
    }
    if (m_bMode == kModeRadar) {
        Show();
    } else {
        ZoomIn();
    }
}

void CCompass::Show()
{
    m_bRadarState = kFadingIn;
    const CGlobal& g = *g_pGlobal;
    if (g.m_SaveData.m_ChrWork != nullptr && g.m_SaveData.m_ChrWorkNum > 0) {
        // The heading jumps to the leader's facing, so the radar doesn't appear with a stale
        // heading and then turn.
        m_fHeading = g.m_SaveData.m_ChrWork[0].m_fFacing;
    }
}

void CCompass::Close(int atOnce)
{
    // A radar that is already hidden isn't sent into a fade-out. With atOnce set, the state goes
    // straight to hidden.
    if (m_bRadarState != kHidden) {
        m_bRadarState = kFadingOut;
    }
    if (atOnce != 0) {
        m_bRadarState = kHidden;
    }
}

// Starts the compass's fade-in; the map's zoom is not involved. ZoomOut is the matching fade-out.
void CCompass::ZoomIn()
{
    m_bCompassState = kFadingIn;
}

void CCompass::ZoomOut()
{
    m_bCompassState = kFadingOut;
}

void CCompass::EnableStatusStrip()
{
    m_bStripState = kStripFadingIn;
}

void CCompass::CloseStatusStrip()
{
    if (m_bStripState != kStripHidden) {
        m_bStripState = kStripFadingOut;
    }
}

void CCompass::OpenAreaName()
{
    CGlobal& g = *g_pGlobal;
    const char* name = g.m_ItemProc.GetTownName(g.m_SaveData.m_Place);
    if (name == nullptr) {
        return;
    }
    m_AreaName.Open(name, kAreaNameX, kAreaNameY, 0);
    if (m_AreaName.m_ == nullptr) {
        return;
    }
    m_AreaName.m_->m_bStyle = kAreaNameStyle;
    // The window may still be listed from an earlier opening, and this check keeps it from being
    // added twice.
    if (g.IsWindowListed(&m_AreaName) == 0) {
        g.AddWindow(&m_AreaName, 1, 0);
    }
}

void CCompass::CloseAreaName(int atOnce)
{
    if (atOnce != 0) {
        m_AreaName.Destroy();
    } else {
        m_AreaName.Close();
    }
}

// Input is read only while the map is closed, open or zooming; the opening and closing animations
// run through without it. Opening or closing the map returns early, so the fades and the heading
// wait for the next step.
void CCompass::Update()
{
    CGlobal& g = *g_pGlobal;
    const float ms = g.m_Clock.m_fStep;
    const bool hasLeader = g.m_SaveData.m_ChrWork != nullptr && g.m_SaveData.m_ChrWorkNum > 0;
    // The view follows the leader only while the map is closed. Once it is open, the centre
    // belongs to ScrollAndZoom.
    if (m_bMapState == kMapClosed && hasLeader) {
        m_fCentreX = g.m_SaveData.m_ChrWork[0].m_afPos[0];
        m_fCentreY = g.m_SaveData.m_ChrWork[0].m_afPos[1];
    } else if (m_bMapState == kMapOpen || m_bMapState == kMapZoomingOut ||
               m_bMapState == kMapZoomingIn) {
        if ((g.m_Pad.m_dwMenuWord & kMenuCancelBits) != 0) {
            CloseMap();
            return;
        }
        if (HasMapModel()) {
            ScrollAndZoom(ms);
        }
    }
    // OpenMap sets kModeFieldHeld, one of the bits tested here, and CloseMap clears it, so the
    // test also takes in whether the map is already up.
    if (m_bMapState == kMapClosed || m_bMapState == kMapOpen) {
        const bool opens =
            g.m_SaveData.TestMode(kModeFieldHeld | kModeBusy) == 0 &&
            !g.m_Script.IsSceneThreadActive() && !field_pad::Held(g.m_Pad, kPadHoldA) &&
            !field_pad::Held(g.m_Pad, kPadHoldB) && field_pad::Pressed(g.m_Pad, kPadMap);
        if (opens) {
            // In compass mode, without quartz for monsters or boxes, the map button has no effect.
            if (m_bMode == kModeCompass && (m_bReveal & (kRevealMonsters | kRevealBoxes)) == 0) {
                return;
            }
            OpenMap();
            return;
        }
    } else {
        Animate(ms);
    }
    Fade(ms);
    // TurnHeading reads the first character without a check of its own and relies on this one.
    if (hasLeader) {
        TurnHeading(ms);
    }
}

// Undoes what OpenMap set up. The field is released as soon as closing begins, while the state
// reaches kMapClosed only when Animate has run m_fOpen down.
void CCompass::CloseMap()
{
    CGlobal& g = *g_pGlobal;
    g.m_Se.SoundEffectPlay(kSoundCancel, 1, 0, 100, 0, 35, 0);
    m_bMapState = kMapClosing;
    Show();
    EnableStatusStrip();
    m_Info.Close();
    for (CPositionWindowMinimap& label : m_aLabel) {
        label.Close();
    }
    CloseAreaName(0);
    g.m_Capture.ReleaseTextures(kCaptureSlot);
    g.m_SaveData.ClearMode2(kMode2MapClear);
    g.m_SaveData.ClearMode(kModeFieldHeld | kModeSymbolsHeld);
}

void CCompass::OpenMap()
{
    CGlobal& g = *g_pGlobal;
    g.m_Se.SoundEffectPlay(kSoundOpen, 1, 0, 100, 0, 35, 0);
    m_bMapState = kMapOpening;
    Close(0);
    CloseStatusStrip();
    g.m_Capture.Capture(kCaptureSlot, 1, 0, 0, 512, 0);
    g.m_SaveData.SetMode(kModeFieldHeld | kModeSymbolsHeld);
    // Must come before OpenLegend, which takes its number of rows from the legend bits gathered
    // here.
    CollectMarkers();
    if (HasMapModel()) {
        OpenLegend();
    }
    OpenAreaName();
    m_fOpen = 0.0f;
}

// Splits the scene's markers in two: kind 0 becomes a text label, and other kinds go into
// m_anMarker. Marker numbers are stored rather than the records, and entries beyond either array's
// size are dropped.
void CCompass::CollectMarkers()
{
    m_nLabels = 0;
    m_nMarkers = 0;
    m_dwLegendBits = 0;
    const CScript& script = g_pGlobal->m_Script;
    const int count = script.GetMapMarkerNum();
    for (int n = 0; n < count; ++n) {
        const uint8_t* record = script.GetMapMarker(n);
        if (record == nullptr || (ReadLE16(record + kMarkerFlags) & kMarkerHidden) != 0) {
            continue;
        }
        const uint16_t kind = ReadLE16(record + kMarkerKind);
        if (kind == 0) {
            if (m_nLabels < kLabels) {
                m_aLabel[m_nLabels].ShowLabel(static_cast<int16_t>(n), MarkerName(script, n));
                ++m_nLabels;
            }
        } else if (m_nMarkers < kTrackedMarkers) {
            const int row = LegendRowOf(kind);
            if (row >= 0) {
                // Several markers of one kind share a bit, so the legend lists each kind once:
                // kind 83 is row 2 and sets bit value 4. A kind without a row is still tracked as
                // a marker.
                m_dwLegendBits |= 1u << row;
            }
            m_anMarker[m_nMarkers++] = static_cast<int16_t>(n);
        }
    }
}

void CCompass::OpenLegend()
{
    CGlobal& g = *g_pGlobal;
    // Counts the kinds present, not the markers: three shops and a hotel make two rows, 28 pixels
    // high.
    const int32_t rows = std::popcount(m_dwLegendBits);
    const int32_t height = kLegendRowHeight * rows;
    m_Info.m_pCompass = this;
    m_Info.SetWindow(kLegendX, kLegendBottom, kLegendWidth, height, 0, 4, -1);
    if (m_Info.m_ == nullptr) {
        return;
    }
    // The window stands its frame's height and a gap above the screen's
    // bottom: its rows, 16 pixels apart from 20 below its top, and its
    // frame stay on the screen.
    if (rows > 0) {
        // Has to follow SetWindow, since the outer height is read from the window it creates. An
        // outer height of 60 puts the top at 272 - 60 - 8 = 204.
        m_Info.m_->m_nY =
            static_cast<int16_t>(kLegendBottom - m_Info.m_->m_nOuterHeight - kLegendGap);
    }
    m_Info.SetFontSize(kLegendFontClass, 0);
    g.AddWindow(&m_Info, 0, 0);
    m_Info.Open(0);
}

void CCompass::ScrollAndZoom(float ms)
{
    const CPadState& pad = g_pGlobal->m_Pad;
    const float speed = ms * kScrollPerMs;
    float dx = 0.0f;
    float dy = 0.0f;
    // Any stick deflection takes precedence over the direction buttons. Full deflection of 127
    // matches the speed of a held button, 1.6 units in a 16 ms step.
    if (pad.m_anAnalog[0] != 0 || pad.m_anAnalog[1] != 0) {
        dx = static_cast<float>(pad.m_anAnalog[0]) * speed / kAnalogFull;
        dy = static_cast<float>(pad.m_anAnalog[1]) * speed / kAnalogFull;
    } else {
        if (field_pad::Held(pad, kPadRight)) {
            dx = speed;
        } else if (field_pad::Held(pad, kPadLeft)) {
            dx = -speed;
        }
        if (field_pad::Held(pad, kPadDown)) {
            dy = speed;
        } else if (field_pad::Held(pad, kPadUp)) {
            dy = -speed;
        }
    }
    if (field_pad::Pressed(pad, kPadZoom) || field_pad::Pressed(pad, kPadZoomMouse)) {
        // A press during a zoom reverses it from the phase it has reached, so the picture doesn't
        // jump. At rest, the present zoom decides the direction.
        if (m_bMapState == kMapZoomingIn) {
            m_bMapState = kMapZoomingOut;
        } else if (m_bMapState == kMapZoomingOut) {
            m_bMapState = kMapZoomingIn;
        } else {
            m_bMapState = m_fZoom > kNearZoom ? kMapZoomingIn : kMapZoomingOut;
        }
    }
    if (dx == 0.0f && dy == 0.0f) {
        return;
    }
    const float yaw = g_pGlobal->m_Camera.GetYaw() * kDegToRad;
    // Turns the screen direction by the camera's yaw into map axes. At yaw 0, right adds to x and
    // down subtracts from y; at yaw 90, right subtracts from y and down subtracts from x.
    m_fCentreX += dx * std::cos(yaw) - dy * std::sin(yaw);
    m_fCentreY -= dx * std::sin(yaw) + dy * std::cos(yaw);
    // A box too small to scroll in (minimum above maximum) holds the view
    // at its centre.
    for (int axis = 0; axis < 2; ++axis) {
        // The box is stored as minimum x, minimum y, maximum x, maximum y, so an axis's maximum
        // sits two places after its minimum.
        const float low = m_afMapBox[axis];
        const float high = m_afMapBox[axis + 2];
        float& centre = axis == 0 ? m_fCentreX : m_fCentreY;
        // std::clamp is undefined when the low bound exceeds the high one, so the order is tested
        // first. With low 10 and high 4 the centre is held at 7.
        centre = low <= high ? std::clamp(centre, low, high) : (low + high) * 0.5f;
    }
}

// Moves the phase for the current state and derives m_fZoom from it at the end. The default case
// returns first, so states without an animation leave the zoom alone.
void CCompass::Animate(float ms)
{
    switch (m_bMapState) {
    case kMapZoomingIn:
        m_fZoomPhase -= ms * kZoomPerMs;
        if (m_fZoomPhase < 0.0f) {
            m_fZoomPhase = 0.0f;
            m_bMapState = kMapOpen;
        }
        break;
    case kMapZoomingOut:
        m_fZoomPhase += ms * kZoomPerMs;
        if (m_fZoomPhase > 1.0f) {
            m_fZoomPhase = 1.0f;
            m_bMapState = kMapOpen;
        }
        break;
    case kMapOpening:
        m_fOpen += ms * kOpenPerMs;
        if (m_fOpen > 1.0f) {
            m_fOpen = 1.0f;
            m_bMapState = kMapOpen;
        }
        // The zoom phase rises at the same rate as the opening, so the map eases out to
        // kInitialZoom as it appears; closing runs both back down.
        m_fZoomPhase = std::min(m_fZoomPhase + ms * kOpenPerMs, 1.0f);
        break;
    case kMapClosing:
        m_fOpen -= ms * kOpenPerMs;
        if (m_fOpen < 0.0f) {
            m_fOpen = 0.0f;
            m_bMapState = kMapClosed;
            const CGlobal& g = *g_pGlobal;
            // The player may have scrolled away, so the view goes back to the leader in the same
            // step that closes the map.
            if (g.m_SaveData.m_ChrWork != nullptr && g.m_SaveData.m_ChrWorkNum > 0) {
                m_fCentreX = g.m_SaveData.m_ChrWork[0].m_afPos[0];
                m_fCentreY = g.m_SaveData.m_ChrWork[0].m_afPos[1];
            }
        }
        m_fZoomPhase = std::max(m_fZoomPhase - ms * kOpenPerMs, 0.0f);
        break;
    default:
        return;
    }
    m_fZoom = CYr6Calc::CosLerp(kNearZoom, kInitialZoom, m_fZoomPhase);
}

// Radar and compass share FadeElement; the strip has its own state constants, so its fade is
// written out here with the same rate and limits.
void CCompass::Fade(float ms)
{
    const float rate = ms * kFadePerMs;
    FadeElement(m_bRadarState, m_fRadarAlpha, rate);
    FadeElement(m_bCompassState, m_fCompassAlpha, rate);
    if (m_bStripState == kStripFadingIn) {
        m_fStripAlpha += rate;
        if (m_fStripAlpha > 1.0f) {
            m_fStripAlpha = 1.0f;
            m_bStripState = kStripShown;
        }
    } else if (m_bStripState == kStripFadingOut) {
        m_fStripAlpha -= rate;
        if (m_fStripAlpha < 0.0f) {
            m_fStripAlpha = 0.0f;
            m_bStripState = kStripHidden;
        }
    }
}

// Turns the heading towards the leader's facing by one degree per millisecond, the shorter way
// round, and leaves it alone within kHeadingSlack.
void CCompass::TurnHeading(float ms)
{
    const float aim = g_pGlobal->m_SaveData.m_ChrWork[0].m_fFacing;
    float heading = m_fHeading;
    if (std::fabs(aim - heading) > kHeadingSlack) {
        if (aim > heading) {
            // Compares the way across 0 with the direct one. For heading 10 and aim 350 these are
            // 20 and 340 degrees, so the heading goes down; a 16 ms step gives -6, which is
            // wrapped below. Only the direct way is limited to the aim, so a step across 0 may
            // pass it and turn back later.
            if (heading + 360.0f - aim > aim - heading) {
                heading = std::min(heading + ms, aim);
            } else {
                heading -= ms;
            }
        } else if (aim + 360.0f - heading > heading - aim) {
            heading = std::max(heading - ms, aim);
        } else {
            heading += ms;
        }
    }
    // Values just short of a full turn, or just below zero, are snapped to the limit so they pass
    // the range test below without wrapping.
    if (heading > 359.9f && heading < 360.0f) {
        heading = 360.0f;
    }
    if (heading > -0.1f && heading < 0.0f) {
        heading = 0.0f;
    }
    // Written as a negated range test so that a NaN also takes this branch, which a plain
    // comparison against the limits would miss.
    if (!(heading >= 0.0f && heading <= 360.0f)) {
        heading = CYr6Calc::WrapDeg(heading);
    }
    // The heading is kept in whole degrees, rounded to the nearest: 44.5 becomes 45.
    m_fHeading = std::floor(heading + 0.5f);
}
