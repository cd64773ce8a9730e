// Battle action scripts from outside: the input is loaded as an actor's
// script (record 0) and as the common script "as90000" (record 20). Every
// function of the table is started on each of the four threads of record 0,
// the records run for 200 sub-steps, and then each function is walked in
// the decode-only mode. Every fetch, operand, jump and text must stay inside
// the bytes given.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "fuzz_global.h"
#include "game/main/battle/cbattle.h"

namespace {

constexpr int kSubSteps = 200;
constexpr uint32_t kMaxFunctions = 64;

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
        battle->m_aChrWork[n].m_pBody = &s_bodies[n];
        battle->m_aChrWork[n].m_wMoveTarget = 255;
        battle->m_aChrWork[n].m_awTarget[0] = 1;
        battle->m_aChrWork[n].m_nTargetCount = 1;
    }
    battle->m_nActingActor = 0;
    battle->m_fSubStepTime = 16.7f;
    return battle;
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
    CBattle* battle = NewBattle();
    Load(battle->m_aScript[0], data, size);
    Load(battle->m_aScript[kRecordCommon], data, size);
    BtChrWork* actor = &battle->m_aChrWork[0];
    actor->m_wAction = static_cast<uint16_t>(size);
    uint32_t functions = 0;
    uint16_t start = 0;
    while (functions < kMaxFunctions && battle->m_aScript[0].FunctionStart(functions, &start)) {
        ++functions;
    }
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
    battle->~CBattle();
    return 0;
}
