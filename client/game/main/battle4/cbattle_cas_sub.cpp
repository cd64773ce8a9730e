/*
 * Carries out a script instruction whose first operand byte picks a small function from a table.
 * The entry point at the end reads the five operands, stops there if it is only decoding or the
 * thread no longer runs, and otherwise calls the matching function with the four values. A
 * function that returns non-zero makes the entry point rewind the thread, so the whole instruction
 * is read and run again. Functions reach units through m_aChrWork, by self's target list, by a
 * selector or by a scan of the first 16 slots, and those that answer a question leave the result
 * in m_nTestValue.
 */
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/battle4/script_info_window.h"
#include "game/main/cglobal.h"
#include "game/scenario/script_sound.h"
#include "host/system/host_time.h"

// cas_sub (0x8D): one instruction that carries the special cases of
// particular battles and actions, chosen by its sub-operation byte. Each
// sub-operation is a row of one table; the four operands are signed 32-bit
// values a, b, c and d.

namespace {

constexpr uint8_t kTargetList = 252;
constexpr uint8_t kNoActorSelector = 253;
constexpr uint8_t kCurrentTarget = 254;
constexpr uint16_t kAlgoNoReach = 3;
constexpr uint32_t kRetreatForbidden = 0x4;
constexpr uint16_t kEnemySide = 0x1000;
constexpr int kSideActors = 16;
constexpr int kTargetSlots = 16;
// These ids are compared with the whole of m_dwChrId, so only an exact match counts.
constexpr uint32_t kMarkedChrId = 0x30089900u;
constexpr uint32_t kAnalyzedChrId = 0x30089800u;
constexpr int kAnalyzedActor = 8;
constexpr uint32_t kMarkedEffectSlot = 9;
constexpr int kEmotionSound = 23;

struct SubArgs {
    int32_t a;
    int32_t b;
    int32_t c;
    int32_t d;
};

// Operands hold fractions as whole thousandths: 1500 becomes 1.5 and -250 becomes -0.25.
float Thousandths(int32_t value)
{
    return static_cast<float>(value) / 1000.0f;
}

// A sub-operation: 0 goes on, 1 waits (the instruction runs again).
using SubOp = int (*)(CBattle& battle, BtChrWork* self, BtScriptThread* thread,
                      const SubArgs& args);

// Must pass before a number from a script or a target list indexes m_aChrWork. A uint16_t entry of
// 0xFFFF arrives as 65535 and is refused.
bool ValidActor(int32_t n)
{
    return n >= 0 && n < CBattle::kActors;
}

// Calls `fn` for each unit of an actor selector: with 252 every valid
// entry of self's target list, otherwise the one checked actor.
template <typename Fn>
void ForEachUnit(CBattle& battle, BtChrWork* self, BtScriptThread* thread, int32_t selector,
                 const char* name, Fn fn)
{
    // Only the low byte of the operand counts, so 252 and 508 both choose the target list.
    const auto byte = static_cast<uint8_t>(selector);
    if (byte == kTargetList) {
        // The list belongs to self, so this check has to come before m_nTargetCount is read.
        if (!battle.HasSelf(self, name)) {
            return;
        }
        // Both limits are needed: the count says how many entries are in use, and the 16 keeps a
        // larger count from running past the slots.
        for (int i = 0; i < self->m_nTargetCount && i < kTargetSlots; ++i) {
            if (ValidActor(self->m_awTarget[i])) {
                fn(battle.m_aChrWork[self->m_awTarget[i]]);
            }
        }
        return;
    }
    // A negative number means no actor was chosen, and fn is then not called.
    const int32_t n = battle.SelectActor(self, thread, byte, name);
    if (n >= 0) {
        fn(battle.m_aChrWork[n]);
    }
}

int PlaceFormationAtSelf(CBattle& battle, BtChrWork* self, BtScriptThread*, const SubArgs&)
{
    if (battle.HasSelf(self, "cas_sub 1")) {
        battle.PlaceFormation(self);
    }
    return 0;
}

int CallSupport(CBattle& battle, BtChrWork*, BtScriptThread*, const SubArgs&)
{
    battle.CallSupportChr();
    return 0;
}

// b and c are the x and y factors in thousandths, so 1000 gives 1.0; the z factor keeps its value.
// Units without a body are passed over.
int ScaleUnits(CBattle& battle, BtChrWork* self, BtScriptThread* thread, const SubArgs& args)
{
    ForEachUnit(battle, self, thread, args.a, "cas_sub 7", [&](BtChrWork& unit) {
        if (unit.m_pBody != nullptr) {
            unit.m_pBody->m_vScale.x = Thousandths(args.b);
            unit.m_pBody->m_vScale.y = Thousandths(args.c);
        }
    });
    return 0;
}

// Fills the one request that WaitArtProcess polls. A new request overwrites the old one, so a
// script that needs the first to finish has to wait in between. With a = 0 the wait passes at
// once.
int RequestArtProcess(CBattle& battle, BtChrWork*, BtScriptThread*, const SubArgs& args)
{
    battle.m_MoveProc.m_nState = 0;
    battle.m_MoveProc.m_nType = static_cast<int16_t>(args.a);
    battle.m_MoveProc.m_anParam[0] = args.b;
    battle.m_MoveProc.m_anParam[1] = args.c;
    battle.m_MoveProc.m_anParam[2] = args.d;
    return 0;
}

// Holds the script while a request type is set. Nothing here clears the type, so the wait ends
// only when other code puts it back to 0.
int WaitArtProcess(CBattle& battle, BtChrWork*, BtScriptThread*, const SubArgs&)
{
    return battle.m_MoveProc.m_nType != 0 ? 1 : 0;
}

// Moves all targets by one shared offset, so their centre lands on x 8, z 8 and their spacing
// stays. With the centre at (10, 5) the offset is (2, -3), and a unit at (11, 4) goes to (9, 7).
// Heights do not change.
int CentreTargets(CBattle& battle, BtChrWork* self, BtScriptThread*, const SubArgs&)
{
    if (!battle.HasSelf(self, "cas_sub 11")) {
        return 0;
    }
    CVector centre;
    // The centre is taken once, before any unit moves; taken inside the loop it would drift with
    // each step.
    battle.GetTargetsCentre(&centre, self, false);
    const float dx = centre.x - 8.0f;
    const float dz = centre.z - 8.0f;
    for (int i = 0; i < self->m_nTargetCount && i < kTargetSlots; ++i) {
        const uint16_t n = self->m_awTarget[i];
        if (ValidActor(n) && battle.m_aChrWork[n].m_pBody != nullptr) {
            battle.m_aChrWork[n].m_pBody->m_vPos.x -= dx;
            battle.m_aChrWork[n].m_pBody->m_vPos.z -= dz;
        }
    }
    return 0;
}

// a and b are the x and z of the point in thousandths. ActionPointFromSelector ends in the same
// call, with the last argument fixed at 1.
int SetActionPoint(CBattle& battle, BtChrWork* self, BtScriptThread*, const SubArgs& args)
{
    battle.SetActionState(self, Thousandths(args.a), Thousandths(args.b),
                          static_cast<uint8_t>(args.c));
    return 0;
}

// Places self's targets around a given point by their position in the list. For the point (8, 0,
// 8), entry 0 stands at (8, 0, 8), entry 1 at (9, 0, 9) and entry 2 at (7, 0, 9).
int FormationAtPoint(CBattle& battle, BtChrWork* self, BtScriptThread*, const SubArgs& args)
{
    // Cell offsets (x, depth) of the first nine entries; later ones stand
    // on the point itself.
    static constexpr float kOffsets[9][2] = {{0, 0}, {1, 1},  {-1, 1}, {1, -1}, {-1, -1},
                                             {0, 2}, {0, -2}, {2, 0},  {-2, 0}};
    if (!battle.HasSelf(self, "cas_sub 15")) {
        return 0;
    }
    const CVector point(Thousandths(args.a), Thousandths(args.b), Thousandths(args.c));
    for (int k = 0; k < self->m_nTargetCount && k < kTargetSlots; ++k) {
        const uint16_t n = self->m_awTarget[k];
        if (!ValidActor(n) || battle.m_aChrWork[n].m_pBody == nullptr) {
            // k still advances, so a skipped entry leaves its cell empty and the later units keep
            // theirs.
            continue;
        }
        CVector& pos = battle.m_aChrWork[n].m_pBody->m_vPos;
        pos = point;
        if (k < 9) {
            pos.x += kOffsets[k][0];
            pos.z += kOffsets[k][1];
        }
    }
    return 0;
}

// Answers whether a target lies within reach of self, 1 for yes and 0 for no. If self or the
// target number is refused, m_nTestValue keeps its earlier value.
int ReachTest(CBattle& battle, BtChrWork* self, BtScriptThread*, const SubArgs& args)
{
    if (!battle.HasSelf(self, "cas_sub 16")) {
        return 0;
    }
    const int32_t n = args.b == kCurrentTarget ? battle.DBG_CHECK_TARGETCOUNTER(self) : args.b;
    if (!battle.__BT_CHR_NO_OK_AL(n)) {
        return 0;
    }
    const BtChrWork& target = battle.m_aChrWork[n];
    // Set first, so a target whose algo is kAlgoNoReach counts as out of reach without a distance
    // test.
    battle.m_nTestValue = 0;
    if (target.m_wAlgo != kAlgoNoReach) {
        // An a of 0 means self's own radius; other values are a reach in thousandths.
        const float reach = args.a == 0 ? self->m_fRadius : Thousandths(args.a);
        const float limit = reach + target.m_fRadius;
        // Squares are compared, which saves a square root. A reach of 1.5 and a target radius of
        // 0.5 give a limit of 2.0, so a squared distance of exactly 4.0 still passes.
        battle.m_nTestValue = battle.GetDistanceSq(self, &target) <= limit * limit ? 1 : 0;
    }
    return 0;
}

int ActionPointFromSelector(CBattle& battle, BtChrWork* self, BtScriptThread* thread,
                            const SubArgs& args)
{
    BtChrWork* actor = nullptr;
    // 253 goes on with a null actor and skips SelectActor; a selector that finds nobody ends the
    // operation with the action point unchanged.
    if (static_cast<uint8_t>(args.a) != kNoActorSelector) {
        const int32_t n =
            battle.SelectActor(self, thread, static_cast<uint8_t>(args.a), "cas_sub 31");
        if (n < 0) {
            return 0;
        }
        actor = &battle.m_aChrWork[n];
    }
    CVector point(Thousandths(args.c), 0.0f, Thousandths(args.d));
    // The point goes in by address with c and d as its starting x and z, and SetActionState takes
    // the x and z it holds afterwards, so this call must come first.
    battle.AddScriptPoint(actor, actor, static_cast<uint8_t>(args.b), &point);
    battle.SetActionState(self, point.x, point.z, 1);
    return 0;
}

int StartOverlays(CBattle& battle, BtChrWork*, BtScriptThread*, const SubArgs&)
{
    if (battle.m_pGlobal != nullptr) {
        battle.m_pGlobal->m_aOverlay[0].Start(2, 0);
        battle.m_pGlobal->m_aOverlay[1].Start(2, 1);
    }
    return 0;
}

// Raises the escape chance to 100 and reports 1, unless the battle flags forbid retreat; then the
// chance stays as it was and the script reads 0.
int AllowRetreat(CBattle& battle, BtChrWork*, BtScriptThread*, const SubArgs&)
{
    if ((battle.m_dwFlags & kRetreatForbidden) == 0) {
        battle.m_byEscapeChance = 100;
        battle.m_nTestValue = 1;
    } else {
        battle.m_nTestValue = 0;
    }
    return 0;
}

int JoinPreparedSummons(CBattle& battle, BtChrWork* self, BtScriptThread*, const SubArgs&)
{
    if (battle.HasSelf(self, "cas_sub 49")) {
        battle.JoinSummons(self, 1);
    }
    return 0;
}

// The model type is a template argument, so each instance has the plain SubOp signature and can
// stand in the table: rows 50, 51 and 61 use types 0, 1 and 2.
template <int kType>
int StageModel(CBattle& battle, BtChrWork* self, BtScriptThread*, const SubArgs& args)
{
    if (battle.HasSelf(self, "cas_sub stage model")) {
        battle.SetStageModel(self, kType, args.a);
    }
    return 0;
}

// The condition is set even on a unit without a body; only the move to height 0 needs one.
int VanishUnits(CBattle& battle, BtChrWork* self, BtScriptThread* thread, const SubArgs& args)
{
    ForEachUnit(battle, self, thread, args.a, "cas_sub 52", [&](BtChrWork& unit) {
        if (unit.m_pBody != nullptr) {
            unit.m_pBody->m_vPos.y = 0.0f;
        }
        battle.SetCondition(&unit, nullptr, kCondVanish, 5, 0);
    });
    return 0;
}

int LoadSpecialTex(CBattle& battle, BtChrWork* self, BtScriptThread*, const SubArgs&)
{
    if (battle.HasSelf(self, "cas_sub 53")) {
        battle.LoadSpecialMonsterTex(self);
    }
    return 0;
}

// Takes the HP of living enemies in the first 16 slots to 0 and marks deaths as pending; the
// deaths themselves are not carried out here. If no enemy had HP left, the mark is not touched.
int DefeatEnemySide(CBattle& battle, BtChrWork*, BtScriptThread*, const SubArgs&)
{
    for (int n = 0; n < kSideActors; ++n) {
        BtChrWork& unit = battle.m_aChrWork[n];
        if (!unit.IsEmptySlot() && (unit.m_wFlags & kEnemySide) != 0 && unit.m_Status.m_dwHP != 0) {
            unit.m_Status.m_dwHP = 0;
            battle.m_byDeathsPending = 1;
        }
    }
    return 0;
}

// Writes the script value that LowerValueTwo tests, so a 2 stored here can later be lowered to 1
// by sub-operation 57.
int SetLinkedActor(CBattle& battle, BtChrWork* self, BtScriptThread*, const SubArgs& args)
{
    if (battle.HasSelf(self, "cas_sub 55")) {
        self->m_anScriptValue[0] = args.a;
    }
    return 0;
}

int SetChosenAction(CBattle& battle, BtChrWork* self, BtScriptThread*, const SubArgs& args)
{
    if (battle.HasSelf(self, "cas_sub 56")) {
        self->m_wAction = static_cast<uint16_t>(args.a);
    }
    return 0;
}

// Changes only a value of exactly 2, so a second call has no effect and 0, 1 or 3 stay as they
// are.
void LowerValueTwo(BtChrWork* actor)
{
    if (actor->m_anScriptValue[0] == 2) {
        actor->m_anScriptValue[0] = 1;
    }
}

int LowerSelfValue(CBattle& battle, BtChrWork* self, BtScriptThread*, const SubArgs&)
{
    if (battle.HasSelf(self, "cas_sub 57")) {
        LowerValueTwo(self);
    }
    return 0;
}

// Prints the milliseconds since the previous call; the first call prints the tick count itself,
// because s_last starts at 0. Unsigned subtraction stays right when the counter wraps: from
// 0xFFFFFFF0 to 0x10 gives 32.
int PrintTime(CBattle& battle, BtChrWork*, BtScriptThread*, const SubArgs&)
{
    static uint32_t s_last = 0; // the tick of the last print, for the whole process
    const uint32_t now = HostTickMs();
    battle.m_ScriptFaults.Print("Time:%d\n", static_cast<int32_t>(now - s_last));
    s_last = now;
    return 0;
}

// Clears bit 0 and sets bit 1, leaving the rest: 0x5 becomes 0x6. Running it again does not swap
// them back.
int SwapBodyFlags(CBattle& battle, BtChrWork* self, BtScriptThread*, const SubArgs&)
{
    if (battle.HasSelf(self, "cas_sub 59") && self->m_pBody != nullptr) {
        self->m_pBody->m_wFlags = static_cast<uint16_t>((self->m_pBody->m_wFlags & ~0x1u) | 0x2u);
    }
    return 0;
}

int StartBossRules(CBattle& battle, BtChrWork* self, BtScriptThread*, const SubArgs&)
{
    if (battle.HasSelf(self, "cas_sub 60")) {
        battle.InitBossRules(self);
    }
    return 0;
}

// Moves the first unit among the first 16 slots whose number equals the low 16 bits of a; later
// units with the same number stay put. b and c are x and z in thousandths, but d is the yaw as a
// whole number.
int PlaceByChrNo(CBattle& battle, BtChrWork*, BtScriptThread*, const SubArgs& args)
{
    const auto chrNo = static_cast<uint16_t>(args.a);
    for (int n = 0; n < kSideActors; ++n) {
        BtChrWork& unit = battle.m_aChrWork[n];
        if (unit.m_wChrNo != chrNo) {
            continue;
        }
        if (unit.m_pBody != nullptr) {
            unit.m_pBody->m_vPos = CVector(Thousandths(args.b), 0.0f, Thousandths(args.c));
            unit.m_pBody->m_fYaw = static_cast<float>(args.d);
        }
        return 0;
    }
    return 0;
}

// Here a is a plain actor index, not a selector, so 252 to 254 are refused like other numbers out
// of range.
int SetActorAlgo(CBattle& battle, BtChrWork*, BtScriptThread*, const SubArgs& args)
{
    if (!ValidActor(args.a)) {
        battle.m_ScriptFaults.Print("cas_sub 71: actor %d is not one of 0-22; no algo set\n",
                                    args.a);
        return 0;
    }
    battle.SetAlgo(static_cast<uint16_t>(args.b), &battle.m_aChrWork[args.a]);
    return 0;
}

int ShowEmotion(CBattle& battle, BtChrWork* self, BtScriptThread* thread, const SubArgs& args)
{
    struct Icon {
        uint8_t first;
        uint8_t last;
        int32_t frameMs;
        uint8_t loops;
        bool sound;
    };
    // Indexed by operand b. Row 2, for example, runs from 2 to 7 at 40 ms a frame, once and
    // without sound.
    static constexpr Icon kIcons[] = {{38, 39, 250, 2, false},
                                      {12, 13, 250, 1, true},
                                      {2, 7, 40, 1, false},
                                      {16, 19, 250, 1, true}};
    const int32_t n = battle.SelectActor(self, thread, static_cast<uint8_t>(args.a), "cas_sub 72");
    // b is checked here because it indexes kIcons directly; a new row needs the 4 raised as well.
    if (n < 0 || args.b < 0 || args.b >= 4) {
        return 0;
    }
    const Icon& icon = kIcons[args.b];
    battle.m_Emotion.Add(static_cast<uint16_t>(n), 0.0f, 1.8f, icon.first, icon.last, icon.frameMs,
                         icon.loops, 1.0f);
    if (icon.sound) {
        ScriptSound::Current().SoundEffectPlay(kEmotionSound, 1, 0, 100, 0, 35, 0);
    }
    return 0;
}

int SupportValue(CBattle& battle, BtChrWork* self, BtScriptThread* thread, const SubArgs& args)
{
    // GetScriptActor returns an unsigned byte, so there is no negative result to test and the
    // range check has to follow here.
    const uint8_t n = battle.GetScriptActor(self, thread, static_cast<uint8_t>(args.a));
    if (!ValidActor(n)) {
        battle.m_ScriptFaults.Print("cas_sub 73: actor %u is not one of 0-22; nothing set\n", n);
        return 0;
    }
    battle.SetSupportStr(&battle.m_aChrWork[n]);
    return 0;
}

// Passes the step's own result on: while it is non-zero the instruction repeats, and each repeat
// steps the window once more.
int InfoWindow(CBattle& battle, BtChrWork*, BtScriptThread*, const SubArgs&)
{
    return StepScriptInfoWindow(battle);
}

int RemoveUnitCondition(CBattle& battle, BtChrWork* self, BtScriptThread* thread,
                        const SubArgs& args)
{
    const int32_t n = battle.SelectActor(self, thread, static_cast<uint8_t>(args.a), "cas_sub 75");
    if (n >= 0) {
        // The cast keeps b's bit pattern, so a value with its top bit set, negative as an operand,
        // arrives intact.
        battle.RemoveCondition(&battle.m_aChrWork[n], static_cast<uint32_t>(args.b), args.c);
    }
    return 0;
}

// Handles every matching unit in the first 16 slots, not just the first, and lowers its script
// value the way sub-operation 57 does for self.
int EndMarkedEffects(CBattle& battle, BtChrWork*, BtScriptThread*, const SubArgs&)
{
    for (int n = 0; n < kSideActors; ++n) {
        BtChrWork& unit = battle.m_aChrWork[n];
        if (!unit.IsEmptySlot() && unit.m_dwChrId == kMarkedChrId) {
            battle.EndChrEffect(&unit, 0, kMarkedEffectSlot);
            LowerValueTwo(&unit);
        }
    }
    return 0;
}

// Looks at one fixed slot; the id check makes this do nothing when another unit stands there.
int AnalyzeMarkedEnemy(CBattle& battle, BtChrWork*, BtScriptThread*, const SubArgs&)
{
    BtChrWork& unit = battle.m_aChrWork[kAnalyzedActor];
    if (unit.m_dwChrId == kAnalyzedChrId) {
        battle.AnalyzeEnemy(&unit);
    }
    return 0;
}

// Tests a unit's HP (b = 0) or its body's base slot (b = 1) for equality with c. When no unit is
// found the answer is 0.
int CompareValue(CBattle& battle, BtChrWork* self, BtScriptThread* thread, const SubArgs& args)
{
    const int32_t n = battle.SelectActor(self, thread, static_cast<uint8_t>(args.a), "cas_sub 99");
    if (n < 0) {
        battle.m_nTestValue = 0;
        return 0;
    }
    const BtChrWork& unit = battle.m_aChrWork[n];
    if (args.b == 0) {
        battle.m_nTestValue = unit.m_Status.m_dwHP == static_cast<uint32_t>(args.c) ? 1 : 0;
    } else if (args.b == 1 && unit.m_pBody != nullptr) {
        battle.m_nTestValue = unit.m_pBody->m_wBaseSlot == args.c ? 1 : 0;
    }
    return 0;
}

struct SubRow {
    uint8_t sub;
    SubOp op;
};

// Searched from the top and the first match wins, so each number should appear once. A new
// sub-operation needs only a function of type SubOp and a row here.
constexpr SubRow kSubOps[] = {
    {1, PlaceFormationAtSelf}, {3, CallSupport},
    {7, ScaleUnits},           {9, RequestArtProcess},
    {10, WaitArtProcess},      {11, CentreTargets},
    {12, SetActionPoint},      {15, FormationAtPoint},
    {16, ReachTest},           {31, ActionPointFromSelector},
    {47, StartOverlays},       {48, AllowRetreat},
    {49, JoinPreparedSummons}, {50, StageModel<0>},
    {51, StageModel<1>},       {52, VanishUnits},
    {53, LoadSpecialTex},      {54, DefeatEnemySide},
    {55, SetLinkedActor},      {56, SetChosenAction},
    {57, LowerSelfValue},      {58, PrintTime},
    {59, SwapBodyFlags},       {60, StartBossRules},
    {61, StageModel<2>},       {70, PlaceByChrNo},
    {71, SetActorAlgo},        {72, ShowEmotion},
    {73, SupportValue},        {74, InfoWindow},
    {75, RemoveUnitCondition}, {76, EndMarkedEffects},
    {77, AnalyzeMarkedEnemy},  {99, CompareValue},
};

} // namespace

int CBattle::cas_sub(BtChrWork* self, BtScriptThread* thread)
{
    // The opcode byte has already been read, so one back is the instruction's own start. With the
    // opcode at 100, the operands fill 101 to 117 and a wait returns from 118 to 100.
    const uint32_t start = thread->m_Ip.m_dwOffset - 1;
    const uint8_t sub = ReadU8(thread);
    SubArgs args{};
    // Separate statements fix the reading order; as arguments of one call the reads could happen
    // in any order.
    args.a = ReadS32(thread);
    args.b = ReadS32(thread);
    args.c = ReadS32(thread);
    args.d = ReadS32(thread);
    // Tested after the reads, so a decoding pass still ends on the next instruction and values
    // read by a stopped thread are not used.
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    for (const SubRow& row : kSubOps) {
        if (row.sub == sub) {
            if (row.op(*this, self, thread, args) == 0) {
                return 0;
            }
            thread->m_Ip.m_dwOffset = start;
            return 1;
        }
    }
    // A number without a row does nothing, and the script goes on behind the operands.
    return 0;
}
