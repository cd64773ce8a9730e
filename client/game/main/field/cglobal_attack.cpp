// The leader's field attack: the start on a press, the attack script's
// interpreter and the end from outside.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/field/chr_move_standins.h"
#include "game/main/field/field_attack.h"
#include "game/main/field/monster_symbols.h"
#include "game/main/savedata/chrwork.h"
#include "host/system/crt_rand.h"
#include "system/cyr6calc.h"

namespace {

constexpr uint32_t kModeAttacksOff = 0x2000;
constexpr int kAnimeStand = 0;
constexpr int kAnimeAttack = 2;
constexpr uint8_t kNoScriptSlot = 255;
constexpr uint16_t kEffectFlags = 0x200;
constexpr float kTargetRaise = 0.3f;
constexpr float kMaxAimPitch = 10.0f;
constexpr float kRadToDeg = 57.29578f;

// Joins two bytes, low byte first, so operands may lie at odd offsets: E8 03 gives 1000.
uint16_t ReadU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Reinterprets the same 16 bits as signed: 18 FC is 0xFC18, which gives -1000, or -1.0 once a
// caller divides by 1000.
int16_t ReadS16(const uint8_t* p)
{
    return static_cast<int16_t>(ReadU16(p));
}

} // namespace

// Starts the attack on the first press; later presses during it just raise the counter.
// RunFieldAttack compares that counter with the script's press checks to decide whether the attack
// goes on.
void CGlobal::SetLeaderHit()
{
    if (m_SaveData.TestMode(kModeAttacksOff) != 0 || m_SaveData.m_ObjectWorkNum <= 0 ||
        m_SaveData.m_ChrWorkNum <= 0) {
        return;
    }
    // Counted before the test for a running attack, because the presses made during the attack are
    // the ones a later press check needs.
    ++m_nAttackPresses;
    ObjectWork& leader = m_SaveData.m_ObjectWork[0];
    if (leader.m_btSymbolState == kSymbolAttacking) {
        return;
    }
    leader.m_btSymbolState = kSymbolAttacking;
    leader.m_fSpeed = 0.0f;
    SetChrAnime(&m_SaveData.m_ChrWork[0], kAnimeAttack);
    ResetLeaderAttackThread(&leader);
}

// Rewinds the thread to the first instruction. Both timers must be zero as well, since they carry
// over between steps and a leftover value would shorten the first wait or dash.
void CGlobal::ResetLeaderAttackThread(ObjectWork* leader)
{
    ScriptThread& t = leader->m_aThread[0];
    t.m_btScript = kNoScriptSlot;
    t.m_dwStart = 0;
    t.m_dwPc = 0;
    t.m_nRegister = 0;
    t.m_bActive = ScriptThread::kStateIdle;
    t.m_ReturnStack.Clear();
    t.m_SlotStack.Clear();
    // The wait timer of opcodes 1 and 2 and the dash timer of opcode 7.
    t.m_fValueA = 0.0f;
    t.m_fValueB = 0.0f;
}

// Runs the script for one clock step. Instructions follow one another within the call until a wait
// or dash still has time left, which returns with the program counter unmoved so that the next
// call resumes the same instruction, or until the attack ends.
void CGlobal::RunFieldAttack()
{
    if (m_SaveData.m_ObjectWorkNum <= 0 || m_SaveData.m_ChrWorkNum <= 0) {
        return;
    }
    ObjectWork& leader = m_SaveData.m_ObjectWork[0];
    ChrWork& chr = m_SaveData.m_ChrWork[0];
    ScriptThread& t = leader.m_aThread[0];
    const float stepMs = m_Clock.m_fStep;

    const ChrWork* target = nullptr;
    float aimYaw = leader.m_fTargetYaw;
    // The target index comes from FindTalkTarget; one outside the character records means no
    // target, and the leader's last target yaw stays in use. With a target the yaw is renewed on
    // each call, so dashes follow a target that moves.
    if (m_wAttackTarget < m_SaveData.m_ChrWorkNum) {
        target = &m_SaveData.m_ChrWork[m_wAttackTarget];
        aimYaw = 90.0f - CYr6Calc::AngleDeg2D(target->m_afPos[0] - chr.m_afPos[0],
                                              target->m_afPos[1] - chr.m_afPos[1]);
        leader.m_fTargetYaw = aimYaw;
    }

    // A slot outside the range gives no script, so the opcode stays kEnd and the attack ends. The
    // effect case can therefore add m_nAttackSlot to its index without a test of its own.
    const bool slotValid = m_nAttackSlot >= 0 && m_nAttackSlot < kAttackSlots;
    const uint8_t* script = slotValid ? m_abyAttackScript[m_nAttackSlot] : nullptr;
    for (;;) {
        // The program counter and the whole instruction stay inside the
        // buffer; an unknown opcode or the buffer's end ends the attack.
        const uint32_t pc = t.m_dwPc;
        uint8_t op = FieldAttackOp::kEnd;
        if (script != nullptr && pc < static_cast<uint32_t>(kAttackScriptSize)) {
            op = script[pc];
            const int length = FieldAttackOp::Length(op);
            // Length counts the opcode byte too, so a two-byte instruction that begins on the
            // buffer's last byte is refused before its operand is read.
            if (length == 0 || pc + static_cast<uint32_t>(length) > kAttackScriptSize) {
                op = FieldAttackOp::kEnd;
            }
        }
        const uint8_t* p = op != FieldAttackOp::kEnd ? script + pc + 1 : nullptr;
        switch (op) {
        case FieldAttackOp::kFrame:
            chr.m_wFrame = p[0];
            t.m_fValueA = 0.0f;
            t.m_dwPc += 2;
            continue;
        case FieldAttackOp::kWait:
            // With steps of 33 ms a wait of 100 passes on the fourth call, at 132; the extra 32 ms
            // are dropped.
            t.m_fValueA += stepMs;
            if (t.m_fValueA < static_cast<float>(ReadU16(p))) {
                return;
            }
            t.m_dwPc += 3;
            t.m_fValueA = 0.0f;
            continue;
        case FieldAttackOp::kEffect: {
            // One opcode byte and 13 operand bytes: three offsets, three angles and the flag byte
            // at p[12].
            t.m_dwPc += 14;
            const CVector offset(ReadS16(p) / 1000.0f, ReadS16(p + 2) / 1000.0f,
                                 ReadS16(p + 4) / 1000.0f);
            // The effect's angles are (roll, pitch, yaw): it turns about the
            // height axis by the leader's facing plus the script's yaw.
            CVector rotation(ReadS16(p + 10), ReadS16(p + 6), chr.m_fFacing + ReadS16(p + 8));
            if ((p[12] & FieldAttackOp::kEffectAim) != 0 && target != nullptr) {
                const CVector aim(target->m_afPos[0], target->m_afPos[1],
                                  target->m_afPos[2] + kTargetRaise);
                // The script's offset has its height in y, while positions have it in z, so y and
                // z change places here.
                const CVector from(chr.m_afPos[0] + offset.x, chr.m_afPos[1] + offset.z,
                                   chr.m_afPos[2] + offset.y);
                const CVector v = aim - from;
                const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
                rotation.z = aimYaw;
                // At zero distance there is no direction to divide out, and the pitch from the
                // script stays.
                if (length != 0.0f) {
                    // The ratio is clamped because rounding can push it just past 1, where asin
                    // gives NaN. A target 1 higher at a distance of 2 gives -30 degrees, which the
                    // next line limits to -10.
                    const float pitch =
                        -std::asin(std::clamp(v.z / length, -1.0f, 1.0f)) * kRadToDeg;
                    rotation.y = std::clamp(pitch, -kMaxAimPitch, kMaxAimPitch);
                }
            }
            const CVector unit(1.0f, 1.0f, 1.0f, 1.0f);
            m_EffectMngr.PutEffect3(&m_hAttackEffect, &chr, &offset, nullptr, nullptr, rotation,
                                    unit, nullptr,
                                    m_EffectMngr.m_apSystem[kAttackEffectSlot + m_nAttackSlot],
                                    nullptr, 0, kEffectFlags, 0, 0);
            continue;
        }
        case FieldAttackOp::kSound:
            m_Se.SoundEffectPlay(ReadU16(p), 1, 0, 100, 0, 35, 0);
            t.m_dwPc += 3;
            continue;
        case FieldAttackOp::kRandomSound: {
            const uint16_t ids[4] = {ReadU16(p), ReadU16(p + 2), ReadU16(p + 4), ReadU16(p + 6)};
            PlayRandomSe(ids, 0, 0);
            t.m_dwPc += 9;
            continue;
        }
        case FieldAttackOp::kPresses:
            // The press that started the attack counts as 1, so an operand of 2 asks for one more
            // press by the time the script gets here. Too few presses leave the switch and end the
            // attack.
            if (m_nAttackPresses < p[0]) {
                break;
            }
            t.m_dwPc += 2;
            continue;
        case FieldAttackOp::kDash: {
            leader.m_fSpeed = ReadS16(p) / 1000.0f;
            // Taken before the move, because UpdateChrGround puts back just the position it was
            // called with, which already includes the step forward.
            const CVector kept = chr.Position();
            leader.m_fMoveYaw = leader.m_fTargetYaw;
            if (MoveChrForward(&leader, 0) != 0 && UpdateChrGround(&chr, 0, 0) == 0) {
                PushPartyTrainPoint();
            } else {
                chr.m_afPos[0] = kept.x;
                chr.m_afPos[1] = kept.y;
                chr.m_afPos[2] = kept.z;
                // A blocked dash stands still, but its timer below keeps running, so the script
                // takes the same time either way.
                leader.m_fSpeed = 0.0f;
            }
            t.m_fValueB += stepMs;
            if (t.m_fValueB < static_cast<float>(ReadU16(p + 2))) {
                return;
            }
            t.m_dwPc += 5;
            t.m_fValueB = 0.0f;
            continue;
        }
        default:
            break;
        }
        // Opcode 0, a failed press check, an unknown opcode or the end of
        // the buffer: the attack ends.
        leader.m_btSymbolState = kSymbolWait;
        SetChrAnime(&chr, kAnimeStand);
        // Cleared so that the next attack counts its own presses from 1.
        m_nAttackPresses = 0;
        m_Script.ClearThread(&t);
        return;
    }
}

// Ends a character's attack from outside the script. The index must be valid in both record
// arrays, and the attack effect is killed whichever character is given, since there is a single
// handle for it.
void CGlobal::ResetSymbolState(int chr)
{
    if (chr < 0 || chr >= m_SaveData.m_ChrWorkNum || chr >= m_SaveData.m_ObjectWorkNum) {
        return;
    }
    ChrWork& work = m_SaveData.m_ChrWork[chr];
    work.m_fFramePos = 0.0f;
    work.m_wFrame = 0;
    work.m_wAnime = 0;
    m_SaveData.m_ObjectWork[chr].m_btSymbolState = kSymbolWait;
    if (m_hAttackEffect != nullptr) {
        m_EffectMngr.KillEffect(&m_hAttackEffect);
    }
}

// Packs the nonzero ids together and draws one of them, returning 0 without a sound when all four
// are zero. An id listed twice is drawn more often: 5, 5, 7, 0 leaves three entries, two of them
// 5. The early return also keeps the modulo from dividing by zero.
int CGlobal::PlayRandomSe(const uint16_t ids[4], int channel, int mode)
{
    uint16_t present[4];
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        if (ids[i] != 0) {
            present[n++] = ids[i];
        }
    }
    if (n == 0) {
        return 0;
    }
    const uint16_t id = present[CrtRand() % n];
    m_Se.PlayOnChannel(id, 100, channel, 0, mode);
    return id;
}
