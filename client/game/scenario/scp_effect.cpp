// The effect commands: load effect files into the manager's script slots,
// play them on characters, at a placed object's node, on the screen or at
// the map's placements, stop them, wait for them and release them.
#include <cstdio>
#include <string>

#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_alert.h"
#include "game/scenario/script_pack_wait.h"
#include "game/scenario/script_thread.h"

namespace {

// Script commands drive the effect manager through two tables: m_apSystem holds loaded
// definitions, and m_apScriptWork holds the running works that a script can name later. A
// definition is loaded into a slot first, then played into a handle, and that handle is what stop
// and wait look up. Numbers from 128 reach the map's placements instead, which keep their running
// work in their own entry. Commands that may wait use HoldOperands and store the script position
// themselves when done; returning 0 before that makes the same command run again.
constexpr int kEffectNameBytes = 255; // 254 and the terminator
constexpr int kNodeNameBytes = 128;   // 127 and the terminator
constexpr int kScriptSlotLast = 9;
constexpr int kScriptSlotExtra = 12;
constexpr int kWorldLast = 48;
constexpr int kPlacementFirst = 128;
constexpr int kPlacementLast = 199;
constexpr int kPlacementStopLast = 143;
constexpr int kScreenFirst = 200;
constexpr uint32_t kPackModeEffects = 0x200;
constexpr int32_t kAllOnMemory = 31;
constexpr uint8_t kStopLetFinish = 2;
constexpr uint8_t kWaitNotLive = 0;
constexpr uint8_t kWaitEmitting = 2;

// The screen form's mapping of the script's 640 x 480 layout.
constexpr float kScreenScaleX = 0.75f;
constexpr float kScreenScaleY = 0.567f;
constexpr float kScreenTop = 206.0f;
constexpr float kScreenDepth = 0.85f;

CVector MilliVector(ScriptOperands& in)
{
    // The operands go through named locals because C++ leaves the evaluation order of function
    // arguments open, and each read advances the stream.
    const float a = in.Milli();
    const float b = in.Milli();
    const float c = in.Milli();
    return CVector(a, b, c);
}

CVector AngleVector(ScriptOperands& in)
{
    const float a = in.U16();
    const float b = in.U16();
    const float c = in.U16();
    return CVector(a, b, c);
}

// The character work of a resolved actor inside the scene's works, or null.
ChrWork* ChrOrNull(uint16_t chr)
{
    const CSSaveData& save = g_pGlobal->m_SaveData;
    return save.m_ChrWork != nullptr && chr < save.m_ChrWorkNum ? &save.m_ChrWork[chr] : nullptr;
}

// Script handle `work`, or null for 10 and above (255: untracked).
CBattleEffect** ScriptHandle(uint8_t work)
{
    return work < CEffectMngr::kScriptWorks ? &g_pGlobal->m_EffectMngr.m_apScriptWork[work]
                                            : nullptr;
}

// Placement entry n, or null when the map has none or n is past them.
EpsEntry* Placement(int n)
{
    CEffectMngr& fx = g_pGlobal->m_EffectMngr;
    return fx.m_pEps != nullptr && n >= 0 && n < fx.m_nEpsCount ? &fx.m_pEps[n] : nullptr;
}

// Starts a placement's effect from a script. The new work keeps the entry's
// work pointer as its handle, so the pointer is cleared when the work ends
// and never names a work that went on to play something else; an old work
// still running is let go (placement mode 0) and no longer clears it.
CBattleEffect* PlayPlacement(EpsEntry& entry, CModelNode* node, uint16_t flags)
{
    CEffectMngr& fx = g_pGlobal->m_EffectMngr;
    // The reload is expected to fill the entry in place: m_pDef is read from it again for the call
    // below.
    if (entry.m_pDef == nullptr) {
        fx.ReloadEPS();
    }
    // Read before the start, because the entry's pointer is also the handle given to PutEffect3
    // and may name the new work afterwards.
    CBattleEffect* old = entry.m_pWork;
    CBattleEffect* work =
        fx.PutEffect3(&entry.m_pWork, nullptr, &entry.m_vPos, nullptr, nullptr, entry.m_vRot,
                      entry.m_vScale, node, entry.m_pDef, nullptr, 0, flags, 0, 0);
    if (work == nullptr) {
        return nullptr;
    }
    if (old != nullptr) {
        old->m_nPlacement = 0;
        if (old->m_ppHandle == &entry.m_pWork) {
            old->m_ppHandle = nullptr;
        }
    } else {
        // Only an entry with no running work is marked started here, and only then does the new
        // work get a placement mode: 2 with kAlwaysCalc, otherwise 1.
        entry.m_bStarted = 1;
        entry.m_bStopped = 0;
        work->m_nPlacement = (entry.m_wFlags & EpsEntry::kAlwaysCalc) != 0 ? 2 : 1;
    }
    return work;
}

// Starts the work `warp` ms into its timeline, in steps of 66 ms.
void Warp(CBattleEffect* work, uint32_t warp)
{
    if (work != nullptr && warp != 0) {
        work->CalcSteps(warp);
    }
}

// Ends a work (letting its parts finish with kStopLetFinish, else at once).
void StopWork(CBattleEffect* work, uint8_t stop)
{
    if (stop == kStopLetFinish) {
        work->End();
    } else {
        work->Release();
    }
}

bool IsScriptSlot(int slot)
{
    // Slots 0 to 9 and 12 take a load. For another slot, or an empty name, scp_load_effect only
    // moves past its operands.
    return (slot >= 0 && slot <= kScriptSlotLast) || slot == kScriptSlotExtra;
}

} // namespace

int CScript::scp_load_effect(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t slot = in.U8();
    char name[kEffectNameBytes] = {};
    in.Text(name, sizeof(name));
    if (const auto answer = HoldOperands(*this, thread, in, "scp_load_effect")) {
        return *answer;
    }
    CGlobal& g = *g_pGlobal;
    CEffectMngr& fx = g.m_EffectMngr;
    const uint16_t number = PackNumberOf(*this, thread, thread->m_nFunction, kEffectPackKind);
    if (IsScriptSlot(slot) && name[0] != '\0') {
        const std::string path = std::string(g.m_Window.MakeDataPath("effect")) + "/" + name;
        // async is 0 when the listing reports the files present and 1 when they still have to come
        // in. It is worked out afresh on each run of the command, since nothing is kept between
        // runs.
        int32_t async = fx.ListEffectFiles(name, kAllOnMemory) != 0 ? 0 : 1;
        // The loop ends when the pack mode bit is off or RequestPack answers nonzero. In immediate
        // mode it keeps asking without leaving the command; otherwise it makes one pass and either
        // waits or goes on to the load.
        while ((g.m_dwPackMode & kPackModeEffects) != 0) {
            if (RequestPack(g.m_dwScenarioId, number, kEffectPackKind, kEffectPackFirst,
                            kEffectPackLast, 0, 1) != 0) {
                break;
            }
            if (IsImmediateMode()) {
                continue;
            }
            if (fx.RequestAsyncLoad(name) != 0 && async == 1) {
                // The script position is still at this command, so returning 0 brings the thread
                // back to read the same operands and ask again. The state bit marks the wait and
                // is taken off once the loop is left.
                thread->m_btState |= ScriptThread::kThreadWaitsForPack;
                return 0;
            }
            break;
        }
        thread->m_btState &= static_cast<uint8_t>(~ScriptThread::kThreadWaitsForPack);
        // The slot's old definition goes before the new one is loaded into the same pointer.
        fx.ReleaseEffect(&fx.m_apSystem[slot], 0, 1);
        // Asked again because the requests above may have brought the files in since the first
        // listing.
        if (async == 1 && fx.ListEffectFiles(name, kAllOnMemory) != 0) {
            async = 0;
        }
        if (fx.LoadFromEffectDir(&fx.m_apSystem[slot], name, 0, async, 1) == 0) {
            static constexpr const char* kLoadError = "load_effect error \"%s\"\n";
            char line[320];
            std::snprintf(line, sizeof(line), kLoadError, path.c_str());
            // The debug message follows only when PrintText returns true, so the two outputs stay
            // in step.
            if (m_ScriptFaults.PrintText(kLoadError, line)) {
                g.m_Debug.AddMessage(line, 1);
            }
        }
    }
    thread->m_dwPc = in.Position();
    return 1;
}

int CScript::scp_play_effect(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t effect = in.U8();
    const uint8_t work = in.U8();
    uint16_t chrNo = in.U16();
    const uint16_t flags = in.U16();
    // dwX and dwZ are read signed in every form: a negative screen position
    // stays negative.
    const int32_t rawX = in.I32();
    const int32_t rawZ = in.I32();
    const int32_t rawY = in.I32();
    const CVector rotation = AngleVector(in);
    const CVector scale = MilliVector(in);
    uint16_t chrNo2 = in.U16();
    const CVector target = MilliVector(in);
    const uint32_t warp = in.U32();
    if (const auto answer = EndOperands(thread, in, "scp_play_effect")) {
        return *answer;
    }
    SCP_GETACTOR(&chrNo, thread);
    SCP_GETACTOR(&chrNo2, thread);
    const int count = g_pGlobal->m_SaveData.m_ChrWorkNum;
    // An actor number outside the works only raises an alert. ChrOrNull turns it into null below,
    // and the effect is still played without that character.
    for (const uint16_t chr : {chrNo, chrNo2}) {
        if (chr >= count && chr != kNone && chr != kNoActor) {
            ScriptAlert("CScript::scp_play_effect", "play_effect chr no hen!!\n");
        }
    }
    ChrWork* owner = ChrOrNull(chrNo);
    ChrWork* second = ChrOrNull(chrNo2);
    // Tested before the handle is touched, so a command for a switched-off character leaves the
    // effect already on that handle running.
    if (owner != nullptr && (owner->m_wFlags & ChrWork::kFlagOff) != 0) {
        return 1;
    }
    CEffectMngr& fx = g_pGlobal->m_EffectMngr;
    CBattleEffect** handle = ScriptHandle(work);
    // The handle is emptied before the number is sorted into its form, so a number that starts
    // nothing still ends the handle's previous effect.
    fx.KillEffect(handle);
    g_pGlobal->m_CCC.ClearLoadingFlag();

    CBattleEffect* started = nullptr;
    if (effect <= kWorldLast) {
        // World positions come in thousandths and in the order x, z, y, so a second operand of
        // 1500 becomes 1.5 in the vector's second component.
        const CVector position(static_cast<float>(rawX) / 1000.0f,
                               static_cast<float>(rawZ) / 1000.0f,
                               static_cast<float>(rawY) / 1000.0f);
        started = fx.PutEffect3(handle, owner, &position, second, &target, rotation, scale, nullptr,
                                fx.m_apSystem[effect], nullptr, 0, flags, 0, 0);
    } else if (effect >= kScreenFirst) {
        // Screen numbers share the definition slots of the world form: 200 plays slot 0 and 248
        // slot 48, while 249 to 255 are refused.
        const int slot = effect - kScreenFirst;
        if (slot > kWorldLast) {
            m_ScriptFaults.Print("scp_play_effect: screen effect %d names no definition slot\n",
                                 effect);
            return 1;
        }
        // Operands 320 and 240 give x 240 and y 34: x is scaled by 0.75, and the second is only
        // moved up by 206.
        const CVector position(static_cast<float>(rawX) * kScreenScaleX,
                               static_cast<float>(rawZ) - kScreenTop, kScreenDepth, 0.0f);
        const CVector screenScale(scale.x * kScreenScaleX, scale.y * kScreenScaleY,
                                  scale.z * kScreenScaleY, 0.0f);
        started = fx.PutEffect3(handle, owner, &position, nullptr, nullptr, rotation, screenScale,
                                nullptr, fx.m_apSystem[slot], nullptr, 0, flags, 0, 0);
    } else if (effect >= kPlacementFirst && effect <= kPlacementLast) {
        // Effect 130 is placement 2. It plays with the entry's own position, rotation and scale,
        // so the operands for these, the flags and the script handle have no part in it.
        if (EpsEntry* entry = Placement(effect - kPlacementFirst)) {
            started = PlayPlacement(*entry, nullptr, 0);
        }
    }
    // Effect numbers 49 to 127 match no branch and leave started null, which Warp accepts.
    Warp(started, warp);
    return 1;
}

int CScript::scp_play_effectF(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t effect = in.U8();
    const uint8_t work = in.U8();
    const uint8_t objectNo = in.U8();
    char node[kNodeNameBytes] = {};
    in.Text(node, sizeof(node));
    const uint16_t flags = in.U16();
    const CVector position = MilliVector(in);
    const CVector rotation = AngleVector(in);
    const CVector scale = MilliVector(in);
    const uint32_t warp = in.U32();
    if (const auto answer = EndOperands(thread, in, "scp_play_effectF")) {
        return *answer;
    }
    CGlobal& g = *g_pGlobal;
    CEffectMngr& fx = g.m_EffectMngr;
    CBattleEffect** handle = ScriptHandle(work);
    // This comes ahead of the object and node checks, so the handle's old effect ends even when
    // there turns out to be no node to play at.
    fx.KillEffect(handle);
    const OPSInfo& ops = g.m_Map.m_OPS;
    // An object past the placed ones, or one without a model, has no node
    // to play at: nothing is played.
    if (ops.m_pObject == nullptr || objectNo >= ops.m_nObject ||
        ops.m_pObject[objectNo].m_pModel == nullptr) {
        return 1;
    }
    const stObject& object = ops.m_pObject[objectNo];
    CModelNode* frame = CGlobal::FindNodeWithPrefix(object.m_pModel, node, nullptr);
    if (frame == nullptr) {
        return 1;
    }
    g.m_CCC.ClearLoadingFlag();
    // The linked character owns the work only when it is one of the scene's.
    const auto link = static_cast<int16_t>(object.m_wLinkChr);
    ChrWork* owner = link >= 0 ? ChrOrNull(static_cast<uint16_t>(link)) : nullptr;

    CBattleEffect* started = nullptr;
    if (effect <= kWorldLast) {
        started = fx.PutEffect3(handle, owner, &position, nullptr, nullptr, rotation, scale, frame,
                                fx.m_apSystem[effect], nullptr, 0, flags, 0, 0);
    } else if (effect >= kPlacementFirst) {
        // There is no screen form here, so numbers from 200 up are placements too: 200 is
        // placement 72, and Placement returns null if the map has fewer. The entry plays at the
        // object's node with the command's flags.
        if (EpsEntry* entry = Placement(effect - kPlacementFirst)) {
            started = PlayPlacement(*entry, frame, flags);
        }
    }
    Warp(started, warp);
    return 1;
}

int CScript::scp_stop_effect(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t effect = in.U8();
    const uint8_t stop = in.U8();
    if (const auto answer = EndOperands(thread, in, "scp_stop_effect")) {
        return *answer;
    }
    // Numbers 128 to 143 stop placements 0 to 15. The rest are taken as script handles, where 10
    // and above give null and nothing happens.
    if (effect >= kPlacementFirst && effect <= kPlacementStopLast) {
        EpsEntry* entry = Placement(effect - kPlacementFirst);
        if (entry == nullptr) {
            return 1;
        }
        if (entry->m_pWork != nullptr) {
            StopWork(entry->m_pWork, stop);
            // The pointer is dropped even when the work is left to finish its parts, so a later
            // stop does not find it again.
            entry->m_pWork = nullptr;
        } else {
            // With no work running there is nothing to end, so the entry itself is marked stopped.
            entry->m_bStopped = 1;
        }
    } else if (CBattleEffect** handle = ScriptHandle(effect)) {
        if (*handle != nullptr) {
            StopWork(*handle, stop);
            *handle = nullptr;
        }
    }
    return 1;
}

int CScript::scp_wait_effect(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t work = in.U8();
    const uint8_t mode = in.U8();
    if (const auto answer = HoldOperands(*this, thread, in, "scp_wait_effect")) {
        return *answer;
    }
    CBattleEffect** handle = ScriptHandle(work);
    if (handle == nullptr) {
        // A number that is no handle can never become free, so it is reported and the script moves
        // on instead of waiting.
        m_ScriptFaults.Print("scp_wait_effect: handle %d is not one of the %d: not waited for\n",
                             work, CEffectMngr::kScriptWorks);
    } else if (const CBattleEffect* held = *handle) {
        if ((mode == kWaitNotLive && held->IsFinished()) ||
            (mode == kWaitEmitting && (held->m_wFlags & CBattleEffect::kWaitEmit) != 0)) {
            return 0;
        }
    }
    // The position is stored only on this path. The return of 0 above leaves it at the command,
    // which then reads its operands again on the next run.
    thread->m_dwPc = in.Position();
    return 1;
}

int CScript::scp_release_effect(ScriptThread* thread)
{
    ScriptOperands in = OperandsOf(thread);
    const uint8_t slot = in.U8();
    if (const auto answer = EndOperands(thread, in, "scp_release_effect")) {
        return *answer;
    }
    if (slot >= CEffectMngr::kSystemSlots) {
        m_ScriptFaults.Print("scp_release_effect: slot %d is not one of the %d: nothing released\n",
                             slot, CEffectMngr::kSystemSlots);
        return 1;
    }
    CEffectMngr& fx = g_pGlobal->m_EffectMngr;
    const EffData* def = fx.m_apSystem[slot];
    // Script works playing this definition are ended before it is released, since their m_pDef
    // points at it. An empty slot is left out, as its null would match works that have no
    // definition.
    if (def != nullptr) {
        for (CBattleEffect*& handle : fx.m_apScriptWork) {
            if (handle != nullptr && handle->m_pDef == def) {
                fx.KillEffect(&handle);
            }
        }
    }
    fx.ReleaseEffect(&fx.m_apSystem[slot], 0, 1);
    return 1;
}
