/*
 * Carries the program from its folders to its end. Run sets the folders and then either hands over
 * to the pack tool or goes through StartUp, the current scene's first call, Frame until it returns
 * 0, and Shutdown. StartUp depends on its order: the data root is completed before the first data
 * path is made, and the font is loaded before the glyph warm-up draws with it. What StartUp loads
 * is kept in members that Shutdown later releases, except the start pack, which goes at the end of
 * StartUp. A silent sound process or a missing font does not stop the start.
 */
#include <cstring>
#include <new>
#include <string>

#include "game/main/cglobal.h"
#include "game/main/field/ccompass.h"
#include "game/main/notebook/cmonsdef.h"
#include "game/main/gu_state.h"
#include "game/main/savedata/save_file.h"
#include "graphics/it3_reader.h"
#include "host/fs/host_path.h"
#include "host/sound/sound_link.h"
#include "platform/handheld_sound.h"
#include "system/cclm_image.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/debug_print.h"
#include "system/disc_image.h"
#include "tools/pack_tool.h"

namespace {

// The disc image and the code tables lie beside the data root in the
// working folder; saves and the title id in the user folder.
constexpr const char* kDiscIndex = "./data.lst";
constexpr const char* kDiscData = "./data.psa";
// DataUsable checks this folder, while Run and StartUp build the same place from "." and "/data/";
// the two spellings have to agree.
constexpr const char* kDataRoot = "./data";
constexpr const char* kJisToUcs = "./data/system/jis2ucs.bin";
constexpr const char* kUcsToJis = "./data/system/ucs2jis.bin";

// Pack-mode bit: load the resident packs at start-up.
constexpr uint32_t kPackModeResident = 0x4;
// The pack in slot 1 stays until Shutdown; the one in slot 2 is taken out by DropStartPack.
constexpr int kResidentSlot = 1;
constexpr int kStartSlot = 2;

constexpr int32_t kTmpBufBytes = 2048;
constexpr int16_t kMasterSoundLevel = 100;
constexpr int16_t kMusicBaseLevel = 5000;
constexpr int kEffectVolumeSteps = 6;
constexpr uint8_t kFontSizeClass = 16;
// Protection levels of the interface sheets loaded at start-up.
constexpr int32_t kFrameSheetLevel = 13;
constexpr int32_t kMinimapSheetLevel = 14;
constexpr int32_t kIconSheetLevel = 15;

// The full-width digits of the glyph warm-up, in the game's code page.
constexpr uint8_t kFullWidthZeroLead = 0x82;
// The ten digits follow each other in the code page, so the trail byte is 0x4F plus the digit, up
// to 0x58 for nine.
constexpr uint8_t kFullWidthZeroTrail = 0x4F;
constexpr int kWarmUpTexts = 64;
constexpr int32_t kWarmUpBox = 256;
constexpr uint32_t kWarmUpColour = 0x00FFFFFF;

} // namespace

// Either source will do: both disc image files, or a data root that passes the host's check. The
// image files are tested for existence only. problem is written only when the answer is false.
bool CGlobal::DataUsable(std::string* problem)
{
    if (HostPathExists(kDiscIndex) && HostPathExists(kDiscData)) {
        return true;
    }
    std::string why;
    if (HostCheckDataRoot(kDataRoot, &why)) {
        return true;
    }
    *problem = std::string("The data root ") + kDataRoot + " cannot be used: " + why;
    return false;
}

void CGlobal::SetRunFolders()
{
    // Has to run before either branch of Run, since both append "/data/" to this text to form
    // "./data/".
    std::strcpy(m_szRoot, ".");
    m_Window.SetTexDir(".");
    m_Window.SetModelDir(".");
    m_Window.SetDir3(".");
    std::string userDir = HostUserDir();
    // A path exactly as long as the buffer is refused too, because the ending zero needs a byte of
    // its own.
    if (userDir.size() >= sizeof(m_Window.m_userDir)) {
        DebugPrint("The user folder's path is too long; the working folder serves instead: %s\n",
                   userDir.c_str());
        userDir = ".";
    }
    m_Window.SetUserDir(userDir.c_str());
}

int CGlobal::Run()
{
    SetRunFolders();
    // The tool has its own start and release, so this branch goes through neither StartUp nor
    // Shutdown, and the tool's code becomes the result.
    if (PackToolChosen()) {
        std::strcat(m_szRoot, "/data/");
        m_Window.SetDataRoot(m_szRoot);
        InitToolMode();
        const int code = PackToolMain();
        ReleaseToolMode();
        return code;
    }
    StartUp();
    // The current scene is called once with 0 before the first frame; an empty scene entry is
    // passed over.
    if (m_aScene[m_nScene] != nullptr) {
        m_aScene[m_nScene](*this, 0);
    }
    while (Frame() != 0) {
    }
    Shutdown();
    return 0;
}

void CGlobal::StartUp()
{
    // Without a disc image the data is read as loose files.
    (void)MountDiscImage(kDiscIndex, kDiscData);
    m_Window.SetDiscSeekLink({IsDiscIndexLoaded, GetSeekSimulate, SetSeekSimulate});
    // The three save calls keep this order: the module gets its window, font and code tables, then
    // its folder, and only then does recovery run on that folder.
    SaveFileInit(&m_Window, &m_Font, "NO DATA", kJisToUcs, kUcsToJis);
    SaveFileSetRoot(m_Window.GetUserPath(""));
    SaveFileRecover();
    // From here on MakeDataPath can be used, so no data file may be loaded earlier in this
    // function.
    std::strcat(m_szRoot, "/data/");
    m_Window.SetDataRoot(m_szRoot);

    m_Window.ShowMainWindow();
    m_nTexLoading = -1;
    BlankFrame();
    BlankFrame();
    StartLoadingScreen(1, 30);

    LoadResidentPacks();
    LoadSystemTextures();
    m_tmpbuf = CPU::New(kTmpBufBytes, "m_tmpbuf");
    m_EffectMngr.Init();
    InitKeyConfig();
    // A missing or bad font file is logged by CFont::Load; the game goes on
    // with text measured as 0 wide.
    (void)m_Font.Load(&m_Window, m_Window.MakeDataPath("system/pspfont.dat"), &m_nTexSFont);
    m_Font.m_nSize = kFontSizeClass;
    m_InfoWindow = CInfoWindow{};
    m_FieldArea.Init();
    StartSound();
    m_ItemProc.Init(m_Window);
    m_Debug.LoadAsciiFont();
    m_EffectMngr.LoadSystemEffects(0);
    StopLoadingScreen();
    m_Emotion.Init();

    LoadResidentSheets();
    if (void* block = CPU::New(sizeof(CCompass), "CCompass"); block != nullptr) {
        m_pCompass = new (block) CCompass();
        m_pCompass->Init();
    } else {
        DebugPrint("Start-up: no block for the field minimap; the field runs without it\n");
    }
    // Everything loaded so far stays across the scene purges.
    m_TexMgr.SetLoadLevelAll(0);
    ClearTempModel();
    // The title id ships with the data; the saves live in the user folder.
    SaveFileReadLast(m_TitleId, kTitleIdLength, m_Window.MakeDataPath("savefile/titleid.txt"));

    GlyphWarmUpFrame();
    BlankFrame();
    BlankFrame();
    // The configured volumes are applied only after StartSound has set up the music words and the
    // effect player.
    m_Se.SetVolumeStep(m_Config.m_curSeVolume);
    m_Bgm.SetVolumeLevel(m_Config.m_curBgmVolume);
    InitGameData();
    DropStartPack();

    const char* packMode = m_dwPackMode != 0 ? "USEPACK MODE.\n" : "Not USEPACK MODE.\n";
    m_Debug.AddMessage(packMode, 0);
    DebugPrint("%s", packMode);
}

// A black frame of list 0 alone, waited for before the present.
void CGlobal::BlankFrame()
{
    m_Window.BeginFrame();
    m_Window.SyncAndBeginFrame();
    OpenDrawList(0);
    m_Window.SetGuState(kGuClear, 0, 0);
    SubmitDrawList(0);
    CloseDrawList(0);
    m_Window.EndFrame();
}

// Draws the numbers 000 to 063 in full-width digits once, so that their
// glyphs are in the font's cache before the first scene.
void CGlobal::GlyphWarmUpFrame()
{
    m_Window.BeginFrame();
    OpenDrawList(0);
    m_Window.SetGuState(kGuFog, 0, 0);
    m_Window.SetGuState(kGuClear, 0, 0);
    for (int n = 0; n < kWarmUpTexts; ++n) {
        // The number is split into three places with leading zeros: 63 gives 0, 6 and 3. Counting
        // from 000 to 063 brings up all ten digits.
        const int digits[3] = {n / 100, n / 10 % 10, n % 10};
        char text[8];
        int at = 0;
        for (int digit : digits) {
            // Each digit takes two bytes, a 6 being 0x82 0x55. Three digits, the line feed and the
            // ending zero fill the 8 bytes of text exactly, so a fourth digit needs a larger
            // buffer.
            text[at++] = static_cast<char>(kFullWidthZeroLead);
            text[at++] = static_cast<char>(kFullWidthZeroTrail + digit);
        }
        text[at++] = '\n';
        text[at] = '\0';
        m_Font.DrawString(0, 0, text, 0, 0, kWarmUpBox, kWarmUpBox, kWarmUpColour, 0.0f, 1.0f, 1.0f,
                          1.0f);
    }
    SubmitDrawList(0);
    CloseDrawList(0);
    m_Window.EndFrame();
}

void CGlobal::LoadResidentPacks()
{
    // Both pointers are cleared before the mode test, so DropStartPack and Shutdown find null and
    // skip the packs when none were loaded.
    m_pPackSysOnMem = nullptr;
    m_pPackSysStart = nullptr;
    if ((m_dwPackMode & kPackModeResident) == 0) {
        return;
    }
    m_pPackSysOnMem = CSafeFile::LoadCCLm(m_Window.MakeDataPath("cclm/system/sysonmem.bcc"),
                                          CPU::kPlaceGeneral, "joutyuCCLM");
    CSafeFile::SetCCLm(m_pPackSysOnMem, kResidentSlot);
    m_pPackSysStart = CSafeFile::LoadCCLm(m_Window.MakeDataPath("cclm/system/sysstart.bcc"),
                                          CPU::kPlaceBack, "startCCLM");
    CSafeFile::SetCCLm(m_pPackSysStart, kStartSlot);
}

void CGlobal::LoadResidentSheets()
{
    // The windows' own sheets: a missing one is reported here once, and
    // the windows do not look for it again.
    m_nTexFrame =
        static_cast<int16_t>(m_TexMgr.LoadSharedSheet(m_Window.MakeDataPath("etc/c_waku3.itp")));
    m_nTexIcon =
        static_cast<int16_t>(m_TexMgr.LoadSharedSheet(m_Window.MakeDataPath("etc/c_icon1.itp")));
    m_nTexStatus = LoadDataSheet("etc/c_status.itp");
    m_nTexMinimap = LoadDataSheet("etc/minimap.itp");
    // Shutdown lifts the protection with the same levels before it releases the sheets, so a
    // change here has to be made there too. The status sheet is not protected.
    m_TexMgr.SetProtect(m_nTexMinimap, kMinimapSheetLevel, 1);
    m_TexMgr.SetProtect(m_nTexFrame, kFrameSheetLevel, 1);
    m_TexMgr.SetProtect(m_nTexIcon, kIconSheetLevel, 1);
}

// The start pack serves start-up only.
void CGlobal::DropStartPack()
{
    if (m_pPackSysStart == nullptr) {
        return;
    }
    // Sleeps in steps of 1000 microseconds until slot 2 is no longer reported as set. Only then is
    // the slot cleared and the pack deleted, in that order, so that the slot does not keep a
    // pointer to a freed pack.
    while (CSafeFile::IsCCLmSet(kStartSlot)) {
        SleepMicro(1000);
    }
    CSafeFile::SetCCLm(nullptr, kStartSlot);
    CSafeFile::DeleteCCLm(m_pPackSysStart);
    m_pPackSysStart = nullptr;
}

void CGlobal::StartSound()
{
    // A failure is only logged. The steps below still run, so the music and effect objects are set
    // up in a silent game as well.
    if (!m_SoundArc.Init(HostSoundGameId(), kSoundFolder)) {
        DebugPrint("StartSound: the sound process did not answer; the game runs silent\n");
    }
    SetSoundArc(&m_SoundArc);
    m_anSoundLevel[0] = kMasterSoundLevel;
    // InitWords runs with levels 1 and 2 at 0; both are raised to 5000 straight after it, together
    // with the base volume.
    m_anSoundLevel[1] = 0;
    m_anSoundLevel[2] = 0;
    m_Bgm.InitWords();
    m_anSoundLevel[1] = kMusicBaseLevel;
    m_anSoundLevel[2] = kMusicBaseLevel;
    m_Bgm.SetBaseVolume(kMusicBaseLevel);
    m_Se.Init(&m_SoundArc, &m_SoundWords, "./data", "se/", kEffectVolumeSteps);
}

// Releases in the reverse of start-up; each step is logged.
void CGlobal::Shutdown()
{
    DebugPrint("Shutdown: debug font\n");
    m_Debug.ReleaseAsciiFont();

    DebugPrint("Shutdown: resident pack\n");
    // The slot is emptied before the pack is deleted, so it does not point at freed memory. This
    // is done even when no resident pack was loaded.
    CSafeFile::SetCCLm(nullptr, kResidentSlot);
    if (m_pPackSysOnMem != nullptr) {
        CSafeFile::DeleteCCLm(m_pPackSysOnMem);
        m_pPackSysOnMem = nullptr;
    }

    DebugPrint("Shutdown: script engine\n");
    m_Script.Release();
    m_Emotion.Release();

    DebugPrint("Shutdown: text tables\n");
    FreeTextTables();
    DebugPrint("Shutdown: the monster notebook table\n");
    FreeMonsNoteTable();

    DebugPrint("Shutdown: script work and portraits\n");
    m_Script.ReleaseSysScript();
    m_StringPool.FreeMenuStringPool();
    m_Portrait.UnloadAll();
    m_Visual.Release();

    DebugPrint("Shutdown: interface sheets\n");
    m_TexMgr.SetProtect(m_nTexMinimap, kMinimapSheetLevel, 0);
    m_TexMgr.SetProtect(m_nTexFrame, kFrameSheetLevel, 0);
    m_TexMgr.SetProtect(m_nTexIcon, kIconSheetLevel, 0);
    // A negative slot means that the sheet was not loaded and is not released. The status sheet is
    // released with 0 as the second argument, the three protected ones with 1.
    for (int16_t* slot : {&m_nTexStatus, &m_nTexMinimap, &m_nTexFrame, &m_nTexIcon}) {
        if (*slot >= 0) {
            m_TexMgr.Release(*slot, slot == &m_nTexStatus ? 0 : 1);
        }
        *slot = -1;
    }

    DebugPrint("Shutdown: font and sound\n");
    m_Font.Release();
    m_SoundArc.Exit();
    m_Se.Release();
    if (m_tmpbuf != nullptr) {
        CPU::Del(m_tmpbuf);
        m_tmpbuf = nullptr;
    }
    m_SoundArc.Exit();

    DebugPrint("Shutdown: registry\n");
    m_Debug.SaveRegistry();

    DebugPrint("Shutdown: game data, device and window\n");
    ReleaseGameData();

    DebugPrint("Shutdown: log dumps\n");
    m_Debug.DumpFile("[FIRST]", 0);
    m_Debug.DumpFile("[END]", 0);
}
