#pragma once

#include <cstdint>

#include "system/cmatrix.h"
#include "system/cvector.h"
#include "game/main/battle4/bt_script.h"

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

    // Script runner state
    CVector m_vHome;             // the point the actor returns to
    int16_t m_nLastFunc = -1;    // the script function last started on it, -1 none
    uint8_t m_abyScriptPair[16]; // sprite anchors: x of the eight directions, then y
    CVector m_vScriptOffset;     // reset at every function start
    uint16_t m_wBaseSlot;        // the resource slot last made current
    uint16_t m_wState;           // the body's state value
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

    // Script runner state
    static constexpr uint16_t kEmptySlot = 0x8000;
    bool IsEmptySlot() const { return (m_wFlags & kEmptySlot) != 0; }
    char m_szName[32];           // shown in the script checks' messages
    uint8_t m_byChainState;      // 0-5 while a chain attack is staged
    uint8_t m_byStep;            // the step byte scripts set and test
    uint8_t m_byCastStarted;     // 1 while sent back to a cast or charge after a hit
    int32_t m_anScriptValue[9];  // values scripts set and test
    int16_t m_anCell[2];         // grid cell x, depth
    CVector m_vDestination;      // the end of its current route move
    uint16_t m_wMoveTarget;      // the AI's chosen move target, 255 none
    uint16_t m_wAction;          // the chosen action id
    uint32_t m_dwChrId;          // the 32-bit character id
    uint32_t m_dwCondition;      // condition bits; 0x80000000 knocked out
    uint8_t m_nDecidedAlgo;      // the algo its action decided on
    uint8_t m_byBlocking;        // non-zero keeps a hit from resuming a cast
    uint32_t m_dwHP;
    uint32_t m_dwMaxHP;
    class CBattleEffect* m_apAttached[16]; // attached-effect handles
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
    // Whether `actor` is an actor number (0-22). Any other number is handed
    // to the debug message list and raises the assertion box; going on
    // answers false. Empty slots pass: callers test the slot flag.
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
    void StartThreadAt(BtChrWork* actor, int32_t record, int32_t thread, uint32_t offset,
                       bool flag, bool executed);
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
    // The 32-byte art/craft record of an action id: below 1000 the item
    // rules' magic table. The actor's own craft records are the battle
    // rules'; until they exist those ids log and answer null.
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
    // The actor number of a work record of this battle, 255 for none.
    uint8_t ActorNo(const BtChrWork* actor) const;
    // The record a thread of this battle lies in.
    int32_t RecordOf(const BtScriptThread* thread) const;

    // The placeholder of the instructions not built yet: steps over the
    // whole instruction by its length rule and logs "<name>: not built yet"
    // once per battle and opcode.
    int NotBuiltYet(BtChrWork* self, BtScriptThread* thread);

    // Selectors (cbattle_selectors.cpp).
    uint8_t GetScriptActor(BtChrWork* self, BtScriptThread* thread, uint8_t selector);
    uint8_t DBG_CHECK_TARGETCOUNTER(BtChrWork* actor);
    // The actor a selector byte stands for, checked: -1 when it names none
    // (or needs self where there is none).
    int32_t SelectActor(BtChrWork* self, BtScriptThread* thread, uint8_t selector,
                        const char* name);
    void AddScriptPoint(BtChrWork* self, BtChrWork* subject, uint8_t selector, CVector* point);
    struct EffData** GetEffectDefSlot(uint16_t slot, BtChrWork* self);
    class CBattleEffect** GetAttachedEffect(BtChrWork* actor, uint8_t slot);
    // Actors 8-15 present and not knocked out, in number order.
    int32_t ListLiveEnemies(uint8_t* list) const;
    // Actors 0-7 present (knocked-out ones too when `withKnockedOut`).
    int32_t ListPartyActors(uint8_t* list, bool withKnockedOut) const;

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
    void CallSystemFunc(BtChrWork* self, BtScriptThread* thread, int32_t record,
                        uint32_t function);
    // Clock, fade, mode word and flags (cbattle_cas_system.cpp).
    int cas_clock_speed(BtChrWork* self, BtScriptThread* thread);
    int cas_fade(BtChrWork* self, BtScriptThread* thread);
    int cas_clock_pause(BtChrWork* self, BtScriptThread* thread);
    int cas_test(BtChrWork* self, BtScriptThread* thread);
    int cas_mode(BtChrWork* self, BtScriptThread* thread);
    int cas_flag_set(BtChrWork* self, BtScriptThread* thread);
    int cas_clock_mode(BtChrWork* self, BtScriptThread* thread);
    // The effect skip's bar and its end; the effect skip's own code is not
    // built yet: both log.
    void ShowSkipBar();
    void EndEffectSkip();

    BtScriptRecord m_aScript[kScriptRecords];
    float m_fSubStepTime = 0.0f; // ms of the current script sub-step
    uint8_t m_bDecodeOnly = 0;   // a walk that only steps over instructions
    uint8_t m_bEffectSkip = 0;
    uint8_t m_bInstantRun = 0;
    uint16_t m_wSkipCountdown = 0;
    // Decode-only walks: the last jump target and how often it was met, the
    // walk loop counter and the last branch target of cas_if.
    BtScriptPos m_JumpTarget{};
    uint32_t m_nJumpCount = 0;
    uint32_t m_nWalkLoop = 0;
    BtScriptPos m_LastBranch{};
    uint8_t m_bHasLastBranch = 0;
    int32_t m_nTestValue = 0;       // set by scripts, compared by cas_if kind 17
    int32_t m_nBattleSetId = 0;     // the battle set-up that started the battle
    uint8_t m_bFollowUp = 0;        // a follow-up battle of a chain of set-ups
    int16_t m_nReplyVoices = 0;     // reply voices spoken
    // Once-only logs: per opcode (not built yet), per record and opcode
    // (unassigned), and for the battle's record without an actor.
    uint8_t m_abyNotBuiltLogged[32] = {};
    uint8_t m_abyUnassignedLogged[kScriptRecords][32] = {};
    uint8_t m_bNoSelfLogged = 0;
    uint8_t m_nRunDepth = 0; // threads running inside other threads' instructions
};
