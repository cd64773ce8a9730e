// The event, battle, movie and game-end commands: the two ends of the event
// (cut-scene) state, the scripted battle, movies and the end of the game.
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/field/ccompass.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_pack_wait.h"
#include "game/scenario/script_thread.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

// Script commands move the game between its large states: event, battle, movie and end. Beginning
// an event sets mode bits that its end clears again, and both may return 0 with the script
// position unmoved, so they run again until packs, camera and party are ready. The end keeps its
// progress between runs in m_wEventEndMarker. A battle request also returns 0, but with the
// position already past the command, so the thread goes on behind it.
constexpr uint32_t kInlineBattle = 0xFFFFFFFFu;
// The map name operand of a battle the command defines itself.
constexpr size_t kInlineMapBytes = 32;
// The developer monster picker's battle id and its record.
constexpr uint16_t kPickedMonsterBattle = 1;
constexpr int kPickRecordBytes = 20;
// The picked monster's id is the little-endian word at bytes 12 to 15 of the 20-byte record.
constexpr int kPickedMonsterId = 12;
constexpr int kPickedEnemies = 3;

constexpr uint32_t kModeEvent = 0x80;
constexpr uint32_t kModeEventHold = 0x20;
constexpr uint32_t kModeCamera = 0x1;
constexpr uint32_t kModeNoFieldAttack = 0x2000;
// The first two values are kModeEvent and kModeEventHold, the bits set by scp_event_begin, so the
// end of an event undoes its beginning.
constexpr uint32_t kModeEventEndClears[] = {0x80, 0x20, 0x10000000, 0x100000, 0x2000000};
constexpr uint32_t kMode2EventEndClears = 2 | 64;
constexpr uint32_t kPackModeEventPack = 0x400;

constexpr uint16_t kChrFlagNoGround = 0x04;
constexpr uint16_t kChrFlagAnimeHeld = 0x20;
constexpr uint16_t kChrFlagEventEnd = 0x8000;
constexpr uint16_t kObjFlagLanded = 0x100;
constexpr uint16_t kObjFlagsEventEnd = 0x800 | 0x40;

constexpr uint8_t kAllCameraMoves = 255;
constexpr uint8_t kAllPortraits = 255;
constexpr uint8_t kNoPartyEntry = 255;
constexpr float kEventEndCrossFade = 0.5f;
// The main message window's layout after an event: x, y, columns, lines.
constexpr int32_t kEventLayout[4] = {14, 400, 60, 3};

// The modes of the event's begin and end.
bool ClearsCameraMode(uint8_t mode)
{
    return mode == 0 || mode == 1 || mode == 4;
}

bool KeepsEventView(uint8_t mode)
{
    // These are the modes that hand the camera back at the end. For the others, such as 2 and 3,
    // scp_event_end stops the camera moves instead.
    return mode == 0 || mode == 1 || mode == 4 || mode == 5 || mode == 6;
}

// The main message window made ready for the next talk: opened again when
// it has no window (its page colour kept), speaker name and colour
// cleared, the standard layout.
void ResetMainMessage(CGlobal& g)
{
    CMessageWindow& main = g.m_MainMessage;
    if (main.GetWork() == nullptr) {
        // Saved across Init, which sets the window up anew.
        const int32_t pageColour = main.m_Style.m_nPageColour;
        main.Init(&g.m_Window);
        main.m_Style.m_nPageColour = pageColour;
    }
    main.ClearName();
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "scp_event_end: the open message window keeps no colour index "
                               "here; only the text style's colour is reset\n");
    // The colour has to be set first, because the next line copies the style's resulting colour
    // into the page colour.
    main.m_Style.SetColour(0);
    main.m_Style.m_nPageColour = main.m_Style.GetColour();
    main.SetLayoutParams(kEventLayout[0], kEventLayout[1], kEventLayout[2], kEventLayout[3]);
}

} // namespace

int CScript::scp_battle(ScriptThread* thread)
{
    CGlobal& g = *g_pGlobal;
    ScriptOperands in = OperandsOf(thread);
    const uint32_t set = in.U32();
    const uint32_t script = in.U32();
    // The first word chooses between two operand layouts. This value means the map, party and
    // enemies follow in the script itself; another value is the number of a battle set.
    if (set == kInlineBattle) {
        char map[kInlineMapBytes] = {};
        in.Text(map, sizeof(map));
        // The ids are collected in locals, four for the party and eight for the enemy, so a
        // command cut short reaches OperandFault before anything in the battle setup has changed.
        uint32_t party[4];
        uint32_t enemy[8];
        for (uint32_t& id : party) {
            id = in.U32();
        }
        for (uint32_t& id : enemy) {
            id = in.U32();
        }
        const uint16_t bgm = in.U16();
        const uint16_t flags = in.U16();
        if (!in.Ok()) {
            return OperandFault(thread, "scp_battle");
        }
        g.ForbidFastForward();
        g.AllowFastForward();
        BattleAutoRow& row = g.m_BattleSetup.m_Auto;
        // The whole row is zeroed before the name goes in, so nothing of an earlier setup is left
        // in it.
        std::memset(g.m_BattleSetup.m_aabRow[0], 0, BattleSetupArea::kRowBytes);
        CGlobal::SetSetupMapName(g.m_BattleSetup.m_aabRow[0], map);
        std::memcpy(row.m_adwParty, party, sizeof(party));
        std::memcpy(row.m_adwEnemy, enemy, sizeof(enemy));
        thread->m_dwPc = in.Position();
        // With m_cRunMode set, the map name and the ids are already stored, but the music, the
        // flags and the request are left out.
        if (m_cRunMode != 0) {
            return 1;
        }
        row.m_wBgm = bgm;
        row.m_wFlags = flags;
        RequestBattle(-1, 0, script, 0, 1);
        return 0;
    }
    const uint8_t encounter = in.U8();
    const uint16_t flags = in.U16();
    const uint16_t battle = in.U16();
    // It must still be read, since in.Position() would otherwise stop two bytes short of the next
    // command.
    in.U16(); // the character operand is not used
    if (!in.Ok()) {
        return OperandFault(thread, "scp_battle");
    }
    g.ForbidFastForward();
    g.AllowFastForward();
    thread->m_dwPc = in.Position();
    if (m_cRunMode != 0) {
        return 1;
    }
    if (battle == kPickedMonsterBattle) {
        uint8_t record[kPickRecordBytes] = {};
        const uint8_t* setRecord = g.GetScenaData(set);
        const uint8_t* enemies =
            setRecord != nullptr ? CGlobal::GetBattleSetEntry(setRecord, 0) : nullptr;
        // The picker is asked first, whether or not the set was found. A successful pick replaces
        // the entry's first three ids, bytes 0 to 11, with the same monster, and this has to
        // happen before the battle is requested.
        if (g.m_Debug.SelectMonster(record) && enemies != nullptr) {
            uint8_t* ids = const_cast<uint8_t*>(enemies);
            for (int i = 0; i < kPickedEnemies; ++i) {
                WriteLE32(ids + 4 * i, ReadLE32(record + kPickedMonsterId));
            }
        }
    }
    // Bit 0 is set on each request of this form: flags 4 go out as 5.
    RequestBattle(static_cast<int32_t>(set), battle, script, encounter, flags | 1u);
    return 0;
}

int CScript::scp_event_begin(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t mode = in.U8();
    if (!in.Ok()) {
        return OperandFault(thread, "scp_event_begin");
    }
    if (m_cRunMode != 0) {
        thread->m_dwPc = in.Position();
        return 1;
    }
    CGlobal& g = *g_pGlobal;
    g_pGlobal->m_SaveData.SetMode(kModeEvent);
    g_pGlobal->m_SaveData.SetMode(kModeEventHold);
    ResetPartyChips(0);
    if (g.m_pCompass != nullptr) {
        g.m_pCompass->Close(0);
        g.m_pCompass->ZoomOut();
        g.m_pCompass->CloseStatusStrip();
    }
    m_wTalkFlag = 0;
    if (ClearsCameraMode(mode)) {
        g_pGlobal->m_SaveData.ClearMode(kModeCamera);
    }
    // While the pack is not ready, the command returns with its position unmoved, so the mode
    // bits, party chips and compass steps above are repeated on each run and must stay repeatable.
    // In immediate mode the loop asks again without leaving.
    while ((g.m_dwPackMode & kPackModeEventPack) != 0 &&
           RequestPack(g.m_dwScenarioId, 0, 8, 61, 64, 0, 2) == 0) {
        if (!IsImmediateMode()) {
            return 0;
        }
    }
    // The fade comes after the wait, so it starts once and not on each retry.
    if (mode == 0 || mode == 3) {
        g.m_Fade.StartOut();
    } else if (mode == 4) {
        g.DebugWarn("scp_event_begin -- CCinameSize::Open()に引数設定が無い\n", __FILE__,
                    "CScript::scp_event_begin", __LINE__);
    }
    thread->m_dwPc = in.Position();
    return 1;
}

int CScript::scp_event_end(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t mode = in.U8();
    if (!in.Ok()) {
        return OperandFault(thread, "scp_event_end");
    }
    if (m_cRunMode != 0) {
        thread->m_dwPc = in.Position();
        return 0;
    }
    CGlobal& g = *g_pGlobal;
    CSSaveData& save = g_pGlobal->m_SaveData;
    m_wTalkFlag = 0;
    // The steps in this block happen once per event end. The marker keeps later runs, which only
    // wait for the camera and the party, from restarting the fade or resetting the party train
    // again.
    if (m_wEventEndMarker == 0) {
        ChrWork* leader = GetChrWork(0);
        // A leader whose animation is held keeps it through the wait; the held flag itself is
        // taken off further down.
        if (leader != nullptr && (leader->m_wFlags & kChrFlagAnimeHeld) == 0) {
            SetChrAnimePattern(leader, 0);
        }
        g.m_Fade.StartIn();
        // Modes 0 and 2 reset the train with 0; 4, 5 and 6 reset it with 1, the first two of these
        // under a cross-fade. Modes 1 and 3 leave it alone.
        if (mode == 0 || mode == 2) {
            ResetPartyTrain(0);
        } else if (mode == 4 || mode == 5) {
            g.m_Capture.CrossFade(kEventEndCrossFade);
            ResetPartyTrain(1);
        } else if (mode == 6) {
            ResetPartyTrain(1);
        }
        if (KeepsEventView(mode)) {
            // The hold bit lasts only through the waiting runs, as it is among the bits cleared
            // afterwards.
            save.SetMode(kModeEventHold);
        } else {
            g.m_Camera.StopAllMoves();
        }
        m_wEventEndMarker = 1;
    }
    if (g.m_Camera.IsMoveDone(kAllCameraMoves) == 0) {
        return 0;
    }
    const int front = GetFrontMemberNum();
    // Starts at 1 because the leader is not waited for. The other front members must have thread 0
    // idle before the flags below are changed under them.
    for (int i = 1; i < front; ++i) {
        const ObjectWork* member = GetObjectWork(i);
        if (member != nullptr && member->m_aThread[0].m_bActive != ScriptThread::kStateIdle) {
            return 0;
        }
    }
    // Reset once both waits are over, so that the next event end runs its opening steps again.
    m_wEventEndMarker = 0;
    for (const uint32_t bits : kModeEventEndClears) {
        save.ClearMode(bits);
    }
    save.ClearMode2(kMode2EventEndClears);
    g.m_byEventSkip = 0;
    if (g.m_pCompass != nullptr) {
        g.m_pCompass->UpdateMode(0);
        g.m_pCompass->EnableStatusStrip();
    }
    ResetMainMessage(g);
    if (KeepsEventView(mode)) {
        save.SetMode(kModeCamera);
        g.m_Camera.ApplyNodeSetting();
    }
    for (int i = 0; i < front; ++i) {
        ChrWork* chr = GetChrWork(i);
        ObjectWork* object = GetObjectWork(i);
        if (GetPartyMember(i) == kNoPartyEntry || chr == nullptr || object == nullptr) {
            continue;
        }
        chr->m_wFlags &= static_cast<uint16_t>(~(kChrFlagNoGround | kChrFlagAnimeHeld));
        // Sets 0x100 and clears 0x840, leaving the other bits: 0x0841 becomes 0x0101.
        object->m_wFlags =
            static_cast<uint16_t>((object->m_wFlags | kObjFlagLanded) & ~kObjFlagsEventEnd);
    }
    const int chrs = WorkCount();
    for (int i = 0; i < chrs; ++i) {
        ChrWork& chr = save.m_ChrWork[i];
        chr.m_wFlags &= static_cast<uint16_t>(~kChrFlagEventEnd);
        // This covers every work in the scene, not just the party, and also drops a radius set by
        // scp_chr_cull, which is stored in the same field.
        chr.m_fField2 = 0.0f;
    }
    g.m_Portrait.Release(kAllPortraits);
    if ((save.m_Mode & kModeNoFieldAttack) == 0 && g.m_wAttackChr[0] == CGlobal::kNoAttackChr) {
        g.m_Debug.AddMessage("LoadFieldAttack nai\n", 1);
    }
    thread->m_dwPc = in.Position();
    return 1;
}

int CScript::scp_movie(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t mode = in.U8();
    char name[32] = {};
    in.Text(name, sizeof(name));
    const uint16_t bgm = in.U16();
    const uint16_t flags = in.U16();
    if (const auto answer = EndOperands(thread, in, "scp_movie")) {
        return *answer;
    }
    CGlobal& g = *g_pGlobal;
    // Fast forward is reset for every mode, even one that neither starts nor pauses a movie.
    g.ResetFastForward();
    if (mode == 0) {
        g.StartMovie(name, flags, bgm);
    } else if (mode == 1) {
        g.PauseMovie();
    }
    return 1;
}

int CScript::scp_game_end(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    in.U8(); // the mode operand is not used
    if (const auto answer = EndOperands(thread, in, "scp_game_end")) {
        return *answer;
    }
    CGlobal& g = *g_pGlobal;
    g.m_Fade.StartIn();
    g.m_Fade.Clear();
    m_wGameEnd = 1;
    // This clears the very thread that is running the command, so it comes last, and the 0
    // returned ends the run.
    ClearThread(thread);
    return 0;
}
