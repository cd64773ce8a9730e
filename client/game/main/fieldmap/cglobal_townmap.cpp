/*
 * Runs the town map as a modal screen with scrolling and a way over to the region map. The loop in
 * TownMap is driven by the map's state: opening turns to shown, shown takes input through
 * StepShown, and the left or to-region-map state ends it. StepShown only changes the scroll
 * position and that state; closing and the answer to the caller are left to TownMap.
 */
#include "game/main/cglobal.h"
#include "game/main/field/ccompass.h"
#include "game/main/field/field_pad_roles.h"
#include "game/main/fieldmap/cworldmap.h"
#include "game/scenario/script_sound.h"

namespace {

constexpr uint32_t kPadSwitch = 0x200;
constexpr int kSoundOpen = 18;
constexpr int kSoundCancel = 2;
constexpr float kFadeRate = 8.0f;
constexpr float kScrollSpeed = 0.2f;

void Sound(int n)
{
    ScriptSound::Current().SoundEffectPlay(n, 1, 0, 100, 0, 35, 0);
}

// One logic step of the shown town map: the stick scrolls; otherwise the
// switch button (released first when it was held at the start) asks for
// the region map, and the directional buttons scroll while the region map
// is not at hand or the switch is still held.
void StepShown(CGlobal& g, CWorldMap& map, bool& held)
{
    const CPadState& pad = g.m_Pad;
    const float ms = g.m_Clock.m_fStep;
    const int32_t ax = pad.m_anAnalog[0];
    const int32_t ay = pad.m_anAnalog[1];
    // The stick takes the whole step: while it is off centre, the buttons are not looked at. Full
    // deflection of 127 over a 16 ms step scrolls 3.2 units.
    if (ax != 0 || ay != 0) {
        map.m_fScrollX += ms * kScrollSpeed * static_cast<float>(ax) / 127.0f;
        map.m_fScrollY += ms * kScrollSpeed * static_cast<float>(ay) / 127.0f;
        map.SyncCentre();
        return;
    }
    // The step that sees the release does nothing else, so a new press can count from the next
    // step at the earliest.
    if (held && !field_pad::Held(pad, kPadSwitch)) {
        held = false;
        return;
    }
    const bool regionMap = g.CanUseRegionMap();
    if (!held && regionMap && field_pad::Pressed(pad, kPadSwitch)) {
        map.m_nState = CWorldMap::kToRegionMap;
    }
    // With the region map at hand the directional buttons do not scroll, unless the switch is
    // still held from the start.
    if (!held && regionMap) {
        return;
    }
    const float step = ms * kScrollSpeed;
    // Right wins over left and down over up, but the two axes are tested apart, so diagonal
    // scrolling works.
    if (field_pad::Held(pad, kPadRight)) {
        map.m_fScrollX += step;
        map.SyncCentre();
    } else if (field_pad::Held(pad, kPadLeft)) {
        map.m_fScrollX -= step;
        map.SyncCentre();
    }
    if (field_pad::Held(pad, kPadDown)) {
        map.m_fScrollY += step;
        map.SyncCentre();
    } else if (field_pad::Held(pad, kPadUp)) {
        map.m_fScrollY -= step;
        map.SyncCentre();
    }
}

} // namespace

int CGlobal::TownMap()
{
    CWorldMap map;
    CYr6Window loop;
    m_bScreenOpen = 1;
    Sound(kSoundOpen);
    map.Init(&m_Window);
    loop.Init(&m_Window);
    map.CollectLabels();
    map.Open(0, 0, kFadeRate, 0);
    map.m_fLabelAlpha = 255.0f;
    // Sampled before the loop, so that the press that was already down on entry is not taken as a
    // request for the region map.
    bool held = field_pad::Held(m_Pad, kPadSwitch);
    ModalBegin(0);
    while (true) {
        int steps = 1;
        const int code = ModalFrameBegin(1, &loop, &steps, 0);
        if (code == kModalAbort) {
            map.Destroy();
            loop.Destroy();
            break;
        }
        if (ModalCalcStep(code == kModalDone ? 1 : 0) != 0) {
            continue;
        }
        // Tested before the opening state, so input is first taken in the frame after the map
        // became shown.
        if (map.m_nState == CWorldMap::kShown) {
            StepShown(*this, map, held);
        }
        if (map.m_nState == CWorldMap::kOpening) {
            map.m_nState = CWorldMap::kShown;
            if (m_pCompass != nullptr) {
                m_pCompass->OpenAreaName();
            }
        }
        ModalFrameEnd(0);
        // Checked after ModalFrameEnd, so the frame in which the state changed is still finished.
        if (map.m_nState == CWorldMap::kLeft || map.m_nState == CWorldMap::kToRegionMap) {
            if (map.m_nState == CWorldMap::kLeft) {
                Sound(kSoundCancel);
            }
            map.Destroy();
            loop.Destroy();
            if (m_pCompass != nullptr) {
                m_pCompass->CloseAreaName(1);
            }
            break;
        }
    }
    m_bScreenOpen = 0;
    ModalDrawEnd(0);
    // -1 asks for the region map; otherwise the answer is 0.
    return map.m_nState == CWorldMap::kToRegionMap ? -1 : 0;
}
