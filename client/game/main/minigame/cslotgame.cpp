// The slot machine's object: what it loads at the start, what it gives back
// at the end, its step and its menu.
#include "game/main/minigame/cslotgame.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "game/main/cglobal.h"
#include "game/main/minigame/cminigamemenu.h"
#include "game/scenario/scn_file.h"
#include "system/debug_print.h"
#include "system/file_names.h"

namespace {

// Sets the slot machine up and takes it down again around the reels, the adventure scene and the
// menu. Init loads textures and effects, prepares the reels, scene and sprites, and ends by
// opening the start menu; Step then only updates that menu. Result gives back what Init loaded,
// reloads the placement effects Init had released, and returns m_nResult. A texture or effect that
// fails to load is logged and marked by -1 or null, and Result skips it.
constexpr const char* kTextureNames[CSlotGame::kTextures] = {
    "minigame/m42_0000.itp",
    "minigame/m42_0001.itp",
    "minigame/m42_0002.itp",
    "minigame/m00_0000.itp",
};

// The bonus caption's effect, one that is loaded but never played, and the
// stories' effect.
constexpr const char* kEffectNames[CSlotEvent::kEffectDefs] = {
    "eff/mgm04_00.eff",
    "eff/mgm04_01.eff",
    "eff/mgm04_02.eff",
};

// The reels stand 79 apart: 57, 136 and 215.
constexpr int16_t kReelX = 57;
constexpr int16_t kReelPitch = 79;
constexpr int16_t kReelY = 144;
constexpr int16_t kSceneX = 322;
constexpr int16_t kSceneY = 37;
constexpr int kStartMenuX = 195;
constexpr int kStartMenuY = 82;
constexpr float kShownAlpha = 255.0f;

constexpr const char* kStartLines[] = {" Begin", "Explanation", " Quit"};
constexpr const char* kQuitLines[] = {" Yes", " No"};

} // namespace

void CSlotGame::Init(intptr_t)
{
    Bind();
    m_nPayout = 0;
    m_nOutcome = 0;
    ResetStopTargets();
    m_anRowCode[0] = m_anRowCode[1] = m_anRowCode[2] = 0;
    LoadTextures();

    CEffectMngr& effects = m_pGlobal->m_EffectMngr;
    // The scene's own placement effects go here; ReloadPlacementEffects brings them back at the
    // end.
    effects.KillWorks(1);
    effects.ReleaseEPS();
    LoadEffects();

    FillPayTable();
    std::memset(m_anLineResult, 0, sizeof(m_anLineResult));
    for (int r = 0; r < kReelCount; ++r) {
        m_aReel[r].Setup(static_cast<int16_t>(kReelX + kReelPitch * r), kReelY, NormalStrip(r));
    }
    // Setup wipes the scene but keeps the effect definitions, so the ones just loaded into it
    // survive.
    m_event.Setup(kSceneX, kSceneY);

    m_nState = 0;
    m_nBet = 0;
    m_nBonusSpins = 0;
    m_nTick = 0;
    m_nTens = 0;
    m_nInfoState = 0;
    m_fInfoAlpha = 0.0f;
    SetUpSprites();
    m_fPhase = 0.0f;
    m_nDebugMode = 0;
    m_nDebugX = m_nDebugY = 0;
    m_fDebugAngle = 0.0f;

    m_msgWin.m_Style.SetColour(0);
    m_msgWin.Init(m_pWindow);
    m_menu.m_pGame = this;
    m_bStripsDirty = 0;
    m_nBonusLevel = 1;
    LoadText();
    // A window left from before is used again rather than made twice; OpenMenu makes the same
    // check.
    if (m_menu.m_ == nullptr) {
        m_menu.Init(&m_pGlobal->m_Window);
    }
    OpenMenu(kMenuStart, kStartMenuX, kStartMenuY);
}

void CSlotGame::LoadTextures()
{
    for (int i = 0; i < kTextures; ++i) {
        m_anTex[i] = static_cast<int16_t>(
            m_pTexMgr->Load(m_pWindow->MakeDataPath(kTextureNames[i]), 0, 0, 0, 0, 0));
        // Any failure becomes -1, the one mark that Result also leaves in a released slot.
        if (m_anTex[i] < 0) {
            m_anTex[i] = -1;
            DebugPrint("CSlotGame: %s is missing; what it shows is left out\n", kTextureNames[i]);
        }
    }
}

void CSlotGame::LoadEffects()
{
    CEffectMngr& effects = m_pGlobal->m_EffectMngr;
    for (int i = 0; i < CSlotEvent::kEffectDefs; ++i) {
        // A reference into the scene's own array, so the loader fills the pointer the stories will
        // use. It starts as null so that Result can tell what was loaded.
        EffData*& def = m_event.m_ahEffectDef[i];
        def = nullptr;
        if (effects.LoadFromEffectDir(&def, kEffectNames[i], 0, 1, 1) == 0 || def == nullptr) {
            DebugPrint("CSlotGame: %s did not load; its effects are left out\n", kEffectNames[i]);
        }
    }
}

void CSlotGame::Step()
{
    if (m_menu.m_ != nullptr) {
        m_menu.Update();
    }
}

int CSlotGame::Result()
{
    for (int16_t& tex : m_anTex) {
        if (tex >= 0) {
            m_pTexMgr->Release(tex, 0);
        }
        // Marking the slot empty keeps a second call from releasing the texture again.
        tex = -1;
    }
    CEffectMngr& effects = m_pGlobal->m_EffectMngr;
    // Running effects are killed before the definitions they were made from are released.
    effects.KillWorks(1);
    for (EffData*& def : m_event.m_ahEffectDef) {
        if (def != nullptr) {
            effects.ReleaseEffect(&def, 0, 1);
        }
        def = nullptr;
    }
    ReloadPlacementEffects();
    m_msgWin.Destroy();
    m_menu.Destroy();
    FreeText();
    return m_nResult;
}

// The scene's placement effects, by the map name of the loaded scene's
// header; none without a scene or with an empty name.
void CSlotGame::ReloadPlacementEffects()
{
    const uint8_t* header = m_pGlobal->m_Script.GetHeader();
    if (header == nullptr) {
        return;
    }
    // The name field runs up to kBgm and may fill it completely; the extra zeroed byte ends the
    // string in that case.
    char model[scn::kBgm - scn::kMapModel + 1] = {};
    std::memcpy(model, header + scn::kMapModel, sizeof(model) - 1);
    if (model[0] == '\0') {
        return;
    }
    const std::string name = GetBaseNameNoExt(model);
    m_pGlobal->m_EffectMngr.LoadEPS(name.c_str(), 1);
}

// Both menus share one window and one line array. The layout points into that array, which belongs
// to m_menu and so outlives this call. All lines are visible at once, so the list starts at the
// top and needs no scrolling.
void CSlotGame::OpenMenu(int kind, int x, int y)
{
    if (m_menu.m_ == nullptr) {
        m_menu.Init(&m_pGlobal->m_Window);
    }
    int count = 0;
    int cursor = 0;
    if (kind == kMenuStart) {
        count = static_cast<int>(std::size(kStartLines));
        std::copy(std::begin(kStartLines), std::end(kStartLines), m_menu.m_apszLines);
    } else if (kind == kMenuQuit) {
        count = static_cast<int>(std::size(kQuitLines));
        std::copy(std::begin(kQuitLines), std::end(kQuitLines), m_menu.m_apszLines);
        // The quit question opens on " No", so confirming at once doesn't leave the game.
        cursor = 1;
    }
    stWindowLayout layout;
    layout.x = x;
    layout.y = y;
    layout.visibleLines = count;
    layout.columns = ChoiceColumns(m_menu.m_apszLines, count);
    layout.lineCount = count;
    layout.cursor = cursor;
    layout.topLine = 0;
    layout.lines = m_menu.m_apszLines;
    m_menu.SetLayout(layout);
    m_pGlobal->AddWindow(&m_menu, 1, 0);
    m_menu.Open(1);
    if (m_menu.m_ != nullptr) {
        m_menu.m_->m_fAlpha = kShownAlpha;
    }
}

void CSlotGame::SetUpSprites()
{
    // Rectangles and texture rectangles as fractions of their sheets.
    m_lineSprite.Clear();
    m_lineSprite.Set(0, 0, 512, 16, 0.0f, 0.5625f, 1.0f, 0.59375f, 0xFFFFFFFFu, 0.0f);
    m_spinSprite.Clear();
    // The fractions match the size in pixels on a 256 by 256 sheet: 48 / 256 = 0.1875 wide, and 32
    // / 256 = 0.125 from 0.5 to 0.625.
    m_spinSprite.Set(0, 0, 48, 32, 0.0f, 0.5f, 0.1875f, 0.625f, 0xFFFFFFFFu, 0.0f);
    m_spinSprite.SetPos(392, 216);
    m_betSprite.Clear();
    m_betSprite.Set(0, 0, 48, 32, 0.0f, 0.625f, 0.1875f, 0.75f, 0xFFFFFFFFu, 0.0f);
    m_betSprite.SetPos(337, 219);
    m_stopSprite.Clear();
    // The stop and arrow sprites, like the line, get only size and picture here; their positions
    // aren't set in this method.
    m_stopSprite.Set(0, 0, 64, 32, 0.0f, 0.875f, 0.25f, 1.0f, 0xFFFFFFFFu, 0.0f);
    m_arrowSprite.Clear();
    m_arrowSprite.Set(0, 0, 32, 32, 0.25f, 0.875f, 0.375f, 1.0f, 0xFFFFFFFFu, 0.0f);
}
