#pragma once

#include <cstdint>

#include "system/preload_thread.h"

class CWindow;
struct ChrWork;

// The scenario script engine. Until it is built it enters no scene and keeps
// no scripts: each call logs that it was not carried out. The code buffers
// of script slots 0-5 and the few queries the preloader makes over them are
// here already; they stay empty until the script loader fills them.
class CScript {
public:
    static constexpr int kScriptSlots = 6;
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

    // The scene's look points: 36-byte records (x, up, y and radius as
    // 32-bit thousandths, flags at offset 28); record n is talk target
    // 128 + n. Null and 0 while no scenario has filled them.
    const uint8_t* GetLookPoints() const { return m_pLookPoints; }
    int GetLookPointCount() const { return m_pLookPoints != nullptr ? m_nLookPoints : 0; }

    // A character's text: reuses the pool window of the same speaker, else
    // takes the first free one, else takes window 7 over (revealed at once,
    // reported). Answers the pointer behind the text's end byte. In skip
    // mode the text is only walked.
    const char* OpenPopupMessage(ChrWork* owner, const char* name, const char* text);

    // The code of script slots 0-5 (null and 0 while empty).
    const uint8_t* m_apScript[kScriptSlots];
    uint32_t m_anScriptSize[kScriptSlots];
    uint8_t m_bSceneChange; // set while the scene changes
    const uint8_t* m_pLookPoints;
    int32_t m_nLookPoints;
    uint8_t m_bSkipMode;    // while set the character texts are only walked
    CWindow* m_pContext;    // the drawing context of the pool windows; null: the shell's

private:
    // The script's header word at `offset`; 0 when the script is shorter.
    uint32_t HeaderWord16(int slot, uint32_t offset) const;
};
