/*
 * Fills a table of callbacks through which a pack cache reads and drives the game without touching
 * the global object itself. The callbacks capture nothing and look through g_pGlobal when called,
 * so they follow the current state. The cache and file pool addresses are taken at once, so the
 * global object must exist before GamePackCacheLink runs and must outlive the link. Several
 * queries answer false or a fallback value when they find nothing.
 */
#include "game/main/game_pack_link.h"

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/loading_screen.h"
#include "platform/sound_tables.h"
#include "system/le_bytes.h"

namespace {

// Writes the scene thread first, then the threads of each object in object order, and returns how
// many fit. A result equal to capacity may mean the list was cut. The pointers lead to the live
// threads, so they hold only as long as the object table does.
int ListThreads(const ScriptThread** out, int capacity)
{
    int n = 0;
    if (n < capacity) {
        out[n++] = &g_pGlobal->m_SaveData.m_SceneThread;
    }
    for (int i = 0; g_pGlobal->m_pObjectWork != nullptr && i < g_pGlobal->m_nObjectCount; ++i) {
        for (const ScriptThread& thread : g_pGlobal->m_pObjectWork[i].m_aThread) {
            if (n < capacity) {
                out[n++] = &thread;
            }
        }
    }
    return n;
}

// The slot range is tested before the array is indexed. On false neither output is written; on
// true the code pointer is the loaded script itself, not a copy.
bool ScriptCode(int slot, const uint8_t** code, uint32_t* size)
{
    if (slot < 0 || slot >= CScript::kScriptSlots || g_pGlobal->m_Script.m_apScript[slot] == nullptr) {
        return false;
    }
    *code = g_pGlobal->m_Script.m_apScript[slot];
    *size = g_pGlobal->m_Script.m_anScriptSize[slot];
    return true;
}

bool SceneBusy()
{
    const CGlobal& g = *g_pGlobal;
    return g.m_Script.m_bSceneChange != 0 || g.m_pMovie != nullptr || g.m_abSectionMark[0] != 0 ||
           g.m_abSectionMark[1] != 0 || g.m_abSectionMark[2] != 0;
}

bool BgmFileNo(int musicNo, uint16_t* fileNo)
{
    const CGlobal& g = *g_pGlobal;
    const auto* table = static_cast<const uint8_t*>(g.m_pTBgm);
    // A negative byte count would turn into a huge size_t and defeat the bound given to
    // BgmTableRecord, so it becomes 0.
    const auto size = static_cast<size_t>(g.m_nTBgmBytes > 0 ? g.m_nTBgmBytes : 0);
    stBgmRecord record{};
    for (int i = 0; i < g.m_nBgmCount; ++i) {
        // A record that cannot be read is passed over, and the first one with the music number
        // wins.
        if (BgmTableRecord(table, size, i, &record) && record.musicNo == musicNo) {
            *fileNo = record.fileNo;
            return true;
        }
    }
    return false;
}

bool MonsterBattleSet(int object, uint32_t* offset)
{
    const CScript& script = g_pGlobal->m_Script;
    // Monster definitions are numbered from the first monster's object: with a base of 40, object
    // 42 asks for definition 2. An object below the base gives a negative number, which is left to
    // GetMonsterDef.
    const uint8_t* def = script.GetMonsterDef(object - script.GetMonsterChrBase());
    if (def == nullptr) {
        return false;
    }
    *offset = ReadLE16(def + 16);
    return true;
}

// Covers only the object table; callers that read m_pChrWork test that pointer themselves.
bool ValidObject(int object)
{
    return g_pGlobal->m_pObjectWork != nullptr && object >= 0 && object < g_pGlobal->m_nObjectCount;
}

} // namespace

stPackCacheLink GamePackCacheLink()
{
    stPackCacheLink link;
    link.packCache = &g_pGlobal->m_CCC;
    link.filePool = &g_pGlobal->m_FilePool;
    link.packMode = [] { return g_pGlobal->m_dwPackMode; };
    link.now = [] { return g_pGlobal->m_Clock.m_dwTotal; };
    link.makeDataPath = [](const char* name) { return g_pGlobal->m_Window.MakeDataPath(name); };
    link.makeScnFileName = &CScript::MakeScnFileName;
    link.loadingIdle = [] { return g_bLoadingOff != 0 && g_bCompactAllowed != 0; };
    link.isDrawLocked = [] { return g_pGlobal->m_Window.IsDrawLocked(); };
    link.drawListId = [] { return g_pGlobal->m_Window.GetDrawListId(); };
    link.setGuState = [](int32_t kind) { g_pGlobal->m_Window.SetGuState(kind, 0, 0); };
    // Any number but 0 clears the mark of list 1.
    link.clearListSubmitted = [](int n) {
        (n == 0 ? g_pGlobal->m_bList0Submitted : g_pGlobal->m_bList1Submitted) = 0;
    };
    link.openDrawList = [](int n) { g_pGlobal->OpenDrawList(n); };
    link.closeDrawList = [](int n) { g_pGlobal->CloseDrawList(n); };
    link.preMemMove = &CEffectMngr::PreMemMove;
    link.postMemMove = &CEffectMngr::PostMemMove;
    link.seFileName = [](int n, char* out, size_t size) {
        stSeEntry entry{};
        return g_pGlobal->m_Se.MakeFileName(n, out, size, &entry);
    };
    link.bootMedium = [] { return g_pGlobal->m_Window.m_bootMedium; };

    link.readThread = [](const ScriptThread* thread, stPreloadThread* out) {
        CopyThreadOut(*thread, out);
    };
    link.writeThread = &CopyThreadIn;
    link.sceneThread = []() -> const ScriptThread* { return &g_pGlobal->m_SaveData.m_SceneThread; };
    link.listThreads = &ListThreads;
    link.scriptCode = &ScriptCode;
    link.eventNo = [](int slot, int function) {
        return g_pGlobal->m_Script.GetGlobalFunctionNo(slot, function);
    };
    link.functionAt = [](int slot, uint32_t position) {
        return g_pGlobal->m_Script.GetFunctionIndex(slot, position);
    };
    link.commandOf = &CScript::CommandOf;
    link.currentMap = [] { return g_pGlobal->m_SaveData.m_dwMapKey; };
    link.eventRunning = [] {
        return g_pGlobal->m_SaveData.TestMode(CSSaveData::kModeNoPlayTimeCheck) != 0 ||
               g_pGlobal->m_Script.IsSceneThreadActive();
    };
    link.chrPackNo = [](int entry) -> uint16_t {
        return entry >= 0 && entry < CSSaveData::kChrPackNumbers
                   ? g_pGlobal->m_SaveData.m_awChrPackNo[entry]
                   : CSSaveData::kNoChrPack;
    };
    link.sceneChrPackIndex = [](int chr) -> uint8_t {
        if (g_pGlobal->m_pChrWork == nullptr || !ValidObject(chr)) {
            return 255;
        }
        const uint16_t index = g_pGlobal->m_pChrWork[chr].m_wChrPack;
        // Clamped rather than just cast, so 300 answers 255 and not 300 - 256 = 44. The same 255
        // also stands for a missing character table or an object out of range.
        return index < 255 ? static_cast<uint8_t>(index) : 255;
    };
    // Running and Returning share the answer 2, so the return from a battle still counts as
    // battle.
    link.battleState = [] {
        switch (g_pGlobal->m_BattleState) {
        case BattleState::None:
            return 0;
        case BattleState::Requested:
            return 1;
        case BattleState::Running:
        case BattleState::Returning:
            break;
        }
        return 2;
    };
    link.sceneBusy = &SceneBusy;
    // Looks at the first two marks only, while SceneBusy also counts the third.
    link.sectionInit = [] {
        return g_pGlobal->m_abSectionMark[0] != 0 || g_pGlobal->m_abSectionMark[1] != 0;
    };
    link.menuOpen = [] { return g_pGlobal->m_pCampMenu != nullptr || g_pGlobal->m_bNotebook != 0; };
    link.bgmFileNo = &BgmFileNo;
    link.requestPack = [](uint32_t key, uint16_t subKey, uint8_t kind, int first, int last) {
        return g_pGlobal->m_Script.RequestPack(key, subKey, kind, first, last, 1, 1);
    };
    link.checkPackReady = [](const char* path, uint32_t key, uint16_t subKey, uint8_t kind,
                             int first, int last) {
        return g_pGlobal->m_Script.CheckPackReady(path, key, subKey, kind, first, last, 0);
    };
    // Answers 0 without an object table, whatever the stored count says.
    link.objectCount = [] { return g_pGlobal->m_pObjectWork != nullptr ? g_pGlobal->m_nObjectCount : 0; };
    link.firstNpc = [] { return g_pGlobal->m_Script.GetFirstNpcChrNo(); };
    // An object out of range answers with bit 0x8000 set, whereas chrFlags answers 0 for it.
    link.objectFlags = [](int object) -> uint16_t {
        return ValidObject(object) ? g_pGlobal->m_pObjectWork[object].m_wFlags : 0x8000;
    };
    link.chrFlags = [](int object) -> uint16_t {
        return g_pGlobal->m_pChrWork != nullptr && ValidObject(object)
                   ? g_pGlobal->m_pChrWork[object].m_wFlags
                   : 0;
    };
    link.monsterBattleSet = &MonsterBattleSet;
    link.battleSet = [](uint32_t offset) { return g_pGlobal->GetScenaData(offset); };
    link.battleMapFile = [](const uint8_t* set) { return g_pGlobal->GetScenaDataOf(set); };
    link.battleGroup = &CGlobal::GetBattleSetEntry;
    link.battleChrKey = [](uint32_t id) { return g_pGlobal->GetBattleChrKey(id); };
    link.preloadBattlePacks = [] { CBattle::PreloadBattlePacks(0); };
    link.loadTexture = [](const char* path) {
        return g_pGlobal->m_TexMgr.Load(path, 0, 0, 0, 0, 0);
    };
    return link;
}
