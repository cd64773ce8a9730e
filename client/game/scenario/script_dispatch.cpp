// The scenario threads: starting and clearing them, the per-frame runner in
// its fixed order, one command's dispatch through the command table, the
// motion-process pass, the check of restored threads and the system-script
// runs of the menus.
#include <array>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/debug/output_debug_window.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_commands.h"
#include "game/scenario/script_thread.h"

namespace {

// Offset into slot 0's script of the byte HasSceneMap tests. While it is 0, or the script is too
// short to have it, RunThreads and RunProcesses do nothing.
constexpr uint32_t kMapPath = 0x0A;
constexpr uint32_t kPackModeEvents = 0x20;
// The count handed to SetEvFinishTimer when an event's own thread runs out; EventStart resets that
// timer when the same event starts again.
constexpr int32_t kEvFinishFrames = 300;
// Both bits must be set together: SkipsTriggers compares the masked mode with this whole value, so
// a mode of 0x80 alone still checks the triggers.
constexpr uint32_t kModeEventNoTriggers = 0x80 | 0x100;

using Handler = CScript::Handler;

// Builds a table indexed directly by the opcode byte. Opcodes missing from the list, such as 0x12
// or 0x18, stay null from the value initialisation, and each caller has to test for that before it
// calls through the pointer.
std::array<Handler, CScript::kCommands> BuildCommands()
{
    std::array<Handler, CScript::kCommands> table{};
    const std::pair<uint8_t, Handler> built[] = {
        {0x00, &CScript::scp_end},
        {0x01, &CScript::scp_return},
        {0x02, &CScript::scp_if},
        {0x03, &CScript::scp_goto},
        {0x04, &CScript::scp_switch},
        {0x05, &CScript::scp_call},
        {0x06, &CScript::scp_new_scene},
        {0x07, &CScript::scp_idle},
        {0x08, &CScript::scp_sleep},
        {0x09, &CScript::scp_set_mode},
        {0x0A, &CScript::scp_clear_mode},
        {0x0B, &CScript::scp_fade_out},
        {0x0C, &CScript::scp_fade_in},
        {0x0D, &CScript::scp_wait_fade},
        {0x0E, &CScript::scp_cross_fade},
        {0x0F, &CScript::scp_battle},
        {0x10, &CScript::scp_entry_enable},
        {0x11, &CScript::scp_fog},
        {0x13, &CScript::scp_pos_window},
        {0x14, &CScript::scp_motion_blur},
        {0x15, &CScript::scp_motion_blur_stop},
        {0x16, &CScript::scp_minimap},
        {0x17, &CScript::scp_clear_data_menu},
        {0x19, &CScript::scp_event_begin},
        {0x1A, &CScript::scp_event_end},
        {0x1B, &CScript::scp_entry_event},
        {0x1D, &CScript::scp_hit_area},
        {0x1E, &CScript::scp_play_bgm},
        {0x1F, &CScript::scp_play_map_bgm},
        {0x20, &CScript::scp_bgm_volume},
        {0x21, &CScript::scp_stop_bgm},
        {0x22, &CScript::scp_wait_bgm},
        {0x23, &CScript::scp_sound},
        {0x24, &CScript::scp_stop_sound},
        {0x25, &CScript::scp_sound_pitch},
        {0x26, &CScript::scp_sound_distance},
        {0x27, &CScript::scp_sound_load},
        {0x28, &CScript::scp_wait_frame},
        {0x29, &CScript::scp_quest_set},
        {0x2A, &CScript::scp_quest_test},
        {0x2B, &CScript::scp_quest_list},
        {0x2C, &CScript::scp_quest_add_bp},
        {0x2D, &CScript::scp_quest_add_bp2},
        {0x2E, &CScript::scp_party_add},
        {0x2F, &CScript::scp_party_separate},
        {0x30, &CScript::scp_party_clear},
        {0x31, &CScript::scp_reset_party_train},
        {0x32, &CScript::scp_party_param},
        {0x35, &CScript::scp_chr_magic},
        {0x36, &CScript::scp_chr_craft},
        {0x37, &CScript::scp_load_field_attack},
        {0x38, &CScript::scp_quartz_slot_level},
        {0x39, &CScript::scp_add_vyrite},
        {0x3A, &CScript::scp_sub_vyrite},
        {0x3B, &CScript::scp_add_money},
        {0x3C, &CScript::scp_sub_money},
        {0x3D, &CScript::scp_add_rank_points},
        {0x3E, &CScript::scp_sub_rank_points},
        {0x3F, &CScript::scp_add_item},
        {0x40, &CScript::scp_remove_item},
        {0x41, &CScript::scp_item_count},
        {0x42, &CScript::scp_equip},
        {0x43, &CScript::scp_party_slot},
        {0x44, &CScript::scp_execute},
        {0x45, &CScript::scp_stop_thread},
        {0x46, &CScript::scp_fork},
        {0x47, &CScript::scp_fork_loop},
        {0x48, &CScript::scp_wait_thread},
        {0x49, &CScript::scp_refresh_mapobj},
        {0x4A, &CScript::scp_event},
        {0x4B, &CScript::scp_suspend_thread},
        {0x4C, &CScript::scp_resume_thread},
        {0x4D, &CScript::scp_reserved_4d},
        {0x4E, &CScript::scp_set_work},
        {0x4F, &CScript::scp_reserved_4f},
        {0x50, &CScript::scp_set_system_work},
        {0x51, &CScript::scp_reserved_51},
        {0x52, &CScript::scp_set_chr_work},
        {0x53, &CScript::scp_talk_begin},
        {0x54, &CScript::scp_talk_end},
        {0x55, &CScript::scp_text},
        {0x56, &CScript::scp_next_frame},
        {0x57, &CScript::scp_wait_key},
        {0x58, &CScript::scp_report_text},
        {0x59, &CScript::scp_wait_text_key},
        {0x5A, &CScript::scp_wait_text_close},
        {0x5B, &CScript::scp_set_text_layout},
        {0x5C, &CScript::scp_chr_text},
        {0x5D, &CScript::scp_named_text},
        {0x5E, &CScript::scp_menu},
        {0x5F, &CScript::scp_wait_menu},
        {0x60, &CScript::scp_close_menu},
        {0x61, &CScript::scp_name},
        {0x62, &CScript::scp_name2},
        {0x63, &CScript::scp_emotion},
        {0x64, &CScript::scp_stop_emotion},
        {0x65, &CScript::scp_set_look_point_flags},
        {0x66, &CScript::scp_clear_look_point_flags},
        {0x67, &CScript::scp_camera_eye_mode},
        {0x68, &CScript::scp_camera_target},
        {0x69, &CScript::scp_camera_node},
        {0x6A, &CScript::scp_camera_target_chr},
        {0x6B, &CScript::scp_camera_follow},
        {0x6C, &CScript::scp_camera_distance},
        {0x6D, &CScript::scp_camera_rotate},
        {0x6E, &CScript::scp_camera_fov},
        {0x6F, &CScript::scp_wait_camera},
        {0x70, &CScript::mapobj_frame},
        {0x71, &CScript::mapobj_play},
        {0x72, &CScript::scp_mapobj_set_flags},
        {0x73, &CScript::scp_mapobj_clear_flags},
        {0x74, &CScript::scp_mapobj_frame_rate},
        {0x75, &CScript::scp_mapobj_fade},
        {0x76, &CScript::scp_mapobj_node},
        {0x77, &CScript::scp_mapobj_blend},
        {0x78, &CScript::scp_mapobj_link_chr},
        {0x79, &CScript::scp_wait_mapobj},
        {0x7D, &CScript::scp_map_color},
        {0x82, &CScript::scp_camera_shake},
        {0x83, &CScript::scp_after_image},
        {0x85, &CScript::scp_load_effect},
        {0x86, &CScript::scp_play_effect},
        {0x87, &CScript::scp_play_effectF},
        {0x88, &CScript::scp_stop_effect},
        {0x89, &CScript::scp_wait_effect},
        {0x8A, &CScript::scp_release_effect},
        {0x8B, &CScript::scp_chr_restart},
        {0x8C, &CScript::set_chr_base},
        {0x8D, &CScript::scp_chr_pattern},
        {0x8E, &CScript::scp_chr_name},
        {0x8F, &CScript::scp_chr_set_pos},
        {0x90, &CScript::scp_chr_set_pos_ground},
        {0x91, &CScript::scp_turn_to_chr},
        {0x92, &CScript::scp_turn_to_point},
        {0x93, &CScript::scp_turn_to_angle},
        {0x94, &CScript::scp_walk_random},
        {0x95, &CScript::scp_walk_to},
        {0x96, &CScript::scp_move_to},
        {0x97, &CScript::scp_walk_by},
        {0x98, &CScript::scp_move_by},
        {0x99, &CScript::scp_walk_to_chr},
        {0x9A, &CScript::scp_move_to_chr},
        {0x9B, &CScript::scp_move_dir},
        {0x9C, &CScript::scp_jump},
        {0x9D, &CScript::scp_jump_to},
        {0x9E, &CScript::scp_orbit},
        {0x9F, &CScript::scp_path},
        {0xA0, &CScript::scp_chr_anime},
        {0xA1, &CScript::scp_chr_anime_list},
        {0xA2, &CScript::scp_chr_set_flags},
        {0xA3, &CScript::scp_chr_clear_flags},
        {0xA4, &CScript::scp_obj_set_flags},
        {0xA5, &CScript::scp_obj_clear_flags},
        {0xA6, &CScript::scp_chr_shake},
        {0xA7, &CScript::scp_chr_color},
        {0xA8, &CScript::scp_chr_color_rgb},
        {0xA9, &CScript::scp_set_flag},
        {0xAA, &CScript::scp_clear_flag},
        {0xAB, &CScript::scp_test_flag},
        {0xAC, &CScript::scp_wait_flag_clear},
        {0xAD, &CScript::scp_wait_flag_set},
        {0xAE, &CScript::scp_wait_work},
        {0xAF, &CScript::scp_shop},
        {0xB0, &CScript::scp_learn_recipe},
        {0xB1, &CScript::scp_test},
        {0xB2, &CScript::scp_camera_stop},
        {0xB3, &CScript::scp_shop_quest},
        {0xB4, &CScript::scp_load_ops},
        {0xB5, &CScript::scp_trigger_flags},
        {0xB6, &CScript::scp_movie},
        {0xB7, &CScript::scp_game_end},
        {0xB8, &CScript::scp_replace_bgm},
        {0xB9, &CScript::scp_set_chr_byte},
        {0xBA, &CScript::scp_unequip_all},
        {0xBB, &CScript::scp_use_item},
        {0xBC, &CScript::scp_test_arts},
        {0xBD, &CScript::scp_test_quartz},
        {0xBE, &CScript::scp_set_chr_data},
        {0xC0, &CScript::scp_reload_party_chips},
        {0xC1, &CScript::scp_set_field_area},
        {0xC2, &CScript::scp_field_area_param},
        {0xC3, &CScript::scp_call_C},
        {0xC4, &CScript::scp_placement_effect},
        {0xC5, &CScript::scp_camp_menu_mask},
        {0xC7, &CScript::scp_mode2},
        {0xC8, &CScript::scp_portrait_create},
        {0xC9, &CScript::scp_portrait_anime},
        {0xCA, &CScript::scp_portrait_wait},
        {0xCB, &CScript::scp_place_name2},
        {0xCD, &CScript::scp_partner},
        {0xCE, &CScript::scp_menu_cmd},
        {0xCF, &CScript::scp_test_talk_target},
        {0xD0, &CScript::scp_set_saved_work},
        {0xD1, &CScript::scp_attach_chr},
        {0xD2, &CScript::scp_camera_roll},
        {0xD3, &CScript::scp_rotate_chr},
        {0xD4, &CScript::scp_load_chr},
        {0xD5, &CScript::scp_release_chr_model},
        {0xD6, &CScript::scp_get_party_param},
        {0xD7, &CScript::scp_get_equip},
        {0xD8, &CScript::scp_swap_inventory},
        {0xDA, &CScript::scp_pick_party_member},
        {0xDB, &CScript::scp_close_report},
        {0xDC, &CScript::scp_skip_text},
        {0xDD, &CScript::scp_load_anime_chip},
        {0xDE, &CScript::scp_record_count},
        {0xE0, &CScript::scp_symbols},
        {0xE1, &CScript::scp_se_point},
        {0xE2, &CScript::scp_note_value},
        {0xE3, &CScript::scp_terminal},
        {0xE4, &CScript::scp_effect_colour},
        {0xE5, &CScript::scp_reserved_e5},
        {0xE6, &CScript::scp_reserved_e6},
        {0xE7, &CScript::scp_game_clear},
        {0xED, &CScript::scp_preload_pack},
        {0xEE, &CScript::scp_camera_clip},
        {0xEF, &CScript::scp_chr_cull},
        {0xF0, &CScript::scp_disc_no},
        {0xF1, &CScript::scp_effect_clip_range},
        {0xF2, &CScript::scp_pack_se},
        {0xF3, &CScript::scp_unload_pack},
        {0xF4, &CScript::scp_face_cue},
        {0xF7, &CScript::scp_wait_preload_pack},
        {0xF8, &CScript::scp_cpu_clock},
    };
    // The pairs are copied in list order, so an opcode entered twice would quietly end up with the
    // later handler.
    for (const auto& [op, handler] : built) {
        table[op] = handler;
    }
    return table;
}

// Filled while the program's static objects are initialised. A static object in another source
// file whose constructor ran a command could therefore find the table still empty.
const std::array<Handler, CScript::kCommands> kCommandTable = BuildCommands();

// The process table is indexed by the thread's m_bActive. Several states share one handler, and
// the handler receives just the thread, so m_bActive must keep its value for a facing move to be
// told from a plain one.
std::array<CScript::Process, CScript::kProcesses> BuildProcesses()
{
    // RunProcesses calls an entry without testing it, so a state added between kProcNone and
    // kProcesses needs its handler entered here as well.
    std::array<CScript::Process, CScript::kProcesses> table{};
    table[CScript::kProcNone] = &CScript::ProcNone;
    table[CScript::kProcWalkRandom] = &CScript::ProcWalkRandom;
    table[CScript::kProcMoveFacing] = &CScript::ProcMoveToPoint;
    table[CScript::kProcMove] = &CScript::ProcMoveToPoint;
    table[CScript::kProcMoveToChrFacing] = &CScript::ProcMoveToPoint;
    table[CScript::kProcMoveToChr] = &CScript::ProcMoveToPoint;
    table[CScript::kProcTurnToChr] = &CScript::ProcTurn;
    table[CScript::kProcTurn] = &CScript::ProcTurn;
    table[CScript::kProcJump] = &CScript::ProcJump;
    table[CScript::kProcOrbit] = &CScript::ProcOrbit;
    table[CScript::kProcPath] = &CScript::ProcPath;
    table[CScript::kProcAnimeRange] = &CScript::ProcAnimeRange;
    table[CScript::kProcAnimeTable] = &CScript::ProcAnimeTable;
    table[CScript::kProcShake] = &CScript::ProcShake;
    table[CScript::kProcColor] = &CScript::ProcColor;
    table[CScript::kProcColor2] = &CScript::ProcColor2;
    table[CScript::kProcRotate] = &CScript::ProcRotate;
    table[CScript::kProcEffectColor] = &CScript::ProcEffectColor;
    return table;
}

const std::array<CScript::Process, CScript::kProcesses> kProcessTable = BuildProcesses();

// m_bActive holds idle, running and process states in one byte. This range test picks out the
// values that may index kProcessTable and has to come before any use of them as an index.
bool IsProcessState(uint8_t state)
{
    return state >= CScript::kProcNone && state < CScript::kProcesses;
}

bool IsSuspended(const ScriptThread& thread)
{
    return (thread.m_btFlags & ScriptThread::kFlagSuspended) != 0;
}

// The start of a thread: the fields a started function begins with.
void BeginFunction(ScriptThread* thread, int slot, uint32_t start, uint16_t actor, int function)
{
    // The thread must have been through ClearThread first. The pushes below expect empty stacks,
    // and m_btFlags is not written here, so an old suspended flag would keep the new function from
    // running.
    thread->m_btScript = static_cast<uint8_t>(slot);
    thread->m_dwStart = start;
    thread->m_dwPc = start;
    thread->m_wActor = actor;
    thread->m_bActive = ScriptThread::kStateRunning;
    // Both stacks receive a bottom entry together, which keeps return position and slot at the
    // same height. m_btDepth still starts at 0, so it does not count this entry.
    thread->m_ReturnStack.Push(-1);
    thread->m_SlotStack.Push(-1);
    std::memset(thread->m_anTime, 0, sizeof(thread->m_anTime));
    std::memset(thread->m_awFacePos, 0, sizeof(thread->m_awFacePos));
    std::memset(thread->m_awEventPos, 0, sizeof(thread->m_awEventPos));
    thread->m_btDepth = 0;
    thread->m_nFunction = static_cast<int16_t>(function);
    // ExecCommand reports an undefined opcode only while this is set, so a fresh function may
    // report one on its very first byte.
    thread->m_bLookAhead = 1;
    thread->m_btFirstPass = 0;
    thread->m_btState = 0;
}

} // namespace

CScript::Handler CScript::CommandHandler(uint8_t opcode)
{
    return kCommandTable[opcode];
}

// Unlike the direct table use in RunProcesses, this accepts any byte: a state at or above
// kProcesses gives null, as does one that has no entry, and the caller must test for it.
CScript::Process CScript::ProcessHandler(uint8_t state)
{
    return state < kProcesses ? kProcessTable[state] : nullptr;
}

const uint8_t* CScript::SlotCode(int slot, uint32_t* size) const
{
    // The size is written on failure too. Callers that compare a position with it then see 0, and
    // any position counts as past the end.
    if (slot < 0 || slot >= kAllSlots || m_apScript[slot] == nullptr) {
        *size = 0;
        return nullptr;
    }
    *size = m_anScriptSize[slot];
    return m_apScript[slot];
}

ScriptOperands CScript::OperandsOf(const ScriptThread* thread) const
{
    uint32_t size = 0;
    const uint8_t* code = SlotCode(thread->m_btScript, &size);
    // The first operand follows the opcode byte. The sum is made in 64 bits because a pc of
    // 0xFFFFFFFF would wrap to 0 in 32 bits and read the script from its start.
    const uint64_t first = uint64_t{thread->m_dwPc} + 1;
    // A start beyond the code is pinned to size + 1. With 100 bytes, pc 99 gives 100, the exact
    // end, which suits a command without operands; pc 100 or more gives 101, already outside.
    return ScriptOperands(code, size, first > size ? size + 1 : static_cast<uint32_t>(first));
}

// Handles both ways a command can fail to read its operands: the turn's work ran out, or the code
// did. It returns 0 in each case, so a handler can pass the result straight on and the thread
// yields.
int CScript::OperandFault(ScriptThread* thread, const char* command)
{
    if (m_bTurnSpent != 0) {
        // The command was not the first of its turn, so an earlier one used up part of the work.
        // Going back to its opcode lets it start over next turn with the full amount. A command
        // that was first has already had the full amount and would fail the same way each turn, so
        // its thread is ended.
        if (m_bTurnFirst == 0) {
            thread->m_dwPc = m_dwCommandPc;
            return 0;
        }
        m_ScriptFaults.Print("Actor %d: %s at %x needs more than a turn's work, thread ended\n",
                             thread->m_wActor, command, m_dwCommandPc);
        ClearThread(thread);
        return 0;
    }
    // Printed before ClearThread, which overwrites the m_dwPc the line shows.
    m_ScriptFaults.Print(
        "Actor %d: %s at %x: operands run past the end of script %d, thread ended\n",
        thread->m_wActor, command, thread->m_dwPc, thread->m_btScript);
    ClearThread(thread);
    return 0;
}

// Closes a handler's operand reading. A returned number means the handler must return it at once;
// an empty result means the operands are good and the command may take effect.
std::optional<int> CScript::EndOperands(ScriptThread* thread, const ScriptOperands& in,
                                        const char* command)
{
    if (!in.Ok()) {
        return OperandFault(thread, command);
    }
    // The position moves on before the run mode is looked at. With a non-zero m_cRunMode the
    // command is thus stepped over without effect, and the 1 lets the thread continue behind it.
    thread->m_dwPc = in.Position();
    if (m_cRunMode != 0) {
        return 1;
    }
    return std::nullopt;
}

bool CScript::HasSceneMap() const
{
    uint32_t size = 0;
    const uint8_t* code = SlotCode(0, &size);
    // The size test guards the read: a script of 10 bytes ends at offset 9 and has no byte at
    // 0x0A.
    return code != nullptr && size > kMapPath && code[kMapPath] != 0;
}

// Starts the finish timer of the event a thread was running. It reads m_btState to leave out
// forked threads, whose end is not the end of the event, so it has to be called before ClearThread
// sets that field to 0.
void CScript::EventFinishCue(const ScriptThread* thread, uint32_t packModeBits)
{
    if ((g_pGlobal->m_dwPackMode & packModeBits) == 0 || m_cRunMode != 0 ||
        (thread->m_btState & (ScriptThread::kThreadForked | ScriptThread::kThreadForkedLoop)) !=
            0 ||
        thread->m_btScript >= kScriptSlots || m_apScript[thread->m_btScript] == nullptr) {
        return;
    }
    const uint16_t number = GetGlobalFunctionNo(thread->m_btScript, thread->m_nFunction);
    if (number != kNoEvent) {
        g_pGlobal->m_PreLoader.SetEvFinishTimer(number, kEvFinishFrames);
    }
}

// Makes a thread idle and reusable, whether it finished, failed or is about to be started again.
// Slot, function, start and actor stay as they were, so fault lines can still name the function;
// the suspended flag goes, so a later start is not held back.
void CScript::ClearThread(ScriptThread* thread)
{
    thread->m_bActive = ScriptThread::kStateIdle;
    thread->m_btFlags = 0;
    thread->m_dwPc = kNoPosition;
    thread->m_btState = 0;
    thread->m_ReturnStack.Clear();
    thread->m_SlotStack.Clear();
    thread->m_btDepth = 0;
}

// Has to precede every run of commands. m_bTurnSpent outlasts the thread that set it, and without
// this reset SpendWork would refuse all the threads that follow.
void CScript::BeginTurn()
{
    m_dwTurnWork = kTurnWork;
    m_bTurnSpent = 0;
}

// Takes units from the turn's work and tells whether the caller may do them. The first refusal is
// final for the turn: with 10 units left a request for 11 empties the account, and a later request
// for 1 is refused too. That also keeps the message to one a turn.
bool CScript::SpendWork(uint32_t units)
{
    if (m_bTurnSpent != 0) {
        return false;
    }
    if (units <= m_dwTurnWork) {
        m_dwTurnWork -= units;
        return true;
    }
    m_dwTurnWork = 0;
    m_bTurnSpent = 1;
    m_ScriptFaults.Print(
        "Script: the turn's work of %u is spent in the command at %x; the thread yields\n",
        kTurnWork, m_dwCommandPc);
    return false;
}

// Sets a flag and leaves position, stacks and state alone, so ResumeThread lets the thread go on
// exactly where it stood.
void CScript::SuspendThread(ScriptThread* thread)
{
    thread->m_btFlags |= ScriptThread::kFlagSuspended;
}

void CScript::ResumeThread(ScriptThread* thread)
{
    thread->m_btFlags &= static_cast<uint8_t>(~ScriptThread::kFlagSuspended);
}

void CScript::EventStart(ScriptThread* thread, int slot, int function, uint16_t actor, int notify)
{
    // The start's own line, the same whichever command or walk asks for it.
    const uint32_t site = m_ScriptFaults.Site();
    m_ScriptFaults.SetSite(FaultLineGate::kNoSite);
    m_ScriptFaults.Print("EventStart Actor %d Scp %d Func %d---------------------------------\n",
                         actor, slot, function);
    m_ScriptFaults.SetSite(site);
    // 0xFF in either place asks for no start, and the thread keeps running whatever it had. The
    // other refusals below come after ClearThread and leave the thread idle.
    if (slot == 0xFF || function == 0xFF) {
        return;
    }
    ClearThread(thread);
    uint32_t size = 0;
    if (SlotCode(slot, &size) == nullptr) {
        m_ScriptFaults.Print("Scp%d が指定されていますが、そのようなスクリプトは存在しません\n",
                             slot);
        return;
    }
    if (function < 0 || function >= GetFunctionCount(slot)) {
        m_ScriptFaults.Print("EventStart: script %d has no function %d, nothing started\n", slot,
                             function);
        return;
    }
    BeginFunction(thread, slot, GetFunctionAddr(slot, function), actor, function);
    // The restart in CheckScriptThread passes 0 for notify and so leaves the event's finish timer
    // alone.
    if (notify != 0 && (g_pGlobal->m_dwPackMode & kPackModeEvents) != 0) {
        const uint16_t number = GetGlobalFunctionNo(slot, function);
        if (number != kNoEvent) {
            g_pGlobal->m_PreLoader.ResetEvFinishTimer(number);
        }
    }
}

// Packs slot and function into one number, the slot in the upper half. Slot 2 with function 5
// gives 0x20005. The 16-bit cast stops a negative function from spreading its sign over the slot:
// -1 gives 0x2FFFF.
uint32_t CScript::FaultOwner(const ScriptThread& thread)
{
    return static_cast<uint32_t>(thread.m_btScript) << 16 |
           static_cast<uint16_t>(thread.m_nFunction);
}

uint32_t CScript::ProcessSite(const ScriptThread& thread)
{
    // Past the 256 commands: a process is a site of its own.
    return 0x100u + thread.m_bActive;
}

// Runs the command at the thread's position. A non-zero result means the next one may follow in
// this turn; 0 ends the turn, whether the thread waits, has failed or is finished.
int CScript::ExecCommand(ScriptThread* thread)
{
    // Owner and site are set before the first check, so that a line printed before the opcode is
    // known is not booked under the command another thread ran last.
    m_ScriptFaults.SetOwner(FaultOwner(*thread));
    m_ScriptFaults.SetSite(FaultLineGate::kNoSite);
    // This is the regular end of a function. The finish cue goes first because it needs the state
    // that ClearThread wipes, and UINT32_MAX lets any pack mode bit allow it.
    if (thread->m_dwPc == kNoPosition) {
        EventFinishCue(thread, UINT32_MAX);
        ClearThread(thread);
        return 0;
    }
    uint32_t size = 0;
    const uint8_t* code =
        thread->m_btScript < kScriptSlots ? SlotCode(thread->m_btScript, &size) : nullptr;
    // A slot without code stops the thread for this turn but does not end it. It tries again each
    // frame and goes on if a script is loaded there, whereas a position past the end of a loaded
    // script ends it.
    if (code == nullptr) {
        return 0;
    }
    if (thread->m_dwPc >= size) {
        m_ScriptFaults.Print(
            "Actor %d: pc %x lies past the end of script %d (%u bytes), thread ended\n",
            thread->m_wActor, thread->m_dwPc, thread->m_btScript, size);
        ClearThread(thread);
        return 0;
    }
    g_pGlobal->m_PreLoader.Update(thread);
    const uint8_t opcode = code[thread->m_dwPc];
    const Handler handler = kCommandTable[opcode];
    if (handler == nullptr) {
        // Logged once while the thread stands on the byte, not every frame.
        if (thread->m_bLookAhead != 0) {
            m_ScriptFaults.Print("Actor %d: Cmd %d : 未定義シナリオ制御命令を検出\n",
                                 thread->m_wActor, opcode);
        }
        thread->m_bLookAhead = 0;
        return 0;
    }
    const uint32_t before = thread->m_dwPc;
    m_ScriptFaults.SetSite(opcode);
    BeginCommand(before);
    // Refused work leaves the position on the opcode, so the command has not begun and simply runs
    // in the thread's next turn.
    if (!SpendWork(1)) {
        return 0;
    }
    const int result = (this->*handler)(thread);
    // A handler that left the position alone is waiting on its own opcode and will be called
    // again. The flag tells such repeats from a newly reached command.
    thread->m_bLookAhead = thread->m_dwPc != before ? 1 : 0;
    return result;
}

void CScript::RunThread(ScriptThread* thread)
{
    if (thread->m_bActive < ScriptThread::kStateRunning || IsSuspended(*thread)) {
        return;
    }
    // Every line the thread causes, whichever code prints it, is a fault
    // line of its function.
    FaultLineScope active(&m_ScriptFaults);
    // Every thread gets the full amount of work, so a costly one takes nothing from those after
    // it.
    BeginTurn();
    // Two limits hold here. Running out of work makes the thread yield and carry on next frame;
    // reaching kTurnLimit commands without a yield ends it, since a loop of cheap commands with no
    // wait would otherwise stall the frame.
    for (uint32_t count = 0; ExecCommand(thread) != 0;) {
        if (++count >= kTurnLimit) {
            m_ScriptFaults.Print(
                "Actor %d: %u commands without a yield at %x in script %d, thread ended\n",
                thread->m_wActor, kTurnLimit, thread->m_dwPc, thread->m_btScript);
            ClearThread(thread);
            return;
        }
    }
}

// One frame of the scene's scripts: triggers, the scene thread, then the characters by index with
// their threads in array order. Scripts may depend on that order, since a flag set by an earlier
// thread is seen by a later one in the same frame.
void CScript::RunThreads()
{
    if (!HasSceneMap()) {
        return;
    }
    CSSaveData& save = g_pGlobal->m_SaveData;
    if (!SkipsTriggers()) {
        CheckTriggers();
    }
    // Read once, so the whole pass follows the same rule. If a thread starts waiting for a pack
    // during this pass, the others still get their turn now and are held from the next frame on.
    const bool hold = m_bPackHold != 0;
    int waiting = 0;
    // While this is set, RequestBattle stores its request instead of entering the battle in the
    // middle of the walk over the threads.
    m_bThreadPass = 1;
    auto turn = [&](ScriptThread* thread) {
        // Once a battle is asked for, the field's threads stop for it.
        if (!m_BattleRequest.pending &&
            (!hold || (thread->m_btState & ScriptThread::kThreadWaitsForPack) != 0)) {
            RunThread(thread);
        }
        // Counted after the turn, so a thread that stopped waiting in it no longer holds the rest,
        // and counted even when the turn was skipped for a battle.
        if ((thread->m_btState & ScriptThread::kThreadWaitsForPack) != 0) {
            ++waiting;
        }
    };
    turn(&save.m_SceneThread);
    // The saved count is capped at kSceneCharacters, and a missing work array counts as no
    // characters.
    const int characters =
        save.m_ObjectWork != nullptr ? std::min<int>(save.m_ObjectWorkNum, kSceneCharacters) : 0;
    for (int chr = 0; chr < characters; ++chr) {
        for (ScriptThread& thread : save.m_ObjectWork[chr].m_aThread) {
            turn(&thread);
        }
    }
    m_bThreadPass = 0;
    m_bPackHold = waiting != 0 ? 1 : 0;
    uint8_t& settle = g_pGlobal->m_abSectionMark[2];
    // Loses one a frame and stops at 0; the test keeps the unsigned byte from wrapping to 255.
    if (settle > 0) {
        --settle;
    }
    if (m_BattleRequest.pending) {
        // The request is copied and cleared before the call, so one made from inside BattleEntry
        // is not wiped afterwards and the old one cannot fire again next frame.
        const stBattleRequest request = m_BattleRequest;
        m_BattleRequest = stBattleRequest{};
        g_pGlobal->BattleEntry(request.set, request.mode, request.value, request.byte,
                               request.flags);
    }
}

void CScript::RequestBattle(int32_t set, uint32_t mode, uint32_t value, uint8_t byte,
                            uint32_t flags)
{
    if (m_bThreadPass == 0) {
        g_pGlobal->BattleEntry(set, mode, value, byte, flags);
        return;
    }
    // A second request in the same pass replaces the first. Only the thread that made the first
    // can still do that, as the remaining ones get no turn once a request is pending.
    m_BattleRequest = {true, set, mode, value, byte, flags};
}

// Advances the motions that commands have started. Pass 0 takes the characters linked to a map
// object, and pass 1 the scene thread and the unlinked characters, so calling both covers each
// character once.
void CScript::RunProcesses(int pass)
{
    if (!HasSceneMap()) {
        return;
    }
    CSSaveData& save = g_pGlobal->m_SaveData;
    // The processes the scripts started print as the scripts do.
    FaultLineScope active(&m_ScriptFaults);
    if (pass == 1 && IsProcessState(save.m_SceneThread.m_bActive)) {
        m_ScriptFaults.SetOwner(FaultOwner(save.m_SceneThread));
        m_ScriptFaults.SetSite(ProcessSite(save.m_SceneThread));
        (this->*kProcessTable[save.m_SceneThread.m_bActive])(&save.m_SceneThread);
    }
    const int characters =
        save.m_ObjectWork != nullptr ? std::min<int>(save.m_ObjectWorkNum, kSceneCharacters) : 0;
    for (int chr = 0; chr < characters; ++chr) {
        ObjectWork& object = save.m_ObjectWork[chr];
        const bool linked = object.m_btMapObject != ObjectWork::kNone;
        // Skips a character that belongs to the other pass: a linked one in pass 0 compares true
        // with true and is processed, in pass 1 true with false and is passed over.
        if (linked != (pass == 0)) {
            continue;
        }
        for (ScriptThread& thread : object.m_aThread) {
            if (IsProcessState(thread.m_bActive) && !IsSuspended(thread)) {
                m_ScriptFaults.SetOwner(FaultOwner(thread));
                m_ScriptFaults.SetSite(ProcessSite(thread));
                (this->*kProcessTable[thread.m_bActive])(&thread);
            }
        }
    }
}

// Tests a restored thread against the scripts now loaded. Its saved position means something only
// if its function still starts at the saved address; otherwise the function is started afresh and
// the player is told that the save data may be old.
void CScript::CheckScriptThread(ScriptThread* thread)
{
    if (thread->m_btScript >= kScriptSlots || thread->m_bActive == ScriptThread::kStateIdle) {
        return;
    }
    const int function = thread->m_nFunction & 0xFF;
    const bool known = function < GetFunctionCount(thread->m_btScript);
    const uint32_t start = GetFunctionAddr(thread->m_btScript, function);
    m_ScriptFaults.Print("CheckScriptThread Scp[%d] Func[%d] Base[%x][%x]\n", thread->m_btScript,
                         function, thread->m_dwStart, start);
    if (known && start == thread->m_dwStart) {
        return;
    }
    // A function the script no longer has is refused by EventStart after the clearing, which
    // leaves the thread idle.
    EventStart(thread, thread->m_btScript, function, thread->m_wActor, 0);
    g_pGlobal->m_Debug.AddMessage(
        "セーブデータが古い可能性があります。超常現象に注意してください。\n", 1);
}

// Runs a system-script function to its end within this call, on a thread that lives only here.
// Nothing resumes it later, so a command that yields ends the run.
int CScript::RunSysFunction(int n)
{
    ScriptThread thread;
    std::memset(&thread, 0, sizeof(thread));
    ClearThread(&thread);
    if ((n & 0xFF) >= GetFunctionCount(kSysSlot)) {
        m_ScriptFaults.Print("RunSysFunction: the system script has no function %d\n", n & 0xFF);
        return 0;
    }
    // The low byte of n selects the code, while the whole n is stored as the thread's function.
    BeginFunction(&thread, kSysSlot, GetFunctionAddr(kSysSlot, n & 0xFF), kSysActor, n);
    FaultLineScope active(&m_ScriptFaults);
    uint32_t size = 0;
    const uint8_t* code = SlotCode(kSysSlot, &size);
    BeginTurn();
    for (uint32_t count = 0; count < kTurnLimit; ++count) {
        // The code is looked at before each fetch. kNoPosition is the normal end and passes
        // silently; another position past the end is reported.
        if (thread.m_dwPc >= size || code == nullptr) {
            if (thread.m_dwPc != kNoPosition) {
                m_ScriptFaults.Print("RunSysFunction %d: pc %x lies past the system script\n", n,
                                     thread.m_dwPc);
            }
            return 0;
        }
        const Handler handler = kCommandTable[code[thread.m_dwPc]];
        m_ScriptFaults.SetOwner(FaultOwner(thread));
        m_ScriptFaults.SetSite(code[thread.m_dwPc]);
        BeginCommand(thread.m_dwPc);
        // The order matters: the null test guards the call, and the work is taken before the
        // command acts. All commands of the run share the one amount BeginTurn gave.
        if (handler == nullptr || !SpendWork(1) || (this->*handler)(&thread) == 0) {
            return 0;
        }
        // Fetched again after each command, because one may have changed what is loaded in the
        // slot and the old pointer and size would no longer fit.
        code = SlotCode(kSysSlot, &size);
    }
    m_ScriptFaults.Print("RunSysFunction %d: %u commands without a yield, run ended\n", n,
                         kTurnLimit);
    return 0;
}

// Gives kProcNone a real table entry, so RunProcesses can call it like any other state with
// nothing happening.
void CScript::ProcNone(ScriptThread*)
{
}

bool CScript::SkipsTriggers() const
{
    return (g_pGlobal->m_SaveData.m_Mode & kModeEventNoTriggers) == kModeEventNoTriggers;
}
