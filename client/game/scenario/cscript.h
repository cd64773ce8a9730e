#pragma once

#include <cstdint>

#include "game/scenario/script_operands.h"
#include "system/preload_thread.h"

struct ChrWork;
struct ObjectWork;
struct ScriptThread;

// The scenario script engine. Until it is built it enters no scene and keeps
// no scripts: each call logs that it was not carried out. The code buffers
// of script slots 0-5 and the few queries the preloader makes over them are
// here already; they stay empty until the script loader fills them.
class CScript {
public:
    static constexpr int kScriptSlots = 6; // the scene's slots 0-5
    static constexpr int kSysSlot = 6;
    static constexpr int kAllSlots = 7;
    static constexpr uint16_t kNoEvent = 0xFFFF;
    static constexpr uint32_t kNoPosition = 0xFFFFFFFFu;
    // Header fields of a scenario file.
    static constexpr uint32_t kHeaderSize = 84;
    static constexpr uint32_t kFunctionTable = 0x42;
    static constexpr uint32_t kFunctionTableSize = 0x44;
    static constexpr uint32_t kMonsterRecords = 0x3C;
    static constexpr uint32_t kNpcCount = 0x4D;
    static constexpr uint32_t kMonsterCount = 0x4E;
    static constexpr uint32_t kMonsterDefSize = 32;

    // Opcodes of the commands whose handlers the preloader tells apart.
    struct Opcode {
        static constexpr uint8_t scp_call = 0x05;
        static constexpr uint8_t scp_sleep = 0x08;
        static constexpr uint8_t scp_wait_fade = 0x0D;
        static constexpr uint8_t scp_battle = 0x0F;
        static constexpr uint8_t scp_wait_bgm = 0x22;
        static constexpr uint8_t scp_execute = 0x44;
        static constexpr uint8_t scp_wait_thread = 0x48;
        static constexpr uint8_t scp_event = 0x4A;
        static constexpr uint8_t scp_text = 0x55;
        static constexpr uint8_t scp_wait_text_key = 0x59;
        static constexpr uint8_t scp_wait_text_close = 0x5A;
        static constexpr uint8_t scp_chr_text = 0x5C;
        static constexpr uint8_t scp_named_text = 0x5D;
        static constexpr uint8_t scp_wait_menu = 0x5F;
        static constexpr uint8_t scp_wait_mapobj = 0x79;
        static constexpr uint8_t scp_wait_effect = 0x89;
        static constexpr uint8_t scp_use_item = 0xBB;
        static constexpr uint8_t scp_portrait_wait = 0xCA;
    };

    // The preloader's class of a command.
    static PreCommand CommandOf(uint8_t opcode);
    // The scene-wide number of function n of a slot: 1 + n + the function
    // counts of the loaded scripts in the lower slots; kNoEvent for a slot
    // above 5.
    uint16_t GetGlobalFunctionNo(int slot, int n) const;
    // The local number of the function of a slot whose code range holds the
    // offset (the last function when none does); 0 for a slot above 5, an
    // offset of kNoPosition or a slot without functions.
    int GetFunctionIndex(int slot, uint32_t offset) const;
    // The function count of a loaded script (0 without one).
    int GetFunctionCount(int slot) const;
    bool IsSceneThreadActive() const;
    // How many of the first four party-list entries are playable
    // characters (below 12).
    int GetFrontMemberNum() const;
    int GetFirstNpcChrNo() const;
    // 8 + the scene's NPC count.
    int GetMonsterChrBase() const;
    // The 32-byte monster-symbol placement record; null when slot 0 holds no
    // such record.
    const uint8_t* GetMonsterDef(int index) const;
    // The pack request of the script commands: -1 no such pack or a free
    // slot, 0 requested or still loading, 1 on memory whole (touched and
    // marked in use), 2 on memory as an archive.
    int RequestPack(uint32_t key, uint16_t subKey, uint8_t kind, int first, int last, int mode,
                    int priority);
    // 1 the file is in memory or the archive idle, 0 still loading, -1 not
    // available. Type 0 asks the archive without waiting.
    int CheckPackReady(const char* path, uint32_t key, uint16_t subKey, uint8_t kind, int first,
                       int last, int type);

    // The name of a scenario file id into `out` (at least 9 bytes): the kind
    // letter of "0atcrme", the file number in four hexadecimal digits and,
    // when the sub-file number is not 0, "_" and that digit; "" for a kind
    // of 7 or more. Answers out.
    static char* MakeScnFileName(uint32_t id, char* out);
    // Enters the scene of a map at an entry point. Answers 0.
    int Entry(int32_t map, int32_t entry, int32_t flags);
    // The engine's reset at a new game state, and its release at shutdown.
    void Reset();
    void Release();
    // Frees the engine's work block (shutdown).
    void FreeWork();
    // Releases the scene's characters and objects at a scene change.
    void ReleaseSceneObject();
    // Reads the system script. Answers 1 when it was read; until the script
    // engine exists it never is (0), and the log says whether the file was
    // there.
    [[nodiscard]] int LoadSysScript(const char* path);

    // --- Threads and dispatcher (script_dispatch.cpp) ----------------------------------------------
    // A command handler: 1 the thread goes on this turn, 0 it yields.
    using Handler = int (CScript::*)(ScriptThread*);
    // A motion process of the thread's state.
    using Process = void (CScript::*)(ScriptThread*);
    static constexpr int kCommands = 256;
    static constexpr int kProcesses = 20;
    static constexpr uint8_t kProcNone = 2;
    // Commands one thread may run in one turn; more end the thread (a loop
    // without a yield).
    static constexpr uint32_t kTurnLimit = 65536;
    static constexpr int kSceneCharacters = 128;
    static constexpr uint16_t kNoActor = 0xFFFF;
    static constexpr uint16_t kSysActor = 255;

    // The handler of an opcode; null for the 32 opcodes without a command.
    static Handler CommandHandler(uint8_t opcode);
    static Process ProcessHandler(uint8_t state);
    void ClearThread(ScriptThread* thread);
    // Starts function `function` of `slot` on the thread. A slot or function
    // of 0xFF does nothing; a slot above 6, an empty slot or a function past
    // the slot's table leaves the thread cleared (logged).
    void EventStart(ScriptThread* thread, int slot, int function, uint16_t actor, int notify);
    void RunThreads();
    void RunThread(ScriptThread* thread);
    int ExecCommand(ScriptThread* thread);
    void RunProcesses(int pass);
    void CheckScriptThread(ScriptThread* thread);
    int RunSysFunction(int n);
    void SuspendThread(ScriptThread* thread);
    void ResumeThread(ScriptThread* thread);
    // The scene's trigger test of each frame.
    void CheckTriggers();
    // The code of a slot 0-6 and its size; null (size 0) when empty.
    const uint8_t* SlotCode(int slot, uint32_t* size) const;
    // The start of function n of a slot; false when the slot is empty or
    // its table has no entry n inside the file.
    bool FunctionStart(int slot, int n, uint32_t* start) const;
    // The operands of the thread's command: from pc + 1 in its slot's code.
    ScriptOperands OperandsOf(const ScriptThread* thread) const;
    // Ends a thread whose command's operands ran past its script. Answers 0.
    int OperandFault(ScriptThread* thread, const char* command);
    // Tells the preloader that a thread's event finished: an unforked
    // thread of a loaded slot, not scanning, and a pack-mode word with a bit
    // of `packModeBits` (the commands ask for 0x20, the dispatcher for any).
    void EventFinishCue(const ScriptThread* thread, uint32_t packModeBits = 0x20);
    // Whether the scene's header names a map (threads run only then).
    bool HasSceneMap() const;
    // Commands and motion processes not built yet: logged, the thread ends
    // or its process is left.
    int scp_not_built(ScriptThread* thread);
    void ProcNone(ScriptThread* thread);
    void ProcNotBuilt(ScriptThread* thread);

    uint8_t m_bPackHold;     // set while a thread waits for a pack: only such threads run
    uint8_t m_btInlineDepth; // inline commands of expressions running inside each other
    int32_t m_nResult;       // the command result register
    int8_t m_cRunMode;       // 2 while the pack tool walks the scripts

    // --- Expression evaluator and actors (script_eval.cpp) -----------------------------------------
    static constexpr int kEvalStack = 100;
    static constexpr int kInlineDepthLimit = 8;
    // Evaluates the expression after the thread's pc; pc then lies past
    // its end code. A fault ends the thread (pc 0xFFFFFFFF) and answers 0.
    int32_t EvalExpression(ScriptThread* thread, int32_t initial);
    // The same over a handler's reader, which ends past the end code.
    int32_t EvalExpression(ScriptOperands& in, ScriptThread* thread, int32_t initial);
    void SCP_GETACTOR(uint16_t* actor, ScriptThread* thread);

    // --- Range checks, work values and party lookups the commands use (script_engine_links.cpp) ----
    bool __CHR_THREAD_NO_OK_AL(uint8_t thread);
    bool __SCP_CHR_NO_OK_AL(uint16_t chr);
    int GetPartner(int code) const;
    int GetWorkIndexOfChr(uint16_t chr) const;
    ChrWork* GetChrWork(int chr) const;
    ObjectWork* GetObjectWork(int chr) const;
    static void SetChrAnimePattern(ChrWork* chr, int n);
    int32_t GetSystemWork(int n);
    void SetSystemWork(int n, int32_t value);
    int32_t Get_ChrWork(uint16_t actor, int index, ScriptThread* thread);
    void Set_ChrWork(uint16_t actor, int index, int32_t value, ScriptThread* thread);
    int32_t GetSavedWork(int n) const;
    void NewSceneInit(uint32_t id, uint8_t entry, uint8_t change, uint8_t flag,
                      ScriptThread* thread);

    // --- Flow-control, thread, flag and wait commands (scp_flow.cpp) -------------------------------
    int scp_end(ScriptThread* thread);
    int scp_return(ScriptThread* thread);
    int scp_if(ScriptThread* thread);
    int scp_goto(ScriptThread* thread);
    int scp_switch(ScriptThread* thread);
    int scp_call(ScriptThread* thread);
    int scp_new_scene(ScriptThread* thread);
    int scp_idle(ScriptThread* thread);
    int scp_sleep(ScriptThread* thread);
    int scp_wait_frame(ScriptThread* thread);
    int scp_execute(ScriptThread* thread);
    int scp_stop_thread(ScriptThread* thread);
    int scp_set_flag(ScriptThread* thread);
    int scp_clear_flag(ScriptThread* thread);
    int scp_test_flag(ScriptThread* thread);
    int scp_wait_flag_clear(ScriptThread* thread);
    int scp_wait_flag_set(ScriptThread* thread);
    int scp_wait_work(ScriptThread* thread);

    // --- Thread and variable commands (scp_thread.cpp) ---------------------------------------------
    int scp_fork(ScriptThread* thread);
    int scp_fork_loop(ScriptThread* thread);
    int scp_wait_thread(ScriptThread* thread);
    int scp_refresh_mapobj(ScriptThread* thread);
    int scp_event(ScriptThread* thread);
    int scp_suspend_thread(ScriptThread* thread);
    int scp_resume_thread(ScriptThread* thread);
    int scp_reserved_4d(ScriptThread* thread);
    int scp_set_work(ScriptThread* thread);
    int scp_reserved_4f(ScriptThread* thread);
    int scp_set_system_work(ScriptThread* thread);
    int scp_reserved_51(ScriptThread* thread);
    int scp_set_chr_work(ScriptThread* thread);

    // The scene's look points: 36-byte records (x, up, y and radius as
    // 32-bit thousandths, flags at offset 28); record n is talk target
    // 128 + n. Null and 0 while no scenario has filled them.
    const uint8_t* GetLookPoints() const { return m_pLookPoints; }
    int GetLookPointCount() const { return m_pLookPoints != nullptr ? m_nLookPoints : 0; }

    // The code of script slots 0-6 (null and 0 while empty).
    const uint8_t* m_apScript[kAllSlots];
    uint32_t m_anScriptSize[kAllSlots];
    uint8_t m_bSceneChange; // set while the scene changes
    const uint8_t* m_pLookPoints;
    int32_t m_nLookPoints;

private:
    // The script's header word at `offset`; 0 when the script is shorter.
    uint32_t HeaderWord16(int slot, uint32_t offset) const;
};
