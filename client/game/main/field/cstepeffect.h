#pragma once

#include <cstdint>

class CEffectMngr;
class CModelNode;
class CSeMgr;
struct ObjectWork;

// One step kind: the leader's four step sounds, used in turn, and the dust
// effect a footfall raises above a minimum speed.
struct StepEffectEntry {
    static constexpr int kSounds = 4;
    static constexpr int kNameBytes = 8;

    uint8_t m_abSound[kSounds];
    float m_fMinSpeed;
    char m_szEffect[kNameBytes]; // stem of "eff/%s.eff"; empty = no effect
    int32_t m_nSlot;             // system-effect slot 41-44 holding it; 0 = not loaded
};
static_assert(sizeof(StepEffectEntry) == 20);

// Footsteps of the party: each map selects up to four step kinds by the
// step ids of its ground, loading their dust effects into the effect
// manager's system slots 41-44; each footfall of party slots 0-2 raises the
// dust of the ground it stands on, and the leader's steps sound.
class CStepEffect {
public:
    static constexpr int kKinds = 10;
    static constexpr int kMembers = 3;
    static constexpr int kMapKinds = 4;
    static constexpr int kFirstSlot = 41;
    static constexpr int kSlots = 4;

    void Attach(CEffectMngr* effects, CSeMgr* sounds);
    // Fills the table of the ten step kinds, no effect loaded.
    void StepEffectLoad();
    // The kind of a step id; null outside 0-9.
    const StepEffectEntry* GetEntry(int id) const;
    // Selects the step kinds of a map from the step ids of its collision
    // meshes (the numbers of the ground nodes, in mesh and list order, at
    // most four distinct), releases the effects of kinds no longer used and
    // loads those of the new ones, and preloads their sounds.
    void SetMap(CModelNode* const* meshes, int count);
    // Releases the dust effects of every step kind (the works playing them
    // stop), as the game scene goes: nothing of the field stays loaded.
    void Release();
    // The distinct step ids of the ground nodes of collision meshes whose
    // node lists are built, in mesh and list order, at most `max` of them;
    // answers how many.
    static int CollectStepIds(CModelNode* const* meshes, int count, int32_t* ids, int max);
    // The ground update keeps the step id under party slot 0-2.
    void SetMaterial(int member, int32_t id);
    uint8_t GetMaterial(int member) const;
    // A walking party member's footfall: the dust when it moves fast enough,
    // and for the leader the next step sound. Answers the sound played, or
    // -1 for none.
    int Step(const ObjectWork* obj);

private:
    // Releases the effect of every loaded kind whose id is not among `ids`.
    void ReleaseKindsNotIn(const int32_t* ids, int used);

    StepEffectEntry m_aKind[kKinds];
    uint8_t m_abLastFrame[kMembers];
    uint8_t m_abMaterial[kMembers];
    uint8_t m_bySoundCounter;
    CEffectMngr* m_pEffects;
    CSeMgr* m_pSounds;
};
