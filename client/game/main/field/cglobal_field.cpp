#include "game/main/cglobal.h"
#include "system/cyr6calc.h"

// The field's services to the shell: the placed sounds' listener and the
// screen overlay of every frame.

namespace {

// Save mode bit: a map change is pending.
constexpr uint32_t kModeSceneChange = 0x1000;
// Overlay word bit: show the "Back" prompt.
constexpr uint32_t kOverlayBack = 0x4;

// The fast-forward marker: one 6-pixel arrow of the icon sheet per level,
// the levels starting at these hold counts.
constexpr int32_t kFastForwardLevelHold[] = {45, 75, 105};
constexpr int kArrowWidth = 6;
constexpr float kIconSheetSize = 256.0f;
constexpr int kArrowU = 36;

} // namespace

void CGlobal::UpdatePlacedSounds()
{
    // A scene is loaded while its object-work table exists.
    m_Se.UpdatePositional(m_SaveData.m_ObjectWork != nullptr, m_Camera.GetEye(),
                          m_Camera.GetTarget());
}

void CGlobal::DrawFieldOverlay2D()
{
    if (m_SaveData.TestMode(kModeSceneChange) == 0) {
        int level = 0;
        for (int32_t hold : kFastForwardLevelHold) {
            level += m_nFastForwardHold >= hold ? 1 : 0;
        }
        if (level > 0) {
            const int width = kArrowWidth * level;
            CYr6Calc::DrawTexRect(m_nTexIcon, 16, 256, 16 + width, 272,
                                  static_cast<float>(kArrowU) / kIconSheetSize, 0.4375f,
                                  static_cast<float>(kArrowU + width) / kIconSheetSize, 0.5f,
                                  0xFFFFFFFFu, 0, 0.0f);
        }
    }
    if ((m_dwOverlayFlags & kOverlayBack) != 0) {
        DrawIconText(1, 430, 254, 0xFFFFFFFFu, "Back");
    }
}
