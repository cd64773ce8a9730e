/*
 * Formats and voices the mascot's lines, and runs a modal wait that a timer callback can end. The
 * end time is shared through one static, so only one such wait can run at a time.
 */
#include "game/main/title/extra_speech.h"

#include "game/main/cglobal.h"

namespace {

// The play time at which WaitOrKey's wait ends.
uint32_t s_waitEnd = 0;

bool WaitTimeUp(CPadState*, int* result)
{
    // The signed difference keeps the test right when the clock wraps past zero.
    if (static_cast<int32_t>(g_pGlobal->m_Clock.m_dwTime - s_waitEnd) >= 0) {
        *result = 1;
        return true;
    }
    return false;
}

} // namespace

void SayLine(CGlobal& g, const char* format, int32_t pose, int32_t kind, int32_t voice)
{
    char line[256];
    CExtraState::FormatSpeech(line, sizeof line, format);
    g.m_ExtraState.Say(g, line, pose, kind, 0, -1);
    g.m_ExtraState.PlayVoice(g, voice);
}

int WaitOrKey(CGlobal& g, float ms)
{
    s_waitEnd = g.m_Clock.m_dwTime + static_cast<uint32_t>(ms);
    return g.RunModalWait(0, 1, 0.0f, &WaitTimeUp);
}
