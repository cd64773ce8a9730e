/*
 * Draws the menu, then a half-transparent band with two lines of help that rises from the bottom
 * of the screen as the window's fade value grows.
 */
#include "game/main/title/ceventselectwindow.h"

#include <cmath>

#include "game/main/cglobal.h"
#include "game/main/menu/draw_text2d.h"

namespace {

constexpr uint32_t kBand = 0x80000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr int32_t kScreenWidth = 480;
constexpr float kScreenHeight = 272.0f;
constexpr int32_t kTextX = 16;
constexpr int32_t kTextSize = 14;

} // namespace

void CEventSelectWindow::Draw()
{
    CYr6Menu::Draw();
    if (m_ == nullptr) {
        return;
    }
    const float a = m_->m_fAlpha / 255.0f;
    // At alpha 255 the band's top is 236 and the texts sit at 240 and 256; at 0 the top is 272,
    // the band has no height and both texts lie below the screen.
    const auto top = static_cast<int32_t>(std::trunc(kScreenHeight - 36.0f * a));
    CYr6Calc::FillRect2D(kBand, 0, top, kScreenWidth, static_cast<int32_t>(kScreenHeight) - top,
                         0.0f);
    DrawText2D(kTextX, static_cast<int32_t>(std::trunc(kScreenHeight - 32.0f * a)),
               "Watch through the Chapter 2 climax scene.", kTextSize, kWhite, 0, 1.0f);
    DrawText2D(kTextX, static_cast<int32_t>(std::trunc(288.0f - 32.0f * a)),
               "Return to Title Screen when it ends.", kTextSize, kWhite, 0, 1.0f);
}
