#include "game/main/cglobal.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "game/main/game_pack_link.h"
#include "game/main/game_screen_view.h"
#include "game/main/loading_screen.h"
#include "host/fs/host_path.h"
#include "system/cpu.h"
#include "system/debug_print.h"
#include "system/handheld_calls.h"

CGlobal* g_pGlobal;
uint8_t g_bQuitting;
uint8_t g_bDebugText;

namespace {

constexpr uint32_t kUiColourTable[CGlobal::kUiColours] = {
    0xFFFFFFFF, 0xFFFFCC77, 0xFFFF5522, 0xFF88CCFF, 0xFFFFBB44, 0xFF88FFAA, 0xFF888888, 0xFFFFEEEE,
    0xFFE6D2A0, 0xFF333333, 0xFFFFDE00, 0xFFFFF29D, 0xFFAACCEE, 0xFFCCFFFF, 0xFF70B0FF, 0xFF351B00,
    0xFF113355, 0xFF335577, 0xFFBBBBBB, 0xFF000000, 0xFFBBFFBB, 0xFFFFBBBB,
};

constexpr int kItemIconBase = 55;
// The data root that start-up sets for the data paths; the music manager
// keeps its own copy from the start.
constexpr const char* kDataRoot = "./data";
constexpr uint16_t kNoTalkTarget = 255;
// Arts ids from this one on do not exist: a list holding one is broken.
constexpr uint16_t kArtsLimit = 140;
// The sound process's loaded list: above this share the handheld's volatile
// memory is given up, below the lower one taken again.
constexpr int32_t kVolatileUsageHigh = 150;
constexpr int32_t kVolatileUsageLow = 135;

} // namespace

CGlobal* NewGlobal()
{
    void* block = CPU::New(static_cast<int32_t>(sizeof(CGlobal)), "CGLOBAL");
    if (block == nullptr) {
        return nullptr;
    }
    std::memset(block, 0, sizeof(CGlobal));
    g_pGlobal = new (block) CGlobal();
    SetScreenViewSource(GameScreenView);
    SetPackCacheLink(GamePackCacheLink());
    return g_pGlobal;
}

void DeleteGlobal()
{
    if (g_pGlobal == nullptr) {
        return;
    }
    SetScreenViewSource(nullptr);
    SetPackCacheLink(stPackCacheLink{});
    g_pGlobal->~CGlobal();
    CPU::Del(g_pGlobal);
    g_pGlobal = nullptr;
}

int CGlobal::Init()
{
    // The block was zero-filled before the members were built; the input
    // object's constructor gives it defaults, which the key configuration
    // of start-up expects to find cleared.
    m_Input.Clear();
    m_TexMgr.m_packMode = &m_dwPackMode;

    m_Config.Reset();
    m_Config.Load();
    m_vZero.Set4(0.0f, 0.0f, 0.0f, 0.0f);
    m_vUnit.Set4(1.0f, 1.0f, 1.0f, 0.0f);
    m_mIdentity.SetIdentity();

    // The sound process comes up while the window, the device and the first
    // frames are made; the sound start-up waits for it.
    m_SoundArc.StartEarly(kSoundFolder);

    // The device object: the handheld's virtual screen until the device
    // exists, two ticks a frame, presents without waiting for the display.
    m_Window.ResetState();
    m_Window.m_width = CWindow::kVirtualWidth;
    m_Window.m_height = CWindow::kVirtualHeight;
    m_Window.m_invScaleX = 1.0f;
    m_Window.m_invScaleY = 1.0f;
    m_Window.m_hardwareAttempt = 1;
    m_Window.m_presentImmediately = 1;
    m_Window.m_ticksPerFrame = 2;
    // Programs the driver linked are kept in the user folder for later
    // starts.
    m_Window.SetProgramCacheDir(HostUserDir() + "/programs");
    // "WindowMode" 1 asks for a window; any other value is full screen.
    int created = m_Window.Init(&m_TexMgr, static_cast<int32_t>(m_Config.m_windowWidth),
                                static_cast<int32_t>(m_Config.m_windowHeight),
                                m_Config.m_windowMode == 0 ? 1 : 0, m_Config.m_keepAspect);
    if (created != 1) {
        DebugPrint("CGlobal: the window and device could not be made (%d)\n", created);
        return 0;
    }
    m_Window.SetEndFrameHooks(
        [](void* global) { static_cast<CGlobal*>(global)->CheckFrameBeforePresent(); },
        [](void* global) { static_cast<CGlobal*>(global)->CheckFrameAfterPresent(); }, this);

    g_bLoadingOff = 1;
    g_bCompactAllowed = 1;
    m_bSceneEntered = 1;
    m_nScene = 0;
    m_szRoot[0] = '\0';
    m_bList0Submitted = 0;
    m_bList1Submitted = 0;
    m_nStepsLeft = 0;
    m_dwFrameNo = m_Window.m_halfTick;

    m_pClock = &m_Clock;
    m_pClock->Init();
    m_PartyTrain.Attach(m_pClock, &m_SaveData.m_ObjectWork, &m_SaveData.m_ObjectWorkNum);
    m_StepEffect.Attach(&m_EffectMngr, &m_Se);
    m_btMarker = 1;

    std::memcpy(m_aUiColour, kUiColourTable, sizeof(m_aUiColour));

    SetSceneEntry(0, &CGlobal::LogoScene);
    SetSceneEntry(1, &CGlobal::TitleScene);
    SetSceneEntry(2, &CGlobal::GameScene);

    m_Map.m_Fog.Init();
    InitChrTex();
    m_Bgm.Init(&m_SoundArc, &m_SoundWords, kDataRoot);
    m_wTalkTarget = kNoTalkTarget;
    m_wEncountSymbol = kNoEncountSymbol;
    m_wAttackTarget = kNoTalkTarget;
    for (uint16_t& chr : m_wAttackChr) {
        chr = kNoAttackChr;
    }
    CreateSema(&m_LoadSema, "LCB_SEMA");
    m_ExtraState.Init();
    m_Debug.Init(this);
    m_Debug.LoadRegistry();

    g_bDebugText = 1;
    return 1;
}

int CGlobal::GetItemIconIndex(int kind)
{
    return static_cast<uint16_t>(kind) + kItemIconBase;
}

void CGlobal::OnWindowText(const char* text)
{
    (void)text;
}

int CGlobal::SetSceneEntry(int index, SceneEntry entry)
{
    if (index < 0 || index >= kScenes) {
        return 0;
    }
    m_aScene[index] = entry;
    return 1;
}

void CGlobal::CheckFrameBeforePresent()
{
    for (int chr = 0; chr < CSSaveData::kCharacters; ++chr) {
        for (uint16_t arts : m_SaveData.m_Arts[chr]) {
            if (arts == 0) {
                break;
            }
            if (arts >= kArtsLimit) {
                char text[64];
                std::snprintf(text, sizeof(text), "キャラ[%d]の魔法テーブル壊れてる\n", chr);
                m_Debug.AddMessage(text, 0);
                // The on-screen list is not shown: the debug output hears of
                // each broken list once.
                const auto bit = static_cast<uint16_t>(1u << chr);
                if ((m_wBrokenArtsReported & bit) == 0) {
                    m_wBrokenArtsReported |= bit;
                    DebugPrint("%s", text);
                }
                break;
            }
        }
    }

    int32_t mode = GetVolatileMode();
    int32_t usage = VolatileListUsage(static_cast<uint8_t>(m_anSoundLevel[0]));
    if (mode == 2 && usage > kVolatileUsageHigh) {
        SetVolatileMode1();
    } else if (mode == 0 && usage < kVolatileUsageLow) {
        SetVolatileMode2();
    }
    UpdateShimmerCapture(0);
}

void CGlobal::CheckFrameAfterPresent()
{
    m_Shimmer.Flip();
    m_Debug.UpdatePeak();
}
