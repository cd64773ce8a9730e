// Talk begin and end: the party and the partner turn toward each other,
// the field freezes (modes 0x100 and 0x80) and the partner's own script
// waits; the end puts the partner back, resets the main message window and
// blocks the input for a moment.
#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_pack_wait.h"
#include "game/scenario/script_thread.h"

namespace {

constexpr uint32_t kModeEvent = 0x80;
constexpr uint32_t kModeTalk = 0x100;
constexpr uint32_t kPackModeTalkPack = 0x400;
constexpr uint16_t kChrFlagKeepsDirection = 0x10;
constexpr uint8_t kTalkPackKind = 8;
constexpr int kTalkPackFirstSlot = 61;
constexpr int kTalkPackLastSlot = 64;
constexpr int kTalkPackPriority = 2;
constexpr uint32_t kTalkEndInputBlockMs = 500;
// Requests of the talk pack in immediate mode, each pumping the loader,
// before the talk goes on without it.
constexpr int kImmediateRequests = 100000;

} // namespace

// The partner of a talk: a scene character, else none (0xFFFF, 255 or past
// the characters).
static ObjectWork* TalkPartner(CScript* script, uint16_t actor)
{
    if (actor == CScript::kNoActor || actor == CScript::kNone ||
        actor >= g_pGlobal->m_SaveData.m_ChrWorkNum) {
        return nullptr;
    }
    ObjectWork* object = script->GetObjectWork(actor);
    return object != nullptr && object->m_pChrWork != nullptr ? object : nullptr;
}

// The partner turns to face the leader unless it keeps its direction.
static void FaceLeader(CScript* script, ObjectWork* partner)
{
    if ((partner->m_pChrWork->m_wFlags & kChrFlagKeepsDirection) == 0) {
        script->TurnToChrNow(partner, script->GetObjectWork(0));
    }
}

int CScript::scp_talk_begin(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    uint16_t actor = in.U16();
    if (!in.Ok()) {
        return OperandFault(thread, "scp_talk_begin");
    }
    if (m_cRunMode != 0) {
        thread->m_dwPc = in.Position();
        return 1;
    }
    CGlobal& g = *g_pGlobal;
    SCP_GETACTOR(&actor, thread);
    g.m_SaveData.SetMode(kModeTalk);
    ObjectWork* partner = TalkPartner(this, actor);
    if (thread->m_btFirstPass == 0) {
        if (partner != nullptr) {
            m_fTalkFacing = partner->m_pChrWork->m_fFacing;
            for (int i = 0; i < kPartyChrs; ++i) {
                ObjectWork* member = GetObjectWork(i);
                if (member != nullptr && (member->m_wFlags & ObjectWork::kFlagNotInUse) == 0) {
                    TurnToChrNow(member, partner);
                }
            }
            if (partner->m_aThread[0].m_bActive > 1) {
                SuspendThread(&partner->m_aThread[0]);
            }
            FaceLeader(this, partner);
        }
        g.m_SaveData.SetMode(kModeEvent);
        ResetPartyChips(0);
        thread->m_btFirstPass = 1;
    }
    if ((g.m_dwPackMode & kPackModeTalkPack) != 0) {
        for (int tries = 0;; ++tries) {
            const int ready = RequestPack(g.m_dwScenarioId, 0, kTalkPackKind, kTalkPackFirstSlot,
                                          kTalkPackLastSlot, 0, kTalkPackPriority);
            if (ready != 0) {
                break;
            }
            if (!IsImmediateMode()) {
                return 0;
            }
            if (tries == kImmediateRequests) {
                m_ScriptFaults.Print(
                    "scp_talk_begin: the talk pack of scenario %x never became ready, "
                    "the talk goes on without it\n",
                    g.m_dwScenarioId);
                break;
            }
        }
    }
    if (partner != nullptr) {
        SuspendThread(&partner->m_aThread[0]);
        FaceLeader(this, partner);
    }
    thread->m_btFirstPass = 0;
    thread->m_dwPc = in.Position();
    return 1;
}

int CScript::scp_talk_end(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    uint16_t actor = in.U16();
    if (const auto answer = EndOperands(thread, in, "scp_talk_end")) {
        return *answer;
    }
    CGlobal& g = *g_pGlobal;
    SCP_GETACTOR(&actor, thread);
    CMessageWindow& window = g.m_MainMessage;
    window.Close();
    g.m_SaveData.ClearMode(kModeTalk);
    if (CMessageWork* work = window.GetWork()) {
        window.ClearName();
        work->m_nFace = -1;
    }
    window.m_Style.SetColour(0);
    window.m_Style.m_nPageColour = window.m_Style.GetColour();
    if (ObjectWork* partner = TalkPartner(this, actor)) {
        ResumeThread(&partner->m_aThread[0]);
        if ((partner->m_pChrWork->m_wFlags & kChrFlagKeepsDirection) == 0) {
            partner->m_fMoveYaw = m_fTalkFacing;
            partner->m_pChrWork->m_fFacing = m_fTalkFacing;
        }
    }
    window.SetLayoutParams(14, 400, 60, 3);
    g.m_Portrait.Release(255);
    g.m_SaveData.ClearMode(kModeEvent);
    g.m_dwInputBlockMs = kTalkEndInputBlockMs;
    g.m_Pad.ClearLatch(&g.m_dwPadWord);
    return 1;
}
