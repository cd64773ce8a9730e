#pragma once

#include <cstdint>

#include "system/cmatrix.h"
#include "system/cvector.h"

class CGlobal;
class CModelNode;
struct PartyParameter;

// One actor's body; only what the effects read of it so far.
struct BtChrObj {
    CVector m_vPos;     // effect order: grid x, height, grid y
    uint32_t m_dwColor; // multiply colour, ARGB
    float m_fYaw;       // degrees
    float m_fAngle2;    // the two further angles of the body, degrees
    float m_fAngle3;
    float m_fAlphaFactor;               // multiplies the alpha effects take from the body
    uint8_t m_bDispFlags;               // 0x10 hidden for the camera
    CVector m_vCentre;                  // added to the position to give the actor's centre
    CVector m_vPosOffset;               // added to the position where the camera looks at the actor
    CModelNode* m_pModelRoot = nullptr; // the actor's model
    // The box kept on screen around the actor: two corners as offsets from
    // its position (body order), and the screen rectangle x0, y0, x1, y1
    // the battle keeps of it.
    CVector m_avScreenBox[2];
    int32_t m_anScreenRect[4] = {};
    CMatrix m_mWorld = MakeIdentityMatrix(); // the body's matrix, parent of its model's frames
    float m_fFrame = 0.0f;                   // the frame its frame controller plays
};

// One battle actor's work record; only what the field and the interface
// read of it so far.
struct BtChrWork {
    uint16_t m_wFlags;  // 0x8000 empty slot, 0x2000 a flagged party member
    uint16_t m_wFlags2; // second flags; a flagged member counts while this is not negative
    int32_t m_nAT;      // the AT counter: the lowest acts first
    int16_t m_nCP;
    // The actor's own copy of its slots, read by the equipment rules while
    // the battle runs: five equipment ids and seven quartz ids.
    uint16_t m_awEquip[5];
    uint16_t m_awQuartz[7];
    uint16_t m_awTarget[16]; // target list: actor numbers, 255 empty
    uint8_t m_nTargetCount;
    uint8_t m_nTargetIndex; // the entry of the target list being hit
    int16_t m_anTargetCell[2];
    struct EffData* m_apEffect[16]; // effect definition handles; the battle's own are 8-15
    BtChrObj* m_pBody;
    uint16_t m_wChrNo; // the character number; 0-11 are the playable characters
};

// The battle core: the preloader's call, the tutorial pages, the actor
// records they read and the actor parameters so far.
class CBattle {
public:
    static constexpr int kActors = 23;
    static constexpr int kPartySlots = 8;
    // Tutorial pages (bits of m_wTutorialPages).
    static constexpr uint16_t kTutorialFlaggedMember = 0x40;

    // Hands the data path of every battle pack the battle set-up names to
    // the sound-bank load. Until the battle set-up exists it names none:
    // logs that once. Answers 0.
    static int PreloadBattlePacks(int mode);

    // The battle rules' part of the switch from the field: until the battle
    // set-up exists it logs its arguments and fills no rows.
    static void PrepareBattle(int32_t set, uint8_t byte);
    // Starts the battle on its block and asks the field for the hand-over
    // (mode bit 0x20000); until the battle core exists it logs its
    // arguments and the field colour.
    void Start(int32_t set, uint32_t mode, uint32_t value, uint8_t byte, uint32_t flags,
               const float colour[4]);
    // The battle's own frame loop; returns when the battle is over, the
    // hand-over bit cleared. Until the battle core exists it returns at
    // once (logged) with the result fields as they are.
    void Run();

    // Decides once, on entering the battle, which tutorial pages it offers:
    // 0x80, 0x100, 0x200 and 0x400 always, more by the tutorial kind (kinds
    // 4 and 5 also set the turn order and the CP of the scripted tutorial
    // battles), and 0x40 while that page is unseen and a flagged party
    // member takes part.
    void SetTutorialPages();
    // Raises an actor's CP by `amount`.
    void AddCP(int32_t actor, int32_t amount);
    // Party-side actors (0-7) with flag 0x2000, counting only those whose
    // second flags are not negative in mode 1.
    int32_t CountFlaggedPartyMembers(int32_t mode) const;

    // The result the current action left on `target` (an actor of this
    // battle; 0 for anything else), from the per-actor result array.
    int32_t GetHitResult(const BtChrWork* source, const BtChrWork* target) const;
    // The target's reaction to a hit and the action's effects on it. Until
    // the battle presentation and action effects exist, each logs once.
    void HitReaction(BtChrWork* target, BtChrWork* source, int32_t a, int32_t heavy, int32_t b,
                     int32_t c, int32_t time);
    void ApplyActionEffects(BtChrWork* source, BtChrWork* target);
    // Draws one body queued in a display layer. Until the battle's
    // character drawing exists it logs once and draws nothing.
    void DrawChr(BtChrObj* body);
    // The actor of chain member `member` (0-3) of the running chain craft.
    // Until the battle's chain crafts exist there is none: logs once and
    // answers null (the cut-in panels take white).
    const BtChrWork* GetChainMember(int32_t member) const;
    // The on-screen test of a body for the camera: 1 when both corners of
    // its screen box project inside x 32 to below 480 and y 0 to below 256
    // of the 480 x 272 screen through the camera's matrices, else 0. The
    // camera's focus point takes the body's position (y and z exchanged).
    int SetCameraTarget(const BtChrObj* body);
    // Whether `actor` names an actor in play: below 23 and its slot not empty.
    bool __BT_CHR_NO_OK_AL(int32_t actor) const;

    CGlobal* m_pGlobal = nullptr;
    BtChrWork m_aChrWork[kActors] = {};
    int32_t m_nTutorialKind = 0;   // from the battle set-up; 2 to 5 are tutorial battles
    uint16_t m_wTutorialPages = 0; // pages the battle offers
    uint8_t m_nAdvantageKind = 0;  // 1 enemy, 2 party, 3 an empty banner, 4 party maximum
    // What the field reads after Run: the end kind (0 victory, 1 escape,
    // 2 wiped out, 5 time out), a second result byte, non-zero to go to the
    // title, set when the battle ran on an automatic battle set (no set of
    // the scenario), the chain's last fought battle and the flag word (bit 0:
    // the event goes on after the battle).
    uint8_t m_byEndKind = 0;
    uint8_t m_byResult2 = 0;
    uint16_t m_wReturnTitle = 0;
    uint8_t m_bAutoSet = 0;
    uint8_t m_byChainIndex = 0;
    uint32_t m_dwFlags = 0;

    // The parameter record of a battle actor the battle accepts, inside the
    // battle block. Until the battle exists there is none: logs that once and
    // answers null.
    static PartyParameter* GetActorParameter(int actor);
    // Whether the actor's equipment grants a special effect. Until the
    // battle rules exist none does: logs that once and answers false.
    static bool HasEquipEffect(int actor, int32_t effect);

    int32_t m_anHitResult[kActors] = {}; // per actor: the current action's result on it
    int32_t m_nActingActor = 0;          // the actor whose action runs
    // The battle's scene light: its colour, the steps left of a timed change,
    // and the base colour the darkening scales.
    CVector m_vLightColor{1.0f, 1.0f, 1.0f, 1.0f};
    int16_t m_nLightChanges = 0;
    CVector m_vBaseLight{1.0f, 1.0f, 1.0f, 1.0f};
};
