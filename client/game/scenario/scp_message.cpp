// The message commands: texts in the main message window and in popups
// above characters, speaker names, the report box, the main window's
// layout, and the waits on the reader (key presses, acknowledged and closed
// windows, one frame).
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/menu/cmessagewindow.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_thread.h"

namespace {

constexpr uint16_t kNoSpeaker = 999;
constexpr uint32_t kRevealInterval = 20;
constexpr int kNameField = 60; // 59 bytes and the terminator
constexpr uint32_t kModeKeepMainWindow = 0x40000000;
constexpr uint16_t kChrNameBase = 257;
constexpr uint16_t kWorkHoldReveal = 0x08;
constexpr float kFullyShown = 255.0f;

enum WaitKeyMode : uint8_t {
    kHoldReveal = 0,
    kKeyAndPopups = 1,
    kMovieEnd = 2,
    kKeyOnly = 3,
};

bool AdvancePressed()
{
    return (g_pGlobal->m_Pad.m_dwMenuWord & CMessageWindow::kAdvanceBits) != 0;
}

bool Listed(const CMessageWindow* window)
{
    return window != nullptr && g_pGlobal->IsWindowListed(window) != 0;
}

// Whether the window has faded fully in and revealed its text to the end
// byte.
bool ReadToTheEnd(const CMessageWindow& window)
{
    return (window.GetWorkFlags() & kWorkOpen) != 0 && (window.GetState() & kMsgEnd) != 0;
}

// A popup the reader may close: stopped at a key wait, with a name plate or
// its tail on the left (0x04), and fully shown.
bool PopupReady(const CMessageWindow& popup)
{
    const uint16_t state = popup.GetState();
    const CWindowWork* work = popup.m_;
    return (state & kMsgWaiting) != 0 && (state & (kMsgNamePlate | kMsgTailLeft)) != 0 &&
           work != nullptr && work->m_fAlpha >= kFullyShown;
}

} // namespace

// The text operand at the reader's position: checks that its end byte lies
// inside the script, so the message windows never walk past it. Null (the
// thread ended) when it does not.
static const char* TextOperand(CScript* script, ScriptThread* thread, const ScriptOperands& in,
                               const char* command)
{
    uint32_t size = 0;
    const uint8_t* code = script->SlotCode(thread->m_btScript, &size);
    if (!in.Ok() || code == nullptr || !in.Holds(in.Position()) ||
        std::memchr(code + in.Position(), 0, size - in.Position()) == nullptr) {
        script->OperandFault(thread, command);
        return nullptr;
    }
    return reinterpret_cast<const char*>(code + in.Position());
}

// Moves pc behind a text that a message window walked: `behind` is what it
// answered. Answers 1, or 0 (the thread ended) when that lies outside the
// script.
static int ContinueBehind(CScript* script, ScriptThread* thread, const char* behind,
                          const char* command)
{
    uint32_t size = 0;
    const auto* code = reinterpret_cast<const char*>(script->SlotCode(thread->m_btScript, &size));
    if (behind == nullptr || code == nullptr || behind <= code || behind > code + size) {
        return script->OperandFault(thread, command);
    }
    thread->m_dwPc = static_cast<uint32_t>(behind - code);
    return 1;
}

// A text walked without being shown (scan mode).
static const char* SkipMessage(const char* text)
{
    return g_pGlobal->m_MainMessage.SkipText(text);
}

// Shared by the popup commands: the text in a popup above the character,
// with `name` (empty: the character's own).
static int PopupText(CScript* script, ScriptThread* thread, uint16_t actor, const char* name,
                     const ScriptOperands& in, const char* command)
{
    const char* text = TextOperand(script, thread, in, command);
    if (text == nullptr) {
        return 0;
    }
    script->SCP_GETACTOR(&actor, thread);
    const char* behind = script->m_cRunMode != 0
                             ? SkipMessage(text)
                             : script->OpenPopupMessage(script->GetChrWork(actor), name, text);
    return ContinueBehind(script, thread, behind, command);
}

int CScript::scp_text(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    uint16_t speaker = in.U16();
    const char* text = TextOperand(this, thread, in, "scp_text");
    if (text == nullptr) {
        return 0;
    }
    CMessageWindow& window = g_pGlobal->m_MainMessage;
    const char* name = nullptr;
    if (speaker != kNoSpeaker && speaker != kNone) {
        SCP_GETACTOR(&speaker, thread);
        if (const ChrWork* chr = GetChrWork(speaker)) {
            name = chr->m_szName;
        }
    }
    const char* behind =
        m_cRunMode != 0 ? SkipMessage(text)
                        : window.ShowMessage(name, -1.0f, -1.0f, -1, -1, text, kRevealInterval);
    return ContinueBehind(this, thread, behind, "scp_text");
}

int CScript::scp_next_frame(ScriptThread* thread)
{
    ++thread->m_dwPc;
    return m_cRunMode != 0 ? 1 : 0;
}

int CScript::scp_wait_key(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t mode = in.U8();
    if (!in.Ok()) {
        return OperandFault(thread, "scp_wait_key");
    }
    CGlobal& g = *g_pGlobal;
    if (m_cRunMode == 0) {
        switch (mode) {
        case kHoldReveal:
            g.m_MainMessage.SetWorkFlags(kWorkHoldReveal);
            break;
        case kKeyAndPopups: {
            if (!AdvancePressed()) {
                return 0;
            }
            for (CMessageWindow* popup : g.m_apPopup) {
                if (Listed(popup) && !PopupReady(*popup)) {
                    return 0;
                }
            }
            for (CMessageWindow* popup : g.m_apPopup) {
                if (Listed(popup)) {
                    popup->Close();
                    g.m_Se.SoundEffectPlay(0, 1, 0, 100, 0, 35, 0);
                }
            }
            break;
        }
        case kMovieEnd:
            if (g.m_pMovie != nullptr) {
                return 0;
            }
            break;
        case kKeyOnly:
            if (!AdvancePressed()) {
                return 0;
            }
            break;
        default:
            return 0;
        }
    }
    thread->m_dwPc = in.Position();
    return 1;
}

int CScript::scp_report_text(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const auto x = static_cast<int16_t>(in.U16());
    const auto y = static_cast<int16_t>(in.U16());
    in.U16(); // a width the box does not use
    const char* text = TextOperand(this, thread, in, "scp_report_text");
    if (text == nullptr) {
        return 0;
    }
    if (m_cRunMode == 0) {
        g_pGlobal->m_ReportWindow.Open(text, x, y, 0);
    }
    thread->m_dwPc = in.Position() + static_cast<uint32_t>(std::strlen(text)) + 1;
    return 1;
}

int CScript::scp_wait_text_key(ScriptThread* thread)
{
    if (m_cRunMode == 0) {
        CGlobal& g = *g_pGlobal;
        CMessageWindow& main = g.m_MainMessage;
        if (Listed(&main)) {
            if (!ReadToTheEnd(main)) {
                return 0;
            }
            if (g.m_SaveData.TestMode(kModeKeepMainWindow) == 0) {
                main.Close();
            }
        }
        for (CMessageWindow* popup : g.m_apPopup) {
            if (Listed(popup) && (!ReadToTheEnd(*popup) || (popup->GetState() & kMsgAuto) != 0)) {
                return 0;
            }
        }
    }
    ++thread->m_dwPc;
    return 1;
}

int CScript::scp_wait_text_close(ScriptThread* thread)
{
    if (m_cRunMode == 0) {
        CGlobal& g = *g_pGlobal;
        auto open = [](const CMessageWindow* window) {
            return Listed(window) && (window->GetWorkFlags() & kWorkClosed) == 0;
        };
        if (open(&g.m_MainMessage)) {
            return 0;
        }
        for (const CMessageWindow* popup : g.m_apPopup) {
            if (open(popup)) {
                return 0;
            }
        }
    }
    ++thread->m_dwPc;
    return 1;
}

int CScript::scp_set_text_layout(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint16_t x = in.U16();
    const uint16_t y = in.U16();
    const uint16_t columns = in.U16();
    const uint16_t lines = in.U16();
    if (const auto answer = EndOperands(thread, in, "scp_set_text_layout")) {
        return *answer;
    }
    CGlobal& g = *g_pGlobal;
    CMessageWindow& window = g.m_MainMessage;
    if (Listed(&window)) {
        const int32_t colour = window.m_Style.GetColour();
        g.RemoveWindow(&window);
        window.CRedraw::Init(m_pContext != nullptr ? m_pContext : &g.m_Window);
        window.m_Style.m_nPageColour = colour;
    }
    // As a freshly built window: not stepped and not held back by the list.
    window.m_wStepped = 0;
    window.m_wSuppressed = 0;
    window.SetLayoutParams(x, y, columns, lines);
    return 1;
}

int CScript::scp_chr_text(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint16_t actor = in.U16();
    return PopupText(this, thread, actor, "", in, "scp_chr_text");
}

int CScript::scp_named_text(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint16_t actor = in.U16();
    char name[kNameField] = {};
    in.Text(name, sizeof(name));
    if (in.Ok() && m_cRunMode == 0) {
        g_pGlobal->m_MainMessage.SetName(name);
    }
    return PopupText(this, thread, actor, name, in, "scp_named_text");
}

int CScript::scp_name(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    char name[kNameField] = {};
    in.Text(name, sizeof(name));
    if (const auto answer = EndOperands(thread, in, "scp_name")) {
        return *answer;
    }
    g_pGlobal->m_MainMessage.SetName(name);
    return 1;
}

int CScript::scp_name2(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint16_t chr = in.U16();
    if (const auto answer = EndOperands(thread, in, "scp_name2")) {
        return *answer;
    }
    m_ScriptFaults.Print(
        "scp_name2 ----------------------------------------------------------- %d\n", chr);
    CGlobal& g = *g_pGlobal;
    const char* name = chr == kNone ? "" : g.GetChrName(chr - kChrNameBase);
    g.m_MainMessage.SetName(name != nullptr ? name : "");
    return 1;
}
