#pragma once

#include <cstdint>

#include "game/main/battle/bt_failed_loads.h"
#include "game/main/battle/bt_grid_memo.h"
#include "game/main/battle/cactturnwindow.h"
#include "game/main/battle/catbonustable.h"
#include "game/main/battle/cbattledrawbar.h"
#include "game/main/battle/cbattlemagmenu.h"
#include "game/main/battle/cbattlemainmenu.h"
#include "game/main/battle/cbattlesbreakmenu.h"
#include "game/main/battle/cbthelpbar.h"
#include "game/main/battle/cbtlwindow.h"
#include "game/main/battle/cbtmessage.h"
#include "game/main/battle/cbtpopup.h"
#include "game/main/battle/cbtresultbonus.h"
#include "game/main/battle/cbtresultchara.h"
#include "game/main/battle/cbtresultitem.h"
#include "game/main/battle/cbtresultvyrite.h"
#include "game/main/battle/cbtstatuspanel.h"
#include "game/main/battle/cbttextpopup.h"
#include "game/main/battle/chintportrait.h"
#include "game/main/battle/game_over.h"
#include "game/main/battle4/bt_script.h"
#include "game/main/field/camera_param.h"
#include "game/main/field/cmapmodel.h"
#include "game/main/item/item_records.h"
#include "game/main/menu/cartsnamewindow.h"
#include "game/main/menu/cemotionmgr.h"
#include "game/main/menu/cpopupwindow.h"
#include "game/main/savedata/cssavedata.h"
#include "system/cmatrix.h"
#include "system/cvector.h"
#include "system/fault_line_gate.h"

class CBattleEffect;
class CCamera;
struct CMonsNoteEntry;
class CCC;
class CEffectMngr;
class CGlobal;
class CItemProc;
class CModelNode;
class CSeMgr;
class CTexMgr;
class CWindow;
struct BattleSetupArea;
struct BtRevRecord;
struct EffData;

// Target words and cursor results shared by every battle operation: 0-22 an
// actor, else one of these.
constexpr int32_t kTgtNone = -1;      // no actor; a free position
constexpr int32_t kTgtCell = -10;     // a free cell decided for an attack
constexpr int32_t kTgtInvalid = -11;  // nothing, an invalid cell; collects nothing
constexpr int32_t kTgtAreaCell = -12; // a cursor cell of the area list: the area centre
constexpr uint8_t kNoActor = 255;

// The battle grid: 17 x 17 cells; bounds are kept as the first and one past
// the last column and row.
constexpr int kGridCells = 17;

// One condition slot of an actor. Memory only: the effect is a live work.
struct BtCondition {
    uint32_t m_dwMask;        // the condition bit; 0 a free slot
    CBattleEffect* m_pEffect; // the effect showing it; the effect manager clears it
    uint8_t m_byKind;         // how it counts down (kCondKind...)
    uint8_t m_byTicked;       // 0 for a condition an actor gave itself, until its next tick
    int16_t m_nValue;         // stat and recovery percent, MOV cells, TRANSFORM form
    uint32_t m_dwTurns;       // turns or uses left; 9999 permanent
    uint32_t m_dwEmotion;     // the condition whose emotion icon it shows, 0 none
};

// The placement of a body: two matrices, then its position (grid x, height,
// grid y), the script offset, the scale, the rotation and two more vectors.
struct BtTransform {
    CMatrix m_amMatrix[2];
    CVector m_vPos;    // effect order: grid x, height, grid y
    CVector m_vOffset; // the action script's offset
    CVector m_vScale;  // (1, 1, 1) once set up
    CVector m_vRotate; // (0, 20, 0) once set up
    CVector m_avMore[2];
};

// One actor's body.
struct BtChrObj : BtTransform {
    char m_szName[32];
    uint32_t m_dwColor;    // multiply colour, ARGB
    uint32_t m_dwAddColor; // add colour, ARGB
    uint8_t m_abScriptPairs[2][8];
    float m_fYaw;    // degrees
    float m_fAngle2; // the two further angles of the body, degrees
    float m_fAngle3;
    float m_fFade; // 255 opaque
    float m_fFadeStep;
    uint32_t m_dwSavedColor;
    float m_fAlphaFactor;  // multiplies the alpha effects take from the body
    uint16_t m_wFlags;     // 0x8 hidden, 0x2000 drawn during an S-craft
    uint16_t m_bDispFlags; // the second display flag word; 0x10 hidden for the camera
    uint8_t m_byFadeMode;
    CVector m_vSavedPos;
    CVector m_vCentre;                  // added to the position to give the actor's centre
    CVector m_vPosOffset;               // added to the position where the camera looks at the actor
    CModelNode* m_pModelRoot = nullptr; // the model of a polygon body
    uint16_t m_wFlags2;                 // 0x40 polygon model
    int16_t m_nLastFunc = -1;           // the last action-script function, -1 none
    int32_t m_anChrTex[10];             // character texture ids, -1 none
    // The box kept on screen around the actor: two corners as offsets from
    // its position (body order), and the screen rectangle x0, y0, x1, y1
    // the battle keeps of it (also the target marker's, body 22).
    CVector m_avScreenBox[2];
    int32_t m_anScreenRect[4] = {};
    CMatrix m_mWorld = MakeIdentityMatrix(); // the body's matrix, parent of its model's frames
    float m_fFrame = 0.0f;                   // the frame its frame controller plays
    struct BtChrWork* m_pWork;
    float m_afFileValues[3]; // three values of its data file, / 1000
    uint8_t m_abFileBytes[4];

    float m_fHeadHeight; // where emotion icons sit over the body

    // Script runner state
    CVector m_vHome;      // the point the actor returns to
    uint16_t m_wBaseSlot; // the resource slot last made current
    uint16_t m_wState;    // the body's state value

    // Debug labels: the playing motion's start and end frame, and two
    // counters whose label turns pink while the first is above 0 and the
    // second below it.
    int32_t m_anMotionRange[2] = {};
    int32_t m_anLabelCounter[2] = {};
    // Battle data loading
    uint8_t m_bHasBones; // its polygon model has bones

    // Battle HUD: added to the position where popups and words appear over
    // the body (body order: x, height, depth).
    CVector m_vPopupOffset;

    // Action-script texture and motion ops (cbattle_cas_hit.cpp): the texture
    // picked from m_anChrTex by m_wBaseSlot and its bank (bits 20-23 of the
    // entry), the chip number; the motion's end and start frame (compared
    // with m_fFrame truncated, unsigned) and play speed in frames a second,
    // negative backwards; the pose blend's frame, length and position.
    uint32_t m_dwTexId = 0;
    uint16_t m_wTexBank = 0;
    uint16_t m_wChipNo = 0;
    uint32_t m_dwEndFrame = 0;
    uint32_t m_dwStartFrame = 0;
    float m_fPlaySpeed = 15.0f;
    int32_t m_nBlendFrame = 0;
    int32_t m_nBlendLength = 0;
    int32_t m_nBlendPos = 0;

    // Action-script placement: the unit direction of straight moves (body
    // order), the fixed direction-and-frame word (direction in bits 0-2,
    // frame above) and the facing saved with the position.
    CVector m_vDir;
    uint16_t m_wChip = 0;
    float m_fSavedYaw = 0.0f;

    // The hold value scripts give a targeted body (-65536 while held).
    int32_t m_nHold = 0;

    // Actor drawing (cbattle_chr_draw.cpp, cbattle_chr_bodies.cpp): the
    // rotation angles in degrees (x tilt, y lean, z roll), the yaw added
    // while it rides a model frame, the side of its ground shadow, the
    // sprite's width and height scales and the model's x, y, z scales, the
    // cut-out mode and value, the colours the draw uses (the multiply and
    // add colours as the frame left them) and the character texture cache
    // hints per direction.
    float m_afAngle[3] = {};
    float m_fFollowYaw = 0.0f;
    float m_fShadowSize = 0.0f;
    float m_afSpriteScale[2] = {1.0f, 1.0f};
    float m_afModelScale[3] = {1.0f, 1.0f, 1.0f};
    uint8_t m_byCutMode = 0;
    uint32_t m_dwCutValue = 0;
    uint32_t m_dwDrawColor = 0xFFFFFFFFu;
    uint32_t m_dwDrawAddColor = 0;
    uint8_t m_abTexHint[8] = {};
    // A drawing byte set to 1 at set-up that a copied guest takes over from
    // its source (cbattle_cas_record.cpp).
    uint8_t m_byDrawByte = 1;

    // After-images (CChrAfterImage): the time to the next snapshot, the
    // interval (0 off), the lifetime divisor and the depth class (1 behind,
    // 2 in front).
    float m_fAfterCountdown = 0.0f;
    uint16_t m_wAfterInterval = 0;
    uint16_t m_wAfterDivisor = 0;
    int32_t m_nAfterDepth = 0;
    // Screen box (cbattle_hud.cpp): the width and height scales, the stance
    // (low 3 bits) with its left and top offset per stance (0-255), the
    // scale mode (3 scaled) and scale in thousandths, the extra yaw added
    // while the actor's turn mark is set, the base of the centre offset,
    // and the box's screen corners' crossing. The four box bytes (x1, y1,
    // x2, y2) are m_abFileBytes.
    float m_fWidthScale = 1.0f;
    float m_fHeightScale = 1.0f;
    uint16_t m_wStance = 0;
    uint8_t m_aabStance[2][8] = {}; // [0] left offsets, [1] top offsets
    int32_t m_nScaleMode = 0;
    int32_t m_nScale = 1000;
    float m_fExtraYaw = 0.0f;
    CVector m_vBaseCentre;
    int32_t m_anScreenCentre[2] = {};
};

// One 24-byte AI entry of an actor data file, kept as read: condition kind,
// rate in percent, target kind, a byte the AI does not read, the cast and
// action script functions, the action id, two condition parameters and two
// target parameters, all little-endian.
struct BtAiEntry {
    uint8_t m_ab[24];

    uint8_t Kind() const { return m_ab[0]; }
    uint8_t Rate() const { return m_ab[1]; }
    uint8_t TargetKind() const { return m_ab[2]; }
    uint8_t CastFunc() const { return m_ab[4]; }
    uint8_t ActFunc() const { return m_ab[5]; }
    uint16_t ActionId() const { return static_cast<uint16_t>(m_ab[6] | m_ab[7] << 8); }
    uint32_t Param1() const { return Word(8); }
    int32_t Param2() const { return static_cast<int32_t>(Word(12)); }
    uint32_t TargetParam1() const { return Word(16); }
    uint32_t TargetParam2() const { return Word(20); }
    uint32_t Word(int at) const
    {
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i) {
            value = value << 8 | m_ab[at + i];
        }
        return value;
    }
};
static_assert(sizeof(BtAiEntry) == 24);

// An art or craft record (32 bytes): of the actor's own table, ids from 1000.
struct BtMagicData {
    uint16_t m_wId;
    uint16_t m_wWord2;
    uint8_t m_byByte4;
    uint8_t m_byRangeKind; // 16: a special range of its own
    uint8_t m_byByte6;
    uint8_t m_byByte7;
    uint16_t m_awWord[10]; // [1] the file offset of its special range, [8] a summon's count
    uint8_t m_abRest[4];   // not in the data file
};
static_assert(sizeof(BtMagicData) == 32);

// The save-state blocks the battle finish keeps over the snapshot restore.
struct BtKeptSave;

// One actor's work record.
struct BtChrWork {
    static constexpr int kArtsAi = 80;
    static constexpr int kCraftAi = 10;
    static constexpr int kSCraftAi = 5;
    static constexpr int kSupportAi = 3;
    static constexpr int kOwnMagic = 16;
    static constexpr int kConditions = 33;

    uint16_t m_wNo;     // its own slot number
    uint16_t m_wFlags;  // 0x8000 empty slot, 0x4000 party side, 0x2000 a guest, 0x1000 enemy side
    uint16_t m_wFlags2; // second flags; 0x800 immune to AT delays
    uint16_t m_wSavedFlags;
    uint16_t m_wSavedFlags2;
    uint16_t m_wChrNo; // the character number; 0-11 are the playable characters
    uint16_t m_wChrNo2;
    uint16_t m_wEndChecks;
    uint32_t m_dwSymbolId;
    uint32_t m_dwDataId; // names its data and action-script files
    uint32_t m_dwPackId; // its character pack
    uint8_t m_byTurnByte;
    uint8_t m_byChainOrder; // a chain member's launch index
    uint16_t m_wRandom;
    CVector m_avMove[3]; // [0] a body move's start, [1] the home position
    int16_t m_aanReach[kGridCells * kGridCells][2];
    int32_t m_nReachCount;
    float m_afMoveTime[2]; // duration and elapsed ms of a timed body move
    uint16_t m_wAlgo;
    uint16_t m_wPrevAlgo;
    uint16_t m_wReturnAlgo;
    uint16_t m_wActKind; // 0 attack ... 11 counter-attack, 0xFFFF none
    uint16_t m_wSavedActKind;
    uint16_t m_wAlgoStep;
    uint16_t m_wPrevAlgoStep;
    uint16_t m_wLastAttacker;
    uint16_t m_wSummoner;
    uint16_t m_wActId;
    uint16_t m_wSavedActId;
    int16_t m_nAiIndex;
    uint16_t m_wReflectAct;
    uint16_t m_awReflectSource[16];
    uint16_t m_wMainTarget;
    uint16_t m_wCharmTarget;
    uint16_t m_awTarget[16]; // target list: actor numbers, 255 empty
    uint8_t m_nTargetCount;
    uint8_t m_nTargetIndex; // the entry of the target list being hit
    int16_t m_anTargetCell[2];
    uint8_t m_byGamble;
    uint8_t m_bySCraftLevel;
    uint8_t m_abTurnHistory[8]; // current turn first
    uint8_t m_abPackRemap[6][2];
    float m_fWalkSpeed;
    float m_fFacing; // degrees
    float m_fRadius;
    uint16_t m_awTurnMark[2];
    uint8_t m_byDone;
    uint8_t m_byInterrupted;
    uint8_t m_byDefeatStarted;
    uint8_t m_byGuarded;
    uint8_t m_byATChanged;
    uint8_t m_byNoDrop;
    uint8_t m_byBusy;
    BtChrObj* m_pBody;
    CMonsNoteEntry* m_pNoteEntry; // its monster notebook entry, null none
    PartyParameter m_FileStatus;
    PartyParameter m_Status;
    uint16_t m_wWalkSpeed;
    uint16_t m_wFileWord42;
    BtCondition m_aCondition[kConditions];
    int32_t m_nAT; // the AT counter: the lowest acts first
    int32_t m_nATTotal;
    // The AI mode, the data file's algorithm number: 0, 1, 2 and 10 pick a
    // think chain, 4 keeps the actor out of the turn order and untargetable,
    // 255 is an actor the player commands.
    uint16_t m_wAiMode;
    uint16_t m_wExpGained;
    uint16_t m_awDropItem[2];
    uint8_t m_abDropRate[2];
    uint8_t m_abFileBytes[2]; // a byte of the data file, then its notebook flags (bit 0)
    // The actor's own copy of its slots, read by the equipment rules while
    // the battle runs: five equipment ids and seven quartz ids.
    uint16_t m_awEquip[5];
    uint16_t m_awQuartz[7];
    BtAiEntry m_AttackAi;
    BtAiEntry m_aArtsAi[kArtsAi];
    BtAiEntry m_aCraftAi[kCraftAi];
    BtAiEntry m_aSCraftAi[kSCraftAi];
    BtAiEntry m_aSupportAi[kSupportAi];
    uint16_t m_wChosenId;
    uint8_t m_byMoveFunc;
    uint8_t m_byActFunc;
    uint8_t m_abRunaway[3]; // kind, rate, HP percentage
    uint8_t m_byReflected;
    BtMagicData m_aMagic[kOwnMagic];
    char m_aaszMagicText[kOwnMagic][288]; // help text (256), then the name (32)
    void* m_apSpecialRange[kOwnMagic];    // "RANGE_SPE" blocks, null for none
    uint8_t m_abVyrite[7];
    uint16_t m_awElement[8]; // percent per element id, 0 read as 100
    uint32_t m_dwResist;     // conditions the actor cannot get
    EffData* m_apEffect[16]; // effect definition handles; the battle's own are 8-15
    CBattleEffect* m_apAttached[16];
    CBattleEffect* m_pOwnEffect;
    char m_szText2[64];
    int32_t m_nPreparedSlot;
    int32_t m_nDamageRateSum;
    int16_t m_nCP;
    float m_fBodyValue; // the data file's body value / 1000
    uint8_t m_byBodyByte;

    // Script runner state
    static constexpr uint16_t kEmptySlot = 0x8000;
    bool IsEmptySlot() const { return (m_wFlags & kEmptySlot) != 0; }
    char m_szName[32];          // shown in the script checks' messages
    uint8_t m_byChainState;     // 0-5 while a chain attack is staged
    int16_t m_anChainGoal[2];   // a chain member's move goal cell (x, depth)
    uint8_t m_byStep;           // the step byte scripts set and test
    uint8_t m_byCastStarted;    // 1 while sent back to a cast or charge after a hit
    uint16_t m_wCharge;         // the charge word; choosing an S-craft clears it
    int32_t m_anScriptValue[9]; // values scripts set and test
    int16_t m_anCell[2];        // grid cell x, depth
    CVector m_vDestination;     // the end of its current route move
    uint16_t m_wMoveTarget;     // the AI's chosen move target, 255 none
    uint16_t m_wAction;         // the chosen action id
    uint32_t m_dwChrId;         // the 32-bit character id
    uint8_t m_nDecidedAlgo;     // the algo its action decided on
    uint8_t m_byBlocking;       // non-zero keeps a hit from resuming a cast

    // Battle rules state: conditions, the hit cache and linked parts. The
    // active condition mask is the status record's last word.
    uint32_t& Conditions() { return m_Status.m_dwValueB; }
    uint32_t Conditions() const { return m_Status.m_dwValueB; }
    uint32_t m_dwEmotion;        // the condition whose emotion icon shows, 0 none
    uint8_t m_byActionCancelled; // 1 once a condition broke off its cast or charge
    uint8_t m_abHitRolled[23];   // per target actor: the evasion roll was made
    uint8_t m_abHitEvaded[23];   // per target actor: 1 evaded, 0 hit
    uint16_t m_wLink = 255;      // the actor number of its main body, 255 none

    // Grid motion state (one motion runs at a time): the route, walked from
    // its last cell; the motion's start, next waypoint and times; the turn
    // and the jump. The destination above is also an orbit's centre.
    static constexpr int kRouteCells = 64;
    int16_t m_aanRoute[kRouteCells][2];
    int32_t m_nRouteLength;
    CVector m_vMoveStart;
    CVector m_vWaypoint;
    uint32_t m_dwMoveDuration; // ms; kNoKnockBack: no knock-back runs
    uint32_t m_dwMoveElapsed;  // ms
    float m_fTurnElapsed;      // ms
    float m_fTurnDuration;     // ms
    float m_fTurnFrom;         // degrees; an orbit's start angle
    float m_fTurnTo;           // degrees; an orbit's whole angle
    float m_fJumpSpeed;        // initial vertical speed
    uint8_t m_byKnockBack;     // 1 while a knock-back moves it
    // AT bar: set when a previewed action of this actor is taken into
    // account, read and cleared at turn start.
    uint8_t m_byCommitted = 0;
    // Spoils: non-zero lets the actor's own hits knock its crystals out.
    uint8_t m_bySelfHitVyrite = 0;
    // Algos: the timed wait (ms), the ready mark (a cast finished, or a
    // pause requested), the chosen action's cast function and where the
    // body stood when its last knock-back started.
    uint32_t m_dwWaitTime = 0;
    uint8_t m_byReady = 0;
    uint8_t m_byCastFunc = 0;
    CVector m_vKnockFrom;
    // Hit reactions: the counter's target (255 none), the cells added to a
    // knock-back, and the hits counted by a counter-attack's script.
    uint16_t m_wCounterTarget = 255;
    uint16_t m_wKnockBackBonus = 0;
    uint8_t m_byHitCount = 0;
    // Battle menus: the marker of the actor's pending action's area.
    CBattleEffect* m_pAreaMarker = nullptr;
    // Scripted actions: the combination index of its chosen action.
    uint8_t m_byComboIndex = 0;

    // Battle AI: the target the player or a remembering target kind chose
    // last (255 none), and the data file's gender byte that target modes
    // 4 and 5 test.
    uint16_t m_wRememberedTarget = 255;
    uint8_t m_byGender = 0;
};

// One entry of the wait-loading queue: a resource an action's script
// function uses and when it is first needed.
struct BtWaitLoad {
    static constexpr uint16_t kFree = 0;
    static constexpr uint16_t kEffect = 1;
    static constexpr uint16_t kChrTex = 2;
    static constexpr uint16_t kSound = 3;
    static constexpr uint16_t kPack = 4;
    // States.
    static constexpr uint16_t kNotIssued = 0;
    static constexpr uint16_t kIssued = 1;
    static constexpr uint16_t kNotNeeded = 2;
    static constexpr uint16_t kReady = 10;
    // The need time of a resource loaded but never used by the function.
    static constexpr uint32_t kNeverUsed = 0x80000000u;
    static constexpr int kNameBytes = 32;

    uint16_t m_wKind;
    uint16_t m_wId;    // effect slot, character resource slot or sound number
    uint32_t m_dwNeed; // ms from the function's start; 0 for packs
    uint16_t m_wState;
    uint16_t m_wTries; // checks of a sound
    uint32_t m_dwKey;  // pack key, or the character texture id
    uint32_t m_dwSubKey;
    int32_t m_nSlot;           // packs: the pack-cache slot; characters: the kind digit
    char m_szName[kNameBytes]; // effect file name
    EffData* m_pEffect;        // the loaded effect definition
};

// The character pack of party member `member` (0-11 through the save data's
// character table): characters 0-9 have one, any other none (0).
uint32_t GetMemberPackId(const CSSaveData& save, uint16_t member);

// A battle: every actor, its state words and the set-up it was started
// from. Lives in one zero-filled arena block tagged "CBATTLE"; the window
// and menu members come with the presentation.
class CBattle {
public:
    static constexpr int kActors = 23;
    static constexpr int kPartySlots = 8;
    static constexpr int kTexSlots = 33;
    static constexpr int kBattleWords = 27;
    static constexpr int kCursorWords = 86;
    static constexpr int kEffectDefs = 18;
    static constexpr int kWaitQueue = 40;
    static constexpr int kLoadedSounds = 64;
    static constexpr int kMoveVectors = 320;
    static constexpr int32_t kDataFileMax = 17000;
    static constexpr int kMapNameBytes = 32;
    // Tutorial pages (bits of m_wTutorialPages).
    static constexpr uint16_t kTutorialFlaggedMember = 0x40;

    // --- Construction and start (cbattle.cpp, cbattle_start.cpp) ---
    // Constructs the popups and resets the command ring, the S-Break menu
    // and the bonus window; the block is constructed in place already.
    void InitMembers();
    // Records a new battle in a fresh block: the field's light, the start
    // flags, the difficulty's revision level, the save-data snapshot, the
    // member reset and the first set-up row.
    void Start(int32_t set, uint32_t number, uint32_t scriptId, uint8_t kind, uint32_t flags,
               const float light[4]);
    // Puts the block into its start state (also for a retry).
    void ResetMembers(uint32_t flags);
    // Stores the number, script id and encounter kind (with the developer
    // overrides) and picks the head of the set-up row, or the automatic row
    // for set -1.
    void SelectBattleSet(int32_t set, uint32_t number, uint32_t ignored, uint32_t scriptId,
                         uint8_t kind);
    // Gives back the arena blocks the block holds (the snapshot's work
    // arrays, "btmap_pre", the special ranges) before the block is freed.
    void ReleaseBlocks();

    // --- Set-up rows and battle packs (cbattle_setup.cpp) ---
    // Rows of the current chain index; null without a set-up area.
    uint8_t* GetSetupRow() const;
    uint8_t* GetAutoSetupRow() const;
    uint32_t GetEnemyPlacement(int enemy) const;
    const char* GetSetupMapName() const;
    const uint8_t* GetSetupVariant() const;
    const uint8_t* GetSetupBonusWeights() const;
    // The name of battle pack `index` into `out` (when given), answering -1;
    // an index outside the list writes nothing and answers the count.
    // The list follows the party of the global object's save data.
    static int32_t GetBattlePackName(char* out, int32_t index);
    // Mode 0 names every battle pack to the platform's pre-read hook; mode 1
    // does nothing. Answers 0.
    static int PreloadBattlePacks(int mode);

    // --- Actor data files and status revision (cbattle_datafile.cpp) ---
    // Reads "battle/dat/<name>.dat" of `id` into `buffer` (max bytes, cleared
    // first); 1 read, 0 missing.
    // The bytes read go to *bytes when given.
    int32_t DataLoad(uint8_t* buffer, uint32_t id, int32_t max, int32_t* bytes = nullptr);
    // Reads the actor data file of `dataId` into `actor`; 1, or 0 when the
    // file is missing or malformed.
    int32_t ReadChrDataFile(uint32_t dataId, int32_t actor);
    // Reads an enemy and makes its status from the file's (0 for id 0 or a
    // failed read).
    int32_t LoadEnemy(uint32_t dataId, int32_t actor);
    // Revises an enemy's status and AI for the revision level.
    void StatusRev(BtChrWork* work);
    // The value of status kind `kind` (0 HP, 1 STR, 2 DEF, 3 ATS, 4 ADF,
    // 5 SPD, 6 MOV, 7 the resist mask) revised for `level` and the
    // difficulty; computed in 64 bits and held to the field's range.
    int64_t ReviseStatus(int kind, int32_t level, int64_t value, const BtRevRecord& record) const;
    // Raises (mode 0) or halves (mode 1) the rates of AI entries.
    static void ReviseRates(BtAiEntry* entries, int count, int mode);

    // --- The work grids (cbattle_grid.cpp) ---
    // Grids are [row][column]; cell values: -5 too close to a blocked cell,
    // -4 free and not reached, -3 blocked, -2 touching the reach target,
    // -1 occupied or out of movement range, 0 the start (or free when not
    // numbered), 1 and above reached, growing away from the start.
    using WorkGrid = int32_t[kGridCells][kGridCells];
    enum : int { kMoveGrid = 0, kRouteGrid = 1, kAreaGrid = 2, kThreatGrid = 3 };
    static constexpr int32_t kCellNearBlock = -5;
    static constexpr int32_t kCellFree = -4;
    static constexpr int32_t kCellBlocked = -3;
    static constexpr int32_t kCellTarget = -2;
    static constexpr int32_t kCellTaken = -1;
    static constexpr uint32_t kNoKnockBack = 0xFFFFFFFFu;
    // Battle flag: the current actor's saved start cell is reserved.
    static constexpr uint32_t kFlagReserveStart = 0x200000;
    WorkGrid& Grid(int which) { return m_aaanGrid[which]; }

    // The map's blocked byte of column x, row z (0 free); a cell outside
    // 0-16 on either axis reads as blocked (1).
    uint8_t GetBlockedCell(int32_t x, int32_t z) const;
    // Writes the map's blocked byte of a cell inside the grid.
    void SetBlockedCell(int32_t x, int32_t z, uint8_t value);
    // Columns x0 to x1 - 1 and rows y0 to y1 - 1 of the move grid (limited to
    // the grid) become -3 where the map blocks them, else -4.
    void ResetMoveGrid(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    // Rebuilds the move grid in the square of half-width `radius` around the
    // actor (9999 the whole grid), numbering the reachable cells with
    // `number`. Answers 1. The same rebuild asked again with nothing it reads
    // changed is answered from m_MoveGridMemo.
    int32_t MakeMoveGrid(BtChrWork* actor, bool number, bool limit, bool ownCell, int32_t radius);
    // MakeMoveGrid without the memo.
    int32_t BuildMoveGrid(BtChrWork* actor, bool number, bool limit, bool ownCell, int32_t radius);
    // Adds to `key` what marking a grid for `actor` reads besides the grid:
    // the field bounds, the reserved start cell, the actor's place, radius
    // and (with `limit`) move range, and every grid actor as an obstacle.
    void AddMarkInputs(BtGridKey* key, BtChrWork* actor, bool limit);
    // The move grid for the actor's action: an area of shape 19 is built with
    // the action record's body radius and MOV, not numbered.
    void MakeMoveGridForAction(BtChrWork* actor);
    // Marks the half-open rectangle [x0, x1) x [y0, y1) of `grid` for the
    // actor: blocked and occupied cells, cells touching `target` (-2), the
    // own cell (0) and the reserved start cell (-5).
    void FloodGrid(BtChrWork* actor, const BtChrWork* target, WorkGrid& grid, bool limit,
                   bool skipMarking, bool ownCell, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    void MarkBlockedCells(BtChrWork* actor, WorkGrid& grid, bool limit, int32_t x0, int32_t y0,
                          int32_t x1, int32_t y1);
    // Numbers the move grid's free cells reachable from (x, y), which
    // becomes 0. Answers 0.
    int32_t NumberReachableCells(int32_t x, int32_t y);
    // The actor's route from `from` to `to` on the route grid, destination
    // first: 0 for equal positions, the route's length (1 plus its squared
    // steps), or -1 when there is none.
    float SearchMoveRoute(BtChrWork* actor, const CVector& from, const CVector& to);
    // The route's last cell becomes the next waypoint; with an empty route
    // the position does, answering false.
    bool PopRoutePoint(BtChrWork* actor);
    bool HasRoute(BtChrWork* actor, const CVector& cell);
    // The reachable cell with the shortest route from which the actor's
    // action reaches `target`; the actor's route holds its route. The same
    // search asked again with nothing it reads changed is answered from
    // m_ReachMemo.
    bool SearchReachableCells(BtChrWork* actor, const BtChrWork* target, CVector* out,
                              bool useAreaGrid, bool limit);
    // SearchReachableCells without the memo, for the action's `reach`.
    bool FindReachableCell(BtChrWork* actor, const BtChrWork* target, float reach, bool useAreaGrid,
                           bool limit, CVector* out);
    bool SearchReachableCellsLogged(BtChrWork* actor, const BtChrWork* target, CVector* out);
    // Whether the action reaches `point` (onlyTest) or else the cell with the
    // shortest route from which it does, of `cells` (count pairs) or of the
    // whole grid.
    bool SearchCellInRange(BtChrWork* actor, const CVector& point, bool skipBlocked, bool onlyTest,
                           CVector* out, const int16_t (*cells)[2], int32_t count);
    bool IsCellBlocked(int32_t x, int32_t y, const WorkGrid& grid) const;
    static bool IsInGrid(int32_t x, int32_t y);
    bool CellTouchesActor(const BtChrWork* actor, const BtChrWork* other, int32_t x,
                          int32_t y) const;
    bool IsPositionFree(const BtChrWork* actor, const CVector& position, bool ignoreSelf) const;
    void ClearAreaCells();
    // The area cell list becomes the cells under the units of the candidate
    // list (the actor is not read).
    void MarkCellsNearTargets(const BtChrWork* actor);
    // Threat of each cell: the nearness of the live opponents.
    void BuildThreatMap(const BtChrWork* actor);
    void PickSafeCell(BtChrWork* actor, bool keepReach);
    void MoveToSafeCell(BtChrWork* actor, bool keepReach);
    void PickWanderCell(BtChrWork* actor);

    // --- Actor motions (cbattle_motion.cpp): a start and a per-frame step ---
    void StartRouteMove(BtChrWork* actor, const CVector& destination);
    int32_t StepRouteMove(BtChrWork* actor); // 1 arrived
    void StartApproach(BtChrWork* actor, float speed);
    int32_t StepApproach(BtChrWork* actor) { return StepRouteMove(actor); }
    void StartStraightMove(BtChrWork* actor, const CVector& destination, float speed);
    int32_t StepStraightMove(BtChrWork* actor); // 1 arrived
    // Answers the duration in ms.
    uint32_t StartJump(BtChrWork* actor, const CVector& destination, float height, float gravity);
    int32_t StepJump(BtChrWork* actor, float gravity); // 1 in the air, 0 landed
    void StartTurn(BtChrWork* actor, float angle, float speed);
    int32_t StepTurn(BtChrWork* actor, bool eased); // 1 done
    // A duration of -1 only records that no knock-back runs.
    void StartKnockBack(BtChrWork* actor, float angle, int32_t cells, int32_t duration);
    int32_t StepKnockBack(BtChrWork* actor); // 1 done or none running
    bool StartOrbit(BtChrWork* actor, float cx, float cy, float cz, float angle, float speed);
    int32_t StepOrbit(BtChrWork* actor); // 1 done
    void SetFacing(BtChrWork* actor, float angle);
    void FaceToward(BtChrWork* actor, float x, float z);
    void FaceActor(BtChrWork* actor, int32_t slot, bool force);
    // Refreshes the area markers (in turn selection, step 10): they follow
    // their targets (cbattle_markers.cpp).
    void UpdateAreaMarkers();

    // --- Cell and facing queries (cbattle_cells.cpp) ---
    float GetFacingYawToward(const BtChrWork* actor) const;
    static float GetAngleStep(float from, float to, bool tie);
    bool PlaceOnNearestFreeCell(BtChrWork* actor);
    // Free cells for the actor (its radius raised by `extra`), rows and
    // columns from 16 down; answers the count (at most 289).
    int32_t ListFreeCells(int16_t (*list)[2], BtChrWork* actor, float extra, bool limit);
    // False (the body stays) when no cell is free.
    bool PlaceOnRandomFreeCell(BtChrWork* actor, bool limit);
    int32_t ChooseCell(BtChrWork* actor, int32_t mode, float extra);
    bool ChooseAreaCell(BtChrWork* actor, int32_t minimum, float extra, uint16_t movement);
    int32_t CountOpponentsInRange(const BtChrWork* actor, float radius, bool beyond) const;
    int32_t CountOpponentsBeyond(const BtChrWork* actor, float radius) const
    {
        return CountOpponentsInRange(actor, radius, true);
    }

    // --- Action records and target lists (cbattle_targets.cpp) ---
    // Target flags of an action record (byte 2) and of an item record.
    static constexpr uint16_t kTargetOtherSide = 0x10;
    static constexpr uint16_t kTargetFallen = 0x20;
    static constexpr uint16_t kTargetSelf = 0x40;
    static constexpr uint16_t kTargetOwnSideToo = 0x80; // enemy users only
    // Side masks: the side bits of the flag word.
    static constexpr uint16_t kSidePartyBit = 0x4000;
    static constexpr uint16_t kSideEnemyBit = 0x1000;
    static constexpr uint16_t kSideBoth = 0x5000;
    static constexpr int kOwnHelpBytes = 256; // an own text: help text, then the name
    // Whom an actor's chosen action (kind `actionKind`) may aim at; `found`
    // is false (logged) when it has no record, which aims at nobody.
    struct TargetRule {
        bool found = false;
        uint16_t sideMask = 0;
        bool allowFallen = false;
        bool allowSelf = false;
        uint16_t flags = 0;
        const uint8_t* record = nullptr; // the action record, null for an item
    };
    TargetRule GetTargetRule(const BtChrWork* user, int32_t actionKind) const;
    // Decodes the action record into *dest (zeroed without one); answers the
    // record's bytes or null.
    const uint8_t* CopyMagicData(MagicData* dest, const BtChrWork* actor, int32_t id) const;
    // Below 1000 the item rules' name; from 1000 the actor's own.
    const char* GetMagicName(const BtChrWork* actor, int32_t id) const;
    // The description of an art or craft id for the acting actor: from
    // 1000 its own table, below the item rules' table; null for none.
    const char* GetActorMagicHelp(int32_t id) const;
    // Whether `candidate` (any number; only 0-22 can pass) may be aimed at by
    // `user`.
    bool IsValidTarget(const BtChrWork* user, int32_t candidate, uint16_t sideMask,
                       bool allowFallen, bool allowSelf, uint32_t requiredDataId,
                       uint32_t excludeMask, bool ignoreStealth) const;
    // Whether the candidate's body lies within `reach` (plus its radius) of
    // the ground point (x, z).
    bool IsWithinReach(const BtChrWork* candidate, float x, float z, float reach) const;
    // Fills the candidate list with the units 0-15 the chosen action may aim
    // at, then marks their cells in the area cell list.
    void MakeTargetList(BtChrWork* unit, int32_t actionKind, bool ignoreReach);
    // The unit the cursor offers first; 255 with an empty candidate list.
    int32_t ChooseDefaultTarget(BtChrWork* unit);
    void InitTargetCursor();
    void SetCursorToActor();
    // sideMode 0 the other side, 1 the own side, 2 both; 255 for nobody.
    int32_t PickConfusionTarget(BtChrWork* unit, int32_t sideMode, bool needReach);
    // Whether the record's first or second effect type is 1, 2 or 80.
    static bool HasHitEffect(const uint8_t* record);
    int32_t FindPartyByChrNo(uint16_t chrNo) const;
    int32_t FindUnitByChrNo(uint16_t chrNo) const;
    // Units 0-5 whose slot is in use.
    int32_t CountPresentUnits() const;
    // Whether unit `unit` is in the candidate list.
    bool IsInTargetList(int32_t unit) const;
    void ClearCandidates();
    void AddCandidate(BtChrWork* unit);
    bool IsInReachOfUser(BtChrWork* unit, const BtChrWork* candidate, int32_t actionKind);

    // --- Target areas on the grid (cbattle_area.cpp) ---
    static constexpr int kAreaList = 0;
    static constexpr int kCircleList = 1;
    static constexpr int kMarkerBody = 22;
    // Adds (x, z) unless the list is full, the map blocks the cell (a cell
    // outside the grid counts as blocked) or it is listed already.
    void AddAreaCell(int16_t x, int16_t z);
    void RemoveAreaCell(int16_t x, int16_t z);
    void AddCircleCell(int16_t x, int16_t z);
    void ClearCircleCells();
    bool IsCellInList(int16_t x, int16_t z) const;
    // Rebuilds the area cell list: the cells the cursor may rest on.
    void MakeTargetArea(BtChrWork* unit, int32_t actionKind);
    // Fills the user's target list with the units its action catches: aimed
    // at unit `target` (0-15), or at `cell` (absent: (0, 0)) for any other
    // target word but -11, which catches nobody.
    void CollectAreaTargets(int32_t user, int32_t target, const int16_t* cell);
    void CollectCircleTargets(int32_t user, const int16_t* cell);
    // The camera over the target step (14 or 16) and the marker body.
    void SetTargetCamera(int32_t step);
    void UpdateTargetMarker();

    // --- Experience, item drops and crystals (cbattle_spoils.cpp) ---
    static constexpr int kResultItems = 8;
    static constexpr int kLearnedCrafts = 70;
    static constexpr uint16_t kMaxCrystals = 999;
    static constexpr uint16_t kMaxGetExp = 9999;
    // Empties the crystal totals, the result items and the learned crafts.
    void ResetSpoils();
    void AddGetExp(BtChrWork* unit, uint32_t amount);
    void DropItem(BtChrWork* unit);
    bool AddResultItem(uint16_t itemId);
    // Answers the amount really added (totals stop at 999).
    int32_t AddVyrite(int32_t colour, int32_t amount);
    void KnockOutVyrite(BtChrWork* unit, const BtChrWork* hitter, bool enabled, bool whole);
    void LearnLevelCrafts(uint16_t chrNo, const PartyParameter* stats);
    // Answers the slot, or 70 when the list is full.
    int32_t AddLearnedCraft(uint16_t chrNo, uint16_t craftId);
    // Whether item `item` is in one of actor `actor`'s five equipment slots
    // (its slot into *slot).
    static bool HasEquipItem(int32_t actor, uint16_t item, int* slot = nullptr);
    int16_t m_nNoDrops = 0; // non-zero: no drops and no notebook entries

    // --- Geometry queries (cbattle_geometry.cpp) ---
    CVector* GetTargetsCentre(CVector* out, const BtChrWork* actor, bool flat) const;
    CVector* GetApproachPoint(CVector* out, const BtChrWork* attacker, const BtChrWork* target,
                              float radius) const;
    float GetDistanceSq(const BtChrWork* a, const BtChrWork* b) const;
    // 2 facing the point, 1 when it lies up to 180 degrees above the
    // facing, else 0.
    int32_t GetTurnSide(const BtChrWork* actor, const CVector& point) const;
    int32_t GetTurnSideToTarget(const BtChrWork* actor) const;
    // Places the actor's other targets around it; a ninth and later target
    // stays where it stands.
    void PlaceFormation(const BtChrWork* actor);
    void SetActionState(const BtChrWork* actor, float x, float y, uint8_t mode);
    CVector* GetActionPosition(CVector* out, const BtChrWork* actor) const;
    int32_t IsExtraVisible(int32_t n) const;
    // 1 when the support character may be called: scenario flag 722 set and
    // its actor (6) has no icon on the AT bar.
    int32_t CanCallSupport();
    // Queues the release of the body's resources whose keep bit is clear.
    void ReleaseChrWork(int32_t n, uint32_t keep);
    // Queues a resource for release on `channel` (0 or 1) once the frames
    // that may draw it are over (cbattle_release.cpp).
    void ReleaseChrAtode(int32_t id, int32_t type, int32_t channel);

    // --- Target cursor and grid input (cbattle_cursor.cpp) ---
    // The cursor cell is m_anCursorCell[0, 1] (the previous step's [2, 3]),
    // its fine position m_vCursorPos (x, y), its result m_anTarget[0] (the
    // previous step's [1]).
    // 1 when the cursor cell changed this step.
    int32_t MoveCursor();
    // 1 and the ground point under the mouse, else 0; without `force` only
    // when the mouse moved.
    int32_t PickGroundCell(float* x, float* y, bool force);
    // The input steps of position (area kind 19) and area (10-18) actions:
    // -2 cancel, -1 go on, 0 decided.
    int32_t SelectPositionInput(BtChrWork* actor);
    int32_t SelectAreaInput(BtChrWork* actor);
    // 1 left, 2 up, 3 right, 4 down while the S-Break button is held; else 0.
    int32_t GetQuickDirection() const;
    // New presses of decide (button or left click) and cancel (button or
    // right click) in the input latch.
    bool IsDecidePressed() const;
    bool IsCancelPressed() const;
    // The mouse state of the cursor, kept across battles.
    struct CursorMouse {
        int32_t x = 0;
        int32_t y = 0;
        uint8_t picked = 0; // the mouse placed the cursor last
        uint8_t hold = 0;   // steps the mouse pointed at a free cell
    };
    static CursorMouse s_CursorMouse;
    uint8_t m_byAnalogCursor = 0; // copied from the global object at the start
    float m_fCursorSpeed = 0.0f;  // 1.0 to 2.2: the stick's speed ramp
    int32_t m_nUnderCursor = -1;  // the first actor 0-15 on the cursor cell

    // --- Target choice steps (cbattle_target_choice.cpp) ---
    // The destination of a move and the target of an action: -2 cancel,
    // 0 decided, -1 go on.
    int32_t ChooseMoveCell();
    int32_t ChooseTarget(BtChrWork* actor);
    // The target from the mouse or a direction among the candidates on
    // screen: 1 when set, 0 when no direction was pressed.
    int32_t MoveTargetCursor();
    void ResetTargetCursorMemory();
    // The actor's move destination: the farthest cell of its route toward
    // the target, found without the MOV limit, that lies within it.
    void MoveToReach(BtChrWork* actor, const BtChrWork* target);
    uint32_t m_adwTargetStamp[16] = {}; // when each candidate was visited, 0 not
    int16_t m_anTargetDir[2] = {};      // the direction of the last visits
    uint32_t m_dwTargetStampCounter = 0;
    int32_t m_nRememberedTarget = -1;

    // --- Area markers and range rings (cbattle_markers.cpp) ---
    // Puts actor a's marker for target b (an actor or a cursor result);
    // `fresh` at a decision.
    void SetAreaMarker(int32_t a, int32_t b, int32_t fresh);
    // The rings of how far the acting actor (or a team) reaches.
    void ShowRangeRings();
    // Ring n, or all 16 for -1.
    void KillRangeRings(int32_t n);
    void HideAreaMarkers();
    void HideAreaMarker(int32_t n);
    // Attached effects 0, 1 and those whose definition has flag 0x40 of
    // the actor, or of actors 0-15 for null.
    void HideChrEffects(BtChrWork* actor);
    void ShowChrEffects(BtChrWork* actor);
    // The record of the actor's pending action (an item's: the item rules'
    // record 3); null when there is none.
    const uint8_t* GetPendingRecord(const BtChrWork* actor) const;
    CBattleEffect* m_apRangeRing[16] = {};

    // --- Grid overlay and target cursor drawing (cbattle_grid_overlay.cpp) ---
    // The frame's vertex block of the overlay: 3480 coloured vertices.
    static constexpr int32_t kGridOverlayBytes = 83520;
    // In the 3D pass after the field and actor models.
    void DrawGridOverlay();
    // In the 2D pass with the 3D camera set.
    void DrawTargetCursor();
    // A bobbing pointer above (x, h, y); variant 1 when no cell cursor shows.
    void DrawTargetPointer(float x, float h, float y, int32_t variant);
    // One quad in world space (corners in the order (0, 0), (1, 0), (0, 1),
    // (1, 1)); a slot below 0 draws nothing.
    void DrawQuadColors(int32_t slot, const CVector corners[4], const float uv[4][2],
                        const uint32_t colours[4]);
    // One white quad from (x0, y0) to (x1, y1) at `depth` through `world`,
    // tinted by the multiplier and the offset (ARGB, may be null); uv is
    // u0, v0, u1, v1. A slot below 0 draws nothing.
    void DrawQuadTinted(const CMatrix& world, int32_t slot, float x0, float y0, float x1, float y1,
                        float depth, const float uv[4], uint32_t multiplier,
                        const uint32_t* offset);
    // A matrix facing the camera at `point` moved `lift` toward the eye.
    CMatrix BillboardAt(const CVector& point, float lift) const;

    // --- Queries ---
    // The 16 x 16 cell (u, v) of condition icon `index` in the battle icon
    // texture; a slot with a raised stat condition takes the cell to its
    // left, one at its limit (50, MOV 3, either way) the cell 48 higher.
    static void GetConditionIconCell(const BtCondition* slot, int index, float* u, float* v);
    static bool DisabledCheck(int32_t a, int32_t b);

    // Decides once, on entering the battle, which tutorial pages it offers:
    // 0x80, 0x100, 0x200 and 0x400 always, more by the tutorial kind (kinds
    // 4 and 5 also set the turn order and the CP of the scripted tutorial
    // battles), and 0x40 while that page is unseen and a flagged party
    // member takes part.
    void SetTutorialPages();
    // Party-side actors (0-7) with flag 0x2000, counting only those whose
    // second flags are not negative in mode 1.
    int32_t CountFlaggedPartyMembers(int32_t mode) const;

    // The target's reaction to a hit (cbattle_hit.cpp): a dodge that may
    // arm a counter, or a flinch with a knock-back of `knockBack` cells at
    // `time` ms per cell, facing the attacker with `turn`. `a` and `c` go to
    // the effect skip's damage cue.
    void HitReaction(BtChrWork* target, BtChrWork* source, int32_t a, int32_t knockBack, int32_t c,
                     int32_t turn, int32_t time);
    // The action's effects on a target (cbattle_effects.cpp).
    void ApplyActionEffects(BtChrWork* source, BtChrWork* target);
    // Draws one body queued in a display layer (cbattle_chr_draw.cpp): its
    // model, or its sprite with the selection outline.
    void DrawChr(BtChrObj* body);
    // The on-screen test of a body for the camera: 1 when both corners of
    // its screen box project inside x 32 to below 480 and y 0 to below 256
    // of the 480 x 272 screen through the camera's matrices, else 0. The
    // camera's focus point takes the body's position (y and z exchanged).
    int SetCameraTarget(const BtChrObj* body);
    // Whether `actor` is an actor number (0-22). Any other number is handed
    // to the debug message list and raises the assertion box; going on
    // answers false. Empty slots pass: callers test the slot flag.
    bool __BT_CHR_NO_OK_AL(int32_t actor) const;

    // The parameter record of a battle actor the battle accepts, inside the
    // running battle's block; null without a battle or for another number.
    static PartyParameter* GetActorParameter(int actor);

    // The battle's scene light: its colour, the steps left of a timed change,
    // and the base colour the darkening scales.
    CVector m_vLightColor{1.0f, 1.0f, 1.0f, 1.0f};
    int16_t m_nLightChanges = 0;
    CVector m_vBaseLight{1.0f, 1.0f, 1.0f, 1.0f};
    CVector m_vFieldLight; // the field map's light at the start
    BtChrObj m_aChrObj[kActors];
    BtChrWork m_aChrWork[kActors] = {};
    CWindow* m_pWindow = nullptr;
    CGlobal* m_pGlobal = nullptr;
    CSSaveData* m_pSaveData = nullptr;
    CEffectMngr* m_pEffectMngr = nullptr;
    CItemProc* m_pItemProc = nullptr;
    CCamera* m_pCamera = nullptr;
    CTexMgr* m_pTexMgr = nullptr;
    CSeMgr* m_pSeMgr = nullptr;
    BattleSetupArea* m_pSetup = nullptr;
    float m_fMaxRadius = 0.0f;
    BtChrWork* m_apCandidate[17] = {};
    uint16_t m_wCandidateCount = 0;
    uint16_t m_wAiCounter = 0;
    int32_t m_nStep10Mark = 0;
    // Words 0-15 are the S-Break requests of actors 0-15.
    int32_t m_anBattleWord[kBattleWords] = {};
    int32_t m_nLastATStep = 0; // the AT advance of the current turn
    // The battle number; 2 to 5 are tutorial battles.
    int32_t m_nTutorialKind = 0;
    uint32_t m_dwScriptId = 0;
    uint8_t m_nAdvantageKind =
        0; // encounter kind: 1 enemy, 2 party, 3 an empty banner, 4 party maximum
    // What the field reads after Run: the end kind (BattleEndKind) and the
    // field result byte.
    uint8_t m_byEndKind = 0;
    uint8_t m_bySummonCount = 0;
    float m_fStepTimer = 0.0f;
    int16_t m_nStepCounter = 0;
    uint8_t m_bAutoSet = 0; // the battle runs on the automatic set-up row
    uint16_t m_wPendingSupport = 0;
    int16_t m_nPrevReflect = 0;
    int32_t m_nVolatileRemovals = 0;
    uint32_t m_dwStartFlags = 0;
    uint32_t m_dwRequiredDataId = 0;
    uint8_t m_abGridFile[294] = {};
    int16_t m_anCursorWord[kCursorWords] = {};
    uint8_t m_byEscapeChance = 0; // percent
    int16_t m_nSpeaker = 0;
    uint8_t m_byOpeningKind = 0;
    int32_t m_anPrepared[3] = {};
    struct MoveProc {
        int16_t m_nState;
        int16_t m_nType;
        int32_t m_anParam[3];
        CVector m_avPos[kMoveVectors];
    } m_MoveProc;
    CSSaveData m_SaveSnapshot; // the save data at the start; a retry restores it
    int32_t m_anTexSlot[kTexSlots] = {};
    // "number.itp": the damage, gauge and AT digits, a sheet of their own
    // since their texel cells reach past the 256-pixel interface sheets.
    int32_t m_nTexNumbers = 0;
    int32_t m_nTopPhase = 0;
    int32_t m_nStep = 0;
    int32_t m_nSubStep = 0;
    int32_t m_nCurrentActor = 0;
    int32_t m_nPrevActor = 0;
    int32_t m_anTarget[4] = {}; // cursor, previous cursor, highlighted and information target
    int16_t m_anCursorCell[4] = {};
    float m_fTargetZoom = 0.0f;
    CVector m_vCursorPos;
    int32_t m_anAutoWord[2] = {}; // an automatic battle's damage base and forced next actor
    uint8_t m_byChainIndex = 0;   // the set-up row of the chain being fought
    uint16_t m_awCrystal[7] = {};
    uint16_t m_aawDrop[8][2] = {};
    int16_t m_aanLearned[70][2] = {};
    int32_t m_anPinch[3] = {};
    uint16_t m_wBgm = 0;
    uint16_t m_wLastCamera = 0;
    // The battle flag word (bit 0: the event goes on after the battle).
    uint32_t m_dwFlags = 0;
    uint16_t m_wStepHold = 0;
    uint16_t m_wHeadFlags = 0;
    uint16_t m_wMenuRestrict = 0;
    float m_fCameraYaw = 0.0f;
    uint16_t m_wNoDemo = 0;
    uint16_t m_wReturnTitle = 0;  // non-zero: go to the title
    int16_t m_nDifficultyRev = 0; // the status revision level
    uint8_t m_bySetChoice = 0;
    uint8_t m_byResult2 = 0; // the field result byte
    // The camera's fixed-eye flag, saved with its record before an action.
    uint32_t m_dwFixedEye = 0;
    // The grid bounds: first and one past the last column, then row.
    int32_t m_anGridBounds[4] = {};
    EffData* m_pStageDef = nullptr;
    CBattleEffect* m_pStageEffect = nullptr;
    EffData* m_apStageDef[2] = {};
    EffData* m_apEffectDef[kEffectDefs] = {};
    uint8_t m_byLastHit = 0;
    uint8_t m_byOpenList = 0;
    CBattleDrawBar m_aaDrawBar[2][16] = {}; // the body gauges, the overhead gauges
    uint16_t m_wKeepPositions = 0;
    uint8_t m_byPackTimeout = 0;
    uint8_t m_byPackCount = 0;
    uint8_t m_abPackSlot[20] = {};
    void* m_apPackImage[20] = {};
    int32_t m_nElapsed = 0;
    float m_fFrameTime = 0.0f;
    float m_fRawFrameTime = 0.0f;
    int32_t m_nClockCopy = 0;
    float m_fSpeed = 0.0f;
    float m_fSkipFactor = 0.0f; // the effect skip's speed: 1.0, 48.0 while skipping
    int32_t m_nBannerStart = 0;
    float m_fPinchTimer = 0.0f;
    int32_t m_anDisplaySwitch[2] = {};
    uint16_t m_wRetryCount = 0;
    uint16_t m_wChainMembers = 0;
    uint16_t m_awChainMember[8] = {};
    int32_t m_nTurnLimit = 0;
    int32_t m_nTurnCount = 0;
    uint8_t m_byDeathsRepeat = 0;
    int32_t m_aanLoadedRelease[2][32][2] = {};
    int32_t m_aanPendingRelease[2][16][2] = {};
    int16_t m_anReleaseCount[6] = {};
    uint8_t m_abDataScratch[kDataFileMax] = {}; // the actor data file being read
    void* m_pMapPre = nullptr;                  // "btmap_pre"
    char m_szMapName[kMapNameBytes] = {};
    int32_t m_nMapPackState = 0;
    void* m_pMapPackImage = nullptr;
    uint8_t m_byDrawSkip = 0;
    uint8_t m_byEffectSkipMode = 0;
    int32_t m_anEffectSkipCount[2] = {};
    int32_t m_nLoadedSounds = 0;
    int16_t m_anLoadedSound[kLoadedSounds] = {};
    BtChrWork* m_pWaitActor = nullptr;
    int16_t m_nWaitAlgo = 0;
    int16_t m_nWaitState = 0;
    BtWaitLoad m_aWaitQueue[kWaitQueue] = {};
    BtChrWork* m_pActivating = nullptr;
    int32_t m_nSeChannel = 0;
    CCC* m_pCCC = nullptr;
    int32_t m_nCompactRequest = 0;
    int32_t m_nLoadingState = 0;
    uint8_t m_abPreRead[kActors] = {};
    uint8_t m_abPreReadMark[2] = {};
    int16_t m_nMapVolatile = 0;
    int16_t m_nChainStart = 0;
    int16_t m_nSoundWait = 0;
    uint8_t m_byATDelayApplied = 0;
    uint8_t m_byDeferMark = 0;
    uint32_t m_adwPendingCond[17] = {};
    int32_t m_aaanGrid[4][kGridCells][kGridCells] = {};
    // What the last reachable-cell search left besides the route grid.
    struct ReachFound {
        bool found = false;
        CVector cell;
        int16_t route[BtChrWork::kRouteCells][2] = {};
        int32_t routeLength = 0;
    };
    // What the last safe-cell pick left: the threat map, the destination
    // and the route of the last route search.
    struct SafeFound {
        int32_t threat[kGridCells][kGridCells] = {};
        CVector destination;
        int16_t route[BtChrWork::kRouteCells][2] = {};
        int32_t routeLength = 0;
    };
    // The last move grid rebuilt, the last reachable-cell search and the
    // last safe-cell pick (cbattle_grid.cpp).
    BtGridMemo<int32_t> m_MoveGridMemo;
    BtGridMemo<ReachFound> m_ReachMemo;
    BtGridMemo<SafeFound> m_SafeMemo;
    int16_t m_aaanCellList[2][kGridCells * kGridCells][2] = {};
    int32_t m_anCellCount[2] = {};
    uint16_t m_wCounterActor = 0; // 255 none
    uint16_t m_wLastElement = 0;

    // The action position: mode 0 relative to the actor, 1 absolute, 2
    // relative to the target cell; x and grid y set by SetActionState.
    uint8_t m_byActionMode = 0;
    CVector m_vActionPos;

    uint16_t m_wTutorialPages = 0; // pages the battle offers
    int32_t m_nActingActor = 0;    // the actor whose action runs

    // Script runner state
    // Runs the thread until a handler yields or the thread ends.
    void RunScriptThread(BtChrWork* actor, BtScriptThread* thread);
    // The fetch-and-dispatch loop of RunScriptThread.
    void RunThreadSteps(BtChrWork* actor, BtScriptThread* thread);
    // Threads 0 to 3 of script record `record`, in order, with `actor`.
    void RunChrScripts(BtChrWork* actor, int32_t record);
    // Starts thread `thread` of `record` at `offset` of that record, running
    // (0x10 added with `flag`, 0x80 with `executed`), stacks cleared, and
    // runs it at once. Threads above 3 and records above 22 do nothing.
    void StartThreadAt(BtChrWork* actor, int32_t record, int32_t thread, uint32_t offset, bool flag,
                       bool executed);
    // Starts function `function` of `record` on `thread` for `actor`, unless
    // the slot is empty, the function is -1 or it is the body's last started
    // one; copies the record's sprite anchors into the body first.
    void StartScriptFunc(BtChrWork* actor, int32_t record, int32_t function, int32_t flag,
                         int32_t thread);
    // Clears the running bit of thread `thread` of the actor's record (255:
    // all four); 255 and 0 also forget the last started function.
    void StopChrScript(BtChrWork* actor, int32_t thread);
    // Whether thread `thread` of `record` is not running (-1: none of the four).
    bool IsScriptIdle(int32_t record, int32_t thread) const;
    // Pops the byte id stack of `thread` (-1: threads 0 to 3 in turn, up to
    // the first match) and answers whether it held `value`.
    bool TestScriptThread(BtChrWork* actor, int32_t record, int32_t thread, int32_t value);
    // The comparison codes of the scripts: 1 equal, 2 a bit in common,
    // 3 different, 4 a >= b, 5 a bit of b missing in a; others false.
    static bool TestCompare(int32_t kind, uint32_t a, uint32_t b);
    // The 32-byte art/craft record of an action id (cbattle_targets.cpp):
    // below 1000 the item rules' magic table, from 1000 the actor's own 16;
    // an actor choosing an item gets the item rules' record 3. Null (logged
    // past the own table) when there is none.
    const uint8_t* GetMagicData(const BtChrWork* actor, int32_t id) const;

    // Operands of the instruction at the thread's instruction pointer,
    // little-endian, at any alignment. A read past the record's loaded length
    // ends the thread (logged) and answers 0.
    uint8_t ReadU8(BtScriptThread* thread);
    uint16_t ReadU16(BtScriptThread* thread);
    uint32_t ReadU32(BtScriptThread* thread);
    int32_t ReadS32(BtScriptThread* thread) { return static_cast<int32_t>(ReadU32(thread)); }
    // Copies the zero-ended text at the instruction pointer into `out`
    // (`size` bytes, always terminated, cut to fit) and steps past it. A
    // text without its zero byte inside the record ends the thread (logged).
    void ReadText(BtScriptThread* thread, char* out, uint32_t size);
    // The length of the instruction at `at` by its opcode's row; false (the
    // thread ends) when it runs past the loaded length.
    bool InstructionLength(BtScriptThread* thread, uint32_t* length);
    // Sends the thread to base + `offset`; past the loaded length the thread
    // ends, logged.
    void JumpTo(BtScriptThread* thread, uint32_t offset);
    // Ends the thread for bad data: logged with the place and the reason.
    void EndThreadBadData(BtScriptThread* thread, const char* reason);
    // Points the thread at the end area.
    static void SendToEnd(BtScriptThread* thread) { thread->m_Ip = {kRecordEnd, 0}; }
    // Whether a handler that needs self has one; the battle's own record
    // runs without, which is logged once.
    bool HasSelf(const BtChrWork* self, const char* name);
    // Every line a battle script's fault causes goes through here: once per
    // battle, record (the running thread's, set by the runner), instruction
    // and kind of fault; the repeats are counted and printed when the battle
    // ends.
    mutable FaultLineGate m_ScriptFaults;
    // The character textures and effects whose load failed in this battle,
    // not tried again.
    BtFailedLoads m_FailedLoads;
    // The actor number of a work record of this battle, 255 for none.
    uint8_t ActorNo(const BtChrWork* actor) const;
    // The record a thread of this battle lies in.
    int32_t RecordOf(const BtScriptThread* thread) const;

    // Selectors (cbattle_selectors.cpp).
    uint8_t GetScriptActor(BtChrWork* self, BtScriptThread* thread, uint8_t selector);
    uint8_t DBG_CHECK_TARGETCOUNTER(BtChrWork* actor);
    // The actor a selector byte stands for, checked: -1 when it names none
    // (or needs self where there is none).
    int32_t SelectActor(BtChrWork* self, BtScriptThread* thread, uint8_t selector,
                        const char* name);
    // SelectActor for an instruction that works on the actor's own script
    // record: actors 20-22 have none (their numbers are those of the shared
    // records), so they are refused as well, logged once per record.
    int32_t SelectRecordActor(BtChrWork* self, BtScriptThread* thread, uint8_t selector,
                              const char* name);
    void AddScriptPoint(BtChrWork* self, BtChrWork* subject, uint8_t selector, CVector* point);
    struct EffData** GetEffectDefSlot(uint16_t slot, BtChrWork* self);
    class CBattleEffect** GetAttachedEffect(BtChrWork* actor, uint8_t slot);
    // Actors 8-15 present and not knocked out, in number order.
    int32_t ListLiveEnemies(uint8_t* list) const;
    // Actors 0-7 present (knocked-out ones too when `withKnockedOut`).
    int32_t ListPartyActors(uint8_t* list, bool withKnockedOut) const;

    // Placement, facing and flags (cbattle_cas_place.cpp).
    int cas_set_chip(BtChrWork* self, BtScriptThread* thread);
    int cas_set_dir(BtChrWork* self, BtScriptThread* thread);
    int cas_turn_set(BtChrWork* self, BtScriptThread* thread);
    int cas_set_move_dir(BtChrWork* self, BtScriptThread* thread);
    int cas_set_pos(BtChrWork* self, BtScriptThread* thread);
    int cas_check_actor(BtChrWork* self, BtScriptThread* thread);
    int cas_place(BtChrWork* self, BtScriptThread* thread);
    int cas_body_flags_set(BtChrWork* self, BtScriptThread* thread);
    int cas_body_flags_clear(BtChrWork* self, BtScriptThread* thread);
    int cas_chr_flags_set(BtChrWork* self, BtScriptThread* thread);
    int cas_chr_flags_clear(BtChrWork* self, BtScriptThread* thread);
    int cas_set_pos_offset(BtChrWork* self, BtScriptThread* thread);
    int cas_set_chip_x(BtChrWork* self, BtScriptThread* thread);
    int cas_set_chip_y(BtChrWork* self, BtScriptThread* thread);
    int cas_keep_positions(BtChrWork* self, BtScriptThread* thread);
    // Timed movement (cbattle_cas_move.cpp).
    int cas_turn(BtChrWork* self, BtScriptThread* thread);
    int cas_jump_to(BtChrWork* self, BtScriptThread* thread);
    int cas_approach(BtChrWork* self, BtScriptThread* thread);
    int cas_jump_home(BtChrWork* self, BtScriptThread* thread);
    int cas_move_timed(BtChrWork* self, BtScriptThread* thread);
    int cas_move_to_target(BtChrWork* self, BtScriptThread* thread);
    int cas_jump_to_safe(BtChrWork* self, BtScriptThread* thread);
    int cas_dash(BtChrWork* self, BtScriptThread* thread);
    int cas_knockback(BtChrWork* self, BtScriptThread* thread);
    int cas_walk_to_safe(BtChrWork* self, BtScriptThread* thread);
    int cas_walk_home(BtChrWork* self, BtScriptThread* thread);
    // Effect slots, attached effects and effect play (cbattle_cas_effect.cpp).
    int cas_effect_load(BtChrWork* self, BtScriptThread* thread);
    int cas_effect_release(BtChrWork* self, BtScriptThread* thread);
    int cas_effect_def_wait(BtChrWork* self, BtScriptThread* thread);
    int effect_wait(BtChrWork* self, BtScriptThread* thread);
    int cas_effect_kill(BtChrWork* self, BtScriptThread* thread);
    int cas_effect_finish(BtChrWork* self, BtScriptThread* thread);
    int cas_effect_play(BtChrWork* self, BtScriptThread* thread);
    int effect_playF(BtChrWork* self, BtScriptThread* thread);
    int effect_time_warp(BtChrWork* self, BtScriptThread* thread);
    // Ends (kill 0: its parts finish) or kills attached effect `slot` of the
    // actor; slots above 15 do it for all 16. Nothing for no actor.
    void EndChrEffect(BtChrWork* actor, int32_t kill, uint32_t slot);
    CBattleEffect* m_pLastEffect = nullptr;   // the last work cas_effect_play started
    CBattleEffect* m_pSharedEffect = nullptr; // the handle of effects without an owner
    // The companion byte of actor `actor`'s script file (0-19 have one),
    // 255 when the file names none.
    uint8_t GetCompanion(int32_t actor) const;

    // Flow (cbattle_cas_flow.cpp).
    int cas_end(BtChrWork* self, BtScriptThread* thread);
    int cas_jump(BtChrWork* self, BtScriptThread* thread);
    int cas_wait_set(BtChrWork* self, BtScriptThread* thread);
    int cas_wait(BtChrWork* self, BtScriptThread* thread);
    int cas_wait_state(BtChrWork* self, BtScriptThread* thread);
    int cas_thread_start(BtChrWork* self, BtScriptThread* thread);
    int cas_thread_wait(BtChrWork* self, BtScriptThread* thread);
    int cas_thread_stop(BtChrWork* self, BtScriptThread* thread);
    int control_set(BtChrWork* self, BtScriptThread* thread);
    int cas_record_wait(BtChrWork* self, BtScriptThread* thread);
    // Branch, target loop and counter (cbattle_cas_branch.cpp).
    int cas_if(BtChrWork* self, BtScriptThread* thread);
    int cas_target_loop(BtChrWork* self, BtScriptThread* thread);
    int cas_target_first(BtChrWork* self, BtScriptThread* thread);
    int cas_target_next(BtChrWork* self, BtScriptThread* thread);
    int cas_reg_set(BtChrWork* self, BtScriptThread* thread);
    int cas_reg_sub(BtChrWork* self, BtScriptThread* thread);
    int cas_signal(BtChrWork* self, BtScriptThread* thread);
    // The condition `kind` of cas_if for self on the thread.
    bool TestScriptCondition(BtChrWork* self, BtScriptThread* thread, uint8_t kind, uint8_t code,
                             int32_t value);
    // Calls (cbattle_cas_call.cpp).
    int cas_nop(BtChrWork* self, BtScriptThread* thread);
    int cas_gosub(BtChrWork* self, BtScriptThread* thread);
    int cas_return(BtChrWork* self, BtScriptThread* thread);
    int cas_call(BtChrWork* self, BtScriptThread* thread);
    int cas_wait_system(BtChrWork* self, BtScriptThread* thread);
    int cas_nop2(BtChrWork* self, BtScriptThread* thread);
    int cas_call_system(BtChrWork* self, BtScriptThread* thread);
    int cas_wait_system2(BtChrWork* self, BtScriptThread* thread);
    int cas_file_ref(BtChrWork* self, BtScriptThread* thread);
    int cas_inline_thread(BtChrWork* self, BtScriptThread* thread);
    int cas_redirect(BtChrWork* self, BtScriptThread* thread);
    // Restarts thread 0 of a system record at `function` for self (or, in a
    // decode-only walk, continues the walking thread there).
    void CallSystemFunc(BtChrWork* self, BtScriptThread* thread, int32_t record, uint32_t function);
    // Clock, fade, mode word and flags (cbattle_cas_system.cpp).
    int cas_clock_speed(BtChrWork* self, BtScriptThread* thread);
    int cas_fade(BtChrWork* self, BtScriptThread* thread);
    int cas_clock_pause(BtChrWork* self, BtScriptThread* thread);
    int cas_test(BtChrWork* self, BtScriptThread* thread);
    int cas_mode(BtChrWork* self, BtScriptThread* thread);
    int cas_flag_set(BtChrWork* self, BtScriptThread* thread);
    int cas_clock_mode(BtChrWork* self, BtScriptThread* thread);
    // Effect objects, attached effects and background light
    // (cbattle_cas_object.cpp).
    int cas_bg_darken(BtChrWork* self, BtScriptThread* thread);
    int cas_bg_darken_end(BtChrWork* self, BtScriptThread* thread);
    int cas_effect_object(BtChrWork* self, BtScriptThread* thread);
    int cas_cond_effect(BtChrWork* self, BtScriptThread* thread);
    int cas_part_scale(BtChrWork* self, BtScriptThread* thread);
    int cas_part_move_rand(BtChrWork* self, BtScriptThread* thread);
    int cas_effect_end(BtChrWork* self, BtScriptThread* thread);
    int cas_part_colour(BtChrWork* self, BtScriptThread* thread);
    int cas_zsort(BtChrWork* self, BtScriptThread* thread);
    int cas_attach_frame(BtChrWork* self, BtScriptThread* thread);
    // While set, the scene pass sorts the effect layers by depth; while
    // non-zero, the per-frame update of the actor bodies is skipped.
    int32_t m_nEffectZSort = 0;
    int32_t m_nChrCalcCut = 0;
    // Look targets, clip planes and the map model (cbattle_cas_look.cpp).
    int cas_cam_look_frame(BtChrWork* self, BtScriptThread* thread);
    int cas_cam_look_clear(BtChrWork* self, BtScriptThread* thread);
    int cas_cam_look_add(BtChrWork* self, BtScriptThread* thread);
    int cas_cam_look_move(BtChrWork* self, BtScriptThread* thread);
    int cas_cam_clip(BtChrWork* self, BtScriptThread* thread);
    int cas_cam_pitch(BtChrWork* self, BtScriptThread* thread);
    int cas_model_anime(BtChrWork* self, BtScriptThread* thread);
    // Actor fades, visibility, poses and orbits (cbattle_cas_pose.cpp).
    int cas_chr_fade_in(BtChrWork* self, BtScriptThread* thread);
    int cas_chr_fade_out(BtChrWork* self, BtScriptThread* thread);
    int cas_chr_fade_wait(BtChrWork* self, BtScriptThread* thread);
    int cas_chr_show(BtChrWork* self, BtScriptThread* thread);
    int cas_chr_hide(BtChrWork* self, BtScriptThread* thread);
    int cas_restore_pos(BtChrWork* self, BtScriptThread* thread);
    int cas_chr_rotate(BtChrWork* self, BtScriptThread* thread);
    int cas_save_pos(BtChrWork* self, BtScriptThread* thread);
    int cas_wait_popup(BtChrWork* self, BtScriptThread* thread);
    int cas_orbit(BtChrWork* self, BtScriptThread* thread);
    int cas_chr_motion_end(BtChrWork* self, BtScriptThread* thread);

    BtScriptRecord m_aScript[kScriptRecords];
    float m_fSubStepTime = 0.0f; // ms of the current script sub-step
    uint8_t m_bDecodeOnly = 0;   // a walk that only steps over instructions
    uint8_t m_bEffectSkip = 0;   // 1 while an effect skip runs (cbattle_skip.cpp)
    uint8_t m_bInstantRun = 0;
    // Decode-only walks: the last jump target and how often it was met, the
    // walk loop counter and the last branch target of cas_if.
    BtScriptPos m_JumpTarget{};
    uint32_t m_nJumpCount = 0;
    uint32_t m_nWalkLoop = 0;
    BtScriptPos m_LastBranch{};
    uint8_t m_bHasLastBranch = 0;
    int32_t m_nTestValue = 0;   // set by scripts, compared by cas_if kind 17
    int32_t m_nBattleSetId = 0; // the battle set-up that started the battle
    uint8_t m_bFollowUp = 0;    // a follow-up battle of a chain of set-ups
    int16_t m_nReplyVoices = 0; // reply voices spoken
    uint8_t m_nRunDepth = 0; // threads running inside other threads' instructions
    // Instructions left to the outermost running thread and every thread it
    // runs inside its instructions (cbattle_script_runner.cpp).
    uint32_t m_nStepBudget = 0;
    // Takes `count` instructions more of that budget for an instruction that
    // costs as many (none left: the budget is spent).
    void SpendSteps(uint32_t count);

    // --- Battle rules --------------------------------------------------------
    // Conditions (cbattle_conditions.cpp). A condition is one bit of a mask;
    // the 33 slots of an actor hold the live ones and its active mask is
    // their OR. Conditions are given only through AddCondition.
    static constexpr int kConditionSlots = 33;
    // The mask of slot `slot` (0 for slots 0 and 30 and from 33 on).
    static uint32_t GetConditionBit(uint32_t slot);
    // The slot of a single-bit mask; 0 for 0, 0x20000000 and several bits.
    static uint32_t GetConditionSlot(uint32_t mask);
    // The first slot sharing a bit with `mask` whose value fits `sign`
    // (0 any, below 0 negative, above 0 positive); null when none.
    static BtCondition* FindCondition(BtChrWork* actor, uint32_t mask, int32_t sign);
    static const BtCondition* FindCondition(const BtChrWork* actor, uint32_t mask, int32_t sign);
    // Applies every bit of `mask` with its blocking, cancelling, stacking and
    // resist rules; 1 when a bit was applied and none resisted.
    int32_t AddCondition(BtChrWork* source, BtChrWork* target, uint32_t mask, uint16_t turns,
                         int16_t value);
    // Stores one bit without any check (source may be null).
    void SetCondition(BtChrWork* target, BtChrWork* source, uint32_t bit, uint16_t turns,
                      int16_t value);
    // Removes the first slot of `mask` (sign below 0: only a value not
    // above 0; above 0: only a value not below 0).
    void RemoveCondition(BtChrWork* actor, uint32_t mask, int32_t sign);
    void ClearConditionSlot(BtChrWork* actor, uint32_t mask);
    // One countdown tick of kind `tick` (0 by amount, 1 end of turn, 2 use
    // of the guard `key`, 3 end of action).
    void CountDownConditions(BtChrWork* actor, uint32_t amount, uint8_t tick, uint32_t key);
    void ClearConditions(BtChrWork* actor);
    // Clears every condition but keeps KO.
    void ResetConditions(BtChrWork* actor);
    void CureAbnormal(BtChrWork* actor);
    static BtCondition* AllocConditionSlot(BtChrWork* actor);
    void ShowConditionEmotion(BtChrWork* actor, uint32_t mask, BtCondition* slot);
    void StartDisabledMotion(BtChrWork* actor);
    static bool IsStealthBreakable(const BtChrWork* actor);

    // Hit test and evasion (cbattle_hit_test.cpp). An evasion is rolled once
    // per attacker and target and kept until the attacker's cache is reset.
    bool IsEvaded(BtChrWork* attacker, BtChrWork* target);
    // True when the target evades; a null target is hit.
    bool GetHitResult(BtChrWork* attacker, BtChrWork* target);
    // Forgets the roll for target `n` (0-22), or for all with 255.
    static void ClearHitCache(BtChrWork* actor, uint32_t n);
    static void ResetHitCache(BtChrWork* actor) { ClearHitCache(actor, 255); }
    // The end-of-action reset's hook: the hit test keeps nothing per action.
    void EndActionHitTest() {}

    // The record of action `id` for the battle rules; a missing one is
    // logged and answers null (its area, reach and delay count as 0).
    const uint8_t* GetActionRecord(const BtChrWork* actor, int32_t id) const;

    // AT cost (cbattle_at_cost.cpp).
    // The most an actor's AT counter holds.
    static constexpr uint32_t kMostAT = 9999;
    // The art's drive time, cut by the actor's drive-time quartz.
    uint16_t GetDriveTime(const BtChrWork* actor, int32_t id) const;
    uint16_t GetActionDelay(BtChrWork* actor, uint16_t kind, uint16_t id, bool castStart);
    static uint32_t ScaleDelayBySpeed(const BtChrWork* actor, uint32_t delay);
    static void AddATDelay(BtChrWork* actor, uint32_t delay);
    static void SubATCounter(BtChrWork* actor, uint32_t amount);

    // Action area, reach and movement (cbattle_action_range.cpp).
    float GetActionArea(BtChrWork* actor, uint8_t* kind, float* size);
    float GetActionRange(BtChrWork* actor, bool withMove);
    float GetMoveRange(BtChrWork* actor);
    static float GetWalkSpeed(const BtChrWork* actor);
    // Whether actor `actor` has quartz `quartz` in one of its seven slots
    // (a battle actor's own while a battle runs, else party member 0-11's in
    // the save data); the slot index goes to *slot.
    static int HasEquipEffect(int actor, int32_t quartz, int* slot = nullptr);

    // Damage, healing and critical hits (cbattle_damage.cpp). Damage kinds:
    // 0 STR against DEF, 1 ATS against ADF, 2 STR against ADF.
    static constexpr int kWordReflecting = 23; // battle word: a reflection runs
    static constexpr int kWordCritical = 25;   // battle word: the next critical applies
    static constexpr int kWordDamageRate = 26; // battle word: percent of every damage
    // The damage of one hit (at least 0); may set the critical mark.
    int32_t CalcDamage(BtChrWork* attacker, BtChrWork* target, uint8_t kind);
    // The amount of one heal; caster may be null.
    int32_t CalcHeal(BtChrWork* target, BtChrWork* caster, int32_t base, int32_t factor);
    // Raises *amount by half when the critical mark is set, and clears it.
    void ApplyCritical(BtChrWork* target, int32_t* amount);
    // 1 << (element - 1) for elements 1-7 (low 8 bits of the argument), else 0.
    static uint32_t GetElementBit(uint32_t element);
    // --- Battle tutorial pages (cbattle_tutorial.cpp) ---
    // Whether tutorial page `page` is offered and not yet shown; never with
    // scenario flag 724 (tutorials off) set.
    bool IsTutorialStep(uint16_t page) const;
    // Tutorial kinds 2-6.
    bool IsTutorialBattle() const;
    // Marks the page shown, freezes the battle and runs it in step 59 from
    // sub-step 0, `delay` logic steps later for the freeze; the interrupted
    // step and sub-step come back at its end.
    void OpenTutorial(uint16_t page, int32_t delay);
    void CloseTutorial();
    // 1 while no decide or cancel press is new; a press turns the page
    // (sound 0, the report closes) and answers 0.
    int32_t WaitTutorialKey();
    uint16_t m_wTutorialPage = 0;
    int32_t m_nTutorialStep = 0; // the interrupted step and sub-step
    int32_t m_nTutorialSubStep = 0;
    int32_t m_nTutorialDelay = 0; // logic steps before the freeze
    CHintPortrait m_aHint[2];     // the pages' hint windows

    // Action effects (cbattle_effects.cpp). An effect slot is a type and two
    // parameters; DoEffect knows types 1-85.
    static constexpr int kEffectParams = 2;
    // ApplyActionEffects (declared with the hit reaction) applies the
    // actor's action to one target, or in effect-skip mode queues a damage
    // cue; this is the application itself (guards, reflection, the effect
    // slots), also what a replayed cue runs.
    void ApplyActionEffectsNow(BtChrWork* actor, BtChrWork* target);
    int32_t DoEffect(BtChrWork* actor, BtChrWork* target, uint8_t type,
                     const uint16_t params[kEffectParams]);
    int32_t CalcPhysicalDamage(BtChrWork* actor, BtChrWork* target, uint8_t kind);
    // 1 when the target's cast or charge was cancelled.
    int32_t InterruptCast(BtChrWork* actor, BtChrWork* target, bool allowed);
    // The on-hit ailments of the actor's weapon and quartz into the target's
    // pending mask (and the instant-kill request).
    void RollEquipAilments(BtChrWork* target, BtChrWork* actor, int32_t damage);
    // Whether the target's accessories ward one of the condition `groups`,
    // or the target reflects the actor's action.
    bool IsGuardedByAccessory(const BtChrWork* actor, const BtChrWork* target, uint32_t groups);
    bool WillReflectPhysical(const BtChrWork* actor, const BtChrWork* target) const;
    bool WillReflectArts(const BtChrWork* actor, const BtChrWork* target) const;
    bool IsCraftGuardedPhysical(const BtChrWork* actor, const BtChrWork* target) const;
    bool IsCraftGuardedArts(const BtChrWork* actor, const BtChrWork* target) const;
    // The element bits of the actor's equipment of item kind 13 (0 for
    // numbers outside 0-22).
    uint32_t GetEquipElementBits(const BtChrWork* actor) const;
    void PopupAttGuard(const BtChrWork* target, uint32_t element);
    // Rebuilds art record `art` of the item rules from item `item` (its
    // effect slots, area, reach and target flags); answers the item record.
    const uint8_t* BuildItemAction(int32_t item, int32_t art);
    int32_t m_nLastDamage = 0;   // the last damage type's result, read by the drains
    uint8_t m_byInstantKill = 0; // an equipment roll asks for an instant kill

    // --- Damage application (cbattle_hit.cpp) ---
    // Takes the HP of a landed hit and gives both sides their CP, notes the
    // hit in the turn histories and applies the attacker's drains. `arts`
    // is 1 for the damage of an action effect.
    void ApplyDamage(BtChrWork* target, BtChrWork* attacker, int32_t damage, int32_t arts);
    // While the last-hit tutorial is due, a party-side gain is raised so
    // the actor reaches 100 CP.
    void RaiseCPForTutorial(const BtChrWork* actor, int32_t* gain) const;
    static constexpr uint8_t kNpcAlarmHit = 0x1;
    static constexpr uint8_t kNpcAlarmLowHP = 0x2;
    uint8_t m_byNpcAlarm = 0; // the protected NPC's alarms (kNpcAlarm...)

    // HP, EP and CP changes and the experience share (cbattle_hp_ep_cp.cpp).
    void AddHP(BtChrWork* actor, uint32_t amount, bool popup);
    void ShowHPChange(BtChrWork* actor, int32_t delta, uint32_t old, bool popup);
    void AddEP(BtChrWork* actor, uint32_t amount, bool popup);
    void ShowEPChange(BtChrWork* actor, int32_t delta, uint32_t old, bool popup);
    // Answers the EP taken.
    uint32_t SubEP(BtChrWork* actor, uint32_t amount, bool exact, bool popup);
    void AddCP(BtChrWork* actor, int32_t amount);
    void GiveCP(BtChrWork* actor, int32_t amount, bool popup);
    void SubCP(BtChrWork* actor, int32_t amount, bool popup);
    uint16_t GetExpShare(const BtChrWork* member, const BtChrWork* enemy) const;
    void SyncLinkedHP();

    // Script support (cbattle_script_support.cpp).
    void AnalyzeEnemy(BtChrWork* actor);
    static bool IsDefAdfDown(const BtChrWork* actor);
    void StopBodyGauges();

    // Operations of later battle parts, each logging its call with its
    // arguments until it is built (cbattle_pending_*.cpp).
    // Starts system effect `effect` at `actor` (followed by `follow` when
    // given) into *handle; answers the work, null when none started.
    CBattleEffect* PlaySystemEffect(int32_t effect, BtChrWork* actor, CBattleEffect** handle,
                                    uint32_t flags, float scale, BtChrWork* follow);
    // The same at a point (x, y, depth) of the screen.
    CBattleEffect* PlaySystemEffectAt(int32_t effect, const CVector& pos, CBattleEffect** handle,
                                      float scale);
    // Hides the actor, its effects and its linked unit (cbattle_visibility.cpp).
    void HideChr(BtChrWork* actor);

    // AT bar drawing (cbattle_numbers.cpp, cbattle_debug_draw.cpp).
    // A number of up to five digits from the number sheet (`sheet` 0 large,
    // 1 small): nothing above 99999; 0 and negative values show 0. Digits
    // overlap by `overlap` x digitWidth; `centred` centres them on (x, y).
    // Vertices take colour2's red, green and blue and colour1's alpha.
    void DrawNumber(int32_t value, int32_t x, int32_t y, int32_t digitWidth, int32_t digitHeight,
                    int32_t sheet, float overlap, int32_t centred, uint32_t colour1,
                    uint32_t colour2);
    // The developer labels over the actors: model, motion frames.
    void DrawDebugChrLabels();
    // The banners that tell a developer kill-all switch is armed.
    void DrawDebugBanners();

    // --- Battle HUD ----------------------------------------------------------
    static constexpr int kGauges = 16;
    static constexpr int kPopups = 32;
    static constexpr int kTextPopups = 20;
    static constexpr int kMessages = 20;
    static constexpr uint8_t kAllActors = 255;
    // Gauges (cbattle_gauges.cpp). The HP, EP and CP rules start the actor's
    // body gauge (actors 0-15) or its status panel's gauge (0 HP, 1 EP,
    // 2 CP) from `from` to `to`.
    void StartBodyGauge(const BtChrWork* actor, uint32_t from, uint32_t to, uint32_t max,
                        uint32_t level, int32_t kind);
    void StartPanelGauge(const BtChrWork* actor, uint32_t from, uint32_t to, uint32_t max,
                         uint32_t level, int32_t kind);
    // Body gauges at battle entry: each actor's HP, hidden.
    void InitBodyGauges();
    // Draws the shown body gauges under their bodies (64 x 6).
    void DrawBodyGauges();
    // The information target of the "Details" hint; -1 none.
    int32_t GetDetailTarget() const;
    // Actor 0-15, or -1 / 255 for all sixteen.
    void SetOverheadGauge(int32_t actor);
    void ShowOverheadGauges(int32_t actor);
    void HideOverheadGauges(int32_t actor);
    void DrawOverheadGauges(int32_t actor);
    // Status panels (cbattle_panels.cpp).
    void ResetStatusPanels();
    void LayoutStatusPanels();
    void SetPanelHighlight(int32_t actor) { m_nHighlightActor = actor; }
    void UpdateStatusPanels(float dt);
    void DrawStatusPanels();
    // Whether the character of a party actor has an S-Break craft set.
    bool IsSCraftSet(const BtChrWork* actor) const;
    // Popups (cbattle_popups.cpp). A number of `kind` over the actor, 800 ms
    // later for each running popup of another kind over it.
    void AddPopup(const BtChrWork* actor, int32_t kind, int32_t value);
    // The banner (kind 9) in the first free record; 0 when started, else
    // the record count.
    int32_t AddPopupAt(float x, float y, uint8_t kind);
    // A word over actor 0-15, queued behind its earlier words.
    void AddTextPopup(const BtChrWork* actor, const char* text, uint32_t color);
    // "MISS" over the body at once, unless `suppress`.
    void AddMissPopup(const BtChrObj* body, int32_t suppress);
    // 1 while a number or a word runs, else 0.
    int32_t IsPopupBusy() const;
    // The cell of the letter sheet that shows `c`.
    static int32_t LetterIndex(char c);
    // Stops every popup and word, empties the queues, stops the body gauges.
    void ResetPopups();
    // Steps the body gauges, the popups, the words and their queues.
    void UpdatePopups(float dt);
    // Draws the words and the popups.
    void DrawPopups();
    // Messages (cbattle_messages.cpp).
    void BtPutMessage(const BtChrObj* speaker, const char* text, uint32_t time);
    void FollowMessageSpeakers();
    void DestroyMessages();

    uint8_t m_abOverheadShown[kGauges] = {}; // the overhead gauges are m_aaDrawBar[1]
    CBtStatusPanel m_aPanel[kPartySlots];
    int32_t m_nHighlightActor = -1;
    CBtPopup m_aPopup[kPopups];
    CBtTextPopup m_aaTextPopup[2][kTextPopups] = {}; // [0] queued words, [1] "MISS"
    CBtTextQueue m_aTextQueue[kGauges] = {};
    CBtHelpBar m_HelpBar = {};
    CArtsNameWindow m_ArtsName;
    CPopupWindow m_PopupWindow;
    CBtMessage m_aMessage[kMessages];

    CEmotionMgr m_Emotion;        // the battle's emotion icons over the actors
    CAtBonusTable m_AtBonus;      // the AT bonuses of the bar's slots
    CActTurnWindow m_ActTurn;     // the AT bar
    CBTResultBonus m_ResultBonus; // the result screen's bonus counts

    // --- Results and the victory sequence (cbattle_results.cpp, the panels in
    //     cbattle_result_panels.cpp, the learned crafts in cbattle_result_crafts.cpp) ---
    static constexpr int kResultPanels = 6;
    static constexpr int16_t kMusicNone = 0;
    static constexpr int16_t kMusicWaiting = 1;
    static constexpr int16_t kMusicKept = 2;
    static constexpr int32_t kSoundWaitCalls = 150;
    // Result state words of the counting.
    static constexpr int32_t kResultLevelSound = -3;
    static constexpr int32_t kResultNothingLeft = -4;
    // The victory sequence, steps 35-58: 1 while it runs, 0 when done.
    int32_t VictorySequence();
    // 1 when sound request `request` (-1: the last) reports ready or after
    // 150 calls without (the allowance then starts again), else 0.
    int32_t WaitSoundReady(int32_t request);
    // The victor: the acting party actor, else the first standing party
    // actor 0-7, else the current actor; -1 when that is no actor.
    int32_t PickVictor() const;
    CBTResultChara m_aResultChara[kResultPanels];
    CBTResultItem m_ResultItem;
    CBTResultVyrite m_ResultVyrite;
    int16_t m_nVictoryMusic = kMusicNone;
    int32_t m_nResultState = 0;
    int32_t m_nLearnedIndex = 0;
    int32_t m_nSoundWaitLeft = kSoundWaitCalls;

private:
    void VictoryStart(int32_t victor);
    void PlaceVictoryStands(int32_t victor);
    void OpenResultPanels();
    void CountResultPanels();
    // Every counting panel takes all its experience at once; the state word
    // becomes -3 after a level-up, else -4.
    void FinishResultCounting();
    bool IsLevelUpPending() const;
    // Each standing member keeps its experience; its crafts of the new
    // levels are listed.
    void StoreResultExperience();
    void LearnResultCrafts();
    void DimResultPanels();
    void StepLearnedCraft();
    void AskSBreakCraft();
    void AnswerSBreakCraft();
    bool IsResultPress() const;

public:
    uint8_t m_bHPChanged = 0; // set when an HP change was shown

    // --- Battle data loading (cbattle_load.cpp) ------------------------------
    static constexpr int kBattleEffectDefs = 16; // the first of m_apEffectDef
    static constexpr int kGridFileBytes = 294;
    // Map pack states: 0 to request, 1 requested, 10 in place.
    static constexpr int32_t kMapPackReady = 10;
    // Loads the map, grid, placement, actors and system textures in order;
    // 1, or 0 when the actor set-up fails.
    int32_t LoadBattleData();
    // Phase 0 of the frame loop: asks for the map pack while the state is 0.
    void RequestMapPack();
    // The entry's wait for the map pack: at most 5 s, each wait through the
    // loading callback; then the image is kept for LoadBattleData. False
    // (logged) when it timed out and the battle goes on without the pack.
    bool WaitMapPack();
    // Completion of the map pack's pre-read (an AsyncRead callback; `record`
    // is the battle).
    static int OnBcmLoaded(int ok, int bytes, int id, void* record);
    int32_t LoadBattleMap(const char* name);
    int32_t LoadBattleMapHit(const char* name);
    void CalcGridBounds();
    void LoadSystemData();
    bool LoadPolyChr(int32_t actor, int32_t ignored, const char* path);
    void LinkMonsNote();
    void ClearEffectHandles();
    void ReleaseEffectHandles();
    // Releases the map model (with the battle block).
    void ReleaseBattleMap();

    CMapModel m_BattleMap;           // the map model, its placement and texture list
    stShadowRecord m_BattleShadow{}; // the scene light beside the placement
    char m_szOpsName[kMapNameBytes] = {};
    CVector m_vMapColor;            // copied from the map record at the load
    void* m_pMapPackKeep = nullptr; // the pack image from the wait until the load
    uint32_t m_dwEntryStart = 0;    // the entry's start, ms

    // --- Actor set-up and character data (cbattle_actors.cpp) ----------------
    static constexpr int kFaceSlots = 6;
    static constexpr int kFirstSymbolTex = 4;
    static constexpr int kFirstFaceTex = 27;
    int32_t SetupBattleChrs(uint32_t flags);
    int32_t LoadActor(BtChrWork* work, uint32_t dataId);
    void SetupPartyMember(BtChrWork* work);
    void LoadChrData(int32_t actor, uint32_t packId);
    int32_t LoadChrTextures(int32_t actor, bool currentFormOnly);
    static uint32_t LoadChrTexById(uint32_t id, int32_t ignored, bool load);
    void LoadDTBFile(int32_t actor, uint32_t packId);
    static uint16_t MapPackId(const BtChrWork* work, uint32_t index);
    int32_t LoadSymbolTexture(int32_t actor, uint32_t symbolId);
    void LoadFaceTexture(int32_t actor);
    uint32_t GetChrDataId(uint32_t chr, int32_t* out) const;
    void SetupSummonSlots();
    void InitChrObj(int32_t actor);
    void InitChrObjAll();
    void InitChrWork(int32_t actor);
    void InitChrWorkAll();
    void ReleaseChr(int32_t actor);
    static void CopyTargetList(const BtChrWork* from, BtChrWork* to);
    static void ClearTargetList(BtChrWork* work);
    // Slots 16 and 17, and 6 and 7 with `withSix`.
    static bool IsGuestSlot(int32_t actor, int32_t withSix);

    uint8_t m_bInEntry = 0; // set while the load starts an actor's first function

    // --- Action-script records (cbattle_script.cpp) --------------------------
    int32_t LoadCommonScripts();
    int32_t LoadBattleScript();
    void ClearScriptRecords();
    void ClearScriptRecord(int32_t record);
    // Starts function `function` of the actor's own record on `thread`;
    // nothing for an empty slot or a record with no script loaded.
    void StartChrScript(BtChrWork* actor, int32_t function, int32_t flag, int32_t thread);
    // Loads script `id` into `record`, checking its header against the bytes
    // read; false (logged, the record left empty) when it is missing or bad.
    bool LoadScriptRecord(int32_t record, uint32_t id);
    void StartSystemFunc(BtChrWork* actor, int32_t function, int32_t thread);
    void StartSystem2Func(BtChrWork* actor, int32_t function, int32_t thread);
    void StartBattleFunc(BtChrWork* actor, int32_t function, int32_t thread);
    uint16_t GetSystemRedirect(uint32_t id) const;
    bool CanAffordAction(const BtChrWork* actor, int32_t kind, int32_t id) const;
    BtChrWork* GetCurrentHitTarget(BtChrWork* actor);
    static bool IsPartySlot(int32_t n);
    const char* GetActionHelp(const BtChrWork* work, int32_t id) const;
    const char* GetCurrentActionHelp(int32_t id) const;

    // --- Algos (cbattle_algo.cpp) --------------------------------------------
    // Each actor's action state machine; only SetAlgo changes it.
    static constexpr int kAlgos = 25;
    static constexpr uint32_t kLongestWait = 30000; // ms; longer waits are forced to 1000
    // One frame of the actor's algo; 0, 4, 20 and numbers above 24 idle.
    void RunAlgo(BtChrWork* actor);
    // Applies `algo`, or in the loading-sensitive steps holds it as the
    // battle's pending request for the load-wait step. While a request is
    // pending every further request applies at once.
    void SetAlgo(uint16_t algo, BtChrWork* actor);
    void ActWaitInit(BtChrWork* actor, uint32_t ms);
    // 1 when the wait is over (the stored time then stays as it is).
    int32_t ActWait(BtChrWork* actor);
    void AlgoDefault(BtChrWork* actor);
    void AlgoStartMotion(BtChrWork* actor);
    void AlgoMove(BtChrWork* actor);
    void AlgoHit(BtChrWork* actor);
    // Back from a hit: the cast resumes, a disabled actor shows it, any
    // other actor idles.
    void ResumeAfterHit(BtChrWork* actor);
    void AlgoAriaMagic(BtChrWork* actor);
    void AlgoDefeat(BtChrWork* actor);
    // Starts the actor's defeat: HP 0, its effects and conditions gone, its
    // drops, and every actor linked to it down with it.
    void DieInit(BtChrWork* actor);
    // Ends the actor's action; with `toIdle` an actor not flinching idles.
    void ClearChrAction(BtChrWork* actor, int32_t toIdle);
    // A party-side actor takes the whole party away, an enemy itself.
    void StartEscape(BtChrWork* actor);
    void AlgoEscape(BtChrWork* actor);
    void AlgoWait(BtChrWork* actor);
    void AlgoVictory(BtChrWork* actor);
    void AlgoPause(BtChrWork* actor);

    // The battle camera's presets (cbattle_camera_presets.cpp) and the
    // release of every resource listed on a channel (cbattle_release.cpp).
    void SetBattleCamera(int32_t preset, uint32_t ms);
    void ReleaseChrAtodeAll(int32_t channel);
    // Empties the channel's loaded list without releasing what it held (the
    // S-craft keeps its chip resources).
    void ForgetChrAtodeAll(int32_t channel);
    // The body fades out over `ms`; whether its fade is done
    // (cbattle_chr_bodies.cpp).
    void FadeOutBody(BtChrWork* actor, uint32_t ms);
    bool IsBodyFadeDone(const BtChrWork* actor) const;

    // --- Support characters (cbattle_support.cpp) ----------------------------
    // Loads a support actor's character pack, data and textures; false
    // while its pack is on its way (or another actor's is), true once ready,
    // for an empty slot, and after a failed load (the actor stays parked).
    bool LoadSupportChr(int32_t actor);
    bool IsSupportLoadFailed(int32_t actor) const;
    // The support actor's STR becomes ten times party member 0's level.
    void SetSupportStr(BtChrWork* work);
    // Puts the fixed support actor of slot 6 onto the AT bar (a script op).
    void CallSupportChr();
    // The support decision: the first of the three support entries whose
    // condition holds and that finds a target becomes algo 18.
    void ThinkSupport(BtChrWork* actor);
    // Algo 18: the support craft performed in place, then back to parking.
    void AlgoSupportAttack(BtChrWork* actor);
    // Algo 19: the actor fades in and walks in (support arrival and the
    // next battle of a chain).
    void AlgoSupportAppear(BtChrWork* actor);
    uint8_t m_abSupportLoadFailed[kActors] = {};

    // --- Action algos and action procedures (cbattle_algos.cpp) --------------
    // Algos 5 and 9 (attack, craft), 7 (art), 10 (S-craft), 11 (item) and 13
    // (an enemy's last action): step 0 prepares the action, AlgoMagic runs
    // its procedure until the procedure sets step 100, then the action
    // closes (step 101: the effect skip's damage cues) and the actor pauses
    // (algo 24).
    void AlgoAttack(BtChrWork* actor);
    void AlgoArtsExec(BtChrWork* actor);
    void AlgoSCraft(BtChrWork* actor);
    void AlgoUseItem(BtChrWork* actor);
    void UseItemSequence(BtChrWork* actor);
    void AlgoDieMagic(BtChrWork* actor);
    // One step of the procedure the action record names, then one of the
    // movement process.
    void AlgoMagic(BtChrWork* actor);
    // Procedures: each advances the algo step and sets 100 when done.
    void MagScript0(BtChrWork* actor);
    void MagProcAttack(BtChrWork* actor);
    void MagProcScript(BtChrWork* actor);
    void MagProcBigScript(BtChrWork* actor);
    void MagProcCraft(BtChrWork* actor);
    void MagProcSCraft(BtChrWork* actor);
    void MagProcMerge(BtChrWork* actor);
    void MagProcSplit(BtChrWork* actor);
    void MagProcSummon(BtChrWork* actor);
    // The actor takes up its decided action again: a cast or charge starts
    // anew, a disabled actor idles in its disabled motion, any other idles.
    void BeginAction(BtChrWork* actor);
    // Step 0's common start: the battle camera mode, the action-start flag,
    // the hit index and the sound channel.
    void BeginActionCommon(BtChrWork* actor);
    // Collects the targets of the actor's action record around its first
    // target (area kind below 10) or its target cell.
    void CollectActionTargets(BtChrWork* actor, const uint8_t* record);
    // Step 101: replays one queued damage cue per step; when none is left
    // the effect skip ends and the actor goes on to step 102 (an S-craft)
    // or pauses (algo 24).
    void CloseAction(BtChrWork* actor, bool toStep102);
    // The body, made visible at once, and the unit taking the field: its
    // first functions, AT counter 0 with a delay and its place on the AT bar.
    void EnterField(BtChrWork* unit, uint32_t fadeMs, uint32_t atDelay);
    // The camera's look-at point moves to the unit's head over `ms`.
    void LookAtUnit(const BtChrWork* unit, uint32_t ms);
    // Whether `slot` is an enemy slot (8-15) holding a prepared unit.
    bool IsPreparedEnemySlot(int32_t slot) const;
    // Battle word 19: an S-craft is performed.
    static constexpr int kWordSCraftRunning = 19;
    // Battle flags: S-crafts run the big-script procedure; an S-craft runs.
    static constexpr uint32_t kFlagBigSCraft = 0x20;
    static constexpr uint32_t kFlagSCraft = 0x20000;
    uint8_t m_abProcLogged[2] = {}; // once-only logs of procedures without steps

    // The body fade-in (cbattle_chr_bodies.cpp).
    void FadeInBody(BtChrWork* actor, uint32_t ms);
    // Both free-standing model works of the battle scripts hand their models
    // to the deferred release (cbattle_release.cpp).
    void ReleaseModelWorks();

    // --- Victory preload and support characters (cbattle_victory.cpp) -------
    // Characters whose victory pose the others wait for, tried in order.
    static constexpr uint16_t kSpecialChrs[3] = {50, 82, 159};
    // The first slot 0-15 (0-17 with `withSupports`) of character `chr`;
    // 255 none.
    uint8_t FindChrById(uint16_t chr, int32_t withSupports) const;
    uint8_t FindSpecialChr(int32_t withSupports) const;
    // The actor who poses for the victory.
    uint8_t PickFinisher() const;
    // Before the last enemy of the last battle of a chain falls: the
    // victory motions and music are requested once.
    void PreLoadVictoryMotion();
    // The battle core's empty hook of the preload steps.
    void EmptyHook() {}
    // The support countdown runs down with the turns; when it runs out a
    // support character arrives. False while its pack is not loaded yet.
    bool UpdateSupportArrival();
    // An arrived support character gets its icon at the end of the AT bar.
    void AddSupportToTurnOrder();
    uint8_t m_byVictoryPreloaded = 0;
    int32_t m_nArrivedSupport = -1; // 16 or 17, -1 none
    // The game state's chain and support words for this battle: the
    // battles of the chain, the support countdown, the character that came
    // last and kSupportQuick, which makes every countdown step 10,000. The
    // battle core takes them from the game state and gives them back.
    static constexpr uint32_t kSupportQuick = 0x1000000;
    int32_t m_nChainBattles = 1;
    // --- The next battle of a chain, top phase 12 (cbattle_next_battle.cpp) ---
    // One frame of the change to the next set-up row; answers 1.
    int32_t NextBattleSetup();
    // The party member 0-3 whose voice greets the next battle, -1 none.
    int32_t ChooseChainFocus();
    // Releases actor n's character textures, body, record and symbol.
    void ReleaseChainActor(int32_t n);
    // Loads, places and lines up the enemies of the new row.
    void LoadNextRow();
    int32_t m_nChainFocus = -1;
    float m_fChainTimer = 0.0f;   // ms until the next enemy appears
    int32_t m_nNextAppearing = 0; // the next enemy slot to walk in
    int32_t m_nFadeInEnd = -1;    // the elapsed time the fade-in ended, -1 not yet
    uint16_t m_wSupportCountdown = 0;
    uint16_t m_wLastSupportChr = 0;
    uint32_t m_dwSupportFlags = 0;

    // --- Counter-attacks (cbattle_hit.cpp) -------------------------------------
    // Arms the target's counter against the attacker when it may strike back.
    bool CounterCheck(BtChrWork* attacker, BtChrWork* target);
    // On the counter actor's turn: its counter becomes its action (algo 17).
    bool CounterStart(BtChrWork* actor);
    void AlgoCounter(BtChrWork* actor);
    // Whether the actor's loaded script has function `index`.
    bool HasScriptFunction(const BtChrWork* actor, int32_t index) const;
    uint8_t m_byKnockBackScale = 255; // cells of a knock-back; 255 (and 0) count as 1

    // --- Battle voices and the victory speaker (cbattle_voice.cpp) -----------
    static constexpr int kDamageVoiceRows = 43;
    // A damage voice of the actor's row, at most one each 700 ms; `force`
    // passes the attempt check only.
    void PlayDamageVoice(const BtChrWork* actor, int32_t force);
    // These answer the voice played, or 0.
    int32_t PlayTurnVoice(const BtChrWork* actor);
    int32_t PlayLightDamageVoice(const BtChrWork* actor);
    int32_t PlayTeamRushVoice(const BtChrWork* actor);
    int32_t PlayNextBattleVoice(const BtChrWork* actor, int32_t delay);
    // These answer 0. A variant is 0-2; an index 0-3.
    int32_t PlayReceiveVoice(const BtChrWork* actor, int32_t variant);
    int32_t PlayRetreatVoice(const BtChrWork* actor, int32_t variant);
    int32_t PlayIndexedVoice(int32_t index, int32_t argument);
    // The actor's voice pack: kept in the pack cache, loaded before the
    // battle (blocking) and unloaded at its end.
    void TouchVoicePack(const BtChrWork* actor);
    void PreloadVoicePack(int32_t actor);
    void ReleaseVoicePacks();
    // Picks the party member who speaks and poses at the victory.
    void ChooseVictorySpeaker();
    uint32_t m_adwVoiceAttempt[kDamageVoiceRows] = {};
    uint32_t m_adwVoicePlayed[kDamageVoiceRows] = {};
    int16_t m_nVictoryVariant = 0;
    int32_t m_anVictoryTable[16] = {};

    uint8_t m_byAlgoRequested = 0; // a request was held for the load-wait step
    uint8_t m_bySpecialCraft = 0;  // an S-craft or chain craft is performed
    BtChrWork* m_pChargeActor = nullptr;
    // What the algos tell the battle core: the protected NPC died, a side
    // escaped, a party member stays knocked out, a noted actor fell, deaths
    // are pending; the defeated enemies (255 stops counting) and defeats.
    uint8_t m_byNpcDied = 0;
    uint8_t m_byPartyEscaped = 0;
    uint8_t m_byEnemyEscaped = 0;
    uint8_t m_byPartyKOKept = 0;
    uint8_t m_byNotedDefeat = 0;
    uint8_t m_byDeathsPending = 0;
    uint8_t m_byEnemiesDefeated = 0;
    int32_t m_nDefeatCount = 0;
    uint8_t m_abActorFlag[kActors] = {}; // cleared when the actor's defeat starts
    CArtsNameWindow m_ArtsName2;         // the second arts-name line: wait warnings

    // --- Action-script hit, resource and motion-frame ops (cbattle_cas_hit.cpp)
    int cas_base(BtChrWork* self, BtScriptThread* thread);
    int cas_hit(BtChrWork* self, BtScriptThread* thread);
    int damage_anime(BtChrWork* self, BtScriptThread* thread);
    int cas_motion_hold(BtChrWork* self, BtScriptThread* thread);
    int cas_motion_range(BtChrWork* self, BtScriptThread* thread);
    int cas_motion_wait(BtChrWork* self, BtScriptThread* thread);
    int cas_motion_blend(BtChrWork* self, BtScriptThread* thread);

    // --- Action-script sound effect, voice and music ops (cbattle_cas_sound.cpp)
    // The voice slots are m_anVictoryTable, the start speaker m_nSpeaker and
    // the reply count m_nVictoryVariant; the alternative-load switch is
    // m_nSeChannel and the music-switch timer m_fPinchTimer.
    int voice_start(BtChrWork* self, BtScriptThread* thread);
    int cas_se_play(BtChrWork* self, BtScriptThread* thread);
    int cas_se_play_vol(BtChrWork* self, BtScriptThread* thread);
    int cas_se_stop(BtChrWork* self, BtScriptThread* thread);
    int cas_se_play_miss(BtChrWork* self, BtScriptThread* thread);
    int cas_se_channel(BtChrWork* self, BtScriptThread* thread);
    int cas_bgm(BtChrWork* self, BtScriptThread* thread);
    // 1.0 plus the weighted result bonuses gained so far (cbtresultbonus.cpp).
    float GetResultBonusFactor();

    // --- Action-script battle flow, action and target ops (cbattle_cas_battle.cpp)
    int cas_set_knockback(BtChrWork* self, BtScriptThread* thread);
    int cas_die_init(BtChrWork* self, BtScriptThread* thread);
    int cas_battle_flags_set(BtChrWork* self, BtScriptThread* thread);
    int cas_battle_flags_clear(BtChrWork* self, BtScriptThread* thread);
    int cas_force_action(BtChrWork* self, BtScriptThread* thread);
    int cas_wait_algo_idle(BtChrWork* self, BtScriptThread* thread);
    int cas_wait_phase4(BtChrWork* self, BtScriptThread* thread);
    int cas_battle_end(BtChrWork* self, BtScriptThread* thread);
    int cas_set_battle_value(BtChrWork* self, BtScriptThread* thread);
    int cas_collect_area(BtChrWork* self, BtScriptThread* thread);
    int cas_sort_targets(BtChrWork* self, BtScriptThread* thread);
    int cas_set_targets(BtChrWork* self, BtScriptThread* thread);
    int cas_set_turn_limit(BtChrWork* self, BtScriptThread* thread);
    int cas_wait_algo3(BtChrWork* self, BtScriptThread* thread);
    int cas_resume_action(BtChrWork* self, BtScriptThread* thread);
    int cas_damage_react(BtChrWork* self, BtScriptThread* thread);
    int cas_clear_hit_cache(BtChrWork* self, BtScriptThread* thread);
    // Clears the actor's charge word.
    static void ClearCharge(BtChrWork* actor);
    int32_t m_nSubPhase = 0; // the top phase's sub-phase

    // --- Action-script pack loading ops (cbattle_cas_pack.cpp) -----------------
    int cas_load_cclm(BtChrWork* self, BtScriptThread* thread);
    int cas_unlock_cclm(BtChrWork* self, BtScriptThread* thread);
    // The battle's pack cache controller: m_pCCC, else the global object's.
    CCC* PackCache() const;

    // --- Battle AI (cbattle_think.cpp, cbattle_think_target.cpp) ------------
    // The AI table: entries 0-79 arts, 80-89 crafts, 90-94 S-crafts, 95-97
    // extra crafts; the attack entry stands apart.
    static constexpr int kAiEntries = 98;
    static constexpr int kAiCraftBase = 80;
    static constexpr int kAiSCraftBase = 90;
    static constexpr int kAiExtraBase = 95;
    // Entry `index` of the actor's table; past the table the attack entry,
    // logged.
    BtAiEntry* GetAiEntry(BtChrWork* actor, int32_t index);
    // Decides an AI actor's action and previews it on the AT bar.
    void EnemyThink(BtChrWork* actor);
    // The chains of AI modes 0, 1 and 2.
    void ThinkChainNormal(BtChrWork* actor);
    void ThinkChainNoSCraft(BtChrWork* actor);
    void ThinkChainArtsFirst(BtChrWork* actor);
    // Think steps: 1 when they decided the action.
    int32_t ThinkSCraft(BtChrWork* actor);
    int32_t ThinkCraft(BtChrWork* actor);
    int32_t ThinkMagic(BtChrWork* actor);
    int32_t ThinkAttack(BtChrWork* actor);
    int32_t ThinkMove(BtChrWork* actor);
    void ThinkDefault(BtChrWork* actor);
    // The decisions of a confused actor and of one that cannot act.
    void ConfusionThink(BtChrWork* actor);
    void ThinkDisabled(BtChrWork* actor);
    // Checks the actor's reaction entries; 1 when one was started.
    int32_t ThinkReaction(BtChrWork* actor);
    void SetActionAttack(BtChrWork* actor);
    void SetActionMagic(BtChrWork* actor, uint16_t id, int32_t index);
    void SetActionCraft(BtChrWork* actor, uint16_t id, int32_t index);
    void SetActionSCraft(BtChrWork* actor, uint16_t id, int32_t index);
    void SetActionExtraCraft(BtChrWork* actor, uint16_t id, int32_t index);
    void SetActionReaction(BtChrWork* actor, const BtAiEntry* entry);
    // The turn history moves one turn older; the current byte is cleared.
    static void PushTurnHistory(BtChrWork* actor);
    // 1 when the entry's action (kind `actionKind`, id `id`) has a target
    // of target kind `kind`; fills the first target, the target cell and
    // the actor's target list.
    int32_t ThinkTarget(BtChrWork* actor, uint8_t kind, uint16_t id, uint16_t actionKind,
                        const BtAiEntry* entry);
    // A slot of the candidate list chosen by `mode` (0-16); 255 none.
    uint8_t SelectTarget(BtChrWork* actor, int32_t mode, int32_t a, int32_t b);
    // The area cell list's cell that catches the most targets.
    void ThinkAreaCell(BtChrWork* actor);
    // The default cell of the player's area cursor for shapes 11, 12, 15
    // and 17, into the actor's target cell.
    void PickAreaCursorCell(uint8_t shape, BtChrWork* actor);
    // A new nearest target for the actor's pending action.
    int32_t RethinkTarget(BtChrWork* actor, int32_t force);
    // Re-targets or cancels a charged action whose target is gone.
    void CheckCraftTarget(BtChrWork* actor, int32_t listCheck);
    // Entry conditions (cbattle_think_cond.cpp): 1 when the entry's
    // condition holds, its rate roll passes and its action can be aimed.
    // Kind 3 with p2 bit 0x1 spends the entry (its kind becomes 0).
    int32_t TestThinkCondition(BtChrWork* actor, BtAiEntry* entry);
    // 1 when the unit's escape rule makes it flee now (its escape started).
    int32_t EnemyThinkRunway(BtChrWork* actor);
    // The area cell list becomes the free cells beyond the unit's body and
    // within its action's reach; 1 when there is one.
    int32_t CollectRingCells(BtChrWork* actor);
    // One of those cells at random becomes the unit's target cell.
    int32_t PickRandomRingCell(BtChrWork* actor);
    // Neighbour of the AI, logged once per battle until the placement of
    // summoned units is built (cbattle_pending_ai.cpp): accepts.
    int32_t ThinkMagicTarget(BtChrWork* actor, uint16_t id, const BtAiEntry* entry);
    int32_t m_nAiCaught = 0; // the catch of target mode 11's choice

    // --- Command ring and its neighbours (cbattlemainmenu.cpp) ---------------
    CBattleMainMenu m_MainMenu;
    CBattleMagMenu m_MagMenu; // the arts, craft and item list
    // What the ring asks of the S-Break buttons: whether any is shown, the
    // S-Break ring's cursor and whether the pointer rests on a usable one.
    struct SBreakRing {
        bool shown = false;
        int32_t cursor = -1;
        bool pointerOnUsable = false;
    };
    // Read off the S-Break menu (cbattle_sbreak.cpp).
    // the pointer (logged once).
    SBreakRing SBreakRingState() const;

    // --- Chain member list and cut-ins (cbattle_chain.cpp) -------------------
    // The members of a team rush or combination craft: m_wChainMembers
    // actor numbers in m_awChainMember, 255 none.
    static constexpr int kChainMembers = 8;
    // Count 0, the first four entries 255.
    void ClearChainMembers();
    // Appends the actor unless the list is full or holds it; a team-rush
    // member takes the current actor's action id and the team-rush kind.
    void AddChainMember(int32_t actor, bool teamRush);
    bool IsChainMember(int32_t actor) const;
    // The actor of list entry `member`; null past the count or for 255.
    const BtChrWork* GetChainMember(int32_t member) const;
    // A present, non-guest actor without a condition that stops an S-Break.
    bool CanJoinTeamRush(const BtChrWork* actor) const;
    // The slots 0-15 of the craft's two partner characters, 255 where none.
    void GetComboPartners(int32_t craftId, uint8_t partners[2]) const;
    // The list becomes the craft's two partners when both are found.
    void MarkChainPartners(int32_t craftId);
    // Both partners present, each with the record's CP cost and no
    // condition that disables, confuses or paralyses.
    bool CanUseComboCraft(const MagicData* record, int32_t craftId) const;
    // The entry of combination craft 330-336 or 340-346 (38-44); -1 for
    // any other id.
    static int32_t ComboCraftIndex(int32_t craftId);
    // Loads "cti%05d" of the first four members' characters (0-9, else 0)
    // into the global object's overlays and places them by the count;
    // mode 2 spreads two members wider.
    void LoadCutIns(int32_t mode);
    void ReleaseCutIns();
    void UpdateCutIns(float dt);
    void DrawCutIns();

    // --- Turn loop (cbattle_turn.cpp) ----------------------------------------
    // One frame of the step machine while the top phase is 4; answers 1.
    int32_t TurnLoop();
    // Step 18: per-turn state reset, the AT time advanced; step 19.
    void TurnAnnounce();
    // Step 19: the head of the AT bar becomes the current actor; step 9.
    void TurnAdvance();
    // Step 9: the head slot's AT bonus for the current actor; step 30.
    void AwardATBonus();
    // Releases the effect definitions the queue's effect entries still hold.
    void ReleaseQueueEffects(BtWaitLoad* queue);
    // The actor of the first turn after the head on the AT bar (255 none),
    // and whether its icon is an S-Break's.
    uint8_t FindNextTurnActor(bool* sBreak) const;
    // Asks the pack cache to read the next actor's action packs ahead.
    void ReadAheadTurnPacks(uint8_t actor, bool sBreak);
    static constexpr int kWordTurnStarted = 18; // battle word: a turn runs
    CBattleEffect* m_pATBonusEffect = nullptr;  // the glow of the last AT bonus
    int16_t m_nLastPartyActor = -1;             // -1 after an enemy's turn

    // The turn loop's steps around an action's end (cbattle_end.cpp).
    void ApplyDeferredATDelay();
    void WaitActionEnd();
    void CheckKO();
    void ProcessDeaths();
    void StepOwnConditions();
    void EndOfAction();
    void StepReflectEnd();
    void EndCheck();
    void RunTutorial();
    void StepAIReaction();
    void StepEndPending();

    // --- Action end, knock-outs, deaths and the end check (cbattle_end.cpp) ---
    static constexpr int32_t kTopPhaseResults = 5;
    static constexpr int32_t kTopPhaseNextBattle = 12;
    // Whether one of units 0-15 is present, not knocked out and at 0 HP
    // (logged with its number).
    bool FindDyingUnit() const;
    // Adds the AT delay of the actor's action as `algo` (6 or 8 a cast).
    void AddActionDelay(BtChrWork* actor, uint16_t algo);
    // The debug kill: every unit of [first, end) with HP left loses it.
    void KillDebugSide(int first, int end);
    // Sub-step 1 of the last-gasp and fall scans, from unit 0.
    void StartDyingScan();
    // Experience for party units 0-3 and supports 16-17 as `enemy` falls.
    void ShareExperience(const BtChrWork* enemy);
    // Copies the algos' death and escape bytes into the battle words.
    void FoldAlgoMarks();
    // The end kind the tests give, 0xFF while the battle goes on; counts
    // the check against the time limit.
    uint8_t DecideEndKind();
    // Set by a battle script when the battle is to count as failed: a win
    // over every enemy then ends with kind 3.
    int32_t m_nFailureMark = 0;

    // --- Battle finish (cbattle_finish.cpp) -----------------------------------
    // One frame of top phase 11: 0 while it needs frames, 1 when done (the
    // battle released; top phase 0 for a retry).
    int32_t BattleFinish();
    void TakeGameOverChoice();
    // Sub-step 4: effects, sounds and packs released, the save state
    // rebuilt (unless the title comes), the battle released.
    void FinishRelease();
    void RebuildSaveState();
    // The save state of the battle's start; false (logged) when it could
    // not be copied back.
    bool RestoreSnapshot();
    // Party records, items won, equipment and counters on top of the
    // restored save state.
    void ApplyBattleResults(const BtKeptSave& kept);
    // Unloads the kind-13 packs of every present actor.
    void ReleaseChrPacks();
    // Requests the party's field packs once; true.
    bool PreLoadChrp();
    // True once the preload started, false after a failed one.
    bool WaitPreLoadChrp();
    uint16_t m_wRetryMark = 0;
    uint16_t m_wTitleMark = 0;
    int32_t m_nPreloadState = -1; // -1 not started, 0 running, 1 started, others failed
    void* m_apPreloadBuffer[4] = {};
    uint8_t m_abPreloadId[4] = {};
    // The global object's lowered-difficulty mark, kept past the battle.
    void SetLowerDifficulty(bool on);

    // --- Deferred actions and the wait-loading queue (cbattle_waitload.cpp) --
    // What a queue holds: bits of CreateWaitLoadCue's and IssueWaitLoads's
    // flags.
    static constexpr uint32_t kLoadSounds = 0x1;
    static constexpr uint32_t kLoadEffects = 0x2;
    static constexpr uint32_t kLoadChrs = 0x4;
    static constexpr uint32_t kLoadPacks = 0x10;
    static constexpr uint16_t kNoFunction = 0xFFFF;
    static constexpr int kScanOpsMax = 512;
    static constexpr float kWaitLoadTimeout = 5000.0f; // ms
    // The action-script function the pending algo will run; kNoFunction none.
    uint16_t CraftMotionIndex(const BtChrWork* actor);
    // Steps the scan thread over one instruction through its handler in
    // scan mode; 0 at opcode 0x00, an unassigned one or the script's end.
    int32_t SkipScriptOp(BtScriptThread* thread, BtChrWork* actor);
    // Builds the queue of what function `function` of the actor's script
    // uses (flags kLoad...); answers 1.
    int32_t CreateWaitLoadCue(BtWaitLoad* queue, BtChrWork* actor, uint16_t function,
                              uint32_t subKey, uint32_t flags);
    // Issues the loads of the queue's entries not issued yet; answers 1.
    int32_t IssueWaitLoads(BtWaitLoad* queue, uint32_t flags);
    // One frame of the deferred start: 1 while waiting, 0 when the pending
    // algo has started (or nothing was pending).
    int32_t WaitLoadingDone();
    float m_fWaitTime = 0.0f;             // ms of the present wait
    uint32_t m_dwWaitPhase = 0;           // 0x2: effects, sounds and characters still to issue
    BtChrWork* m_pWaitEndActor = nullptr; // an actor whose action ends before the start

    // --- Battle state tests, unit queries and attached effects (cbattle_state.cpp)
    static constexpr int kWordNpcDied = 20;
    static constexpr int kWordEnemyEscaped = 21;
    static constexpr int kWordPartyEscaped = 22;
    // The end tests, in the order the end check asks them.
    bool IsNpcDead() const;
    bool IsEscapeFlagged() const;
    // Whether units 0-3 are all empty, guests, vanished, knocked out or
    // petrified.
    bool IsPartyDown() const;
    // Whether no unit 0-15 on the enemy side is present and not vanished,
    // and an enemy escaped.
    bool IsEnemySideGone() const;
    // Whether no enemy of units 0-15 but `except` is left standing; with
    // `deathCheck` a fallen enemy whose death action will still summon
    // counts as standing.
    bool AllEnemiesDefeated(int32_t deathCheck, int32_t except) const;
    // Counts one more end check (a turn); true once the turn limit (0 none)
    // is reached.
    bool TickTimeLimit();
    // Whether the actor still acts; with `flagRule` an actor with the
    // per-turn mark 0x1 never does.
    bool IsActorBusy(const BtChrWork* actor, int32_t flagRule) const;
    // Whether one of units 0-17 is present, not knocked out and busy.
    bool AnyUnitBusy(int32_t flagRule) const;
    // Units 0-7 with the guest bit; with `filter` only those whose second
    // flags lack 0x8000.
    int32_t CountGuests(int32_t filter) const;
    // Whether the unit's character has an S-Break craft set.
    bool HasSBreakCraft(int32_t unit) const;
    // Whether the unit may start an S-Break now.
    bool CanSBreak(int32_t unit) const;
    // The result steps' wait: step 35 marks the save data's result mode and
    // step 36 closes the popup window on a decide or cancel press (both
    // answer false); otherwise true.
    bool CloseResultOnInput();
    bool ReturnFalse() const { return false; }
    // Rebuilds the AT bar, its bonuses and the party panels for a new turn
    // display.
    void ResetTurnDisplays();
    // The hold value of the body of the unit named in `record`'s script
    // (GetCompanion), when that body is set up.
    void SetScriptUnitHold(int32_t record, int32_t value);
    // Hold (-65536) and release (0) every unit of the unit's target list.
    void HoldTargets(const BtChrWork* unit);
    void ReleaseTargets(const BtChrWork* unit);
    // The scale of attached effect `slot` (255: all 16) of the unit.
    void SetChrEffectScale(BtChrWork* unit, uint32_t slot, const CVector* scale);
    void ShowChrEffectWork(BtChrWork* unit);
    // Clears the hidden flag of the effect work of units 0-15.
    void UnhideChrEffectWorks();

    // --- Entry, frame loop, pinch (cbattle_entry.cpp, cbattle_run.cpp, cbattle_pinch.cpp) ---
    // Encounter kinds.
    static constexpr uint8_t kEncounterNormal = 0;
    static constexpr uint8_t kEncounterAmbushed = 1;
    static constexpr uint8_t kEncounterFirstStrike = 2;
    static constexpr uint8_t kEncounterQuietAmbush = 3;
    static constexpr uint8_t kEncounterSurprise = 4;
    // Common-pack loading states of the entry.
    static constexpr int32_t kLoadNothing = 0;
    static constexpr int32_t kLoadRequested = 1;
    static constexpr int32_t kLoadInMemory = 2;
    static constexpr int32_t kLoadDone = 99;
    // The entry's waits (the map pack, the common pack) give up after this
    // many 1 ms waits, logged, and treat what is missing as ready.
    static constexpr int kEntryWaits = 5000;
    // Turns a recorded battle into a playable one; 1 ready (top phase 1),
    // 0 when the battle data is missing.
    int32_t Entry(int32_t number);
    // Party slots 0-5 and enemy slots 8-15 on their cells by the encounter
    // kind; cells outside the grid are clamped to it, logged.
    void PlaceActors();
    // The encounter kind's AT delays, escape chance and banner.
    void ApplyEncounterKind();
    // The first battle of a chain counts first strikes and (field) ambushes.
    void CountEncounterKind();
    // Loads the common pack and preloads the system sounds (loading state
    // 99 at the end).
    void LoadCommonPack();

    // The battle's frame loop; returns when the battle is over or the window
    // closes, released.
    void Run();
    // One frame's top phase; true when Run returns (the battle is released).
    bool RunTopPhase();
    // The finish chose a retry: the same battle restarts in phase 0 with
    // its number, kind and set-up choice and a fresh "btmap_pre"; the scene
    // light is set back to `light` at once.
    void RestartForRetry(const CVector& light);
    void UpdateTimes();
    void UpdateHud();
    void FrameUpdate();
    // 1 while the opening demo runs.
    int32_t OpeningDemo();
    void StartPartyAlgo(int32_t all);
    // True while the start-up packs are in use.
    bool StartUpWait();
    void MapVolatileLoadStart();
    // Releases everything the battle holds; once per battle.
    void Release();
    // Top phase 6: the result sequence of the end kind; non-zero while it
    // runs (cbattle_results.cpp).
    int32_t Results();
    uint8_t m_bDrawSkipMark = 0;   // the current frame does not draw
    uint8_t m_bRunInit = 0;        // phase 0 has waited its first frame
    uint8_t m_bReleased = 0;       // Release ran
    int32_t m_nLoadBusyFrames = 0; // frames the loading-busy flag has been set
    int32_t m_nVolatileLast = 0;   // battle packs not yet walked by the purge
    // Frames the battle drew with the battle map (the 3D pass).
    uint32_t m_dwFramesDrawn = 0;

    // HP loss and the pinch music.
    // HP falls by `amount` (not below 0); the gauges follow, a party unit
    // marks the party hit and an enemy hit for 5 x its HP is an overkill.
    void SubHP(BtChrWork* actor, uint32_t amount);
    static constexpr uint16_t kPinchBgm = 403;
    static constexpr float kPinchSwitchMs = 5000.0f;
    void UpdatePinch();
    // 0 no change, 2 to the pinch theme, 1 back to the battle music.
    int32_t UpdatePinchBgm(bool reset, bool testOnly);
    void SetBattleStartBgm(int32_t chainStart);
    // The pinch words m_anPinch: music state, party-hit flag, recovery flag.
    enum : int { kPinchState = 0, kPinchPartyHit = 1, kPinchRecovered = 2 };
    uint8_t m_byRevenger = 0; // 0 unset, 255 unarmed, 1 armed

    // --- Action activation, list choice and team rush (cbattle_activate.cpp) ---
    // Steps 30, 15, 13 and 31 of the turn machine, one frame each.
    void ActivateAction();
    void CommitCommand();
    void BeginSelection();
    void TeamRush();
    // A target word (cursor result, target slot) as one of the known codes:
    // kTgtNone, kTgtCell, kTgtInvalid, kTgtAreaCell or an actor 0-22; any
    // other value is kTgtInvalid, logged.
    static int32_t CheckTargetWord(int32_t word);
    int32_t CursorTarget() const;
    // Cursor and previous cursor kTgtInvalid; cells, highlighted and
    // information target -1.
    void ResetCursorState();
    void ClearCommandResult(CBattleMenu* menu);
    // A cast (algo 6) or charge (8) moves on to its action (7 or 9).
    void ContinueCast(BtChrWork* actor);
    // Step 30's activation of a cast or charge: false when the EP or CP
    // falls short or the target is gone and none replaces it.
    bool ActivateCast(BtChrWork* actor);
    // The turn's command: the player's menu, the AI or the guest's choice.
    void AskForCommand(BtChrWork* actor);
    // Whether list line `line` exists and its entry lies in a table of
    // `entries` (0: any); logged when not.
    bool CheckChosenLine(const BtChrWork* actor, int32_t line, int32_t entries);
    // Whether the actor's script has the chosen action's cast and action
    // functions; logged when not.
    bool CheckActionFunctions(const BtChrWork* actor);
    // Back to the command menu from the list.
    void CancelCommand(BtChrWork* actor);
    // The list and the help window that describes its lines go together.
    void CloseList();
    uint16_t ArtEffectId(const BtChrWork* actor, uint16_t id) const;
    bool CommitArt(BtChrWork* actor, uint16_t id, int32_t line);
    bool CommitCraft(BtChrWork* actor, uint16_t id, int32_t line);
    // The arts and crafts list's cursor rests on `id`: the current actor
    // takes it as its pending selection, a craft's kind follows the id
    // (team rush, chain craft or craft) and the AT bar previews the action.
    void PreviewListChoice(uint16_t id);
    bool CommitItem(BtChrWork* actor, uint16_t id);
    // The unit of the candidate list nearest to `from`, party side first;
    // -1 when there is none.
    int32_t NearestCandidate(const BtChrWork* from) const;
    void OfferTeamRush(BtChrWork* actor);
    void DecideTeamRushTarget(BtChrWork* actor);
    void AskStopTeamRush(BtChrWork* actor);
    // The member whose S-Break the player asked for in the last poll, -1
    // none.
    int32_t m_nPendingSBreak = -1;
    // The ids chosen last from the arts and craft lists per actor, and
    // from the item list.
    int32_t m_anLastArt[kActors] = {};
    int32_t m_anLastCraft[kActors] = {};
    int32_t m_nLastItem = 0;
    uint16_t m_wChainWord = 0;
    CBattleSBreakMenu m_SBreakMenu;
    // The party's actions kept across a team rush (cbattle_visibility.cpp).
    void SaveTeamRushState();
    void RestoreTeamRushState();

    // --- Player command, target choice, guest call and retreat (cbattle_command.cpp) ---
    // Steps 12, 14, 16, 17 and 34 of the turn machine, one frame each.
    void CommandMenu();
    void TargetSelect();
    void MoveSelect();
    void CallGuest();
    void Retreat();
    // Save-data input mode, the command camera and the ring for the actor.
    void OpenCommandMenu();
    // Requests the actor's attack motion pack once, ahead of need.
    void PreloadAttackMotion(BtChrWork* actor);
    // The chance of a retreat in percent (0-100).
    int32_t GetRetreatRate() const;
    // An S-Break asked from the ring (of the AT bar's head or the actor);
    // true when one started, or when another member's was refused and the
    // ring's owner begins its command again.
    bool RunSBreakFromRing(BtChrWork* actor);
    // A refused S-Break of member `pending`: "SBREAK FAILED" over `actor`,
    // the member's button refreshed, and the command ring opens again.
    void RefuseSBreak(BtChrWork* actor, int32_t pending);
    // Step 12's answer to the ring's result.
    void TakeCommand(BtChrWork* actor);
    void CancelTargetSelect(BtChrWork* actor);
    // The action of a decided target; false (the step stays) when it is
    // refused.
    bool DecideTarget(BtChrWork* actor, uint8_t shape);
    void RetreatSucceeds(BtChrWork* actor);

    // --- Yes/no prompts of the commands (cbattle_prompt.cpp) ---
    static constexpr int kPromptBytes = 256;
    // The text in the report popup, centred at `y`.
    void OpenPrompt(const char* text, int32_t y);
    // "Yes" and "No" with their values at y, cancel allowed.
    void OpenYesNo(uint32_t yes, uint32_t no, int32_t y);
    // Closes the menu and the popup.
    void CloseYesNo();
    // While an information button is held the enemy information window
    // follows the highlighted target; otherwise it closes and the gauges of
    // the actor's targets show.
    void FollowTargetInfo(BtChrWork* actor);
    void KillMarker(BtChrWork* actor);
    CYr6Menu m_YesNo;
    char m_aszYesNo[2][8] = {};
    uint32_t m_adwYesNo[2] = {};
    char m_szPrompt[kPromptBytes] = {};

    // --- Action names, enemy information, script displays (cbattle_popups.cpp),
    //     the NEXT BATTLE banner and the list opening (cbattle_numbers.cpp),
    //     the cancelled-cast count (cbtresultbonus.cpp) ---
    static constexpr int kScriptDisplays = 16;
    static constexpr int kScriptDisplayBytes = 44;
    static constexpr uint32_t kFlagTargetInfo = 0x40; // the enemy information window is shown
    // Empties the display entries the action scripts keep.
    void ClearScriptDisplays();
    // Entry n of the load-chip list of actor `actor`'s action script: the
    // 32-bit chip ids after the script's 6-byte head. -1 when an entry up to
    // n is -1, and (logged) for an actor outside 0-22 or an entry past the
    // loaded script.
    int32_t GetLoadChip(int32_t actor, int32_t n) const;
    // "　name　" of the actor's action in the action-name window for 1.5 s;
    // nothing for an action without a name.
    void ShowActionName(const BtChrWork* actor);
    // The information window follows the highlighted target (m_anTarget[2]):
    // opened on the other half of the screen, showing what the monster
    // notebook has earned on an enemy. `flag` is not used.
    void UpdateTargetInfo(int32_t flag);
    // The "NEXT BATTLE" letters between chained battles while
    // m_nBannerStart is not 0.
    void DrawNextBattle();
    // Opens the arts (1), craft (2) or item (5) list of the current actor
    // with its title popup, and resets the target step.
    void OpenActionMenu(int32_t kind);
    // The help window under the list of kind `kind`, laid out and opened.
    void OpenListHelp(int32_t kind);
    // The help window describes the list's line under the cursor: over a
    // tab without lines it has nothing to describe and closes, and it opens
    // again, on the cursor's line, when a tab with lines is shown.
    void FitListHelp();
    // Counts one cast broken off by a hit towards the result bonuses and
    // the save data's counter.
    void NoteArtCancel(BtChrWork* actor);
    uint8_t m_aabScriptDisplay[kScriptDisplays][kScriptDisplayBytes] = {};
    uint8_t m_bPopupDropLogged = 0; // a popup was dropped with all 32 running
    CBtlWindow m_BtlWindow;         // the enemy information window

    // --- Placement of merged, split and summoned units (cbattle_summon.cpp) --
    static constexpr int kReserveFirst = 20; // reserve records 20-22
    static constexpr int kReserves = 3;
    static constexpr int kSummonTries = 512;
    // The prepared unit of procedures 146 and 147: m_anPrepared holds the
    // slot, then the cell x and z.
    enum : int { kPreparedSlot = 0, kPreparedX = 1, kPreparedZ = 2 };
    // The first free slot among 8-15, or -1.
    int32_t FindFreeEnemySlot() const;
    // Whether reserve record 20 + n holds a unit whose body is not marked
    // 0x80; n outside 0-2 is none.
    bool IsReserveUnitReady(int32_t n) const;
    // Copies reserve record `from` into the cleared slot `slot`, its body at
    // `pos` facing `facing`, hidden, on the enemy side.
    void CopyReserveUnit(int32_t slot, int32_t from, const CVector& pos, float facing);
    bool ThinkMerge(BtChrWork* caster, const uint8_t* record);
    bool ThinkSplit(BtChrWork* caster, const uint8_t* record);
    bool ThinkSummon(BtChrWork* caster, uint16_t id, const uint8_t* record);
    // The first free enemy slot, cleared; -1 when none is free or, for a
    // reserve 0-2, when that reserve record is not ready.
    int32_t ClaimEnemySlot(int32_t reserve);

    // --- Summons a boss calls (cbattle_join_summons.cpp) ----------------------
    // Mode 0 prepares one summon from template slot 21 (1 when one was
    // prepared); mode 1 loads and joins the prepared summons as the actor's
    // targets (0 when a load failed); other modes 0.
    int32_t JoinSummons(BtChrWork* actor, int32_t mode);
    bool PrepareSummon();
    bool JoinPreparedSummons(BtChrWork* actor);
    // The nearest cell from *pos where the actor may stand, into *pos as
    // (x, 0, y); false (and cell (0, 0)) when there is none.
    bool FindFreeCellNear(const BtChrWork* actor, CVector* pos);
    uint8_t m_byPreparedSummons = 0;
    int32_t m_anPreparedSummon[8] = {};

    // --- Boss rules, stage model and special monster (cbattle_boss.cpp) -------
    void InitBossRules(BtChrWork* actor);
    // AI mode 10: the boss's decision for this turn.
    void BossThink(BtChrWork* actor);
    // The rule list of a turn without a stage art or an override: the
    // pattern, its cooldown and whether it is an art.
    int32_t BossChoosePattern(BtChrWork* actor, float hpRate, int32_t summons, uint8_t* cooldown,
                              int32_t* art);
    // Craft entry 80 + n (art 0) or art entry n (art 1): with `testOnly`
    // the count of valid targets, else 1 once the action is committed; 0
    // when its condition or target test fails.
    int32_t BossTryEntry(BtChrWork* actor, int32_t art, int32_t n, bool testOnly);
    // The switch to the second form at 40 % HP when craft 3 can be used.
    bool BossFormSwitch(BtChrWork* actor, int32_t* switched);
    bool IsBossCounterStance(const BtChrWork* actor) const;
    // The developer's number keys override the boss's pattern while the
    // developer key switch is on.
    void BossDebugKeys();
    // Type 0 targets the units on the caller's side of the stage, 1 drops
    // its floor, 2 animates floor and light by `kind`.
    void SetStageModel(BtChrWork* actor, int32_t type, int32_t kind);
    // Cells x0-x1, y0-y1 (inclusive) of the map's blocked bytes get `value`.
    void BlockMapCells(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t value);
    void LoadSpecialMonsterTex(BtChrWork* actor);
    int32_t m_nBossOverride = -1; // the developer's pattern, -1 none

    // --- Actor visibility, saved positions, deferred release and the battle
    //     camera presets (cbattle_visibility.cpp, cbattle_release.cpp,
    //     cbattle_camera_presets.cpp) ----------------------------------------
    static constexpr uint16_t kBodyHiddenFlag = 0x8;
    static constexpr uint16_t kDispCameraHidden = 0x10;
    static constexpr int kLoadedPairs = 32;
    static constexpr int kPendingPairs = 16;
    // m_anReleaseCount: loaded counts, pending counts and delays of the two
    // channels.
    enum : int { kLoadedCount = 0, kPendingCount = 2, kReleaseDelay = 4 };
    void ShowChr(BtChrWork* actor, int32_t withEffects);
    // Selectors: 233 actors 8-15, 234 the chain members, 245 actors 0-7,
    // 247 actors 0-19 (hiding leaves the guests), 252 the work's target
    // list, any other that actor.
    void ShowChrGroup(BtChrWork* work, int32_t selector, int32_t withEffects);
    void HideChrGroup(BtChrWork* work, int32_t selector);
    void ShowCameraHiddenChrs();
    void SaveChrPos();
    void RestoreChrPos(bool restorePositions);
    // Loads the character texture of `id` into resource slot `slot` of the
    // work's body, listed for channel `channel`'s release when `keep`.
    int32_t LoadChrResource(BtChrWork* work, int32_t slot, uint32_t id, bool keep, int32_t channel);
    // Once per battle frame: the pending releases of each channel two frame
    // steps after their last request.
    void StepDeferredRelease();
    void SetLookTargetsFromScript(int32_t actor, bool addSelf, uint32_t time);
    int32_t UpdateFollowCamera(int32_t channel);
    void ClearWorkGrids();
    struct SavedChrPos {
        CVector pos;
        CVector scale;
        CVector rotate;
        float yaw;
        float angles[2];
        uint16_t flags;
        uint16_t dispFlags;
        int16_t lastFunc;
        CVector home;
    };
    SavedChrPos m_aSavedChrPos[16] = {};
    CameraParam m_SavedCamera = {};
    uint8_t m_abRushTarget[4] = {};
    int16_t m_aanRushCell[4][2] = {};
    int16_t m_nLastPreset = 0;

    // --- Target movement processes (cbattle_magicproc.cpp) -------------------
    // m_MoveProc.m_avPos: the saved scales of the targets' attached effects
    // (16 per target), then per target its start offset, end offset,
    // remembered position and destination.
    static constexpr int kProcTargets = 16;
    static constexpr int kProcStart = 256;
    static constexpr int kProcEnd = 272;
    static constexpr int kProcHome = 288;
    static constexpr int kProcDest = 304;
    void TickMagicProc(BtChrWork* actor);
    int32_t MagicProcDrag(BtChrWork* actor);
    int32_t MagicProcGather(BtChrWork* actor);
    int32_t MagicProcVortex(BtChrWork* actor);
    int32_t MagicProcHold(BtChrWork* actor);
    int32_t MagicProcRandom(BtChrWork* actor);
    EffData* m_pRandomProcDef = nullptr; // the random process's own effect

    // --- Reflection and auto-revive (cbattle_reflect.cpp) --------------------
    static constexpr uint16_t kReflectPhysical = 178;
    static constexpr uint16_t kReflectArts = 179;
    static constexpr uint16_t kReviveItem = 85;
    int32_t StepReflect(BtChrWork* acting);
    void AlgoReflect(BtChrWork* actor);
    int32_t TryAutoRevive(BtChrWork* actor);
    // Each reflector's sources (m_awReflectSource) are counted here, so its
    // own target list stays as its action left it.
    uint8_t m_abReflectSources[kActors] = {};
    EffData* m_apReflectDef[kActors] = {}; // each reflector's own effect
    int32_t m_nThrowTimer = 0;             // ms
    int32_t m_nThrowIndex = 0;

    // --- Action-script camera, screen fade and blur ops (cbattle_cas_camera.cpp)
    int cas_cam_yaw(BtChrWork* self, BtScriptThread* thread);
    int cas_cam_preset(BtChrWork* self, BtScriptThread* thread);
    int cas_cam_stop_all(BtChrWork* self, BtScriptThread* thread);
    int cas_cam_target(BtChrWork* self, BtScriptThread* thread);
    int cas_cam_stop(BtChrWork* self, BtScriptThread* thread);
    int cas_cam_rotate(BtChrWork* self, BtScriptThread* thread);
    int cas_cam_yaw_add(BtChrWork* self, BtScriptThread* thread);
    int cas_cam_distance(BtChrWork* self, BtScriptThread* thread);
    int cas_cam_roll(BtChrWork* self, BtScriptThread* thread);
    int cas_cam_shake(BtChrWork* self, BtScriptThread* thread);
    int cas_cam_fov(BtChrWork* self, BtScriptThread* thread);
    int cas_cam_wait(BtChrWork* self, BtScriptThread* thread);
    int cas_cam_eye_mode(BtChrWork* self, BtScriptThread* thread);
    int cas_cam_follow(BtChrWork* self, BtScriptThread* thread);
    int cas_cam_look_chr(BtChrWork* self, BtScriptThread* thread);
    int cas_fade_out(BtChrWork* self, BtScriptThread* thread);
    int cas_fade_in(BtChrWork* self, BtScriptThread* thread);
    int cas_blur_on(BtChrWork* self, BtScriptThread* thread);
    int cas_blur_off(BtChrWork* self, BtScriptThread* thread);
    // The global object's camera; whether a camera op may act (not a
    // decode-only walk, the thread still running, a global object); a move's
    // time, 0 in the effect-skip mode.
    CCamera* ScriptCamera() const;
    bool CanRunCameraOp(const BtScriptThread* thread) const;
    uint32_t ScriptMoveTime(uint32_t ms) const;

    // --- Action-script message, name window and after-image ops (cbattle_cas_text.cpp)
    int cas_message(BtChrWork* self, BtScriptThread* thread);
    int cas_message_wait(BtChrWork* self, BtScriptThread* thread);
    int cas_arts_name(BtChrWork* self, BtScriptThread* thread);
    int cas_arts_name_wait(BtChrWork* self, BtScriptThread* thread);
    int cas_after_image(BtChrWork* self, BtScriptThread* thread);
    int cas_after_image_off(BtChrWork* self, BtScriptThread* thread);
    // ReadText for a text operand that a longer text would overrun: the cut
    // is logged under `name`. False when the text had no zero byte inside
    // the record (the thread has ended).
    bool ReadScriptText(BtScriptThread* thread, char* out, uint32_t size, const char* name);

    // --- Action-script actor record, resource and copy ops (cbattle_cas_record.cpp)
    int cas_copy_targets(BtChrWork* self, BtScriptThread* thread);
    int cas_set_chr_value(BtChrWork* self, BtScriptThread* thread);
    int cas_load_chr_tex(BtChrWork* self, BtScriptThread* thread);
    int cas_release_atode(BtChrWork* self, BtScriptThread* thread);
    int cas_at_delay(BtChrWork* self, BtScriptThread* thread);
    int cas_set_chr_int(BtChrWork* self, BtScriptThread* thread);
    int cas_set_at_by_chr(BtChrWork* self, BtScriptThread* thread);
    int cas_copy_chr(BtChrWork* self, BtScriptThread* thread);
    int cas_set_chr_byte(BtChrWork* self, BtScriptThread* thread);
    // Makes guest `dst` (18 or 19) a copy of actor `src` field by field; the
    // guest keeps its own effect handles (none) and body link, and its
    // threads, stopped, address its own script record.
    void CopyChr(int32_t dst, int32_t src);

    // --- Action-script multi-purpose op 0x8D (cbattle_cas_sub.cpp) ----------
    int cas_sub(BtChrWork* self, BtScriptThread* thread);

    // --- Actor drawing, bodies and colours (cbattle_chr_draw.cpp,
    //     cbattle_chr_bodies.cpp) ------------------------------------------
    // Display layers of the effect manager the bodies go to.
    static constexpr int kLayerLast = 1;
    static constexpr int kLayerChrOnly = 7;
    static constexpr int kLayerPolyChr = 9;
    // Enters every visible body into its display layer for this frame.
    void RegisterChrDraw();
    // The ground shadows of the bodies that cast one, as one polygon draw.
    void DrawChrShadows();
    // The world matrix of actor `actor`'s sprite, facing the camera.
    void CalcChrSpriteMatrix(int32_t actor);
    // The sprite direction (0-7) body `body` shows to the camera.
    int32_t GetChrSpriteDirection(const BtChrObj& body) const;
    // The model bodies' matrices, motion times and animation for logic
    // step `step` of `steps`, then the frame follow of every body.
    void UpdateChrBodies(int32_t step, int32_t steps);
    void UpdateChrBody(int32_t actor, float dt, int32_t step, int32_t steps);
    // The frame's body tints: target choice, fades, conditions, stealth.
    void UpdateChrColours();
    // Whether an S-craft is being performed.
    bool IsSCraftPerformed() const { return m_anBattleWord[kWordSCraftRunning] != 0; }
    // The TRANSFORM form of the actor, -1 without the condition.
    static int32_t GetTransformForm(const BtChrWork* actor);
    // Developer switches: the actors' view mode (0 off, 1 number boxes,
    // 2 flat white copies, 3 shadow copies) and the entry of the marker
    // body 22 into the character layer.
    uint8_t m_byChrViewMode = 0;
    uint8_t m_bShowMarkerBody = 0;
    uint8_t m_bModelDrawnLast = 0; // a model body was drawn after the last sprite
    uint8_t m_bShadowRowFullLogged = 0;

    // --- Actor frame attachment (cbattle_frame_attach.cpp) ---------------------
    // Sources: an actor number below 23, or 100 + n for model work n.
    static constexpr int32_t kFrameSourceWorks = 100;
    // Attaches actor `actor`'s body to frame `name` of the source's model;
    // a null or empty name detaches it.
    void AttachChrToFrame(int32_t actor, int32_t source, const char* name);
    // Moves the body onto its frame; detaches when the source's model is
    // gone or changed.
    void FollowChrFrame(int32_t actor);
    // Detaches every body that follows a frame of `source`.
    void DetachFrameSource(int32_t source);
    bool IsFollowingFrame(int32_t actor) const;
    struct FrameAttachment {
        CModelNode* frame = nullptr;     // null: not attached
        CModelNode* root = nullptr;      // the source's model root when attached
        const CMatrix* base = nullptr;   // the source's world matrix
        const float* time = nullptr;     // the source's motion time
        const BtChrObj* owner = nullptr; // the source body, null for a model work
        int32_t source = -1;
    };
    FrameAttachment m_aFrameAttach[kActors] = {};

    // --- Condition icons (cbattle_condition_icons.cpp) ------------------------
    // The icon rows over every shown actor 0-15.
    void DrawConditionIcons();
    // One icon of condition index `index` (0-33) at (x, y) with its turns
    // digit for 1 to 9 turns left.
    void DrawConditionIcon(const BtCondition* slot, int32_t index, int32_t x, int32_t y,
                           uint32_t colour, int32_t width, int32_t height);

    // --- Battle HUD pass and body screen boxes (cbattle_hud.cpp) -------------
    // The HUD step of the 2D pass, by the top phase.
    void DrawHud();
    // The body's two box corners as offsets from its position (body order)
    // into m_avScreenBox.
    void CalcBodyBox(BtChrObj* body);
    // Both box corners project inside x 32 to below 480 and y 0 to below 256.
    bool IsBodyOnScreen(const BtChrObj* body);
    // The screen boxes, centres and centre offsets of the shown bodies 19-0.
    void UpdateBodyScreenBoxes();
    uint8_t m_abTurnMark[kActors] = {}; // per actor: its body's extra yaw counts

    // --- Battle frame drawing (cbattle_frame.cpp) ------------------------------
    void DrawFrame();
    void DrawScene();
    void DrawGlowPass();
    // The developer grid lines over the 17 x 17 cells.
    void DrawGridLines();
    int32_t m_nDepthSort = 0; // non-zero: the effect layers are sorted by depth
    GameOver m_GameOver{*this};

    // --- Condition upkeep (cbattle_upkeep.cpp) ---------------------------------
    // The end-of-turn damage and recovery of the actor's conditions; 1 when
    // its HP changed.
    int32_t ApplyTurnConditions(BtChrWork* actor);
    // Back from KO to the turn order; nothing for an actor without KO.
    void Revive(BtChrWork* actor);
    // Back on the field from VANISH; false when no cell was found.
    bool ReturnFromVanish(BtChrWork* actor);
    void ShowConditionEffects(BtChrWork* actor);
    void HideConditionEffects(BtChrWork* actor);

    // --- Effect skip and damage cues (cbattle_skip.cpp) ------------------------
    // While an action plays, the skip button runs the rest of it at 48 times
    // the speed with no pictures or sounds; its hits are written down as
    // damage cues and replayed one a frame after a 30-frame fade-in.
    static constexpr int kDamageCues = 128;
    static constexpr int kCasSeLog = 40;
    static constexpr uint32_t kMode2SkipStandBy = 0x40000000u;
    static constexpr float kSkipSpeed = 48.0f;
    static constexpr int32_t kCueFadeStart = 10;
    static constexpr int32_t kCueReplayStart = 40;
    // One hit of a skipped action: kind 1 a hit reaction of `m_byFirst` by
    // `m_bySecond`, kind 0 the application of `m_bySecond`'s action to
    // `m_byFirst`. Actors are kept by number.
    struct BtDamageCue {
        uint8_t m_byFirst;
        uint8_t m_bySecond;
        int32_t m_nValue; // the knock-back strength (kind 1)
        uint8_t m_byKind;
        uint8_t m_byA;
        uint8_t m_byC;
        uint8_t m_byTurn;
    };
    static constexpr uint8_t kCueApply = 0;
    static constexpr uint8_t kCueReaction = 1;

    // Puts the skip into stand-by: the mode-2 bit and the help bar's Skip.
    void ShowSkipBar();
    // Once a frame before the battle step: the skip button starts a skip.
    void CheckSkipInput();
    void StartEffectSkip();
    // Enters a sound of the action's script in the log that a skip stops;
    // answers the new count.
    int32_t LogCasSe(int32_t id);
    // Queues a hit; answers the count after the call. A hit that finds the
    // list full is applied at once instead.
    int32_t AddDamageCue(int32_t kind, BtChrWork* first, BtChrWork* second, int32_t value,
                         int32_t a, int32_t c, int32_t turn);
    // The action's last step: the skip ends and the fade-in starts.
    void EndSkipPlayback();
    // The fade, then one cue a frame; 0 once all is done.
    int32_t StepDamageCue();
    void ReplayDamageCue(int32_t n);
    // Plays one cue's hit: the action's effects or the hit reaction.
    void PlayDamageCue(const BtDamageCue& cue);
    // Leaves the skip mode entirely: cues, log, fade and stand-by cleared.
    void EndEffectSkip();
    // The black cover over the scene while skipping and fading in.
    void DrawSkipFade();

    int32_t m_nCueReplay = 0; // 0 none, 10-39 fading in, 40 + n replaying cue n
    int32_t m_nSkipAlpha = 0; // 0-255, the black cover's opacity
    int32_t m_nDamageCues = 0;
    BtDamageCue m_aDamageCue[kDamageCues] = {};
    int32_t m_nCasPlaySELogPos = 0;
    uint16_t m_awCasPlaySELog[kCasSeLog] = {};
    uint8_t m_bCasSeLogWrapped = 0; // the log went past 40 and holds 40 sounds

    // --- Chain attack (cbattle_chain_attack.cpp) -------------------------------
    // A team rush of two to four members staged as one sequence: battle step
    // 32 waits for the members' voice packs, then the choreography runs.
    static constexpr int kChainRunners = 4;
    static constexpr int kChainVoiceFiles = 64;
    static constexpr int kChainFileName = 17; // a pack entry's 16-byte name and its end
    static constexpr int32_t kTeamRushCancelled = 254;
    // Battle step 32.
    void ChainCraftStep();
    // The choreography, from sub-step 3 while the action is a chain attack.
    void ChainCraftSequence();
    // Algo 14: a chain member's part.
    void AlgoChainMember(BtChrWork* actor);
    // The target cursor of a team rush: -1 choosing, 0 decided, 254 cancelled.
    int32_t SelectTeamRushTarget(BtChrWork* actor);
    // Algo 15: the combination craft, run by its leading partner
    // (cbattle_combo_craft.cpp).
    void AlgoComboCraft(BtChrWork* actor);

    int32_t m_nSeqTimer = 0; // ms of battle time
    int32_t m_nSeqCounter = 0;
    int32_t m_anLaunch[kChainRunners - 1] = {}; // the members' set-out marks
    // Per member and listed file: frames until the next load request.
    uint8_t m_aabVoiceWait[kChainRunners][kChainVoiceFiles] = {};
    uint8_t m_byVoiceWaitLimit = 0;
    int32_t m_nSBreakInsertMode = 1; // passed to the AT bar's S-Break insertion
    CBattleEffect* m_pChainEffect = nullptr;
    // The actors' algo words while a combination craft runs.
    uint16_t m_awComboSavedAlgo[20] = {};
    // The steps of the chain attack.
    void ChainWaitVoices();
    void ChainEndStep();
    void ChainSetUp();
    void ChainSetOff();
    void ChainPlaceOutside();
    void ChainRun();
    void ChainFinish();
    // The voice files (".vag") of the pack a member's controller slot holds;
    // answers how many names were written, at most `capacity`.
    int ChainVoiceFiles(int32_t actor, char (*names)[kChainFileName], int capacity) const;
    // Puts the targets of the actor's list around the grid's centre cell.
    void GatherTargets(BtChrWork* actor);

    // --- S-Break (cbattle_sbreak.cpp) -------------------------------------------
    // No request pending, insertion mode 1, no last request.
    void ResetSBreak();
    // The member's button is enabled when its character has an S-craft
    // set; answers that.
    bool RefreshSBreakItem(int32_t member);
    // Every present party member 0-3 that is not a guest.
    void RefreshAllSBreakItems();
    // The button follows the member's CP as it rises (with `reset` its
    // level starts from 0); nothing while its S-Break is pending.
    void UpdateSBreakButton(BtChrWork* actor, int32_t reset);
    // The button follows the member's CP as it falls.
    void OnCPLowered(BtChrWork* actor);
    // Enables each member's button when it may S-Break now; all held closed
    // while the acting member escapes.
    void RefreshSBreakButtons();
    // Once a frame of the turn loop: a button or a quick direction asks an
    // S-Break; the member is put at the head of the AT bar.
    void CheckSBreakInput();
    // When the member's turn comes: the S-craft starts (true, step 13) or
    // is refused (false).
    bool ExecSBreak(BtChrWork* actor);
    bool IsSBreakPending(int32_t unit) const;
    void ClearPendingSBreak(const BtChrWork* actor);
    // A condition that stops an S-Break disables the member's button.
    void DisableSBreakMember(const BtChrWork* actor);
    // False only for a playable character whose S-craft needs an enemy
    // (flag 0x10).
    bool SCraftNeedsNoEnemy(int32_t unit) const;
    // Enemies 8-15 present and not out of reach of an action.
    int32_t CountTargetableEnemies() const;
    // Whether the unit's character has an S-craft (250-299) chosen.
    bool IsSCraftUsable(int32_t unit) const;
};
