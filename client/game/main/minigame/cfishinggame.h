#pragma once

#include <cstdint>

#include "game/main/menu/cyr6menu.h"
#include "game/main/menu/cyr6window.h"
#include "game/main/minigame/cminigame.h"
#include "game/main/minigame/fishing_spot.h"

class CBattleEffect;
struct CCLmImage;
class CFishTable;
struct ChrWork;
struct EffData;

// The protagonist as angler: the pose texture and a pattern animation of
// its own, with what it changed of the character kept to put back.
class CFishingAngler {
public:
    // The emotion marks shown over the angler.
    enum Mark { kMarkWait, kMarkBite, kMarkSpare, kMarkRecord };

    // Takes character work `slot` and keeps its speed and position.
    void Bind(int slot);
    // The character drawn with texture `id` (loaded now) from pattern 0;
    // the character's own texture is kept the first time.
    void SetPose(uint32_t id);
    // Runs the pattern from first x 10 to (last + 1) x 10 - 1 at `speed`
    // (at least 0.1) `loops` times; 0 loops runs endlessly.
    void SetAnim(int first, int last, float speed, int loops);
    // Advances the animation by the clock's step.
    void Update();
    // The character's own texture back, its pattern, animation and the
    // kept speed and position.
    void Restore();
    // Forgets the pose texture (its frames stay in the character texture
    // table, which the scene releases).
    void Release();
    void ShowMark(Mark mark) const;
    static void PlaceAt(float x, float y, float z);

    int16_t m_nSlot = -1;
    uint32_t m_dwOwnTex = 0;
    uint16_t m_wOwnKind = 0;
    uint8_t m_bOwnKept = 0;
    uint32_t m_dwPoseTex = 0; // 0: none loaded
    float m_fStart = 0.0f;
    float m_fEnd = 0.0f;
    int32_t m_nElapsed = 0;
    int32_t m_nTotal = 0; // 0: no animation
    int32_t m_nLoops = 0;
    int32_t m_nFirst = 0;
    int32_t m_nLast = 0;
    float m_fSavedSpeed = 0.0f;
    float m_afSavedPos[4] = {};
    ChrWork* m_pChr = nullptr;
};

class CFishingItemMenu;

// The chooser's list: item icons drawn beside the lines.
class CFishingListWnd : public CYr6Menu {
public:
    void Draw() override;
    virtual void DrawItemIcons();

    CFishingItemMenu* m_pOwner = nullptr;
};

// The rod and bait chooser: a help line, a title and the item list.
class CFishingItemMenu {
public:
    static constexpr int kLines = 64;
    static constexpr int kLineBytes = 64;
    static constexpr int kTextBytes = 128;
    static constexpr int kNameColumn = 2;
    static constexpr int kCountColumn = 22;

    void Clear();
    // Into the first empty entry; nothing when all 64 are taken.
    void Add(int item);
    // Empty entries last, then by item type descending, then by the item
    // record's byte 9 ascending.
    void Sort();
    int Count() const;
    void OpenHelp();
    void OpenTitle(const char* text);
    void OpenList();
    // The list's answer to `word`: a decided line, -1 none, -2 cancel.
    // The help line follows the cursor's item.
    int Input(uint32_t word);
    // The item of the decided line, -1 for none.
    int GetChosen() const;
    // The help and title windows leave the screen.
    void DestroyHelpAndTitle();
    void DestroyAll();

    CYr6Window m_help;
    CYr6Window m_title;
    CFishingListWnd m_list;
    int32_t m_nDecided = -1;
    int16_t m_anItem[kLines + 1] = {};
    int16_t m_nPreselect = -1;
    const char* m_apszLines[kLines] = {};
    char m_aszLines[kLines][kLineBytes] = {};
    uint8_t m_abEnable[kLines] = {};
    char m_szHelp[kTextBytes] = {};
    char m_szTitle[kTextBytes] = {};
};

// One chooser line: 63 spaces, the name from column 2 (cut before the
// count and on a character boundary), "x<count>" from column 22.
void FormatFishingLine(char (&line)[CFishingItemMenu::kLineBytes], const char* name, int count);

// The rod and bait of the cast under way, with their icons.
class CFishingStatusWnd : public CYr6Window {
public:
    void Open(int rod, int bait);
    void DrawText(int32_t x, int32_t y) override;

    int32_t m_anItem[3] = {};
};

// One fish that may bite: its number and the running total of the
// weights up to and with it.
struct stCatchCandidate {
    int16_t fish;
    uint32_t total;
};
inline constexpr int kMaxCatchCandidates = 30;
// The candidates of `spot` (a spot record) for `bait`, fish records 0-24 in
// order; at most 30 (the rest are left out with one log line).
int CollectCatchCandidates(const CFishTable& table, const uint8_t* spot, int bait,
                           stCatchCandidate (&out)[kMaxCatchCandidates]);
// The first candidate whose running total is above r; -1 for none.
int PickCatch(const stCatchCandidate* candidates, int count, uint32_t r);

// Minigame 3: fishing at a spot of the field. The runner hands the spot
// record to Init; the field stays behind the game.
class CFishingGame : public CMiniGame {
public:
    static constexpr int kFirstRod = 50;
    static constexpr int kLastRod = 59;
    static constexpr int kFirstBait = 350;
    static constexpr int kLastBait = 399;
    static constexpr int kBigFish = 21;
    static constexpr int kStrikeMs = 66;

    void Init(intptr_t param);
    int Update();
    void Step();
    void Draw();
    int Result();
    // The banner picture and the two effect definitions.
    void LoadData();
    // "text/t_fish._dt" whole into the table block ("txtFish").
    void LoadFishTable();

    // --- The catch (cfishinggame_catch.cpp) -------------------------------
    bool DrawCatch(int16_t* fish, uint16_t* size);
    int IsHooked(int fish, int rod) const;
    int FishItem(int fish) const;
    int SpatOut(int fish, int size);
    void RecordCatch(int fish, int size, int bait, int tier, int spot, int flag);
    bool IsNewRecord(int fish, int size) const;
    void PlaySizeReaction(int fish, int size);
    void MarkRodBaits(int rod);
    CFishTable Table() const;

    CFishingAngler m_angler;
    CFishingItemMenu m_chooser;
    CFishingStatusWnd m_status;
    int32_t m_nTex = -1;
    const stFishingSpot* m_pSpot = nullptr;
    CBattleEffect* m_hCastEffect = nullptr;
    CBattleEffect* m_hLandEffect = nullptr;
    EffData* m_pCastDef = nullptr;
    EffData* m_pLandDef = nullptr;
    int16_t m_nState = 0;
    int16_t m_nSub = 0;
    int16_t m_nFish = -1;
    uint16_t m_nSize = 0xFFFF;
    int32_t m_nRod = -1;
    int32_t m_nBait = -1;
    uint32_t m_nTimer = 0;
    int32_t m_nBannerTime = -1;
    CCLmImage* m_pPack = nullptr;
    uint8_t m_bPosed = 0;
    uint16_t m_nSavedFlags = 0;
    uint8_t m_bDataLoaded = 0; // the table, banner and effects load once a game
    uint8_t m_bPackRefused = 0;
    int32_t m_nBannerPhase = 0;
    uint32_t m_dwBannerStart = 0;

private:
    void RequestPack();
    bool TakePack();
    bool ReleasePack();
    void BuildList(bool rods);
    void OpenChooser(bool rods);
    void PlaceParty();
    void StartCast();
    // Starts an effect at the spot's float point.
    void PutAtFloat(CBattleEffect** handle, EffData* def);
    // The line is in: the cast's float leaves the water (its last ripples
    // run out).
    void ReelIn();
    void ShowCatch();
    void EndMessage(const char* text);
    void DrawBanner();
    uint32_t Since() const;
    void Restart();
};
