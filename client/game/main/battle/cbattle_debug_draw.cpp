/*
 * Draws developer aids over the battle screen: warning bars for two active debug switches and a
 * label above each visible actor with its model name, motion range and current frame. Both methods
 * read the battle's state without changing it and do nothing without the global object. They draw
 * through the same pair of calls, a filled rectangle first and then shadowed text on top, so that
 * order has to stay. Actor positions are projected to the 480 by 272 screen, and the labels are
 * then pushed back inside its edges.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "graphics/cmodelnode.h"
#include "system/cyr6calc.h"
#include "system/file_names.h"

namespace {

constexpr int32_t kScreenW = 480;
constexpr int32_t kScreenH = 272;
constexpr float kLabelSize = 12.0f / 16.0f;
// Margin in pixels around the screen within which a label is still drawn, moved to the nearest
// edge.
constexpr int32_t kOffScreen = 1000;

// "デバッグ発動中：敵みんな死んじゃえー！" and "デバッグ発動中：俺たちみんな死んじゃえー！"
constexpr char kKillEnemiesText[] = "\x83\x66\x83\x6f\x83\x62\x83\x4f\x94\xad\x93\xae\x92\x86\x81"
                                    "\x46\x93\x47\x82\xdd\x82\xf1\x82\xc8\x8e\x80\x82\xf1\x82\xb6"
                                    "\x82\xe1\x82\xa6\x81\x5b\x81\x49";
constexpr char kKillPartyText[] = "\x83\x66\x83\x6f\x83\x62\x83\x4f\x94\xad\x93\xae\x92\x86\x81"
                                  "\x46\x89\xb4\x82\xbd\x82\xbf\x82\xdd\x82\xf1\x82\xc8\x8e\x80"
                                  "\x82\xf1\x82\xb6\x82\xe1\x82\xa6\x81\x5b\x81\x49";

} // namespace

void CBattle::DrawDebugBanners()
{
    if (m_pGlobal == nullptr) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    // On for 750 of every 1000 counts of the clock. Only the text blinks; the bar behind it stays.
    const bool blinkOn = g.m_Clock.m_dwTime % 1000 < 750;
    // Both bars start at the top left corner, so with both switches on the second covers the
    // first.
    const struct {
        uint32_t bit;
        int32_t width;
        uint32_t colour;
        const char* text;
    } banners[] = {{kDbgKillEnemies, 250, 0xFFFFFF00u, kKillEnemiesText},
                   {kDbgKillParty, 270, 0xFFFF8000u, kKillPartyText}};
    for (const auto& banner : banners) {
        if (!g.m_Debug.TestBattleFlag(banner.bit)) {
            continue;
        }
        CYr6Calc::FillRect2D(banner.colour, 0, 0, banner.width, 12, 0.0f);
        if (blinkOn) {
            g.DrawTextShadow(8, 0, banner.text, 0, 0, kScreenW, kScreenH, 0xFF000000u, 0.0f, 1.0f,
                             0, kLabelSize);
        }
    }
}

void CBattle::DrawDebugChrLabels()
{
    if (m_pGlobal == nullptr) {
        return;
    }
    for (int a = 0; a < 20; ++a) {
        const BtChrObj& body = m_aChrObj[a];
        // Skips hidden or empty actors. The model root must be tested here because its file name
        // is read below.
        if ((body.m_wFlags & 0x88) != 0 || (body.m_bDispFlags & 0x10) != 0 ||
            m_aChrWork[a].IsEmptySlot() || body.m_pModelRoot == nullptr) {
            continue;
        }
        // The label is anchored 1.5 units above the actor's position.
        const CVector point(body.m_vPos.x, body.m_vPos.y + 1.5f, body.m_vPos.z, 1.0f);
        CVector screen;
        CYr6Calc::ProjectToScreen(point, screen, nullptr);
        // Drops points far off the screen, and does so before the casts to int32 below, which need
        // values in range.
        if (screen.x < -kOffScreen || screen.x > kScreenW + kOffScreen || screen.y < -kOffScreen ||
            screen.y > kScreenH + kOffScreen) {
            continue;
        }
        char name[CModelNode::kFileNameBytes + 1];
        const char* file = body.m_pModelRoot->m_filename;
        // The length is bounded by the field size, so a name that fills the field without a
        // terminator is not read past its end.
        GetBaseNameNoExt(name, std::string_view(file, strnlen(file, CModelNode::kFileNameBytes)));
        char text[96];
        std::snprintf(text, sizeof(text), "%s [%d->%d] %4d ", name, body.m_anMotionRange[0],
                      body.m_anMotionRange[1], static_cast<int32_t>(body.m_fFrame));
        // Counts 6 pixels for each byte: 20 characters make a label 120 wide.
        const int32_t width = static_cast<int32_t>(std::strlen(text)) * 12 / 2;
        // Centres the label, then keeps it on the screen. A text of 95 characters is 570 wide, and
        // the inner max stops the upper limit from becoming -90, below the lower one, which
        // std::clamp does not allow.
        const int32_t x = std::clamp(static_cast<int32_t>(screen.x) - width / 2, 0,
                                     std::max(0, kScreenW - width));
        int32_t y = static_cast<int32_t>(screen.y) - 6;
        if (y < 0) {
            y = 0;
        } else if (y + 12 > kScreenH) {
            y = kScreenH - 12;
        }
        // The background changes colour while the second counter is still below a positive first
        // one.
        const bool counting =
            body.m_anLabelCounter[0] > 0 && body.m_anLabelCounter[1] < body.m_anLabelCounter[0];
        CYr6Calc::FillRect2D(counting ? 0xAAFF0088u : 0xAA000000u, x, y, width, 12, 0.0f);
        m_pGlobal->DrawTextShadow(x, y, text, 0, 0, kScreenW, kScreenH, 0xFFFFFFFFu, 0.0f, 1.0f, 0,
                                  kLabelSize);
    }
}
