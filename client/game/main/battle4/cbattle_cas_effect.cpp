/*
 * Loads, plays, waits for and ends the visual effects of action scripts. A script first loads an
 * effect into a numbered definition slot; the play instructions then start instances of it,
 * optionally tied to one of an actor's attached slots so that later instructions can wait for them
 * or end them. Handlers read their operands before deciding whether to act, so a decode-only walk
 * stays in step with the script. The waiting ones put the thread back on their own first byte and
 * answer 1.
 */
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/cbattleeffect.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/effect/xfilework.h"
#include "graphics/cmodelnode.h"
#include "platform/cframeclock.h"
#include "system/cyr6calc.h"

namespace {

constexpr int kAttached = 16;
constexpr uint8_t kAreaMarkerSlot = 16; // effect_wait only
// As an attached slot byte, 255 asks for an effect that no slot keeps hold of.
constexpr uint8_t kNoPlayWork = 255;
// Picks the battle's one shared handle, but only in cas_effect_play and only when the effect has
// no owner.
constexpr uint8_t kSharedWork = 128;
constexpr uint32_t kEffectNameBytes = 260; // 259 characters and the zero byte
constexpr uint32_t kFrameNameBytes = 32;   // 31 characters and the zero byte
constexpr int kSeListMax = 32;
constexpr int kSeWaitRounds = 1000;
constexpr uint16_t kFaceOwnersTarget = 0x400;
constexpr int16_t kTransformHalf = 2;
constexpr int kTargets = 16;

float Thousandths(int32_t value)
{
    return static_cast<float>(value) / 1000.0f;
}

// Makes the thread meet the same instruction again on its next run. The start has to be saved
// before the operands are read, as one less than the position on entry.
int Rewind(BtScriptThread* thread, uint32_t start)
{
    thread->m_Ip.m_dwOffset = start;
    return 1;
}

// Effect names come from script data and are paths under the effect
// folder: one that climbs out of it or names a root or a drive is refused.
bool IsSafeEffectName(const char* name)
{
    if (name[0] == '/' || name[0] == '\\') {
        return false;
    }
    if (std::isalpha(static_cast<unsigned char>(name[0])) != 0 && name[1] == ':') {
        return false;
    }
    // Two dots in a row refuse the name wherever they stand, so "a..b" is turned down as well.
    return std::strstr(name, "..") == nullptr;
}

// Both to the debug output and to the on-screen debug messages, as a fault
// line of the battle.
__attribute__((format(printf, 2, 3))) void DebugMessage(CBattle& battle, const char* format, ...)
{
    // Longer messages are cut to 159 characters.
    char line[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    // The message reaches the screen only if PrintText answers true for it.
    if (battle.m_ScriptFaults.PrintText(format, line) && battle.m_pGlobal != nullptr) {
        battle.m_pGlobal->m_Debug.AddMessage(line, 0);
    }
}

// Self's target list entry at the counter while the counter is below the
// count; null otherwise.
BtChrWork* CurrentTarget(CBattle& battle, const BtChrWork* self)
{
    if (self == nullptr || self->m_nTargetIndex >= self->m_nTargetCount ||
        self->m_nTargetIndex >= kTargets) {
        return nullptr;
    }
    const uint16_t n = self->m_awTarget[self->m_nTargetIndex];
    return n < CBattle::kActors ? &battle.m_aChrWork[n] : nullptr;
}

BtChrWork* ChainMember(CBattle& battle, int32_t member)
{
    const uint8_t n = battle.ActorNo(battle.GetChainMember(member));
    return n < CBattle::kActors ? &battle.m_aChrWork[n] : nullptr;
}

// An actor byte as an actor number: null when the check refuses it.
BtChrWork* CheckedActor(CBattle& battle, int32_t n)
{
    return battle.__BT_CHR_NO_OK_AL(n) ? &battle.m_aChrWork[n] : nullptr;
}

// The operands shared by cas_effect_play and effect_playF after the slot.
struct PlayOperands {
    uint16_t flags;
    CVector offset;
    CVector rotation;
    CVector scale;
    // Kept beside the converted scale because a raw -1 means "use the body's scale", which can no
    // longer be told exactly once it has become -0.001.
    int16_t rawScale[3];
    uint8_t playWork;
};

} // namespace

// Reads flags, offset, rotation (the first two angles change places),
// scale and the attached slot byte.
static PlayOperands ReadPlayOperands(CBattle& battle, BtScriptThread* thread, bool signedAngles)
{
    PlayOperands op{};
    op.flags = battle.ReadU16(thread);
    op.offset.x = Thousandths(battle.ReadS32(thread));
    op.offset.y = Thousandths(battle.ReadS32(thread));
    op.offset.z = Thousandths(battle.ReadS32(thread));
    float angle[3];
    for (float& a : angle) {
        const uint16_t raw = battle.ReadU16(thread);
        // cas_effect_play reads 0xFFA6 as -90 degrees, effect_playF as 65446.
        a = signedAngles ? static_cast<float>(static_cast<int16_t>(raw)) : static_cast<float>(raw);
    }
    op.rotation = CVector(angle[1], angle[0], angle[2]);
    for (int16_t& s : op.rawScale) {
        s = static_cast<int16_t>(battle.ReadU16(thread));
    }
    op.scale = CVector(Thousandths(op.rawScale[0]), Thousandths(op.rawScale[1]),
                       Thousandths(op.rawScale[2]));
    op.playWork = battle.ReadU8(thread);
    return op;
}

// Ends one attached slot, or every attached slot when the number is 16 or more. A non-zero kill
// goes to KillEffect, zero to EndEffect. The handle is passed by address, so the manager works on
// the actor's own entry.
void CBattle::EndChrEffect(BtChrWork* actor, int32_t kill, uint32_t slot)
{
    if (actor == nullptr || m_pGlobal == nullptr) {
        return;
    }
    CEffectMngr& effects = m_pGlobal->m_EffectMngr;
    auto end = [&](CBattleEffect** handle) {
        if (kill != 0) {
            effects.KillEffect(handle);
        } else {
            effects.EndEffect(handle);
        }
    };
    if (slot < static_cast<uint32_t>(kAttached)) {
        end(&actor->m_apAttached[slot]);
        return;
    }
    for (CBattleEffect*& handle : actor->m_apAttached) {
        end(&handle);
    }
}

// While the instant-run flag is set: the effect's sound effects join the
// battle's list and the load waits until the sound process holds them, at
// most 1,000 rounds of 1 ms.
static void WaitForEffectSounds(CBattle& battle, const char* name)
{
    CGlobal& g = *battle.m_pGlobal;
    uint16_t list[kSeListMax];
    const int32_t count = g.m_EffectMngr.GetEffSeList(name, list, kSeListMax, 0);
    for (int32_t i = 0; i < count; ++i) {
        bool listed = false;
        for (int32_t k = 0; k < battle.m_nLoadedSounds; ++k) {
            listed = listed || battle.m_anLoadedSound[k] == static_cast<int16_t>(list[i]);
        }
        // With the battle's list full a sound is not added, but it is still waited for below.
        if (!listed && battle.m_nLoadedSounds < CBattle::kLoadedSounds) {
            battle.m_anLoadedSound[battle.m_nLoadedSounds++] = static_cast<int16_t>(list[i]);
        }
    }
    for (int round = 0; round < kSeWaitRounds; ++round) {
        bool all = true;
        // The check stops at the first sound that is not ready. An effect without sounds passes in
        // the first round.
        for (int32_t i = 0; i < count && all; ++i) {
            const int answer = g.m_Se.IsLoaded(list[i]);
            all = answer == 1 || answer == 2;
        }
        if (all) {
            return;
        }
        // One pause of 1 ms per round puts the longest wait at about a second, after which the
        // script goes on regardless.
        g.m_Window.GetClock()->Sleep(1);
    }
}

// Fills a definition slot from an effect file, releasing what the slot held before. Any failure
// leaves the slot empty, and the play instructions then do nothing for that number.
int CBattle::cas_effect_load(BtChrWork* self, BtScriptThread* thread)
{
    const uint16_t number = ReadU16(thread);
    char name[kEffectNameBytes];
    ReadText(thread, name, sizeof(name));
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || m_pGlobal == nullptr) {
        return 0;
    }
    if (!IsSafeEffectName(name)) {
        m_ScriptFaults.Print("cas_effect_load: \"%s\" leaves the effect folder; refused\n", name);
        return 0;
    }
    CEffectMngr& effects = m_pGlobal->m_EffectMngr;
    EffData** slot = GetEffectDefSlot(number, self);
    if (slot == nullptr) {
        m_ScriptFaults.Print("cas_effect_load: %u names no effect slot; \"%s\" is not loaded\n",
                             number, name);
    } else {
        if (*slot != nullptr) {
            effects.ReleaseEffect(slot, 0, 1);
            *slot = nullptr;
        }
        // An effect that failed to load is not looked for again this battle.
        const uint64_t key = BtFailedLoads::EffectKey(name);
        // A name that is already known to fail is not tried again, because the load on the right
        // runs only when Has answers no.
        if (m_FailedLoads.Has(key) ||
            effects.LoadFromEffectDir(slot, name, 0, m_bInstantRun != 0 ? 1 : 0, 1) == 0) {
            m_FailedLoads.Add(key);
            m_ScriptFaults.Print(
                "cas_effect_load: \"%s\" could not be loaded; slot %u stays empty\n", name, number);
            // A failed load may still have left something in the slot, so it is released before
            // the slot is emptied.
            if (*slot != nullptr) {
                effects.ReleaseEffect(slot, 0, 1);
                *slot = nullptr;
            }
        }
    }
    if (m_bInstantRun != 0) {
        WaitForEffectSounds(*this, name);
    }
    return 0;
}

// Empties a definition slot and also drops the matching entry of the queue of waiting loads.
int CBattle::cas_effect_release(BtChrWork* self, BtScriptThread* thread)
{
    const uint16_t number = ReadU16(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || m_pGlobal == nullptr) {
        return 0;
    }
    EffData** slot = GetEffectDefSlot(number, self);
    if (slot == nullptr) {
        return 0;
    }
    CEffectMngr& effects = m_pGlobal->m_EffectMngr;
    // Remembered before the release, because the queue is searched for this pointer afterwards.
    const EffData* def = *slot;
    effects.ReleaseEffect(slot, 0, 1);
    for (int i = 0; i < kWaitQueue && def != nullptr; ++i) {
        BtWaitLoad& entry = m_aWaitQueue[i];
        // The queue can hold the same definition on its own account. That hold is released too and
        // the entry is freed for another load; the search ends at the first match.
        if (entry.m_wKind == BtWaitLoad::kEffect && entry.m_pEffect == def) {
            effects.ReleaseEffect(&entry.m_pEffect, 0, 1);
            entry.m_pEffect = nullptr;
            entry.m_wKind = BtWaitLoad::kFree;
            break;
        }
    }
    *slot = nullptr;
    return 0;
}

// Holds the thread while an effect made from this definition is still playing. An empty or unknown
// slot does not hold it.
int CBattle::cas_effect_def_wait(BtChrWork* self, BtScriptThread* thread)
{
    const uint32_t start = thread->m_Ip.m_dwOffset - 1;
    const uint16_t number = ReadU16(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || m_pGlobal == nullptr) {
        return 0;
    }
    EffData** slot = GetEffectDefSlot(number, self);
    if (slot != nullptr && *slot != nullptr && m_pGlobal->m_EffectMngr.IsDefPlaying(*slot) != 0) {
        return Rewind(thread, start);
    }
    return 0;
}

// Holds the thread until the effect in the given slot of the chosen actor has finished. An empty
// slot counts as finished.
int CBattle::effect_wait(BtChrWork* self, BtScriptThread* thread)
{
    const uint32_t start = thread->m_Ip.m_dwOffset - 1;
    const uint8_t chr = ReadU8(thread);
    const uint8_t slot = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    const int32_t n = SelectActor(self, thread, chr, "effect_wait");
    if (n < 0) {
        return 0;
    }
    if (slot > kAreaMarkerSlot) {
        m_ScriptFaults.Print("effect_wait %d, %d  がエラーです。\n", n, slot);
        return 0;
    }
    BtChrWork* actor = &m_aChrWork[n];
    const CBattleEffect* work =
        slot == kAreaMarkerSlot ? actor->m_pAreaMarker : actor->m_apAttached[slot];
    if (work != nullptr && !work->IsFinished()) {
        return Rewind(thread, start);
    }
    // A finished effect is killed here, which clears its attached slot for the next one.
    EndChrEffect(actor, 1, slot);
    return 0;
}

// cas_effect_kill and cas_effect_finish.
static int EndAttached(CBattle& battle, BtChrWork* self, BtScriptThread* thread, int32_t kill,
                       const char* name)
{
    const uint8_t chr = battle.ReadU8(thread);
    const uint8_t slot = battle.ReadU8(thread);
    if (battle.m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    const int32_t n = battle.SelectActor(self, thread, chr, name);
    if (n >= 0) {
        battle.EndChrEffect(&battle.m_aChrWork[n], kill, slot);
    }
    return 0;
}

int CBattle::cas_effect_kill(BtChrWork* self, BtScriptThread* thread)
{
    return EndAttached(*this, self, thread, 1, "cas_effect_kill");
}

int CBattle::cas_effect_finish(BtChrWork* self, BtScriptThread* thread)
{
    return EndAttached(*this, self, thread, 0, "cas_effect_finish");
}

// Starts an effect from three actors: the owner, whose attached slot holds it, the place, where it
// appears, and the other party. Each may be null. The place byte is looked at twice, first to find
// the actor and later to adjust the offset for the special places.
int CBattle::cas_effect_play(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t ownerByte = ReadU8(thread);
    const uint8_t placeByte = ReadU8(thread);
    const uint16_t number = ReadU16(thread);
    PlayOperands op = ReadPlayOperands(*this, thread, true);
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || m_pGlobal == nullptr ||
        !HasSelf(self, "cas_effect_play")) {
        return 0;
    }
    CEffectMngr& effects = m_pGlobal->m_EffectMngr;
    // Self's slot is ended even if the effect turns out to have another owner, and before the
    // definition is looked up, so an empty definition still ends the old effect.
    if (op.playWork != kNoPlayWork) {
        EndChrEffect(self, 0, op.playWork);
    }
    EffData** slot = GetEffectDefSlot(number, self);
    if (slot == nullptr || *slot == nullptr) {
        return 0;
    }
    BtChrWork* target = CurrentTarget(*this, self);

    BtChrWork* owner = nullptr;
    switch (ownerByte) {
    case 255:
        owner = self;
        break;
    case 254:
        owner = target;
        break;
    case 253:
        break;
    case 234:
    case 226:
        owner = ChainMember(*this, 0);
        break;
    case 227:
        owner = ChainMember(*this, 1);
        break;
    default:
        owner = CheckedActor(*this, ownerByte);
        break;
    }

    BtChrWork* place = nullptr;
    BtChrWork* other = nullptr;
    // 249 and 248 pick the same actors as 255 and 254; the difference comes further down, where
    // they add the body's centre to the offset.
    if (placeByte == 255 || placeByte == 249) {
        place = self;
        other = target;
    } else if (placeByte == 254 || placeByte == 248) {
        place = target;
        other = self;
    } else if (placeByte == 234) {
        place = ChainMember(*this, 0);
    } else if (placeByte >= 226 && placeByte <= 229) {
        // 226 to 229 are chain members 0 to 3.
        place = ChainMember(*this, placeByte - 226);
    } else if (placeByte < kActors) {
        place = CheckedActor(*this, placeByte);
    }

    // Scales of -1 come from the place actor's body; its TRANSFORM form 2
    // halves them and the offset along them.
    const uint8_t scaled = GetScriptActor(self, thread, placeByte);
    if (scaled < kActors && m_aChrWork[scaled].m_pBody != nullptr) {
        BtChrWork* body = &m_aChrWork[scaled];
        const BtCondition* form = FindCondition(body, kCondTransform, 0);
        const bool half = form != nullptr && form->m_nValue == kTransformHalf;
        float* scale[3] = {&op.scale.x, &op.scale.y, &op.scale.z};
        float* offset[3] = {&op.offset.x, &op.offset.y, &op.offset.z};
        const float bodyScale[3] = {body->m_pBody->m_vScale.x, body->m_pBody->m_vScale.y,
                                    body->m_pBody->m_vScale.z};
        for (int i = 0; i < 3; ++i) {
            // Each axis is decided by itself. With a body scale of 1.2 and an offset of 3, a
            // halved axis ends with a scale of 0.6 and an offset of 1.5; an axis with its own
            // scale keeps both values.
            if (op.rawScale[i] == -1) {
                *scale[i] = bodyScale[i];
                if (half) {
                    *scale[i] *= 0.5f;
                    *offset[i] *= 0.5f;
                }
            }
        }
    }

    // Replaces the script's first angle with the direction from the owner to the owner's own
    // current target, which need not be self's. If either body is missing, the script's angle
    // stays.
    if ((op.flags & kFaceOwnersTarget) != 0 && owner != nullptr) {
        const BtChrWork* aim = CurrentTarget(*this, owner);
        if (aim != nullptr && owner->m_pBody != nullptr && aim->m_pBody != nullptr) {
            const CVector& from = owner->m_pBody->m_vPos;
            const CVector& to = aim->m_pBody->m_vPos;
            op.rotation.x = CYr6Calc::AngleDeg2D(to.z - from.z, to.x - from.x);
        }
    }

    CBattleEffect** handle = nullptr;
    // The owner's slot is cleared before its handle is given to the new effect, so the old one is
    // not left running with nothing pointing to it.
    if (op.playWork != kNoPlayWork && owner != nullptr) {
        EndChrEffect(owner, 0, op.playWork);
        // Slots above 15 name no handle: the effect plays without one.
        handle = op.playWork < kAttached ? &owner->m_apAttached[op.playWork] : nullptr;
    } else if (owner == nullptr && op.playWork == kSharedWork) {
        effects.KillEffect(&m_pSharedEffect);
        handle = &m_pSharedEffect;
    }

    switch (placeByte) {
    case 249:
    case 248:
        if (place != nullptr && place->m_pBody != nullptr) {
            op.offset += place->m_pBody->m_vCentre;
        }
        break;
    case 230:
    case 242:
    case 243:
    case 244:
    case 251:
        if (placeByte == 230) {
            // Each axis is scattered by its own draw: an offset of 2 lands between -2 and 2, and
            // an offset of 0 stays 0. This comes before the base point is added, so only the
            // offset is scattered and not the point itself.
            float* c[3] = {&op.offset.x, &op.offset.y, &op.offset.z};
            for (float* v : c) {
                // -c to c in 255 equal steps.
                *v = -*v + 2.0f * *v * static_cast<float>(CYr6Calc::RandN(256)) / 255.0f;
            }
        }
        // The offset now holds the complete position, so no actor is passed as the place;
        // otherwise the effect would be positioned relative to that actor as well.
        AddScriptPoint(self, self, placeByte, &op.offset);
        place = nullptr;
        other = nullptr;
        break;
    case 246:
        // Converts a position on a 640 by 480 screen to one of 480 by 272: (320, 240) becomes
        // (240, 136).
        op.offset.x *= 480.0f / 640.0f;
        op.offset.y *= 272.0f / 480.0f;
        place = self;
        other = nullptr;
        break;
    case 253:
        place = nullptr;
        other = nullptr;
        break;
    default:
        break;
    }
    const CVector base;
    // The new effect is remembered as the battle's last one; effect_playF leaves that pointer
    // alone.
    m_pLastEffect = effects.PutEffect0(handle, owner, place, &op.offset, other, &base, &op.rotation,
                                       &op.scale, nullptr, *slot, nullptr, 0, op.flags, 0, 0.0f, 0);
    return 0;
}

// The node of effect_playF: a frame of the place actor's model, or of one of
// the two free-standing models for place bytes 239 and 232.
static CModelNode* FindPlayFrame(CBattle& battle, const BtChrWork* place, uint8_t placeByte,
                                 const char* frame)
{
    // An actor with a model settles the matter here: a frame it lacks gives null and a message,
    // and the free-standing models are not searched.
    if (place != nullptr && place->m_pBody != nullptr && place->m_pBody->m_pModelRoot != nullptr) {
        CModelNode* node = place->m_pBody->m_pModelRoot->Find(frame, 0);
        if (node == nullptr) {
            DebugMessage(battle, "effect_playF : Frame \"%s\" is not found\n", frame);
        }
        return node;
    }
    if (placeByte != 239 && placeByte != 232) {
        return nullptr;
    }
    // Place byte 239 uses the first free-standing model and 232 the second.
    const int work = placeByte == 239 ? 0 : 1;
    XFileWork& model = battle.m_pGlobal->m_aXFileWork[work];
    if (model.GetModel() == nullptr) {
        DebugMessage(battle, "effect_playF (_XFW%d) : it3 is not\n", work);
        return nullptr;
    }
    model.UpdateAnime(0.0f);
    CModelNode* node = CGlobal::FindNodeWithPrefix(model.GetModel(), frame, "Frame");
    if (node == nullptr) {
        DebugMessage(battle, "effect_playF (_XFW%d) : Frame \"%s\" is not found\n", work, frame);
    }
    return node;
}

// Plays an effect on a named frame of a model. Unlike cas_effect_play it knows no chain members or
// script points, and it applies neither the body's scale nor the turn towards a target.
int CBattle::effect_playF(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t ownerByte = ReadU8(thread);
    const uint8_t placeByte = ReadU8(thread);
    char frame[kFrameNameBytes];
    ReadText(thread, frame, sizeof(frame));
    const uint16_t number = ReadU16(thread);
    const PlayOperands op = ReadPlayOperands(*this, thread, false);
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || m_pGlobal == nullptr ||
        !HasSelf(self, "effect_playF")) {
        return 0;
    }
    if (op.playWork != kNoPlayWork) {
        EndChrEffect(self, 0, op.playWork);
    }
    EffData** slot = GetEffectDefSlot(number, self);
    if (slot == nullptr || *slot == nullptr) {
        return 0;
    }
    // Only the bounds of the list are checked here. The target count is not compared, so the entry
    // at the counter is used even when the loop has passed the last target.
    const uint16_t entry =
        self->m_nTargetIndex < kTargets ? self->m_awTarget[self->m_nTargetIndex] : kNoActor;
    BtChrWork* target = entry < kActors ? &m_aChrWork[entry] : nullptr;

    BtChrWork* owner = nullptr;
    if (ownerByte == 255) {
        owner = self;
    } else if (ownerByte == 254) {
        owner = target;
    } else {
        owner = CheckedActor(*this, ownerByte);
    }
    BtChrWork* place = nullptr;
    BtChrWork* other = nullptr;
    if (placeByte == 255) {
        place = self;
        other = target;
    } else if (placeByte == 254) {
        place = target;
        other = self;
    } else if (placeByte < 20) {
        place = &m_aChrWork[placeByte];
    }

    CBattleEffect** handle = nullptr;
    if (op.playWork != kNoPlayWork) {
        // An effect without an owner is held by self, where cas_effect_play would use the shared
        // handle or none.
        BtChrWork* holder = owner != nullptr ? owner : self;
        EndChrEffect(holder, 0, op.playWork);
        handle = op.playWork < kAttached ? &holder->m_apAttached[op.playWork] : nullptr;
    }
    CModelNode* node = FindPlayFrame(*this, place, placeByte, frame);
    // By now the old effect in the slot has been ended, so a missing frame leaves the slot without
    // a new one.
    if (node == nullptr) {
        return 0;
    }
    const CVector base;
    m_pGlobal->m_EffectMngr.PutEffect0(handle, owner, place, &op.offset, other, &base, &op.rotation,
                                       &op.scale, node, *slot, nullptr, 0, op.flags, 0, 0.0f, 0);
    return 0;
}

// Moves an attached effect ahead by the given number of milliseconds in one go.
int CBattle::effect_time_warp(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    const uint8_t slot = ReadU8(thread);
    const uint16_t ms = ReadU16(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    const int32_t n = SelectActor(self, thread, chr, "effect_time_warp");
    if (n < 0) {
        // Answers 1 like the waiting instructions, but without going back, so the thread continues
        // behind this instruction and does not repeat it.
        return 1;
    }
    CBattleEffect** handle = GetAttachedEffect(&m_aChrWork[n], slot);
    if (handle != nullptr && *handle != nullptr) {
        (*handle)->CalcSteps(ms);
        return 1;
    }
    // The message counts slots from 2, so slot byte 2 is printed as EW_0.
    DebugMessage(*this, "effect_time_warp : chr(%d) EW_%d がない\n",
                 self != nullptr ? ActorNo(self) : -1, slot - 2);
    return 1;
}
