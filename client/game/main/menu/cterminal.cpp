// The quest terminal. Its screens come with the field menus: until then the
// request list logs once and closes at once, and the state word is only
// kept.
#include "game/main/menu/cterminal.h"

#include "game/main/cglobal.h"
#include "system/debug_print.h"

namespace {

constexpr int kFirstVoice = 1000;
constexpr int kVoiceEnd = 3000;

} // namespace

void CTerminal::RunRequestList(const uint16_t*, int)
{
    static bool s_reported = false;
    DebugPrintOnce(
        s_reported,
        "CTerminal::RunRequestList: the request list is not built yet, closed at once\n");
}

void CTerminal::Finish()
{
    m_nState = kStateClose;
    for (int n = kFirstVoice; n < kVoiceEnd; ++n) {
        g_pGlobal->m_Se.StopSe(n);
    }
}
