// The script menu commands (open a menu from an inline item text, wait for
// the choice, close menus), the emotion balloons over characters and the
// flag words of the scene's look points.
#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_thread.h"

namespace {

// Menu positions in the bytecode are given on a 640 x 480 screen.
constexpr uint16_t kKeepPosition = 0xFFFF;
constexpr uint16_t kUnconvertedX = 10; // reserved: both coordinates pass as given
constexpr uint16_t kConvertedTen = 11; // a converted x of 10 would read as the reserved value
constexpr int kLookPointBytes = 36;
constexpr int kLookPointFlags = 28;

// A bytecode position on the 640 x 480 screen in the 480 x 272 one.
void ConvertMenuPosition(uint16_t* x, uint16_t* y)
{
    if (*x == kUnconvertedX) {
        return;
    }
    if (*x != kKeepPosition) {
        *x = static_cast<uint16_t>(*x * 480 / 640);
        if (*x == kUnconvertedX) {
            *x = kConvertedTen;
        }
    }
    if (*y != kKeepPosition) {
        *y = static_cast<uint16_t>(*y * 272 / 480);
    }
}

// Shared by the two look point commands: `set` ORs the bits into look point
// n's flag word, else clears them. A number at or past the count changes
// nothing.
int LookPointFlagCommand(CScript& script, ScriptThread* thread, bool set, const char* name)
{
    ScriptOperands in = script.OperandsOf(thread);
    const uint8_t point = in.U8();
    const uint16_t bits = in.U16();
    if (const auto answer = script.EndOperands(thread, in, name)) {
        return *answer;
    }
    if (point >= script.GetLookPointCount()) {
        return 1;
    }
    // The look points lie in the scene file's block, which the engine owns
    // and keeps writable: their flag words are the one part scripts change.
    auto* flags =
        const_cast<uint8_t*>(script.GetLookPoints()) + point * kLookPointBytes + kLookPointFlags;
    uint16_t word = static_cast<uint16_t>(flags[0] | flags[1] << 8);
    word = static_cast<uint16_t>(set ? word | bits : word & ~bits);
    flags[0] = static_cast<uint8_t>(word);
    flags[1] = static_cast<uint8_t>(word >> 8);
    return 1;
}

} // namespace

int CScript::scp_menu(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint16_t menu = in.U16();
    uint16_t x = in.U16();
    uint16_t y = in.U16();
    const uint8_t cancel = in.U8();
    if (!in.Ok()) {
        return OperandFault(thread, "scp_menu");
    }
    ConvertMenuPosition(&x, &y);
    const uint32_t next = ScpMenu(in.Position(), menu, x, y, cancel == 1, thread);
    if (next == kNoPosition) {
        return OperandFault(thread, "scp_menu");
    }
    thread->m_dwPc = next;
    g_pGlobal->ForbidFastForward();
    return 1;
}

int CScript::scp_wait_menu(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint16_t work = in.U16();
    if (!in.Ok()) {
        return OperandFault(thread, "scp_wait_menu");
    }
    if (m_cRunMode != 0) {
        thread->m_dwPc = in.Position();
        return 1;
    }
    CYr6Menu& menu = g_pGlobal->m_aScriptMenu[g_pGlobal->m_nScriptMenu % CGlobal::kScriptMenus];
    const int32_t result = menu.m_ != nullptr ? menu.m_->m_nResult : CYr6Menu::kNone;
    if ((menu.GetWorkFlags() & kWorkDimmed) != 0 || result == CYr6Menu::kNone ||
        result == CYr6Menu::kDisabled) {
        return 0;
    }
    g_pGlobal->m_SaveData.SetWork(work, result);
    menu.Hide(0);
    g_pGlobal->AllowFastForward();
    thread->m_dwPc = in.Position();
    return 1;
}

int CScript::scp_close_menu(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint16_t menu = in.U16();
    if (const auto answer = EndOperands(thread, in, "scp_close_menu")) {
        return *answer;
    }
    if (menu == kAllScriptMenus) {
        for (CYr6Menu& each : g_pGlobal->m_aScriptMenu) {
            each.Close();
        }
    } else if (menu < CGlobal::kScriptMenus) {
        g_pGlobal->m_aScriptMenu[menu].Close();
    } else {
        m_ScriptFaults.Print("scp_close_menu: menu %d refused (0-7 or 255)\n", menu);
    }
    return 1;
}

int CScript::scp_emotion(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    uint16_t actor = in.U16();
    const int32_t x = in.I32();
    const int32_t y = in.I32();
    const uint8_t first = in.U8();
    const uint8_t last = in.U8();
    const int32_t frameMs = in.I32();
    const uint8_t passes = in.U8();
    if (const auto answer = EndOperands(thread, in, "scp_emotion")) {
        return *answer;
    }
    SCP_GETACTOR(&actor, thread);
    if (__SCP_CHR_NO_OK_AL(actor)) {
        g_pGlobal->m_Emotion.Add(actor, static_cast<float>(x) / 1000.0f,
                                 static_cast<float>(y) / 1000.0f, first, last, frameMs, passes,
                                 1.0f);
    }
    return 1;
}

int CScript::scp_stop_emotion(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    uint16_t actor = in.U16();
    if (const auto answer = EndOperands(thread, in, "scp_stop_emotion")) {
        return *answer;
    }
    SCP_GETACTOR(&actor, thread);
    if (actor == CEmotionMgr::kNoOwner) {
        g_pGlobal->m_Emotion.Stop(CEmotionMgr::kNoOwner);
    } else if (__SCP_CHR_NO_OK_AL(actor)) {
        g_pGlobal->m_Emotion.Stop(actor);
    }
    return 1;
}

int CScript::scp_set_look_point_flags(ScriptThread* thread)
{
    return LookPointFlagCommand(*this, thread, true, "scp_set_look_point_flags");
}

int CScript::scp_clear_look_point_flags(ScriptThread* thread)
{
    return LookPointFlagCommand(*this, thread, false, "scp_clear_look_point_flags");
}
