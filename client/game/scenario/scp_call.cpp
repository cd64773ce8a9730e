// The native call command: a function number and eight 32-bit parameters
// open the services that have no command of their own (minigames, party
// resets, the take-over of a cleared game, distance and recipe queries,
// screen captures). Answers go to the result register.
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "game/main/cglobal.h"
#include "game/main/minigame/fishing_spot.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_thread.h"
#include "system/saturate.h"

namespace {

constexpr int kParams = 8;
constexpr int kFishingGame = 3;
constexpr int kCaptureSlot = 1;
constexpr int kLastRecipe = 31;
constexpr int kInheritItems = 10;
constexpr int kInheritItems2 = 5;

// The games of functions 11-18, in order.
constexpr int kWorkGames[] = {8, 9, 10, 11, 40, 41, 42, 43};
constexpr uint8_t kFirstWorkGame = 11;

// Script parameters are whole numbers, so fractions arrive in thousandths: 1500 becomes 1.5.
float Milli(int32_t v)
{
    return static_cast<float>(v) / 1000.0f;
}

// Reads all eight parameters: the spot in 0, the angler's position in 1 to 3, the facing in 4 and
// the landing position in 5 to 7. The positions are in thousandths, the other two are cut to 16
// bits.
stFishingSpot MakeFishingSpot(const int32_t* p)
{
    stFishingSpot spot{};
    spot.m_wSpot = static_cast<uint16_t>(p[0]);
    spot.m_wFacing = static_cast<uint16_t>(p[4]);
    for (int i = 0; i < 3; ++i) {
        spot.m_afAngler[i] = Milli(p[1 + i]);
        spot.m_afLanding[i] = Milli(p[5 + i]);
    }
    return spot;
}

// Every party record's status word cleared, HP and EP full.
void ResetPartyStatus()
{
    CGlobal& g = *g_pGlobal;
    for (int c = 0; c < CSSaveData::kCharacters; ++c) {
        PartyParameter* p = g.GetPartyParam(c);
        p->m_dwValueB = 0;
        p->m_dwHP = p->m_dwMaxHP;
        p->m_wEP = p->m_wMaxEP;
    }
}

// Recipes 1-31 whose note flag is set.
int32_t CountLearntRecipes()
{
    const CSSaveData& save = g_pGlobal->m_SaveData;
    int32_t count = 0;
    for (int n = 1; n <= kLastRecipe; ++n) {
        // The recipe number is itself the flag number, and counting starts at 1, so flag 0 is not
        // looked at.
        count += save.TestNoteFlag(static_cast<uint16_t>(n)) != 0 ? 1 : 0;
    }
    return count;
}

// A cleared game's characters come back: the kept inventory, then each
// character's level, slot levels, status and craft lists.
void TakeOverClearedGame()
{
    CGlobal& g = *g_pGlobal;
    CSSaveData& save = g.m_SaveData;
    save.SwapInventory(1);
    for (int c = 0; c < CSSaveData::kCharacters; ++c) {
        g.SetPartyLevel(c, save.m_InheritLevel[c], 1);
        PartyParameter* p = g.GetPartyParam(c);
        // Experience is looked up from the level now in the party record, so the two agree after
        // SetPartyLevel.
        p->m_nExp = CGlobal::GetLevelExp(p->m_wLevel);
        for (int s = 0; s < CSSaveData::kQuartzSlots; ++s) {
            save.m_Quartz[c][s].m_wLevel = save.m_InheritSlotLevel[c][s];
        }
        g.m_ItemProc.CalcChrStatus(c);
        // Filled after CalcChrStatus, so that HP and EP match the maxima in force once it has run.
        p->m_dwHP = p->m_dwMaxHP;
        p->m_wEP = p->m_wMaxEP;
        for (int i = 0; i < kInheritItems; ++i) {
            // A 0 marks an unused place and is passed over; it does not end the list, so later
            // entries are still added.
            if (save.m_InheritItemList[c][i] != 0) {
                g.m_ItemProc.AddChrItemList(c, save.m_InheritItemList[c][i]);
            }
        }
        for (int i = 0; i < kInheritItems2; ++i) {
            if (save.m_InheritItemList2[c][i] != 0) {
                g.m_ItemProc.AddChrItemList(c, save.m_InheritItemList2[c][i]);
            }
        }
    }
}

} // namespace

// Runs one numbered service for the script. Functions that give no answer, such as 1, 24 or 38, do
// not assign the result register here, so a script should read it only after one that does.
int CScript::scp_call_C(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t func = in.U8();
    int32_t p[kParams];
    // All eight parameters are read even for functions that use none, because the command has one
    // fixed operand layout.
    for (int32_t& v : p) {
        v = in.I32();
    }
    // An answer here ends the command before any service has run.
    if (const auto answer = EndOperands(thread, in, "scp_call_C")) {
        return *answer;
    }
    CGlobal& g = *g_pGlobal;
    switch (func) {
    case 1:
        g.ReleaseChrTex(0);
        break;
    case 6: {
        // Cleared first so that no earlier answer is taken for this game's. RunMiniGame's return
        // value is not used here, unlike in functions 11 to 18.
        m_nResult = 0;
        const stFishingSpot spot = MakeFishingSpot(p);
        // The game gets the address of a local, which is valid only until this case ends.
        g.RunMiniGame(kFishingGame, reinterpret_cast<intptr_t>(&spot));
        m_ScriptFaults.Print("MINIGAME 03%d\n", m_nResult);
        break;
    }
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18: {
        // The parameter is the number of a work value, not the value itself; the game receives
        // what is stored there.
        const int32_t param = g.m_SaveData.GetWork(static_cast<uint16_t>(p[0]));
        // The case labels keep the index within the table: function 15 gives index 4 and so game
        // 40.
        m_nResult = g.RunMiniGame(kWorkGames[func - kFirstWorkGame], param) != 0 ? 1 : 0;
        break;
    }
    case 21: {
        // Only kinds 0-29 have a record.
        const auto kind = static_cast<uint32_t>(p[0]);
        // The unsigned cast lets one comparison refuse negative kinds too: -1 becomes 4294967295
        // and answers 0.
        m_nResult = kind < CSSaveData::kFishKinds ? g.m_SaveData.m_Fish[kind].GetTotal() : 0;
        break;
    }
    case 23:
        g.CloseAllWindows();
        g.CloseOpenScriptMenus();
        g.RemoveFinishedWindows();
        g.m_Capture.FadeOutFull(Milli(p[0]));
        break;
    case 24:
        ResetPartyStatus();
        break;
    case 35: {
        const auto chr = static_cast<uint16_t>(p[0]);
        // The number is tested before the lookup, and a refused or absent character makes the call
        // do nothing.
        ChrWork* work = __SCP_CHR_NO_OK_AL(chr) ? GetChrWork(chr) : nullptr;
        if (work != nullptr) {
            // The whole flag word is replaced, so the script must pass the bits it wants to keep
            // as well.
            work->m_wFlags = static_cast<uint16_t>(p[1]);
        }
        break;
    }
    case 36: {
        auto a = static_cast<uint16_t>(p[0]);
        auto b = static_cast<uint16_t>(p[1]);
        // SCP_GETACTOR takes the numbers by address and can replace them, so the range test has to
        // come after it.
        SCP_GETACTOR(&a, thread);
        SCP_GETACTOR(&b, thread);
        const int32_t count = g.m_SaveData.m_ChrWorkNum;
        const ChrWork* from = a < count ? GetChrWork(a) : nullptr;
        const ChrWork* to = b < count ? GetChrWork(b) : nullptr;
        // 0 is the answer when either character is missing, and equally when both stand on the
        // same point.
        m_nResult = 0;
        if (from != nullptr && to != nullptr) {
            const float dx = to->m_afPos[0] - from->m_afPos[0];
            const float dy = to->m_afPos[1] - from->m_afPos[1];
            const float dz = to->m_afPos[2] - from->m_afPos[2];
            // The distance is answered in thousandths: offsets of 3, 4 and 0 give 5.0 and so 5000.
            // The conversion saturates where a plain cast of an oversized float would be
            // undefined.
            m_nResult = SaturateToInt32(std::sqrt(dx * dx + dy * dy + dz * dz) * 1000.0f);
        }
        break;
    }
    case 37:
        m_nResult = CountLearntRecipes();
        break;
    case 38:
        g.m_ItemProc.RemoveAllQuartz();
        break;
    case 42:
        TakeOverClearedGame();
        break;
    case 43:
        // Zero takes the capture and any other value releases the textures of the same slot.
        if (p[0] == 0) {
            g.m_Capture.Capture(kCaptureSlot, 1, 0, 0, 512, 0);
        } else {
            g.m_Capture.ReleaseTextures(kCaptureSlot);
        }
        break;
    case 44:
        m_nResult = (g.m_dwSystemStatus & CGlobal::kSystemClearedGame) != 0 ? 1 : 0;
        break;
    // An unknown number is only reported: its operands are already consumed, so the script goes on
    // with the next command and the result register is unchanged.
    default: {
        char text[64];
        std::snprintf(text, sizeof(text), "scp_call_C: function %d is not defined\n", func);
        g.m_Debug.AddMessage(text, 1);
        break;
    }
    }
    return 1;
}
