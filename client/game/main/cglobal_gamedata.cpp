/*
 * Sets up the game's state and tears it down again: text tables, key configuration, system
 * textures, save data, camera and scene light. InitGameData resets the subsystems first and then
 * loads the data they work on, because later steps such as the music count read the tables loaded
 * before. ReleaseGameData lets the scenes and effects go before the textures, and the window near
 * the end. Loading and freeing the text tables walk the same list of member pointers, so a new
 * table needs only a new row there.
 */
#include <cstdio>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/field/ccompass.h"
#include "game/main/menu/cposwindow.h"
#include "game/main/notebook/cmonsdef.h"
#include "game/main/quest/quest_table.h"
#include "game/main/whole_file.h"
#include "graphics/it3_reader.h"
#include "system/cpu.h"
#include "system/debug_print.h"
#include "system/file_cache.h"
#include "system/handheld_calls.h"
#include "system/le_bytes.h"

namespace {

// The system text tables, loaded in this order from "text/<name>._dt". A
// table with a check is kept only when it passes it, with its size.
struct stTextTable {
    const char* name;
    // A pointer to member lets one loop fill a different CGlobal field for each row.
    void* CGlobal::*member;
    // Null when the size is not kept, as for t_msas.
    int32_t CGlobal::*bytes;
    // Null accepts the file as loaded.
    bool (*check)(const uint8_t* table, int32_t bytes);
};
constexpr stTextTable kTextTables[] = {
    {"t_name", &CGlobal::m_pTName, &CGlobal::m_nTNameBytes, &CheckNameTable},
    {"t_sltget", &CGlobal::m_pTSltget, &CGlobal::m_nTSltgetBytes, &CheckSlotGetTable},
    {"t_quest", &CGlobal::m_pTQuest, &CGlobal::m_nTQuestBytes, &CheckQuestTable},
    {"t_memo", &CGlobal::m_pTMemo, &CGlobal::m_nTMemoBytes, nullptr},
    {"t_corvane", &CGlobal::m_pTCorvane, &CGlobal::m_nTCorvaneBytes, &CheckCorvaneTable},
    {"t_world", &CGlobal::m_pTWorld, &CGlobal::m_nTWorldBytes, nullptr},
    {"t_bgm", &CGlobal::m_pTBgm, &CGlobal::m_nTBgmBytes, nullptr},
    {"t_record", &CGlobal::m_pTRecord, &CGlobal::m_nTRecordBytes, &CheckRecordTable},
    {"t_msas", &CGlobal::m_pTMsas, nullptr, nullptr},
};

// The music table: 16-byte records, the file number a signed 16-bit word at
// byte 12; the record of file number 7999 ends the table.
constexpr int32_t kBgmRecordBytes = 16;
constexpr int32_t kBgmNumberOffset = 12;
constexpr int16_t kBgmEndNumber = 7999;
constexpr int32_t kBgmSearchRecords = 300;

// The game's keyboard slots 0-13 take these bytes of "Keyboard".
constexpr int kKeyboardBytes[] = {8, 10, 11, 2, 3, 9, 12, 13, 0, 1, 5, 4, 6, 7};
// The game's pad inputs 0-13: a byte of "GamePad" (0-9), or a fixed code
// (kFixed + code).
constexpr int kFixed = 100;
constexpr int kPadSources[] = {4, kFixed + 3, kFixed + 1, 5,         6,
                               3, kFixed + 4, kFixed + 2, 0,         1,
                               7, kFixed + 0, kFixed + 0, kFixed + 0};
constexpr int32_t kGameDeadZone = 8;

constexpr int kLoadSheets = 16;

} // namespace

// Counts the records up to and including the end record, so an end at index 4 gives 5. A null
// table counts as 1, the same as a table holding just the end record. Without an end in the
// searched records the result is 301.
uint16_t CGlobal::CountBgmRecords(const void* table, int32_t bytes)
{
    if (table == nullptr) {
        return 1;
    }
    const auto* records = static_cast<const uint8_t*>(table);
    // Only whole records are read, so 40 bytes hold 2. A size of zero or less holds none, which
    // keeps the loop inside the block.
    int32_t held = bytes > 0 ? bytes / kBgmRecordBytes : 0;
    for (int32_t i = 0; i < kBgmSearchRecords && i < held; ++i) {
        int16_t number =
            static_cast<int16_t>(ReadLE16(records + i * kBgmRecordBytes + kBgmNumberOffset));
        if (number == kBgmEndNumber) {
            return static_cast<uint16_t>(i + 1);
        }
    }
    return kBgmSearchRecords + 1;
}

// A table that fails to load or to pass its check leaves a null pointer and a size of 0, and the
// others are still loaded. Users of a table must therefore test its pointer.
void CGlobal::LoadTextTables()
{
    // A new game state loads them afresh.
    FreeTextTables();
    for (const stTextTable& table : kTextTables) {
        char name[32];
        std::snprintf(name, sizeof(name), "text/%s._dt", table.name);
        const char* path = m_Window.MakeDataPath(name);
        int32_t bytes = 0;
        void* block = LoadWholeFile(path, table.name, &bytes);
        // Stored before the check, so a rejected table has to be cleared again below, or the
        // member would point to freed memory.
        this->*table.member = block;
        if (block == nullptr) {
            char line[128];
            std::snprintf(line, sizeof(line), "TextLoad %s failed\n", path);
            m_Debug.AddMessage(line, 1);
            DebugPrint("%s", line);
            continue;
        }
        if (table.check != nullptr && !table.check(static_cast<const uint8_t*>(block), bytes)) {
            CPU::Del(block);
            this->*table.member = nullptr;
            continue;
        }
        DebugPrint("TextLoad %s (%d bytes)\n", path, bytes);
        if (table.bytes != nullptr) {
            this->*table.bytes = bytes;
        }
    }
    // The music player gets its table only after the loop has settled it; a missing table is
    // passed as null with size 0.
    m_Bgm.SetTable(static_cast<const uint8_t*>(m_pTBgm),
                   m_pTBgm != nullptr ? static_cast<size_t>(m_nTBgmBytes) : 0);
}

void CGlobal::FreeTextTables()
{
    // The music player must let go of its table before the block under it is freed.
    m_Bgm.SetTable(nullptr, 0);
    for (const stTextTable& table : kTextTables) {
        void*& block = this->*table.member;
        if (block != nullptr) {
            CPU::Del(block);
            block = nullptr;
        }
        if (table.bytes != nullptr) {
            this->*table.bytes = 0;
        }
    }
}

// Copies the player's key and pad choices into the input object. The fields are set after Clear
// and before Init starts the input.
void CGlobal::InitKeyConfig()
{
    m_Input.Clear();
    m_Input.m_padEnabled = 1;
    m_Input.m_deadZone = kGameDeadZone;
    m_Input.m_forceFeedback = 0;
    for (int slot = 0; slot < 14; ++slot) {
        m_Input.m_keyCodes[slot] = m_Config.m_keyboard[kKeyboardBytes[slot]];
        int source = kPadSources[slot];
        // Slot 0 takes byte 4 of the pad settings, while slot 1 has source 103 and so the fixed
        // code 3, which the player's settings do not change.
        m_Input.m_padCodes[slot] = source >= kFixed ? source - kFixed : m_Config.m_gamePad[source];
    }
    // Without an input service the game reads no devices and plays on.
    (void)m_Input.Init();
}

// Returns 1 even when a sheet is missing; the outcome is seen only in the slot numbers.
int CGlobal::LoadSystemTextures()
{
    m_nTexSFont = LoadDataSheet("system/sfont.itp");
    m_nTexWhite = LoadDataSheet("system/white.itp");
    m_nTexFont = LoadDataSheet("etc/c_font.itp");
    m_nTexShortcut = LoadDataSheet("etc/shortcut.itp");
    return 1;
}

int16_t CGlobal::LoadDataSheet(const char* name)
{
    return static_cast<int16_t>(m_TexMgr.Load(m_Window.MakeDataPath(name), 0, 0, 0, 0, 0));
}

// Slots are set to -1 after release, so a second call does not release the same texture twice.
int CGlobal::ReleaseSystemTextures()
{
    for (int16_t* slot : {&m_nTexSFont, &m_nTexWhite, &m_nTexFont, &m_nTexShortcut}) {
        if (*slot >= 0) {
            m_TexMgr.Release(*slot, 1);
        }
        *slot = -1;
    }
    for (int n = 0; n < kLoadSheets; ++n) {
        char name[32];
        // The loading sheets have no slot members here, so they are looked up by name, from
        // c_load00 to c_load15. Those not loaded are passed over.
        std::snprintf(name, sizeof(name), "c_load%02d", n);
        int32_t slot = m_TexMgr.FindSlot(name);
        if (slot >= 0) {
            m_TexMgr.Release(slot, 1);
        }
    }
    return 1;
}

int CGlobal::InitGameData()
{
    m_WindowList.m_bWindowListDirty = 0;
    m_anSoundLevel[2] = m_anSoundLevel[1];
    m_nModalDepth = 0;

    m_Script.Init();
    ResetChrLightParam();
    m_Clock.Clear();
    m_Clock.Resume();

    m_Capture.Init();
    for (CScreenOverlay& overlay : m_aOverlay) {
        overlay.Clear();
    }
    for (XFileWork& work : m_aXFileWork) {
        work.Init();
    }
    m_AfterImage.Init(this);
    m_ChrFade.Init(this);
    m_Capture.SetLevel(0.0f);
    m_Fade.Clear();
    m_StepEffect.StepEffectLoad();

    m_CCC.Init();
    m_FilePool.Init();
    m_PreLoader.Init();
    m_Shimmer.Init();
    m_BtRev.Clear();

    // What the save data holds must be freed before the next assignment overwrites the whole
    // object, or the pointers to it would be lost.
    m_SaveData.FreeWorks();
    m_SaveData.FreeRamSave();
    m_SaveData = CSSaveData{};
    // Fog and camera work directly on fields inside m_SaveData. They are bound after the reset, so
    // they start from the fresh values.
    m_Map.m_Fog.Bind(&m_SaveData.m_Fog);
    m_Camera.Init(&m_SaveData.m_Camera);

    m_bMainMessageBusy = 0;
    m_MainMessage.m_ = nullptr;
    m_MainMessage.CRedraw::Init(&m_Window);
    m_MainMessage.m_nPendingValue = 0;

    m_StringPool.CreateCommonStringsBuffer();
    // Without the system script its slot stays empty and the game goes on.
    (void)m_Script.LoadSysScript(m_Window.MakeDataPath("scena/00sys.bin"));
    LoadTextTables();
    LoadMonsNoteTable();
    (void)m_BtRev.Load(m_Window.MakeDataPath(CBtRevTable::kPath));
    // Needs the table and size set by LoadTextTables; without the table the count is 1.
    m_nBgmCount = CountBgmRecords(m_pTBgm, m_nTBgmBytes);

    InitScriptMenus();
    m_QuestLog.Init();
    m_TimeWindow = CTimeWindow{};
    m_ReportWindow.CRedraw::Init(&m_Window);

    // The scene light: a point light of white, switched off.
    CVector one;
    one.Set4(1.0f, 1.0f, 1.0f, 1.0f);
    CVector white;
    white.Set4(1.0f, 1.0f, 1.0f, 0.0f);
    m_Window.SetLightDir(1, 1, one, 1.0f);
    m_Window.SetLightParam(0.0f);
    m_Window.SetLightColor(one, white);
    m_Window.SetLightAttenuation(0.0f, 0.0f, 0.125f);
    m_Window.EnableLight(0);

    m_Portrait.Reset();
    m_Visual.Reset();

    ResetOPSInfo(&m_Map.m_OPS);
    // The node table is allocated only when there is none, so a second InitGameData keeps the
    // first block instead of leaking it.
    if (m_Camera.m_pPresets == nullptr) {
        m_Camera.SetNodeTable(
            static_cast<CameraNodePreset*>(CPU::New(kCameraNodeTableBytes, "SCamera")), 0);
    }
    ResetRecordPopup();
    // LoadMapSE hands over the block of names, which is freed here once SendSoundNames has used
    // it. It may stay null, and then nothing is sent.
    char* sounds = nullptr;
    int soundCount = 0;
    m_Script.LoadMapSE(&sounds, &soundCount);
    if (sounds != nullptr) {
        m_Script.SendSoundNames(sounds, soundCount);
        CPU::Del(sounds);
    }
    SetLoadBusy();
    return 1;
}

// The order keeps what later steps still need: scenes are released while the textures and the
// window exist, and the deferred requests run before the texture purge, as in a scene change.
int CGlobal::ReleaseGameData()
{
    CPosWindow::FreePlaceWindow(*this);
    DestroyHelpWindow();
    m_Debug.ReleaseModelViewer();
    m_Debug.ReleaseEffectViewer();
    m_PreLoader.ReleaseTables();
    m_CCC.ClearBlocking();
    m_FilePool.Clear();
    m_Shimmer.Release();
    m_BtRev.Release();
    m_SaveData.FreeRamSave();
    m_SaveData.FreeWorks();
    m_ItemProc.Release();
    m_EffectMngr.ReleaseAll();
    ReleaseSceneBlocks();
    if (m_pCompass != nullptr) {
        m_pCompass->Release();
    }
    // Clearing the pointer after the free lets the next InitGameData allocate a new table.
    if (m_Camera.m_pPresets != nullptr) {
        CPU::Del(m_Camera.m_pPresets);
        m_Camera.SetNodeTable(nullptr, 0);
    }
    ReleaseSystemTextures();
    ReleaseTempModel();
    ClearFileCache();
    ReleaseChrTex(0);
    RunDeferredRequests();
    m_TexMgr.PurgeByLevel(0);
    m_Window.Release();
    m_LoadSema.Destroy();
    return 1;
}

// The frame never releases the current scene at shutdown: whichever scene
// still holds its block is released here by its own entry, the game scene
// first.
void CGlobal::ReleaseSceneBlocks()
{
    // Pairs a scene's data pointer with its index in m_aScene.
    struct stSceneBlock {
        void* CGlobal::*block;
        int scene;
    };
    constexpr stSceneBlock kBlocks[] = {
        {&CGlobal::m_pGameData, 2}, {&CGlobal::m_pTitleData, 1}, {&CGlobal::m_pLogoData, 0}};
    for (const stSceneBlock& entry : kBlocks) {
        // A null block means the scene holds nothing, so its entry is not called. The argument 1
        // asks the entry to release, where ChangeScene passes 0 to start a scene.
        if (this->*entry.block != nullptr && m_aScene[entry.scene] != nullptr) {
            m_aScene[entry.scene](*this, 1);
        }
    }
}
