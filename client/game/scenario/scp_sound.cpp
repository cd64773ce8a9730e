// The music and sound-effect commands: play, fade and stop the music, play,
// stop and tune effects and voices, and the positional sound. The sounds a
// script plays come in its function's sound pack, asked for first.
#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/scn_file.h"
#include "game/scenario/script_pack_wait.h"
#include "game/scenario/script_sound.h"
#include "game/scenario/script_thread.h"
#include "system/cpu.h"
#include "system/handheld_calls.h"

namespace {

// Script commands become calls on the current ScriptSound object here. Apart from scp_wait_bgm, a
// handler reads its operands in script order, passes the reader to EndOperands and returns at once
// if that gives an answer, so nothing is played or changed before that point. The handlers that
// start, place or load an effect then call RequestSoundPack, which reports nothing back, so they
// go on whether or not the pack is ready. A return of 1 means the command is done, while
// scp_wait_bgm returns 0 to be run again.
constexpr uint32_t kPackModeSounds = 0x200;
constexpr uint16_t kSoundPackKind = 5;
constexpr int kSoundPackFirst = 17;
constexpr int kSoundPackLast = 48;
constexpr uint32_t kRetryPauseUs = 1000;
constexpr uint8_t kLoopOnChannel = 255;
constexpr uint8_t kLoopWaits = 2;
constexpr int kSeWindow = 35;
constexpr uint16_t kAllSounds = 0xFFFF;
constexpr int kFullVolume = 100;

} // namespace

// Asks for the pack of the thread's current function while the sound bit of m_dwPackMode is set.
// Outside immediate mode one request is made and the caller goes on; in immediate mode the request
// repeats until RequestPack answers nonzero or the bit goes away. With `pause` the loop sleeps
// 1000 microseconds between tries.
void CScript::RequestSoundPack(ScriptThread* thread, bool pause)
{
    CGlobal& g = *g_pGlobal;
    const uint16_t id = PackNumberOf(*this, thread, thread->m_nFunction, kSoundPackKind);
    while ((g.m_dwPackMode & kPackModeSounds) != 0) {
        if (RequestPack(g.m_dwScenarioId, id, kSoundPackKind, kSoundPackFirst, kSoundPackLast, 0,
                        1) != 0 ||
            !IsImmediateMode()) {
            break;
        }
        if (pause) {
            SleepMicro(kRetryPauseUs);
        }
    }
    // Cleared on every way out, including when the bit was never set or the pack is still not
    // ready.
    thread->m_btState &= static_cast<uint8_t>(~ScriptThread::kThreadWaitsForPack);
}

int CScript::scp_play_bgm(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint16_t number = in.U16();
    const uint8_t flag = in.U8();
    if (const auto answer = EndOperands(thread, in, "scp_play_bgm")) {
        return *answer;
    }
    ScriptSound& sound = ScriptSound::Current();
    // Puts the volume back to 100 with no fade time, so a level left by an earlier scp_bgm_volume
    // does not carry over to the new track.
    sound.FadeVolume(kFullVolume, 0);
    // Only bit 0 of the flag counts: 3 passes 1, while 2 passes 0.
    sound.PlayBgm(number, 0, (flag & 1) != 0 ? 1 : 0, 0);
    return 1;
}

int CScript::scp_play_map_bgm(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    if (const auto answer = EndOperands(thread, in, "scp_play_map_bgm")) {
        return *answer;
    }
    // The header word is read as signed, so 0xFFFF becomes -1 before the lookup.
    const auto map = static_cast<int16_t>(HeaderWord16(0, scn::kBgm));
    const int16_t replaced = GetBgmReplace(map);
    // A replacement of 0 means there is none, and the map's own number is played. Unlike
    // scp_play_bgm, the volume is left as it stands.
    ScriptSound::Current().PlayBgm(replaced != 0 ? replaced : map, 0, 0, 0);
    return 1;
}

int CScript::scp_bgm_volume(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t volume = in.U8();
    const uint32_t ms = in.U32();
    if (const auto answer = EndOperands(thread, in, "scp_bgm_volume")) {
        return *answer;
    }
    ScriptSound::Current().FadeVolume(volume, static_cast<int>(ms));
    return 1;
}

int CScript::scp_stop_bgm(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint32_t ms = in.U32();
    if (const auto answer = EndOperands(thread, in, "scp_stop_bgm")) {
        return *answer;
    }
    ScriptSound::Current().StopBGM(static_cast<int>(ms));
    return 1;
}

int CScript::scp_wait_bgm(ScriptThread* thread)
{
    // Returning 0 before the program counter moves makes the same command run again, which is how
    // the wait is built. A nonzero run mode skips the wait and just steps over the one-byte
    // command.
    if (m_cRunMode == 0 && ScriptSound::Current().WaitBGM() == 0) {
        return 0;
    }
    ++thread->m_dwPc;
    return 1;
}

int CScript::scp_sound(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint16_t number = in.U16();
    const uint8_t loop = in.U8();
    const uint8_t volume = in.U8();
    const uint8_t channel = in.U8();
    if (const auto answer = EndOperands(thread, in, "scp_sound")) {
        return *answer;
    }
    RequestSoundPack(thread, false);
    g_pGlobal->m_CCC.ClearLoadingFlag();
    ClearLoadBusy();
    ScriptSound& sound = ScriptSound::Current();
    // The loop operand selects the call: 255 plays on the given channel, the only case that uses
    // `channel`. Otherwise the loop and wait arguments are 0, 0 for 0; 1, 0 for 1; and 1, 1 for 2.
    if (loop == kLoopOnChannel) {
        sound.PlayOnChannel(number, volume, channel, 0, 0);
    } else {
        sound.SoundEffectPlay(number, 1, 0, volume, loop != 0 ? 1 : 0, kSeWindow,
                              loop == kLoopWaits ? 1 : 0);
    }
    return 1;
}

int CScript::scp_stop_sound(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint16_t number = in.U16();
    if (const auto answer = EndOperands(thread, in, "scp_stop_sound")) {
        return *answer;
    }
    g_pGlobal->m_CCC.ClearLoadingFlag();
    if (number == kAllSounds) {
        ScriptSound::Current().StopAll();
    } else {
        ScriptSound::Current().StopSe(number);
    }
    return 1;
}

int CScript::scp_sound_pitch(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint16_t number = in.U16();
    const uint8_t value = in.U8();
    if (const auto answer = EndOperands(thread, in, "scp_sound_pitch")) {
        return *answer;
    }
    g_pGlobal->m_CCC.ClearLoadingFlag();
    ScriptSound::Current().SetPitch(number, value);
    return 1;
}

int CScript::scp_sound_distance(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint16_t number = in.U16();
    const float x = in.Milli();
    // The script stores z before y; SetPositional takes them as x, y, z.
    const float z = in.Milli();
    const float y = in.Milli();
    const uint32_t start = in.U32();
    const float end = in.Milli();
    const uint8_t volume = in.U8();
    in.U32(); // a wait the command never makes
    if (const auto answer = EndOperands(thread, in, "scp_sound_distance")) {
        return *answer;
    }
    RequestSoundPack(thread, false);
    // The start distance is halved as a whole number before scaling, so an odd unit is dropped:
    // 3001 gives 1500, then 1.5.
    const float nearDistance = static_cast<float>(start / 2) / 1000.0f;
    ScriptSound::Current().SetPositional(x, y, z, nearDistance, end, volume, number);
    return 1;
}

int CScript::scp_sound_load(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint16_t number = in.U16();
    if (const auto answer = EndOperands(thread, in, "scp_sound_load")) {
        return *answer;
    }
    // Uses the pausing form, since in immediate mode this may go round many times before the pack
    // is there.
    RequestSoundPack(thread, true);
    g_pGlobal->m_CCC.ClearLoadingFlag();
    // Differs from scp_sound in passing 1 as the third argument; the volume is fixed at 100 and
    // there is no loop.
    ScriptSound::Current().SoundEffectPlay(number, 1, 1, kFullVolume, 0, kSeWindow, 0);
    return 1;
}
