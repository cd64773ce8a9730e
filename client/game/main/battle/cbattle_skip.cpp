// The effect skip: the skip button cuts an art, craft or S-craft short. The
// action then runs to its end at 48 times the speed without pictures,
// sounds or camera work, its hits are written down as damage cues, and
// when the action ends the black screen fades back in over 30 frames and
// the cues play back one a frame, in the order in which they were dealt.
#include "game/main/battle/battle_pad_buttons.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/scenario/script_sound.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kLogLevel = 4;
constexpr int32_t kSkipBarType = 1;
constexpr int kSkipButton = 8; // the latch's button of raw bit 0x200
constexpr int32_t kPlaybackCamera = 3;
constexpr int32_t kFadeFrames = 30;
constexpr int32_t kOpaque = 255;
constexpr int kAttachedSlots = 16;

static_assert(CPadState::kButtonBits[kSkipButton] == 0x200);

} // namespace

void CBattle::ShowSkipBar()
{
    if (m_bAutoSet != 0) {
        return;
    }
    DebugPrintLv(kLogLevel, "演出スキップ　スタンバイ\n");
    m_pGlobal->m_SaveData.SetMode2(kMode2SkipStandBy);
    m_bEffectSkip = 0;
    m_HelpBar.Open(kSkipBarType);
}

void CBattle::CheckSkipInput()
{
    if (m_bAutoSet != 0 || m_bEffectSkip != 0 ||
        m_pGlobal->m_SaveData.TestMode2(kMode2SkipStandBy) == 0) {
        return;
    }
    if (battle_pad::Pressed(m_pGlobal->m_Pad, kSkipButton)) {
        StartEffectSkip();
    }
}

void CBattle::StartEffectSkip()
{
    CGlobal& g = *m_pGlobal;
    DebugPrintLv(kLogLevel, "\n\n演出スキップ　発動\n");
    g.SetClock333(0);
    m_bEffectSkip = 1;
    m_nCueReplay = 0;
    m_HelpBar.Close();
    m_fSkipFactor = kSkipSpeed;
    m_nSkipAlpha = kOpaque;
    ResetPopups();
    g.m_SaveData.ClearMode2(kMode2SkipStandBy);
    m_ArtsName.Close();
    ReleaseCutIns();
    DestroyMessages();

    int32_t stopped = 0;
    if (m_nCurrentActor >= 0 && m_nCurrentActor < kActors) {
        const BtChrWork& actor = m_aChrWork[m_nCurrentActor];
        for (int i = 0; i < kAttachedSlots; ++i) {
            if (actor.m_apAttached[i] != nullptr) {
                stopped += g.m_EffectMngr.StopEffectSounds(actor.m_apAttached[i], 1);
            }
        }
    }
    g.m_EffectMngr.m_bSeMute = 1;
    DebugPrintLv(kLogLevel, "EffectSE Stop = %d\nm_nCasPlaySELogPos = %d\n\n", stopped,
                 m_nCasPlaySELogPos);
    // A log that wrapped holds 40 sounds, the older ones after the count.
    const int32_t logged = m_bCasSeLogWrapped != 0 ? kCasSeLog : m_nCasPlaySELogPos;
    for (int32_t i = 0; i < logged; ++i) {
        ScriptSound::Current().StopSe(m_awCasPlaySELog[i]);
    }
    m_nCasPlaySELogPos = 0;
    m_bCasSeLogWrapped = 0;
}

int32_t CBattle::LogCasSe(int32_t id)
{
    if (m_nCasPlaySELogPos >= kCasSeLog || m_nCasPlaySELogPos < 0) {
        m_nCasPlaySELogPos = 0;
        m_bCasSeLogWrapped = 1;
    }
    m_awCasPlaySELog[m_nCasPlaySELogPos++] = static_cast<uint16_t>(id);
    return m_nCasPlaySELogPos;
}

int32_t CBattle::AddDamageCue(int32_t kind, BtChrWork* first, BtChrWork* second, int32_t value,
                              int32_t a, int32_t c, int32_t turn)
{
    BtDamageCue cue{};
    cue.m_byFirst = static_cast<uint8_t>(first->m_wNo);
    cue.m_bySecond = static_cast<uint8_t>(second->m_wNo);
    cue.m_nValue = value;
    cue.m_byKind = static_cast<uint8_t>(kind);
    cue.m_byA = static_cast<uint8_t>(a);
    cue.m_byC = static_cast<uint8_t>(c);
    cue.m_byTurn = static_cast<uint8_t>(turn);
    if (m_nDamageCues >= kDamageCues) {
        // Dropping the hit would lose its damage, conditions and knock-out:
        // it lands now, unseen.
        DebugPrint("CBattle::AddDamageCue: all %d cues are taken; hit kind %d on %u by %u "
                   "lands at once\n",
                   kDamageCues, kind, first->m_wNo, second->m_wNo);
        const uint8_t skip = m_bEffectSkip;
        m_bEffectSkip = 0;
        PlayDamageCue(cue);
        m_bEffectSkip = skip;
        return kDamageCues;
    }
    m_aDamageCue[m_nDamageCues++] = cue;
    return m_nDamageCues;
}

void CBattle::EndSkipPlayback()
{
    if (m_bEffectSkip == 0) {
        return;
    }
    DebugPrintLv(kLogLevel, "演出スキップ　終了\n");
    m_bEffectSkip = 0;
    m_pGlobal->m_EffectMngr.m_bSeMute = 0;
    SetBattleCamera(kPlaybackCamera, 0);
    m_nCueReplay = kCueFadeStart;
    m_fSkipFactor = 1.0f;
    m_pGlobal->SetClock222(0);
}

int32_t CBattle::StepDamageCue()
{
    DebugPrint("SkipAnime %d\n", m_nSkipAlpha);
    if (m_nCueReplay == 0) {
        return 0;
    }
    if (m_nCueReplay < kCueReplayStart) {
        m_nSkipAlpha = kOpaque - ((m_nCueReplay - kCueFadeStart) * kOpaque) / kFadeFrames;
        return m_nCueReplay++;
    }
    m_nSkipAlpha = 0;
    const int32_t n = m_nCueReplay - kCueReplayStart;
    DebugPrint("DmgPos%d CuePos%d %d \n", n, m_nDamageCues, m_nCueReplay);
    if (n < m_nDamageCues) {
        ReplayDamageCue(n);
        ++m_nCueReplay;
    } else {
        m_nCueReplay = 0;
        DebugPrintLv(kLogLevel, "DamageCue Total %d\n\n", m_nDamageCues);
    }
    return m_nCueReplay;
}

void CBattle::ReplayDamageCue(int32_t n)
{
    if (n < 0 || n >= m_nDamageCues || n >= kDamageCues) {
        return;
    }
    const BtDamageCue& cue = m_aDamageCue[n];
    DebugPrint("DamageCue %d %d\n", cue.m_byKind, cue.m_byFirst);
    if (cue.m_byFirst >= kActors || cue.m_bySecond >= kActors) {
        return;
    }
    PlayDamageCue(cue);
}

void CBattle::PlayDamageCue(const BtDamageCue& cue)
{
    BtChrWork* first = &m_aChrWork[cue.m_byFirst];
    BtChrWork* second = &m_aChrWork[cue.m_bySecond];
    if (cue.m_byKind == kCueApply) {
        ApplyActionEffects(second, first);
        return;
    }
    const uint8_t scale = m_byKnockBackScale;
    m_byKnockBackScale = static_cast<uint8_t>(cue.m_nValue);
    HitReaction(first, second, cue.m_byA, 1, cue.m_byC, cue.m_byTurn, 0);
    m_byKnockBackScale = scale;
}

void CBattle::EndEffectSkip()
{
    if (m_bAutoSet != 0) {
        return;
    }
    DebugPrintLv(kLogLevel, "演出スキップ　解除\n");
    m_bEffectSkip = 0;
    m_nCueReplay = 0;
    m_pGlobal->m_EffectMngr.m_bSeMute = 0;
    m_fSkipFactor = 1.0f;
    m_nSkipAlpha = 0;
    m_nCasPlaySELogPos = 0;
    m_bCasSeLogWrapped = 0;
    m_nDamageCues = 0;
    m_pGlobal->m_SaveData.ClearMode2(kMode2SkipStandBy);
    m_HelpBar.Close();
}

void CBattle::DrawSkipFade()
{
    if (m_nSkipAlpha > kOpaque) {
        m_nSkipAlpha = kOpaque;
    }
    if (m_nSkipAlpha <= 0) {
        m_nSkipAlpha = 0;
        return;
    }
    CYr6Calc::FillRect2D(static_cast<uint32_t>(m_nSkipAlpha) << 24, 0, 0, CWindow::kVirtualWidth,
                         CWindow::kVirtualHeight, 0.0f);
}
