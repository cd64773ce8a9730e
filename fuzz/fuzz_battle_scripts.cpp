// Battle action scripts from outside: the input is loaded as an actor's
// script (record 0) and as the common script "as90000" (record 20). Every
// function of the table is started on each of the four threads of record 0,
// the records run for 200 sub-steps, and then each function is walked in
// the decode-only mode. Every fetch, operand, jump and text must stay inside
// the bytes given. The actors stand apart, target each other and one is
// linked to a companion; a one-track effect is lent as "fz.eff" and loaded
// into system slot 0 and the first own slot of actors 0 and 1, so that the
// placement, movement and effect instructions have something to act on.
// A script whose table names a function is read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "fuzz_global.h"
#include "fuzz_input_read.h"
#include "game/main/battle/cbattle.h"
#include "game/main/effect/ceffectmngr.h"
#include "system/file_cache.h"

namespace {

constexpr int kSubSteps = 200;
constexpr uint32_t kMaxFunctions = 64;
constexpr const char kLentName[] = "fz.eff";
constexpr const char kLoadName[] = "eff/fz.eff";

// A one-track ".eff": one quad part of 1,000 ms.
const std::vector<uint8_t>& QuadEffect()
{
    static const std::vector<uint8_t> s_bytes = [] {
        std::vector<uint8_t> bytes(1076, 0);
        const std::pair<size_t, uint8_t> set[] = {
            {20, 0xFF},  {26, 0x01},  {143, 0x02}, {154, 0x7A}, {155, 0x44},
            {238, 0x80}, {239, 0x3F}, {242, 0x80}, {243, 0x3F}, {1052, 0x01}};
        for (const auto& [at, value] : set) {
            bytes[at] = value;
        }
        return bytes;
    }();
    return s_bytes;
}

CBattle* NewBattle()
{
    static void* s_block = ::operator new(sizeof(CBattle), std::align_val_t(alignof(CBattle)));
    static BtChrObj s_bodies[CBattle::kActors];
    std::memset(s_block, 0, sizeof(CBattle));
    auto* battle = new (s_block) CBattle();
    battle->m_pGlobal = StartFuzzGlobal();
    for (int n = 0; n < CBattle::kActors; ++n) {
        s_bodies[n] = BtChrObj{};
        s_bodies[n].m_nLastFunc = -1;
        s_bodies[n].m_vPos = CVector(static_cast<float>(n % 17), 0.0f, static_cast<float>(n / 2));
        s_bodies[n].m_vScale = CVector(1.0f, 1.0f, 1.0f);
        BtChrWork& work = battle->m_aChrWork[n];
        work.m_pBody = &s_bodies[n];
        work.m_wMoveTarget = 255;
        work.m_anCell[0] = static_cast<int16_t>(n % 17);
        work.m_anCell[1] = static_cast<int16_t>(n / 2);
        work.m_awTarget[0] = 1;
        work.m_awTarget[1] = static_cast<uint16_t>((n + 9) % CBattle::kActors);
        work.m_awTarget[2] = 255;
        work.m_nTargetCount = 3;
        work.m_fRadius = 0.5f;
    }
    // Actor 1 carries its companion, actor 2 (record 1's companion byte).
    battle->m_aChrWork[1].m_wFlags2 = 0x80;
    battle->m_nActingActor = 0;
    battle->m_fSubStepTime = 16.7f;
    battle->m_fFrameTime = 33.3f;
    return battle;
}

// Kills every work and releases every definition the input left.
void ReleaseEffects(CBattle& battle, CEffectMngr& mngr)
{
    mngr.KillAllWorks();
    for (BtChrWork& work : battle.m_aChrWork) {
        for (EffData*& def : work.m_apEffect) {
            mngr.ReleaseEffect(&def, 0, 1);
        }
    }
    for (BtWaitLoad& entry : battle.m_aWaitQueue) {
        mngr.ReleaseEffect(&entry.m_pEffect, 0, 1);
    }
    mngr.ReleaseAll();
    mngr.RunDeferredRelease();
}

void Load(BtScriptRecord& record, const uint8_t* data, size_t size)
{
    const size_t kept = std::min<size_t>(size, kScriptRecordBytes);
    std::memcpy(record.m_abyData, data, kept);
    record.m_dwLength = static_cast<uint32_t>(kept);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CEffectMngr& effects = FuzzEffectManager();
    CBattle* battle = NewBattle();
    Load(battle->m_aScript[0], data, size);
    Load(battle->m_aScript[kRecordCommon], data, size);
    static const uint8_t kCompanion[] = {0, 0, 0, 0, 6, 0, 2};
    Load(battle->m_aScript[1], kCompanion, sizeof(kCompanion));
    const std::vector<uint8_t>& quad = QuadEffect();
    if (ClaimFileCacheSlot(kLentName, static_cast<uint32_t>(quad.size()), quad.data(), 0) != 0) {
        std::abort();
    }
    effects.LoadFromEffectDir(&effects.m_apSystem[0], kLoadName, 0, 0, 1);
    effects.LoadFromEffectDir(&battle->m_aChrWork[0].m_apEffect[0], kLoadName, 0, 0, 1);
    effects.LoadFromEffectDir(&battle->m_aChrWork[1].m_apEffect[0], kLoadName, 0, 0, 1);
    BtChrWork* actor = &battle->m_aChrWork[0];
    actor->m_wAction = static_cast<uint16_t>(size);
    uint32_t functions = 0;
    uint16_t start = 0;
    while (functions < kMaxFunctions && battle->m_aScript[0].FunctionStart(functions, &start)) {
        ++functions;
    }
    MarkFuzzInputRead(functions > 0);
    for (uint32_t f = 0; f < functions; ++f) {
        actor->m_pBody->m_nLastFunc = -1;
        battle->StartScriptFunc(actor, 0, static_cast<int32_t>(f), 0, static_cast<int32_t>(f % 4));
    }
    for (int step = 0; step < kSubSteps; ++step) {
        battle->RunChrScripts(actor, 0);
        battle->RunChrScripts(&battle->m_aChrWork[1], 1);
        battle->RunChrScripts(actor, kRecordCommon);
        battle->RunChrScripts(actor, kRecordSystem2);
        battle->RunChrScripts(nullptr, kRecordBattle);
    }
    battle->m_bDecodeOnly = 1;
    for (uint32_t f = 0; f < functions; ++f) {
        battle->m_aScript[0].FunctionStart(f, &start);
        battle->StartThreadAt(actor, 0, 0, start, false, false);
    }
    ReleaseEffects(*battle, effects);
    ReleaseFileCacheSlot(0);
    battle->~CBattle();
    return 0;
}
