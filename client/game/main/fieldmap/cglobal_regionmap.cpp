/*
 * Runs the region map as a modal screen and carries out the jump chosen on it. GetRegionEntry is
 * the shared lookup from a scene or index to a table record; CanUseRegionMap and WarpToMapEntry
 * both build on it. RegionMap sets up the district list, loops until a choice, a cancel or the
 * switch button, and then runs a second loop for the fade-out. The jump itself is only written
 * into the save data and script state, and only once the fade has ended.
 */
#include <cstring>

#include "game/main/camp/ccampmenu.h"
#include "game/main/cglobal.h"
#include "game/main/field/field_pad_roles.h"
#include "game/main/fieldmap/cveldrinmap.h"
#include "game/main/fieldmap/region_table.h"
#include "game/scenario/script_sound.h"
#include "system/debug_print.h"

namespace {

constexpr uint32_t kMode2NoRegionMap = 0x1000;
constexpr uint32_t kModeEvent = 0x80;
constexpr uint32_t kModeSceneChange = 0x1000;
constexpr uint16_t kFlagMapJump = 1023;
constexpr int32_t kMapItem = 6;
constexpr uint32_t kPadSwitch = 0x200;
constexpr int kSoundOpen = 18;
constexpr float kFadeSeconds = 0.5f;
constexpr float kFadeStepMs = 500.0f;

void Sound(int n)
{
    ScriptSound::Current().SoundEffectPlay(n, 1, 0, 100, 0, 35, 0);
}

} // namespace

// A nonzero scene takes precedence and the index is then ignored; scene 0 selects by index. The
// first record naming the scene as either of its two wins. Without a match the answer is -1 and
// `out` is untouched; `out` may be null when only the index is wanted.
int CGlobal::GetRegionEntry(stRegionEntry* out, uint32_t scene, int index)
{
    int found = -1;
    if (scene != 0) {
        for (int i = 0; i < kRegionCount && found < 0; ++i) {
            if (kRegionTable[i].sceneA == scene || kRegionTable[i].sceneB == scene) {
                found = i;
            }
        }
    } else if (index >= 0 && index < kRegionCount) {
        found = index;
    }
    if (found >= 0 && out != nullptr) {
        *out = kRegionTable[found];
    }
    return found;
}

bool CGlobal::CanUseRegionMap()
{
    if (m_SaveData.TestMode2(kMode2NoRegionMap) != 0) {
        return false;
    }
    if (m_pCampMenu != nullptr && m_pCampMenu->m_ != nullptr) {
        return false;
    }
    if (m_ItemProc.FindItem(kMapItem) < 0) {
        return false;
    }
    stRegionEntry region{};
    return GetRegionEntry(&region, static_cast<uint32_t>(m_SaveData.m_MapNo), 0) >= 0 &&
           region.usable == 1;
}

void CGlobal::WarpToMapEntry(uint32_t current, uint32_t chosen)
{
    m_SaveData.SetMode(kModeEvent);
    stRegionEntry here{};
    // Remembers whether the player stands in the second scene of the district, so that the jump
    // lands in the matching scene of the target.
    const bool fromB = GetRegionEntry(&here, current, 0) >= 0 && here.sceneB == current;
    stRegionEntry target{};
    if (GetRegionEntry(&target, chosen, 0) < 0) {
        DebugPrint("CGlobal::WarpToMapEntry: scene %08X is no district, no jump\n", chosen);
        return;
    }
    m_Script.m_nTransition = 0;
    // The old entry number must be saved before it is overwritten below.
    m_Script.m_nPrevEntryNo = m_SaveData.m_EntryNo;
    m_SaveData.m_MapNo = static_cast<int32_t>(fromB ? target.sceneB : target.sceneA);
    m_SaveData.m_EntryNo = target.entry;
    m_SaveData.SetMode(kModeSceneChange);
    m_SaveData.SetFlag(kFlagMapJump);
}

int CGlobal::RegionMap()
{
    m_Script.RunSysFunction(0);
    Sound(kSoundOpen);
    CVeldrinMap list;
    list.m_pGlobal = this;
    // This exit comes before ModalEnter, so it needs no ModalLeave.
    if (!list.Setup()) {
        DebugPrint("CGlobal::RegionMap: no window for the district list, left\n");
        return CYr6Menu::kCancel;
    }
    list.Open(1);
    list.SetCancelEnabled(1);
    ModalEnter(0);
    // A switch button still down from before the screen opened must be let go first; otherwise it
    // could close the list at once.
    bool held = field_pad::Held(m_Pad, kPadSwitch);
    int result = CYr6Menu::kNone;
    while (m_Window.m_quit == 0) {
        int steps = 1;
        const int code = ModalFrameBegin(1, &list, &steps, 0);
        if (code == kModalAbort) {
            break;
        }
        if (code != kModalDone || ModalCalcStep(1) != 0) {
            continue;
        }
        bool stop = false;
        if (held) {
            if (!field_pad::Held(m_Pad, kPadSwitch)) {
                held = false;
            }
        } else if (field_pad::Pressed(m_Pad, kPadSwitch)) {
            // The switch button leaves with -1 and without a fade, so the jump code below is
            // skipped.
            result = -1;
            stop = true;
        }
        if (!stop) {
            const int r = list.Input(m_Pad.m_dwMenuWord);
            if (r == CYr6Menu::kCancel) {
                result = CYr6Menu::kCancel;
                stop = true;
            } else if (r >= 0 && r < kRegionCount) {
                // The result is the chosen line of the list, not a region table index; the scene
                // is looked up through m_adwValue below.
                result = r;
                m_Capture.FadeOut(kFadeSeconds, 255, 0);
                stop = true;
            }
        }
        ModalFrameEnd(0);
        if (stop) {
            break;
        }
    }
    if (result >= 0) {
        // Keeps drawing the list while the fade runs, without reading input any more.
        while (m_Window.m_quit == 0 && m_Capture.IsFading()) {
            int steps = 1;
            const int code = ModalFrameBegin(1, &list, &steps, 0);
            if (code == kModalAbort) {
                break;
            }
            if (code != kModalDone || ModalCalcStep(1) != 0) {
                continue;
            }
            m_Capture.UpdateFade(kFadeStepMs);
            ModalFrameEnd(0);
        }
        // The loop also ends on quit or abort. A fade still running then means the choice is
        // dropped and reported as a cancel.
        if (!m_Capture.IsFading()) {
            WarpToMapEntry(static_cast<uint32_t>(m_SaveData.m_MapNo), list.m_adwValue[result]);
        } else {
            DebugPrint("CGlobal::RegionMap: left before the fade-out ended, no jump\n");
            result = CYr6Menu::kCancel;
        }
    }
    ModalLeave(0);
    list.Destroy();
    return result;
}
