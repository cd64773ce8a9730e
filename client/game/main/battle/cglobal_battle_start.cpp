// The field's side of a battle start: the set-up rows copied from the
// current map's battle sets before the field is released.
#include <cstring>

#include "game/main/battle/battle_setup_area.h"
#include "game/main/cglobal.h"
#include "game/main/scene_hook_lists.h"
#include "game/scenario/monster_def.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

constexpr uint32_t kWeights = 20;
constexpr uint32_t kVariants = 24;
constexpr uint32_t kVariantBytes = 44;
constexpr int kVariantCount = 4;
constexpr uint8_t kAmbushed = 1;
// The field frames drawn for the battle's transition capture.
constexpr int kTransitionFrames = 2;

// Ends the frame the caller is in and draws kTransitionFrames frames of the
// field without its logic, so that the capture the battle's transition
// starts from shows the field as it was left. The frame begun last stays
// open for the caller, as the one it was in did; a closing window or a
// device that quits stops the frames at once.
void DrawTransitionFrames(CGlobal& g)
{
    // Each pass first finishes the frame that is already open and then begins the next one, so a
    // full run leaves exactly one frame open, as it found it.
    for (int frame = 0; frame < kTransitionFrames; ++frame) {
        UpdateFieldWithoutLogic(g);
        g.CloseDrawList(0);
        g.CloseDrawList(1);
        g.m_Window.EndFrame();
        // EndFrame has already run here, so this return leaves no frame open.
        if (g.m_Window.m_quit != 0) {
            return;
        }
        if (g.m_bSceneRequest == 0 && g.m_aHook.post != nullptr) {
            g.m_aHook.post(g);
        }
        g.RunDeferredRequests();
        if (g.m_Window.BeginFrame() == 0) {
            return;
        }
        DrawSceneHookLists(g);
        g.m_TexMgr.SetTexColor(g.m_nTexWhite, 0, 0, 0);
        g.m_Fade.Draw();
        g.m_Capture.Draw(0);
        g.SubmitDrawList(1);
    }
}

} // namespace

// Draws one of the four variants by weight, skipping those of weight 0. With weights 50, 0, 30, 20
// the present variants are 0, 2, 3 and their running sums 50, 80, 100; a draw of 60 lies in 50 to
// 79 and picks variant 2.
int CGlobal::PickBattleSetVariant(const uint8_t* head)
{
    int present[kVariantCount];
    uint32_t sums[kVariantCount];
    int n = 0;
    uint32_t total = 0;
    for (int v = 0; v < kVariantCount; ++v) {
        if (head[kWeights + v] != 0) {
            total += head[kWeights + v];
            present[n] = v;
            sums[n++] = total;
        }
    }
    // A set without weights uses variant 0, and RandN is not called with a range of 0.
    if (n == 0) {
        return 0;
    }
    // Four weight bytes add up to at most 4 * 255 = 1020, so the cast to 16 bits loses nothing.
    const auto r = static_cast<uint32_t>(CYr6Calc::RandN(static_cast<uint16_t>(total)));
    uint32_t before = 0;
    for (int i = 0; i < n; ++i) {
        if (r >= before && r < sums[i]) {
            return present[i];
        }
        before = sums[i];
    }
    return 0;
}

// Builds one row from the set at `offset`. The row is cleared first and copied into only once
// every source has been found, so it ends up either complete or all zero, never half filled.
bool CGlobal::FillSetupRow(int row, uint32_t offset, bool ambush)
{
    uint8_t* out = m_BattleSetup.m_aabRow[row];
    std::memset(out, 0, BattleSetupArea::kRowBytes);
    const uint8_t* head = GetScenaData(offset);
    if (head == nullptr) {
        DebugPrint("CGlobal::PrepareBattle: battle set at %u lies outside the main script; row %d "
                   "left cleared\n",
                   offset, row);
        return false;
    }
    const int v = PickBattleSetVariant(head);
    // GetScenaData has checked all 200 bytes of the set, so each variant from 0 to 3 lies inside
    // the script without another check.
    const uint8_t* variant = head + kVariants + kVariantBytes * static_cast<uint32_t>(v);
    const uint8_t* weights = GetBattleSetInfo(variant);
    const uint8_t* placement = GetBattleSetRow(variant, ambush ? 1 : 0);
    const char* map = GetScenaDataOf(head);
    // All three lookups are tested together before the first copy; testing them one at a time
    // between copies would leave a partial row on failure.
    if (weights == nullptr || placement == nullptr || map == nullptr) {
        DebugPrint("CGlobal::PrepareBattle: battle set at %u names data outside the main script "
                   "(variant %d); row %d left cleared\n",
                   offset, v, row);
        return false;
    }
    std::memcpy(out + BattleSetupArea::kHead, head, BattleSetupArea::kHeadBytes);
    std::memcpy(out + BattleSetupArea::kWeights, weights, BattleSetupArea::kWeightBytes);
    std::memcpy(out + BattleSetupArea::kPlacement, placement, BattleSetupArea::kPlacementBytes);
    std::memcpy(out + BattleSetupArea::kVariant, variant, BattleSetupArea::kVariantBytes);
    SetSetupMapName(out, map);
    return true;
}

void CGlobal::SetSetupMapName(uint8_t* row, const char* map)
{
    const size_t length = std::strlen(map);
    const size_t room = BattleSetupArea::kMapNameBytes - 1;
    if (length > room) {
        DebugPrint("CGlobal: battle map name \"%s\" is longer than %zu characters; cut\n", map,
                   room);
    }
    char* name = reinterpret_cast<char*>(row + BattleSetupArea::kMapName);
    // Clearing the whole field and copying at most kMapNameBytes - 1 characters keeps the name
    // terminated even when it is cut.
    std::memset(name, 0, BattleSetupArea::kMapNameBytes);
    std::memcpy(name, map, length < room ? length : room);
}

// Clears the field's effect, windows and menus before the transition frames are drawn, so that
// they do not show in them, and only then fills the rows. `set` is one of two special values or
// the offset of a set in the main script; kBattleSetAuto leaves the rows as they are.
void CGlobal::PrepareBattle(int32_t set, uint8_t kind)
{
    m_EffectMngr.KillEffect(&m_hAttackEffect);
    CloseAllWindows();
    CloseOpenScriptMenus();
    DrawTransitionFrames(*this);
    CloseDrawList(0);
    CloseDrawList(1);

    if (set == kBattleSetTouched) {
        // The count is the low four bits, which can reach 15, so the loop is bounded by kRows as
        // well.
        const int rows = m_byTouchCount & 0x0F;
        for (int i = 0; i < rows && i < BattleSetupArea::kRows; ++i) {
            const uint16_t chr = m_wTouchList[i];
            const uint8_t* record = m_Script.GetMonsterDef(chr - m_Script.GetMonsterChrBase());
            if (record == nullptr) {
                DebugPrint("CGlobal::PrepareBattle: character %u has no monster record; row %d "
                           "left cleared\n",
                           chr, i);
                // The row is cleared here because FillSetupRow, which would do it, is skipped;
                // otherwise an earlier battle's row would remain.
                std::memset(m_BattleSetup.m_aabRow[i], 0, BattleSetupArea::kRowBytes);
                continue;
            }
            // Only the first touched monster gets the ambush placement; the later rows use the
            // ordinary one even when the battle is an ambush.
            FillSetupRow(i, ReadMonsterDef(record).m_wBattleSet, kind == kAmbushed && i == 0);
        }
    } else if (set != kBattleSetAuto) {
        FillSetupRow(0, static_cast<uint32_t>(set), kind == kAmbushed);
    }
}
