/*
 * Sets up and tears down the title scene. TitleInit takes a zeroed block, loads the model into it,
 * lets the block build its menus, installs the frame hooks and resets the game state; TitleRelease
 * lets go of the model, the block and the pack. m_pTitleData holds the block and also marks that a
 * title is set up, so a second TitleInit releases the first one before it starts.
 */
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/title/ctitlemenu.h"
#include "game/main/title/title_model.h"
#include "graphics/cmodelnode.h"
#include "graphics/it3_reader.h"
#include "system/cclm_image.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/debug_print.h"
#include "system/file_cache.h"

// The title scene's entry, its block and its release. The scene begins a
// new game state, so that whatever the title starts begins clean.

namespace {

constexpr int kTitleMusic = 1;
constexpr uint32_t kPackModeTitle = 0x4;
constexpr int kTitlePackSlot = 2;
constexpr float kFadeInSeconds = 0.8f;
constexpr uint32_t kBlack = 0x000000;
constexpr int kModelPathBytes = 64;

CTitleMenu* TitleMenu(CGlobal& global)
{
    return static_cast<CTitleMenu*>(global.m_pTitleData);
}

} // namespace

int CGlobal::TitleScene(CGlobal& global, int mode)
{
    // Mode 1 releases the scene; any other value enters it.
    if (mode == 1) {
        global.TitleRelease();
        return 0;
    }
    DebugPrint("titleinit\n");
    global.m_bSceneEntered = 0;
    // The title music the logo started keeps playing.
    if (global.m_Bgm.GetCurrentId() != kTitleMusic) {
        global.m_Bgm.StopBGM(0);
        global.m_Bgm.FadeVolume(100, 0);
        global.m_Bgm.PlayBgm(kTitleMusic, 0, 0, 0);
    }
    global.TitleInit();
    return 0;
}

int CGlobal::TitleInit()
{
    if (m_pTitleData != nullptr) {
        TitleRelease();
    }
    m_CCC.Clear(1, 0);
    if ((m_dwPackMode & kPackModeTitle) != 0) {
        m_pPackTitle = CSafeFile::LoadCCLm(m_Window.MakeDataPath("cclm/system/systitle.bcc"), 0,
                                           "titleCCLM");
        CSafeFile::SetCCLm(m_pPackTitle, kTitlePackSlot);
    }
    void* block = CPU::New(static_cast<int32_t>(sizeof(CTitleMenu)), "TITLE_MENU");
    // Without a block the hooks, the reset and the fade below are all left out, and 0 is returned.
    if (block == nullptr) {
        DebugPrint("ERROR!! : CTitleMenuを確保出来ん\n");
        return 0;
    }
    // Zeroed so that no field is read unset; the menus are built in place by
    // CTitleMenu::Init.
    std::memset(block, 0, sizeof(CTitleMenu));
    auto* title = static_cast<CTitleMenu*>(block);
    m_pTitleData = title;

    title->m_pModel = NewModelNode("titlen");
    title->m_fTime = 0.0f;
    // The clamped chapter is stored back, so the model path and later readers of the field get the
    // same value.
    m_nBestChapter = ClampBestChapter(m_nBestChapter);
    if (title->m_pModel != nullptr) {
        char path[kModelPathBytes];
        MakeTitleModelPath(path, sizeof(path), m_nBestChapter, m_bCleared);
        LoadIt3(title->m_pModel, path, 0, 0, 0, 1, 0, 0, 0);
    } else {
        DebugPrint("CGlobal::TitleInit: no room for the title model, the title shows none\n");
    }

    title->m_nState = 0;
    title->m_fStateTime = 0.0f;
    title->m_nSubState = 0;
    title->m_fMenuTime = 0.0f;
    title->m_nHoldCount = 0;
    title->Init(*this);
    ClearFileCache();
    // The hooks go in after Init, as TitleCalc updates the menus from its first call on.
    SetFrameHooks(nullptr, &CGlobal::TitleDraw2D, &CGlobal::TitleCalc, nullptr);

    ResetForNewGame();
    m_Capture.SetLevel(255.0f);
    // TitleCalc holds its states back until this fade-in has ended.
    m_Capture.FadeIn(kFadeInSeconds, kBlack);
    m_bProgress = 1;
    m_pszProgress = "[TITLE_INIT]";
    m_Se.StopAll();
    return 1;
}

int CGlobal::TitleRelease()
{
    CloseDrawList(0);
    if (CTitleMenu* title = TitleMenu(*this)) {
        if (title->m_pModel != nullptr) {
            title->m_pModel->Release(0);
            DeleteModelNode(title->m_pModel);
            title->m_pModel = nullptr;
        }
        // Has to come before CPU::Del, as Release works on the block itself; the model pointer is
        // already null by then.
        title->Release(*this);
        CPU::Del(title);
        m_pTitleData = nullptr;
    }
    m_bProgress = 1;
    m_pszProgress = "[TITLE_RELEASE]";
    // Tested apart from the block, because TitleInit loads the pack first and may have stopped
    // when no block was to be had.
    if (m_pPackTitle != nullptr) {
        // The slot is emptied before the pack is deleted, so that it is not left pointing at freed
        // memory.
        CSafeFile::SetCCLm(nullptr, kTitlePackSlot);
        CSafeFile::DeleteCCLm(m_pPackTitle);
        m_pPackTitle = nullptr;
    }
    return 0;
}
