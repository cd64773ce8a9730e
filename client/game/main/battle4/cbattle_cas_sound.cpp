// Action-script sound: effects loaded and played by number, the battle
// music, and the party's battle-start lines (a start voice of one member and
// the replies of others), prepared outside the opening and spoken in it.
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/scenario/script_sound.h"
#include "system/cpu.h"

namespace {

constexpr int kChannels = 18;
constexpr uint8_t kOwnChannel = 254;
constexpr int kVoiceActors = 16;
constexpr int32_t kOpeningPhase = 2;
constexpr int32_t kNoVoice = -1;
constexpr int kLoadPolls = 100;
constexpr uint32_t kPollMicro = 1000;
constexpr int kRepeatWindow = 35; // ms: the same id again within it is dropped
constexpr int kPlay = 0;
constexpr int kLoad = 1;
constexpr int kLoadAlternative = 3;
constexpr int kLoadVoice = 3;
// A line by battle result: the multiplier the better line needs (exactly
// 1.64 does not count).
constexpr float kGoodResult = 1.64f;

// Both answers 1 and 2 count as loaded; any other answer means waiting on.
bool Loaded(int answer)
{
    return answer == 1 || answer == 2;
}

// Polls the sound process until the voice is in memory, at most 100 times
// 1 ms apart.
void WaitVoiceLoaded(int32_t voice)
{
    // Blocks the calling thread for about a tenth of a second at most, then gives up without a
    // report. A caller cannot tell a loaded voice from one that timed out.
    for (int i = 0; i < kLoadPolls; ++i) {
        if (Loaded(ScriptSound::Current().IsLoaded(voice))) {
            return;
        }
        SleepMicro(kPollMicro);
    }
}

int Rewind(BtScriptThread* thread, uint32_t start)
{
    thread->m_Ip.m_dwOffset = start;
    return 1;
}

} // namespace

// Plays or prepares a voice line by kind. Kinds 2 and 3 work in two stages through
// m_anVictoryTable: a run outside the opening loads a line and keeps its number in the actor's
// slot, and a run during the opening plays what the slot holds. Kinds 0 and 1 play at once.
int CBattle::voice_start(BtChrWork* self, BtScriptThread* thread)
{
    const uint32_t start = thread->m_Ip.m_dwOffset - 1;
    const uint8_t kind = ReadU8(thread);
    uint16_t ids[4];
    // All four ids are read whatever the kind, since the channel byte follows them.
    for (uint16_t& id : ids) {
        id = ReadU16(thread);
    }
    uint8_t channel = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || m_bEffectSkip != 0 || m_pGlobal == nullptr) {
        return 0;
    }
    // Without an actor the battle's own script speaks as actor 0.
    const int32_t actor = self != nullptr ? ActorNo(self) : 0;
    if (channel == kOwnChannel) {
        // Actors beyond the 18 channels share from the start again: actor 19 speaks on channel 1.
        channel = static_cast<uint8_t>(actor % kChannels);
    }
    const bool opening = m_nTopPhase == kOpeningPhase;
    ScriptSound& sound = ScriptSound::Current();
    switch (kind) {
    case 0:
        m_pGlobal->PlayRandomSe(ids, channel, kPlay);
        break;
    case 1:
        if (GetResultBonusFactor() > kGoodResult) {
            sound.PlayOnChannel(ids[3], 100, channel, 0, kPlay);
        } else {
            m_pGlobal->PlayRandomSe(ids, channel, kPlay);
        }
        break;
    case 3: {
        // The voice table is used for actors 0 to 15 only.
        if (actor >= kVoiceActors) {
            break;
        }
        // A reference, so that the number assigned below lands in the table and is still there in
        // the opening.
        int32_t& slot = m_anVictoryTable[actor];
        if (opening) {
            sound.PlayOnChannel(slot, 100, channel, 1, kPlay);
            m_ScriptFaults.Print("voice_start[%d]-[%d]\n", actor, slot);
        } else if (slot == kNoVoice) {
            // The fourth id is passed as 0, so the random choice is given only the first three.
            // The slot test above makes this happen once: a line already chosen is kept.
            const uint16_t lines[4] = {ids[0], ids[1], ids[2], 0};
            slot = m_pGlobal->PlayRandomSe(lines, channel, kLoadVoice);
            WaitVoiceLoaded(slot);
        }
        break;
    }
    case 2: {
        // The actor who speaks the start voice does not reply to it, and a reply needs a variant
        // from 1 to 4.
        if (actor >= kVoiceActors || actor == m_nSpeaker || m_nVictoryVariant < 1 ||
            m_nVictoryVariant > 4) {
            break;
        }
        int32_t& slot = m_anVictoryTable[actor];
        if (!opening) {
            if (slot == kNoVoice && m_nVictoryVariant <= 3) {
                // Variants 1 to 3 select ids 0 to 2, so variant 2 loads the second id. Variant 4
                // loads nothing here, though it passes the test above.
                const uint16_t voice = ids[m_nVictoryVariant - 1];
                slot = sound.PlayOnChannel(voice, 100, channel, 1, kLoadVoice);
                m_ScriptFaults.Print("Load ReplayVoice chr[%d] vc[%d]\n", actor, slot);
                WaitVoiceLoaded(slot);
            }
            break;
        }
        // The reply waits for the start voice to end and for its own line.
        if (m_nSpeaker >= 0 && m_nSpeaker < 4 && m_anVictoryTable[m_nSpeaker] != kNoVoice &&
            sound.IsPlaying(m_anVictoryTable[m_nSpeaker])) {
            // The whole instruction runs again later, so the speaker's voice is checked afresh
            // each time.
            return Rewind(thread, start);
        }
        // A reply that loaded nothing has nothing to wait for: it stays silent.
        if (slot > 0 && !Loaded(sound.IsLoaded(slot))) {
            return Rewind(thread, start);
        }
        sound.PlayOnChannel(slot, 100, channel, 0, kPlay);
        m_ScriptFaults.Print("voice_reply[%d]-[%d]\n", actor, slot);
        break;
    }
    default:
        LogCasSe(0);
        break;
    }
    return 0;
}

// Loads a sound effect instead of playing it. During an instant run it also notes the id in
// m_anLoadedSound, without duplicates and only while there is room.
int CBattle::cas_se_play(BtChrWork*, BtScriptThread* thread)
{
    const uint16_t id = ReadU16(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || m_bEffectSkip != 0) {
        return 0;
    }
    ScriptSound::Current().SoundEffectPlay(id, 0, m_nSeChannel != 0 ? kLoadAlternative : kLoad, 100,
                                           0, kRepeatWindow, 0);
    if (m_bInstantRun == 0 || m_nLoadedSounds >= kLoadedSounds) {
        return 0;
    }
    for (int i = 0; i < m_nLoadedSounds; ++i) {
        // The list stores signed values, so the cast is needed to compare large ids: 40000 is held
        // as -25536 and would not match otherwise.
        if (static_cast<uint16_t>(m_anLoadedSound[i]) == id) {
            return 0;
        }
    }
    m_anLoadedSound[m_nLoadedSounds++] = static_cast<int16_t>(id);
    return 0;
}

int CBattle::cas_se_play_vol(BtChrWork*, BtScriptThread* thread)
{
    const uint16_t id = ReadU16(thread);
    const uint8_t loop = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || m_bEffectSkip != 0) {
        return 0;
    }
    LogCasSe(id);
    // The second operand is the loop argument; the volume is fixed at 100.
    ScriptSound::Current().SoundEffectPlay(id, 1, kPlay, 100, loop, kRepeatWindow, 0);
    return 0;
}

// Unlike the playing commands this one also works while effects are skipped, so a sound started
// earlier can still be stopped.
int CBattle::cas_se_stop(BtChrWork*, BtScriptThread* thread)
{
    const uint16_t id = ReadU16(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    ScriptSound::Current().StopSe(id);
    return 0;
}

// Plays the sound only if the first actor's hit on the second is reported as failed. Both actors
// must resolve, or nothing is played.
int CBattle::cas_se_play_miss(BtChrWork* self, BtScriptThread* thread)
{
    const uint16_t id = ReadU16(thread);
    const uint8_t chr = ReadU8(thread);
    const uint8_t tgt = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || m_bEffectSkip != 0) {
        return 0;
    }
    const int32_t attacker = SelectActor(self, thread, chr, "cas_se_play_miss");
    const int32_t target = SelectActor(self, thread, tgt, "cas_se_play_miss");
    if (attacker < 0 || target < 0) {
        return 0;
    }
    if (!GetHitResult(&m_aChrWork[attacker], &m_aChrWork[target])) {
        LogCasSe(id);
        ScriptSound::Current().SoundEffectPlay(id, 1, kPlay, 100, 0, kRepeatWindow, 0);
    }
    return 0;
}

int CBattle::cas_se_channel(BtChrWork*, BtScriptThread* thread)
{
    if (m_bDecodeOnly == 0 && thread->IsRunning()) {
        // From now on cas_se_play loads with mode 3 instead of mode 1. None of the sound commands
        // here sets it back.
        m_nSeChannel = 1;
    }
    return 0;
}

int CBattle::cas_bgm(BtChrWork*, BtScriptThread* thread)
{
    const uint8_t command = ReadU8(thread);
    const uint16_t music = ReadU16(thread);
    // Only command 0 starts music. Other commands read past their operands and do nothing.
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || command != 0) {
        return 0;
    }
    m_wBgm = music;
    // The timer starts again from zero together with the new music.
    m_fPinchTimer = 0.0f;
    ScriptSound::Current().PlayBgm(music, 0, 0, 0);
    return 0;
}
