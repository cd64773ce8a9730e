// The screen, fog, minimap and scene-state commands: the save data's mode
// word, screen fades and their wait, fog, the place-name window, the
// minimap, the end-of-game menu, exits and their override events, placed
// hit areas and event-trigger flags. In scan mode each only steps over its
// operands.
#include "game/main/cglobal.h"
#include "game/main/field/ccompass.h"
#include "game/scenario/cscript.h"
#include "game/scenario/scn_file.h"
#include "game/scenario/script_thread.h"
#include "game/scenario/stentry.h"
#include "system/le_bytes.h"

namespace {

// The colour operand that asks for the letterbox bars instead of a fade.
constexpr uint32_t kBarsColour = 0xFFFFFFFFu;

// The values of the minimap command's first operand. They also decide how many operand bytes
// follow: none for hide and show, 20 for the rectangle form, three for a mark. A new value with
// operands needs its own branch in the reading part of scp_minimap.
enum MinimapState : uint8_t {
    kMinimapHide = 0,
    kMinimapShow = 1,
    kMinimapRect = 2,
    kMinimapMark = 3
};
// Byte offset of the 16-bit flag word inside a map marker record.
constexpr uint32_t kMarkerFlags = 12;

// The hit area forms that act. The value 1 has no name here, so scp_hit_area reads no further
// operands for it and changes nothing.
enum HitAreaCommand : uint8_t { kHitBox = 0, kHitSetFlags = 2, kHitClearFlags = 3 };

} // namespace

// The two mode commands: one 32-bit operand; `set` ORs it into the save
// data's mode word, else clears its bits.
static int ModeCommand(CScript* script, ScriptThread* thread, bool set, const char* name)
{
    // The operand is read before it is known to be there; `bits` may be used only once EndOperands
    // has given no answer. With a mode word of 0x5 and an operand of 0x4, set leaves 0x5 and clear
    // leaves 0x1.
    ScriptOperands in = script->OperandsOf(thread);
    const uint32_t bits = in.U32();
    if (const auto answer = script->EndOperands(thread, in, name)) {
        return *answer;
    }
    if (set) {
        g_pGlobal->m_SaveData.SetMode(bits);
    } else {
        g_pGlobal->m_SaveData.ClearMode(bits);
    }
    return 1;
}

int CScript::scp_set_mode(ScriptThread* thread)
{
    return ModeCommand(this, thread, true, "scp_set_mode");
}

int CScript::scp_clear_mode(ScriptThread* thread)
{
    return ModeCommand(this, thread, false, "scp_clear_mode");
}

// Starts a fade and returns at once; a script that needs the screen covered follows it with
// scp_wait_fade. With the bars colour the time and the goal are read but play no part.
int CScript::scp_fade_out(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const float seconds = in.Milli();
    const uint32_t colour = in.U32();
    const uint8_t goal = in.U8();
    if (const auto answer = EndOperands(thread, in, "scp_fade_out")) {
        return *answer;
    }
    if (colour == kBarsColour) {
        g_pGlobal->m_Fade.StartIn();
    } else {
        g_pGlobal->m_Capture.FadeOut(seconds, goal, colour);
    }
    return 1;
}

// Counterpart of scp_fade_out. The bars colour has to be given here as well, because it selects
// m_Fade instead of m_Capture: bars brought in by one command are sent out by the other.
int CScript::scp_fade_in(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const float seconds = in.Milli();
    const uint32_t colour = in.U32();
    if (const auto answer = EndOperands(thread, in, "scp_fade_in")) {
        return *answer;
    }
    if (colour == kBarsColour) {
        g_pGlobal->m_Fade.StartOut();
    } else {
        g_pGlobal->m_Capture.FadeIn(seconds, colour);
    }
    return 1;
}

int CScript::scp_wait_fade(ScriptThread* thread)
{
    // While a fade runs, m_dwPc stays on this command, so the thread comes back to the same test.
    // Scan mode must not wait, or its walk would stop here. Only m_Capture is asked; the letterbox
    // bars of m_Fade do not hold the thread.
    if (m_cRunMode == 0 && g_pGlobal->m_Capture.IsFading()) {
        return 0;
    }
    ++thread->m_dwPc;
    return 1;
}

int CScript::scp_cross_fade(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const float seconds = in.Milli();
    if (const auto answer = EndOperands(thread, in, "scp_cross_fade")) {
        return *answer;
    }
    g_pGlobal->m_Capture.CrossFade(seconds);
    return 1;
}

int CScript::scp_entry_enable(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t exit = in.U8();
    const uint8_t mode = in.U8();
    if (const auto answer = EndOperands(thread, in, "scp_entry_enable")) {
        return *answer;
    }
    // Exits count from 0, so with three exits the operand 3 is already refused. The operands have
    // been passed by then, and the script goes on after the message.
    if (m_pEntryTable == nullptr || exit >= m_wEntryNum) {
        m_ScriptFaults.Print("scp_entry_enable: the map has %d exits, exit %d skipped\n",
                             m_wEntryNum, exit);
        return 1;
    }
    // A reference into the exit table, so the change reaches the entry itself. Mode 0 disables the
    // exit and any other mode enables it; the other flag bits stay as they are.
    uint16_t& flags = m_pEntryTable[exit].m_wFlags;
    if (mode == 0) {
        flags |= STEntry::kDisabled;
    } else {
        flags &= static_cast<uint16_t>(~STEntry::kDisabled);
    }
    return 1;
}

int CScript::scp_fog(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t r = in.U8();
    const uint8_t g = in.U8();
    const uint8_t b = in.U8();
    const uint32_t start = in.U32();
    const uint32_t end = in.U32();
    const uint32_t time = in.U32();
    if (const auto answer = EndOperands(thread, in, "scp_fog")) {
        return *answer;
    }
    CFog& fog = g_pGlobal->m_Map.m_Fog;
    fog.On();
    // Colour bytes become fractions, so 255 gives 1.0 and 51 gives 0.2. The distances and the time
    // are converted to float without scaling.
    fog.Change(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
               static_cast<float>(b) / 255.0f, 0.0f, static_cast<float>(start),
               static_cast<float>(end), static_cast<float>(time));
    fog.Apply();
    return 1;
}

int CScript::scp_pos_window(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint16_t town = in.U16();
    if (const auto answer = EndOperands(thread, in, "scp_pos_window")) {
        return *answer;
    }
    ShowPosWindow(town);
    return 1;
}

int CScript::scp_minimap(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t state = in.U8();
    uint8_t marker = 0;
    uint16_t bits = 0;
    // The operand count depends on the state, so each form must be read to its end before
    // EndOperands; a wrong length would leave the thread in the middle of an operand.
    if (state == kMinimapRect) {
        // Rate, point x and y, offsets x and y and a file: read, not used.
        in.Skip(4 + 4 + 4 + 2 + 2 + 4);
    } else if (state == kMinimapMark) {
        marker = in.U8();
        bits = in.U16();
    }
    if (const auto answer = EndOperands(thread, in, "scp_minimap")) {
        return *answer;
    }
    CCompass* compass = g_pGlobal->m_pCompass;
    // The compass may be absent; hide and show then do nothing. The mark form works on the scene's
    // data and needs no compass.
    if (state == kMinimapHide && compass != nullptr) {
        compass->Close(0);
        compass->CloseStatusStrip();
    } else if (state == kMinimapShow && compass != nullptr) {
        compass->UpdateMode(0);
        compass->EnableStatusStrip();
    } else if (state == kMinimapMark) {
        const uint8_t* record = GetMapMarker(marker);
        if (record == nullptr) {
            m_ScriptFaults.Print("scp_minimap: the scene has %d map markers, marker %d skipped\n",
                                 GetMapMarkerNum(), marker);
            return 1;
        }
        // The marker record lies in the scene's own data, hence the cast. Bits are only added: a
        // word of 0x0001 with the operand 0x0004 becomes 0x0005, and this command has no form that
        // takes them away.
        uint8_t* flags = const_cast<uint8_t*>(record) + kMarkerFlags;
        WriteLE16(flags, static_cast<uint16_t>(ReadLE16(flags) | bits));
    }
    return 1;
}

int CScript::scp_clear_data_menu(ScriptThread* thread)
{
    // The menu opens only when the script really runs, with fast-forward forbidden for as long as
    // the call lasts. The command has no operands, so both modes step over its single byte.
    if (m_cRunMode == 0) {
        g_pGlobal->ForbidFastForward();
        g_pGlobal->ClearDataMenu(0, 0);
        g_pGlobal->AllowFastForward();
    }
    ++thread->m_dwPc;
    return 1;
}

int CScript::scp_entry_event(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t exit = in.U8();
    const uint8_t slot = in.U8();
    const uint16_t function = in.U16();
    if (const auto answer = EndOperands(thread, in, "scp_entry_event")) {
        return *answer;
    }
    // A result of kJumpEntries or more means that no free place was found. The function number is
    // stored signed, so the operand 0xFFFF arrives as -1.
    if (SetJumpOverride(&m_ExitJump, exit, slot, static_cast<int16_t>(function)) >= kJumpEntries) {
        m_ScriptFaults.Print(
            "scp_entry_event: all %d exit events are taken, exit %d keeps its own\n", kJumpEntries,
            exit);
    }
    return 1;
}

int CScript::scp_hit_area(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t command = in.U8();
    const uint8_t area = in.U8();
    uint8_t type = 0;
    uint8_t bits = 0;
    float p[6] = {};
    if (command == kHitBox) {
        type = in.U8();
        in.U8(); // the box form's flags byte is not used
        // Six values in the script's order, which is not the order SetHitAreaBox takes: the call
        // below swaps the second and third, so 1, 2, 3, 4, 5, 6 is passed as 1, 3, 2, 4, 5, 6.
        for (float& value : p) {
            value = in.Milli();
        }
    } else if (command == kHitSetFlags || command == kHitClearFlags) {
        bits = in.U8();
    }
    if (const auto answer = EndOperands(thread, in, "scp_hit_area")) {
        return *answer;
    }
    if (command == kHitBox) {
        g_pGlobal->SetHitAreaBox(area, type, p[0], p[2], p[1], p[3], p[4], p[5]);
    } else if (command == kHitSetFlags) {
        g_pGlobal->SetHitAreaFlags(area, bits);
    } else if (command == kHitClearFlags) {
        g_pGlobal->ClearHitAreaFlags(area, bits);
    }
    return 1;
}

int CScript::scp_load_ops(ScriptThread* thread)
{
    ++thread->m_dwPc;
    return 1;
}

int CScript::scp_trigger_flags(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t reset = in.U8();
    const uint8_t trigger = in.U8();
    const uint16_t bits = in.U16();
    if (const auto answer = EndOperands(thread, in, "scp_trigger_flags")) {
        return *answer;
    }
    const uint8_t* record = GetTriggerRecord(trigger);
    // A trigger the scene does not have is passed over without a message.
    if (record == nullptr) {
        return 1;
    }
    uint8_t* flags = const_cast<uint8_t*>(record) + scn::kTriggerFlags;
    const uint16_t now = ReadLE16(flags);
    // A reset other than 0 clears the given bits, 0 sets them. From 0x0006 with bits 0x0002, a
    // reset leaves 0x0004, while a set leaves 0x0006.
    WriteLE16(flags, static_cast<uint16_t>(reset != 0 ? now & ~bits : now | bits));
    return 1;
}
