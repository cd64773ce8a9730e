/*
 * Runs script instructions that act mostly on the global object: the play clock, the screen fade,
 * the saved mode words and flags, and the clock mode, plus a test print. Each handler reads its
 * operands before any check, so the thread stands behind the instruction even when nothing is
 * carried out. It then acts only if this is not a decoding pass and the thread still runs. None of
 * them rewinds the thread to wait.
 */
#include <cstdio>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"

namespace {

// The bit of the second mode word that lets the player skip an action's
// effects.
constexpr uint32_t kModeEffectSkip = 0x40000000u;

} // namespace

// The operand is in thousandths: 1000 gives a speed of 1.0, 500 gives 0.5.
int CBattle::cas_clock_speed(BtChrWork*, BtScriptThread* thread)
{
    const int32_t speed = ReadS32(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || m_pGlobal == nullptr) {
        return 0;
    }
    // Play time never runs backwards.
    m_pGlobal->m_Clock.m_fSpeed = speed > 0 ? static_cast<float>(speed) / 1000.0f : 0.0f;
    return 0;
}

// Mode 0 starts the fade out; every other value starts the fade in.
int CBattle::cas_fade(BtChrWork*, BtScriptThread* thread)
{
    const uint8_t mode = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || m_pGlobal == nullptr) {
        return 0;
    }
    if (mode == 0) {
        m_pGlobal->m_Fade.StartOut();
    } else {
        m_pGlobal->m_Fade.StartIn();
    }
    return 0;
}

// Modes other than 0 and 1 leave the clock as it is.
int CBattle::cas_clock_pause(BtChrWork*, BtScriptThread* thread)
{
    const uint8_t mode = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || m_pGlobal == nullptr) {
        return 0;
    }
    if (mode == 0) {
        m_pGlobal->m_Clock.Resume();
    } else if (mode == 1) {
        m_pGlobal->m_Clock.Pause();
    }
    return 0;
}

int CBattle::cas_test(BtChrWork*, BtScriptThread* thread)
{
    const uint8_t value = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    static constexpr const char* kLine = "cas_test [%d]\n";
    // The longest line, with 255, takes 15 characters and the zero, so 32 bytes are enough.
    char line[32];
    std::snprintf(line, sizeof(line), kLine, value);
    // A test in a loop prints once a battle, as a fault line does.
    if (!m_ScriptFaults.PrintText(kLine, line)) {
        return 0;
    }
    std::fputs(line, stdout);
    if (m_pGlobal != nullptr) {
        m_pGlobal->m_Debug.AddMessage(line, 2);
    }
    return 0;
}

int CBattle::cas_mode(BtChrWork*, BtScriptThread* thread)
{
    const uint8_t operation = ReadU8(thread);
    const uint32_t bits = ReadU32(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || m_pGlobal == nullptr) {
        // A stopped thread or a null global returns 1, as a finished call does; only decoding
        // returns 0.
        return m_bDecodeOnly != 0 ? 0 : 1;
    }
    CSSaveData& save = m_pGlobal->m_SaveData;
    const bool skipBit = (bits & kModeEffectSkip) != 0;
    switch (operation) {
    case 0:
        save.SetMode(bits);
        break;
    case 1:
        save.ClearMode(bits);
        break;
    case 2:
        save.SetMode2(bits);
        // The bar is shown only when this call sets the skip bit and no skip is already under way.
        if (skipBit && m_bEffectSkip == 0) {
            ShowSkipBar();
        }
        break;
    case 3:
        save.ClearMode2(bits);
        // A running skip or cue replay is not ended from here, though the mode bit is cleared all
        // the same.
        if (skipBit && m_bEffectSkip == 0 && m_nCueReplay == 0) {
            EndEffectSkip();
        }
        break;
    default:
        break;
    }
    return 1;
}

// Only command 0 sets the flag; other commands are read and ignored.
int CBattle::cas_flag_set(BtChrWork*, BtScriptThread* thread)
{
    const uint8_t command = ReadU8(thread);
    const uint16_t flag = ReadU16(thread);
    if (m_bDecodeOnly == 0 && thread->IsRunning() && command == 0 && m_pGlobal != nullptr) {
        m_pGlobal->m_SaveData.SetFlag(flag);
    }
    return 0;
}

int CBattle::cas_clock_mode(BtChrWork*, BtScriptThread* thread)
{
    const uint8_t step = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || m_pGlobal == nullptr) {
        return 0;
    }
    const uint8_t setting = m_pGlobal->m_nClockMode;
    // Setting 2 counts as 3, 1 as 1 and others as 0, then step is added. Setting 1 with step 2
    // gives 3 and asks for 333; setting 0 with step 0 asks for 222.
    const int32_t level = (setting == 2 ? 3 : setting == 1 ? 1 : 0) + step;
    // The level already holds the clock-mode setting: the request is made
    // as asked.
    if (level >= 3) {
        m_pGlobal->SetClock333(0);
    } else if (level >= 1) {
        m_pGlobal->SetClock266(1);
    } else {
        m_pGlobal->SetClock222(1);
    }
    return 0;
}
