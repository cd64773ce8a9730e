// The quest and party commands: quest steps, flags and points, the
// terminal's request list, joining and leaving the party, the party train,
// party parameters and the party-slot query.
#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_thread.h"

namespace {

// With this number scp_quest_set refreshes the quest log and changes no quest. The list end below
// has the same value but is a separate rule of scp_quest_list.
constexpr uint16_t kNoQuest = 0xFFFF;
constexpr uint16_t kListEnd = 0xFFFF;
constexpr uint8_t kWholeParty = 255;
// Added modulo 256: 0xEE is 238, and 238 + 18 = 256 masks to 0; 0xF5 gives 263, which masks to 7.
// 255 gives 273, which masks to 17, outside the partner slots.
constexpr int kPartnerCodeToSlot = 18; // partner codes 0xEE-0xF5 become slots 0-7
constexpr uint16_t kFullCp = 200;

// Quest modes of 0x29.
enum : uint8_t { kSetStep = 1, kClearStep = 2, kClearFlags = 3, kSetFlags = 4 };

// Modes of 0x32 for the whole party.
constexpr uint8_t kReviveFront = 0xF9;
// The same number as mode 254 of ChangeParameter, which does this for a single character. 0xF9 has
// no such counterpart there and does nothing for one character.
constexpr uint8_t kRestoreAll = 0xFE;

// The top bit of m_dwValueB marks the state, so the word read as signed is negative. Modes that
// end the state write 0 and so clear the word's other bits too.
bool KnockedOut(const PartyParameter& p)
{
    return static_cast<int32_t>(p.m_dwValueB) < 0;
}

// Copies the maxima as they stand at the call, so they must be final before it. CP and m_dwValueB
// stay untouched; callers clear the latter themselves.
void Refill(PartyParameter* p)
{
    p->m_dwHP = p->m_dwMaxHP;
    p->m_wEP = p->m_wMaxEP;
}

// Sets character `chr` to `level` from its current level and refills it.
void SetLevel(int chr, PartyParameter* p, uint16_t level)
{
    CGlobal& g = *g_pGlobal;
    p->m_dwValueB = 0;
    g.SetPartyLevel(chr, level, 1);
    g.m_ItemProc.CalcChrStatus(chr);
    // Has to come last, so that HP and EP are filled to the maxima left by the level change and
    // the status calculation.
    Refill(p);
}

// One party member's parameter change of 0x32; modes not listed do nothing.
void ChangeParameter(int chr, uint8_t mode, uint16_t value)
{
    PartyParameter* p = g_pGlobal->m_SaveData.GetPartyParameter(chr);
    // Taken before the switch, because several modes clear m_dwValueB and the state would be lost.
    const bool out = KnockedOut(*p);
    switch (mode) {
    case 16:
        // Mode 16 counts the level change from 1, mode 0 from the character's present level; both
        // end in the same SetLevel.
        p->m_wLevel = 1;
        SetLevel(chr, p, value);
        break;
    case 0:
        SetLevel(chr, p, value);
        break;
    case 1:
        p->m_dwMaxHP = value;
        break;
    case 2:
        // A knocked out member keeps its HP whatever the value, so this mode cannot revive; EP and
        // CP in modes 4 and 5 follow the same rule.
        p->m_dwHP = out ? p->m_dwHP : value;
        break;
    case 3:
        p->m_wMaxEP = value;
        break;
    case 4:
        p->m_wEP = out ? p->m_wEP : value;
        break;
    case 5:
        p->m_wCP = out ? p->m_wCP : value;
        break;
    case 6:
        p->m_nExp = value;
        break;
    case 7:
        p->m_wAfterMaxCP = value;
        break;
    case 248:
        if (!out) {
            CGlobal::AddEP(p, value);
        }
        break;
    case 250:
        // Revives with 1 HP, and only a member who is out; one still standing keeps its HP and its
        // m_dwValueB.
        if (out) {
            p->m_dwValueB = 0;
            p->m_dwHP = 1;
        }
        break;
    case 251:
        // Fills HP and sets CP to the fixed 200 but leaves EP alone, whereas mode 254 fills HP and
        // EP and leaves CP alone.
        p->m_dwValueB = 0;
        p->m_dwHP = p->m_dwMaxHP;
        p->m_wCP = kFullCp;
        break;
    case 252:
        p->m_dwValueB = 0;
        break;
    case 253:
        if (!out) {
            CGlobal::AddHP(p, value);
        }
        break;
    case 254:
        p->m_dwValueB = 0;
        Refill(p);
        break;
    default:
        break;
    }
}

} // namespace

int CScript::scp_quest_set(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint16_t quest = in.U16();
    const uint8_t mode = in.U8();
    uint16_t value = 0;
    // The operand's width depends on the mode: two bytes for steps, one for flags, none for other
    // modes. This must match the bytecode, or pc would end up inside an operand instead of on the
    // next opcode.
    if (mode == kSetStep || mode == kClearStep) {
        value = in.U16();
    } else if (mode == kClearFlags || mode == kSetFlags) {
        value = in.U8();
    }
    if (const auto answer = EndOperands(thread, in, "scp_quest_set")) {
        return *answer;
    }
    CQuestLog& log = g_pGlobal->m_QuestLog;
    // Runs before the number is checked, so the log is refreshed even when the quest is kNoQuest
    // or refused.
    log.Refresh(1);
    if (quest == kNoQuest || !__SCP_QUEST_NO_OK_AL(quest)) {
        return 1;
    }
    switch (mode) {
    case kSetStep:
        log.SetStep(quest, value);
        // Only an accepted quest becomes the latest one; for others the step is set and nothing
        // more.
        if (log.TestFlags(quest, CQuestLog::kAccepted) != 0) {
            log.SetLatestQuest(quest);
        }
        break;
    case kClearStep:
        log.ClearStep(quest, value);
        break;
    case kClearFlags:
        log.ClearFlags(quest, value);
        break;
    case kSetFlags:
        log.SetFlags(quest, value);
        break;
    default:
        break;
    }
    return 1;
}

int CScript::scp_quest_test(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint16_t quest = in.U16();
    const uint8_t kind = in.U8();
    // Kind 1 carries a two-byte step, every other kind a one-byte flag mask.
    const uint16_t value = kind == 1 ? in.U16() : in.U8();
    if (const auto answer = EndOperands(thread, in, "scp_quest_test")) {
        return *answer;
    }
    // For a refused quest number m_nResult is not written, so the script still sees the result of
    // an earlier command.
    if (__SCP_QUEST_NO_OK_AL(quest)) {
        const CQuestLog& log = g_pGlobal->m_QuestLog;
        m_nResult = kind == 1 ? log.TestStep(quest, value) : log.TestFlags(quest, value);
    }
    return 1;
}

int CScript::scp_quest_list(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    uint16_t quests[CTerminal::kMaxRequests];
    int count = 0;
    while (count < CTerminal::kMaxRequests) {
        const uint16_t quest = in.U16();
        // The end mark is read but not stored: 5, 9, 0xFFFF gives a count of 2 and leaves pc
        // behind the mark. A failed read also stops here, before its value gets into the list, and
        // EndOperands then answers for it.
        if (quest == kListEnd || !in.Ok()) {
            break;
        }
        quests[count++] = quest;
    }
    if (const auto answer = EndOperands(thread, in, "scp_quest_list")) {
        return *answer;
    }
    g_pGlobal->m_QuestLog.m_terminal.RunRequestList(quests, count);
    return 1;
}

// 0x2C and 0x2D: a quest number and a signed amount.
static int QuestPointsCommand(CScript* script, ScriptThread* thread, bool second, const char* name)
{
    ScriptOperands in = script->OperandsOf(thread);
    const uint16_t quest = in.U16();
    // The cast makes deductions possible: 0xFFF6 becomes -10.
    const auto points = static_cast<int16_t>(in.U16());
    if (const auto answer = script->EndOperands(thread, in, name)) {
        return *answer;
    }
    if (script->__SCP_QUEST_NO_OK_AL(quest)) {
        CQuestLog& log = g_pGlobal->m_QuestLog;
        if (second) {
            log.AddBonusSalary(quest, points);
        } else {
            log.AddBonusDP(quest, points);
        }
    }
    return 1;
}

int CScript::scp_quest_add_bp(ScriptThread* thread)
{
    return QuestPointsCommand(this, thread, false, "scp_quest_add_bp");
}

int CScript::scp_quest_add_bp2(ScriptThread* thread)
{
    return QuestPointsCommand(this, thread, true, "scp_quest_add_bp2");
}

int CScript::scp_party_add(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t chr = in.U8();
    const uint8_t partner = in.U8();
    const uint8_t position = in.U8();
    if (const auto answer = EndOperands(thread, in, "scp_party_add")) {
        return *answer;
    }
    JoinParty(chr, position);
    // 255 and codes outside 0xEE-0xF5 give a slot of 8 or more: no partner.
    SetPartner(chr, (partner + kPartnerCodeToSlot) & 0xFF);
    return 1;
}

int CScript::scp_party_separate(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t chr = in.U8();
    in.U8(); // kept for the party store, never used
    if (const auto answer = EndOperands(thread, in, "scp_party_separate")) {
        return *answer;
    }
    SeparateParty(chr, 0);
    return 1;
}

int CScript::scp_party_clear(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    // There are no operands, but pc still has to move past the opcode, and scan mode still has to
    // stop before the party is cleared.
    if (const auto answer = EndOperands(thread, in, "scp_party_clear")) {
        return *answer;
    }
    ClearParty(1, 1);
    return 1;
}

int CScript::scp_reset_party_train(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t mode = in.U8();
    if (const auto answer = EndOperands(thread, in, "scp_reset_party_train")) {
        return *answer;
    }
    ResetPartyTrain(mode);
    return 1;
}

int CScript::scp_party_param(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t chr = in.U8();
    const uint8_t mode = in.U8();
    const uint16_t value = in.U16();
    if (const auto answer = EndOperands(thread, in, "scp_party_param")) {
        return *answer;
    }
    CGlobal& g = *g_pGlobal;
    // 255 stands for the party and is tested before the character check. In this branch the value
    // operand is not used, and modes other than the two below change nothing.
    if (chr == kWholeParty) {
        if (mode == kReviveFront) {
            const int front = GetFrontMemberNum();
            for (int i = 0; i < front; ++i) {
                // The loop index is a place in the party; GetPartyMember turns it into the
                // character number that ReviveChr takes.
                g.ReviveChr(GetPartyMember(i));
            }
        } else if (mode == kRestoreAll) {
            const int members = GetPartyMemberNum();
            for (int i = 0; i < members; ++i) {
                const int member = GetPartyMember(i);
                // Members outside the main party numbers are passed over and keep their
                // parameters.
                if (IsMainPartyChrNo(static_cast<uint16_t>(member))) {
                    PartyParameter* p = g.GetPartyParam(member);
                    p->m_dwValueB = 0;
                    Refill(p);
                }
            }
        }
    } else if (IsMainPartyChrNo(chr)) {
        ChangeParameter(chr, mode, value);
    }
    return 1;
}

int CScript::scp_party_slot(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t chr = in.U8();
    if (const auto answer = EndOperands(thread, in, "scp_party_slot")) {
        return *answer;
    }
    const int slot = FindPartySlot(chr);
    // Slot 0 is a valid answer, so a character without a slot is reported as -1 and scripts can
    // tell the two apart.
    m_nResult = slot == kNone ? -1 : slot;
    return 1;
}
