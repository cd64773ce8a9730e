/*
 * Turns the party's walk animation into footstep dust and sounds. SetMap reads the step ids of the
 * new ground, drops the effects it no longer needs and loads the others; the slot number it writes
 * into a kind's entry is how Step later finds the dust. SetMaterial tells Step which kind lies
 * under a member. StepEffectLoad must run before SetMap: it copies the table with the slots at 0,
 * so a later run would forget effects still loaded in the manager.
 */
#include "game/main/field/cstepeffect.h"

#include <cstdio>
#include <cstring>

#include "game/main/effect/ceffectmngr.h"
#include "game/main/effect/effdata.h"
#include "game/main/savedata/chrwork.h"
#include "graphics/cmodelnode.h"
#include "graphics/collision_query.h"
#include "platform/csemgr.h"
#include "system/cvector.h"
#include "system/debug_print.h"

namespace {

// The nodes the ground query tests carry the step ids.
constexpr uint32_t kGroundMask = 4;
constexpr float kDustHeight = 0.1f;

// The row number is the step id.
constexpr StepEffectEntry kTable[CStepEffect::kKinds] = {
    {{30, 31, 32, 33}, 0.055f, "step00", 0}, {{30, 31, 32, 33}, 0.055f, "", 0},
    {{38, 39, 40, 41}, 0.055f, "", 0},       {{58, 59, 60, 61}, 0.055f, "", 0},
    {{42, 43, 44, 45}, 0.055f, "", 0},       {{62, 63, 64, 65}, 0.055f, "", 0},
    {{50, 51, 52, 53}, 0.055f, "", 0},       {{46, 47, 48, 49}, 0.055f, "", 0},
    {{34, 35, 36, 37}, 0.0f, "step04", 0},   {{54, 55, 56, 57}, 0.0f, "", 0},
};

} // namespace

void CStepEffect::Attach(CEffectMngr* effects, CSeMgr* sounds)
{
    m_pEffects = effects;
    m_pSounds = sounds;
}

void CStepEffect::StepEffectLoad()
{
    std::memcpy(m_aKind, kTable, sizeof(m_aKind));
}

const StepEffectEntry* CStepEffect::GetEntry(int id) const
{
    return id >= 0 && id < kKinds ? &m_aKind[id] : nullptr;
}

void CStepEffect::SetMaterial(int member, int32_t id)
{
    // A negative id is ignored, so the member keeps the last ground it had.
    if (member >= 0 && member < kMembers && id >= 0) {
        m_abMaterial[member] = static_cast<uint8_t>(id);
    }
}

uint8_t CStepEffect::GetMaterial(int member) const
{
    return member >= 0 && member < kMembers ? m_abMaterial[member] : 0;
}

int CStepEffect::CollectStepIds(CModelNode* const* meshes, int count, int32_t* ids, int max)
{
    int used = 0;
    for (int i = 0; meshes != nullptr && i < count && used < max; ++i) {
        const CModelNode* root = meshes[i];
        if (root == nullptr || root->m_haslists == 0) {
            continue;
        }
        for (int32_t n = 0; n < root->m_numlist0 && used < max; ++n) {
            const CModelNode* node = root->m_list0[n];
            // A negative group is no step id; ids past the table are still collected and SetMap
            // skips them.
            if (node == nullptr || !SelectedByMask(*node, kGroundMask) || node->m_group < 0) {
                continue;
            }
            bool known = false;
            for (int k = 0; k < used; ++k) {
                known = known || ids[k] == node->m_group;
            }
            if (!known) {
                ids[used++] = node->m_group;
            }
        }
    }
    return used;
}

// With `used` at 0 nothing matches and `ids` is not read, so Release can pass null to drop every
// loaded kind.
void CStepEffect::ReleaseKindsNotIn(const int32_t* ids, int used)
{
    for (int e = 0; e < kKinds; ++e) {
        bool kept = false;
        for (int k = 0; k < used; ++k) {
            kept = kept || ids[k] == e;
        }
        StepEffectEntry& entry = m_aKind[e];
        if (kept || entry.m_nSlot == 0) {
            continue;
        }
        // A reference into the manager's array, so clearing it below also frees the slot for
        // SetMap's search.
        EffData*& held = m_pEffects->m_apSystem[entry.m_nSlot];
        if (held != nullptr) {
            DebugPrint("StepEffect release %d %d %s\n", e, entry.m_nSlot, held->m_szPath);
            m_pEffects->ReleaseEffect(&held, 0, 0);
        }
        held = nullptr;
        entry.m_nSlot = 0;
    }
}

void CStepEffect::Release()
{
    if (m_pEffects != nullptr) {
        ReleaseKindsNotIn(nullptr, 0);
    }
}

void CStepEffect::SetMap(CModelNode* const* meshes, int count)
{
    // Step advances the counter before reading it, so the leader's first step on a map plays the
    // second sound: kind 0 gives 31, 32, 33, then 30.
    m_bySoundCounter = 0;
    std::memset(m_abLastFrame, 0, sizeof(m_abLastFrame));

    int32_t ids[kMapKinds];
    const int used = CollectStepIds(meshes, count, ids, kMapKinds);
    for (int k = 0; k < used; ++k) {
        DebugPrint("SetMap(%d %d\n", k, ids[k]);
    }
    if (m_pEffects == nullptr) {
        return;
    }
    // Releasing comes first so that new kinds find room: at most four ids share the four slots.
    ReleaseKindsNotIn(ids, used);

    for (int k = 0; k < used; ++k) {
        if (ids[k] >= kKinds) {
            continue;
        }
        StepEffectEntry& entry = m_aKind[ids[k]];
        if (entry.m_nSlot == 0 && entry.m_szEffect[0] != '\0') {
            for (int s = kFirstSlot; s < kFirstSlot + kSlots; ++s) {
                EffData*& held = m_pEffects->m_apSystem[s];
                if (held != nullptr) {
                    continue;
                }
                char file[32];
                // The name may fill its 8 bytes without a terminator, hence the length limit.
                std::snprintf(file, sizeof(file), "eff/%.*s.eff", StepEffectEntry::kNameBytes,
                              entry.m_szEffect);
                if (m_pEffects->LoadFromEffectDir(&held, file, 0, 0, 1) != 0 && held != nullptr) {
                    entry.m_nSlot = s;
                    DebugPrint("StepEffectLoad読込み読込み %d %d %s\n", ids[k], s, file);
                } else if (held != nullptr) {
                    m_pEffects->ReleaseEffect(&held, 0, 0);
                }
                // One free slot is tried per kind; after a failed load m_nSlot stays 0 and Step
                // raises no dust.
                break;
            }
        }
        if (m_pSounds != nullptr) {
            for (uint8_t sound : entry.m_abSound) {
                m_pSounds->SoundEffectPlay(sound, 0, 3, 100, 0, 35, 0);
            }
        }
    }
}

int CStepEffect::Step(const ObjectWork* obj)
{
    const ChrWork* chr = obj != nullptr ? obj->m_pChrWork : nullptr;
    if (chr == nullptr || chr->m_nIndex < 0 || chr->m_nIndex >= kMembers) {
        return -1;
    }
    const int i = chr->m_nIndex;
    const auto frame = static_cast<uint8_t>(chr->m_wFrame);
    // Several calls can see the same frame; just a change into frame 0 is a footfall. Frames 3, 3,
    // 0, 0, 1 give one, at the first 0.
    if (frame == m_abLastFrame[i]) {
        return -1;
    }
    m_abLastFrame[i] = frame;
    if (frame != 0) {
        return -1;
    }
    const StepEffectEntry* entry = GetEntry(m_abMaterial[i]);
    // The speed must exceed the minimum, and a slot of 0 fails the range test, so unloaded kinds
    // raise nothing.
    if (entry != nullptr && entry->m_fMinSpeed < obj->m_fSpeed && entry->m_nSlot >= kFirstSlot &&
        entry->m_nSlot < kFirstSlot + kSlots && m_pEffects != nullptr &&
        m_pEffects->m_apSystem[entry->m_nSlot] != nullptr) {
        // Effect space has its second axis up.
        const CVector at(chr->m_afPos[0], chr->m_afPos[2] + kDustHeight, chr->m_afPos[1]);
        // Turned about the height axis (the effect's third angle) by the
        // walker's facing.
        const CVector rotation(0.0f, 0.0f, chr->m_fFacing);
        const CVector unit(1.0f, 1.0f, 1.0f, 1.0f);
        m_pEffects->PutEffect3(nullptr, nullptr, &at, nullptr, nullptr, rotation, unit, nullptr,
                               m_pEffects->m_apSystem[entry->m_nSlot], nullptr, 0, 0, 0, 0);
    }
    // Other members leave here with their dust done; the leader's sound depends neither on speed
    // nor on a loaded effect.
    if (i != 0) {
        return -1;
    }
    m_bySoundCounter = static_cast<uint8_t>((m_bySoundCounter + 1) % StepEffectEntry::kSounds);
    if (entry == nullptr) {
        return -1;
    }
    const int sound = entry->m_abSound[m_bySoundCounter];
    if (m_pSounds != nullptr) {
        m_pSounds->SoundEffectPlay(sound, 0, 0, 100, 0, 35, 0);
    }
    return sound;
}
