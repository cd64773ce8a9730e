#pragma once

#include <cstdint>

#include "game/main/menu/cyr6window.h"
#include "game/main/notebook/cnotebase.h"
#include "game/main/notebook/cnotebaseleft.h"
#include "game/main/notebook/cnotebaseright.h"
#include "game/main/notebook/cook_roll.h"
#include "game/main/notebook/cook_table.h"

struct CCLmImage;
class CCookNote;

// The cooking notebook's left page: one line per recipe.
class CCookMenu : public CNoteBaseLeft {
public:
    void DrawContents() override;

private:
    CCookNote& Note() const;
};

// The cooking notebook's right page: the selected recipe's ingredients, or
// its chefs and dishes, and the quantity and cook choices over them.
class CCookInfo : public CNoteBaseRight {
public:
    void DrawContents() override;

private:
    CCookNote& Note() const;
    void DrawIngredients(const stCookRecipe& recipe, int32_t x0, int32_t y0);
    void DrawChefs(const stCookRecipe& recipe, int32_t x0, int32_t y0);
    void DrawQuantity(int32_t x0, int32_t y0);
    void DrawCookChoice(int32_t y0);
    void DrawScene(int32_t x0, int32_t y0);
};

// One line of the cooking's results: "Big Win：<dish> x2".
class CCookResultWnd : public CYr6Window {
public:
    // Opens the window at `position` for `outcome`.
    void Show(int outcome, int position);
    void Update() override;
    void DrawWindowFrame() override;
    void DrawText(int32_t x, int32_t y) override;

    // The window's top while `shown` windows stand in a column centred on
    // y 136.
    static int32_t PlaceY(int position, int shown);

    CCookNote* m_pOwner = nullptr;
    int32_t m_nOutcome = 0;
    int32_t m_nPosition = 0;
};

// The cooking notebook: recipes on the left page, the selected one on the
// right, and the quantity and cook choices, the cooking scene and its
// results. A modal notebook opened by its key item.
class CCookNote : public CNoteBase {
public:
    static constexpr int kEntries = 32;
    static constexpr int kNameSize = 32;
    static constexpr int kCooks = 4;
    static constexpr int kDishKinds = 3; // big win, dish, surprise
    static constexpr int32_t kPictureBuffer = 40960;
    static constexpr const char* kFolder = "cooking/";
    static constexpr uint16_t kNoCook = 255;
    // The cooking scene's frame advances whenever the timer stands at a
    // multiple of this.
    static constexpr int32_t kFrameMs = 40;
    static constexpr int kMostHeld = 99;

    // Entry states (the left page's item values).
    static constexpr uint32_t kCookable = 1;
    static constexpr uint32_t kShort = 2;
    static constexpr uint32_t kFull = 3;
    static constexpr uint32_t kUnknown = 4;

    // Update states.
    static constexpr int32_t kOpen = 0;
    static constexpr int32_t kListCooks = 1;
    static constexpr int32_t kSlideIn = 2;
    static constexpr int32_t kSpecialWait = 3;
    static constexpr int32_t kRecipeChosen = 9;
    static constexpr int32_t kBrowse = 10;
    static constexpr int32_t kEntryChanged = 11;
    static constexpr int32_t kPrepare = 12;
    static constexpr int32_t kMessage = 13;
    static constexpr int32_t kQuantity = 20;
    static constexpr int32_t kPortraits = 21;
    static constexpr int32_t kCookChoice = 30;
    static constexpr int32_t kCookStart = 31;
    static constexpr int32_t kDarken = 40;
    static constexpr int32_t kScene = 41;
    static constexpr int32_t kNextResult = 42;
    static constexpr int32_t kResultShown = 43;
    static constexpr int32_t kResultsDone = 45;
    static constexpr int32_t kBrighten = 46;
    static constexpr int32_t kClosing = 200;

    // The draws of the cooking: the C runtime's generator; tests put fixed
    // draws here.
    static CookRandFn s_pfnRand;

    void BuildWindows();
    void SetupWindows();
    void Run();
    void Update();
    void Release();

    // The left page's entries: every recipe of the table before the closing
    // record with a dish, sorted by order key and id, at most 32.
    void BuildRecipeList();
    // The cooks: characters 0-3 in the party, in that order.
    void BuildCookList();
    // The portions the held ingredients of table recipe `recipe` allow.
    int32_t GetMaxCount(int32_t recipe) const;
    // Rolls every portion of the selected recipe for the chosen cook and
    // adds the dishes to the inventory.
    void Cook();
    // Kind 1: the chosen cook's voice for its chef level; kind 0: its voice
    // for the outcome being shown.
    void PlayVoice(int kind);
    void StopVoice();
    // The voice of character `chr` (0-3) chosen at chef level `level`
    // (0-2); 0 for none.
    static int ChoiceVoice(int chr, int level);

    // The cooking packs in file-layer slot 2.
    void InitCookPack(const char* name);
    bool ASynckLoadCookPack();
    bool IsCookPackReady() const;
    bool IsCookPackLoading();
    void ReleaseCookPack();

    // The table over the item rules' loaded "t_cook".
    CCookTable Table() const;
    // The selected recipe's record; false when none is selected.
    bool SelectedRecipe(stCookRecipe* out) const;
    // The cooking scene's animation: the frame advances when the timer
    // stands at a multiple of kFrameMs (every sixth step while it counts
    // down); with `untilRest` it stays once it is at frame 0.
    void StepAnimation(bool untilRest);
    // The x of the cook choice's first portrait for `cooks` cooks.
    static int32_t CookRowX(int cooks);

    char m_aszName[kEntries][kNameSize] = {};
    const char* m_apszText[kEntries] = {};
    uint8_t m_abEnable[kEntries] = {};
    uint32_t m_adwState[kEntries] = {};
    int32_t m_anRecipe[kEntries] = {};
    CCookResultWnd m_Result[kCooks];
    CCookMenu m_Left;
    CYr6Window m_Loop;
    CCookInfo m_Right;
    int32_t m_nState = 0;
    int32_t m_nLastEntry = -1;
    int32_t m_nSelected = -1; // table recipe index
    int32_t m_nMaxCount = 0;
    int32_t m_nCount = 0;
    int32_t m_nChosenCook = 0;
    int32_t m_nTimer = 0;
    uint8_t m_bDone = 0;
    uint8_t m_bResultCursor = 0;
    int32_t m_nResultsShown = 0;
    int32_t m_nPackLoad = 0;
    uint8_t m_bSpecialCook = 0;
    int16_t m_nCookCount = 0;
    uint16_t m_awCook[kCooks] = {};
    int32_t m_anPortrait[kCooks] = {};
    int32_t m_anPortraitLevel[kCooks] = {};
    int32_t m_anAnimation[kCooks] = {};
    stCookOutcomes m_Outcome = {};
    uint32_t m_dwFade = 0;
    int32_t m_nFrame = 0;
    char m_szPack[24] = {};
    CCLmImage* m_pPack = nullptr;
    uint8_t m_bPackRefused = 0; // the pack is missing or damaged: files come from their places
    uint8_t m_bInfoPage = 0;
    uint8_t m_abDishHeld[kDishKinds] = {};
    int32_t m_nLineCount = 0;

private:
    void UpdateBrowse();
    void UpdateQuantity();
    void UpdatePortraits();
    void UpdateCookChoice();
    void UpdateCookStart();
    void UpdateNextResult();
    void FinishResults();
    void RequestRecipePicture(int32_t recipe);
    void RefreshDishCounts();
    void ReleaseCookTextures();
};
