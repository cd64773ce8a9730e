#pragma once

#include <cstddef>
#include <cstdint>

#include "game/main/battle/cbtrevtable.h"
#include "game/main/menu/cyr6window.h"
#include "game/main/notebook/cmonsnotedata.h"
#include "game/main/notebook/cnotebase.h"
#include "game/main/notebook/cnotebaseleft.h"
#include "game/main/notebook/cnotebaseright.h"

class CMonsNote;
class CSSaveData;

// The monster notebook's left page: the places, then a place's monsters.
class CMonsMenu : public CNoteBaseLeft {
public:
    void DrawContents() override;
    // A place's tab and name; a monster's tab and name.
    void DrawPlaceLabel(int32_t x, int32_t y, const char* name, bool highlighted);
    void DrawMonsterLabel(int32_t x, int32_t y, const char* name, bool highlighted);

private:
    CMonsNote& Note() const;
};

// The monster notebook's right page: the battle record while places are
// listed, the two-page sheet of the monster under the cursor while monsters
// are.
class CMonsInfo : public CNoteBaseRight {
public:
    static constexpr int32_t kRecordRows = 10;

    void DrawContents() override;
    // Line `row` (0-9) of the battle record page: a counter of the game
    // state with its label.
    static void RecordRow(const CSSaveData& save, int32_t row, char* text, size_t size);

private:
    CMonsNote& Note() const;
    void DrawRecord(int32_t x, int32_t y);
    void DrawSheet(int32_t x, int32_t y);
    void DrawFirstPage(int32_t x, int32_t y, const struct stMonsIndex& m, uint8_t info,
                       uint8_t elements);
    void DrawSecondPage(int32_t x, int32_t y, const struct stMonsIndex& m, uint8_t info,
                        uint8_t items);
};

// One monster of "t_mons" as the notebook lists it.
struct stMonsIndex {
    uint32_t id;
    uint16_t place;
    uint16_t kind;
    uint16_t order;
    uint8_t recorded;             // it has a notebook entry
    CMonsNoteData::stRecord data; // "no data" when the data file has none
    BtRevRecord revision;
};

// The monster notebook: a modal notebook opened by its key item.
class CMonsNote : public CNoteBase {
public:
    static constexpr int kIndexSize = 264;
    static constexpr int kPlaces = 32;
    static constexpr int kListed = 32;
    static constexpr int kPlaceNameSize = 32;
    static constexpr int kUnrecordedPlace = 1000;
    static constexpr int32_t kPictureBuffer = 40960;
    static constexpr const char* kFolder = "monsnote/";

    // States.
    static constexpr int32_t kStart = 0;
    static constexpr int32_t kPrepare = 1;
    static constexpr int32_t kPlacesIn = 2;
    static constexpr int32_t kPlaces_ = 10;
    static constexpr int32_t kPlacesOut = 11;
    static constexpr int32_t kBuildList = 12;
    static constexpr int32_t kMonstersIn = 13;
    static constexpr int32_t kHandSettle = 14;
    static constexpr int32_t kMonsters = 20;
    static constexpr int32_t kChangePicture = 21;
    static constexpr int32_t kBackToPlaces = 22;
    static constexpr int32_t kClose = -1;

    // The three windows built as prototypes and copied in.
    void BuildWindows();
    // Lays out the pages (the notebook's window set-up).
    void SetupWindows();
    // The modal loop until the notebook closes or the program quits.
    void Run();
    // The picture, the buffers and the sheets go.
    void Release();
    // One frame of the state machine.
    void Update();

    // The index from "t_mons", the data, the sort and the places.
    void Prepare();
    void BuildIndex();
    void LoadData();
    void SortIndex();
    // > 0 when a goes after b.
    int CompareIndex(const stMonsIndex* a, const stMonsIndex* b) const;
    void BuildPlaces();
    void BuildMonsterList();
    // Asks for the picture of the monster on list line `line`.
    void RequestMonsterPicture(int line);

    // A monster's values for the current difficulty.
    uint32_t GetMaxHP(const stMonsIndex& m) const;
    int32_t GetStatus(const stMonsIndex& m, int k) const;
    uint32_t GetResist(const stMonsIndex& m) const;
    uint16_t GetFlags(const stMonsIndex& m) const;

    // The monster of list line `line` (top + cursor), null for none.
    const stMonsIndex* MonsterOnLine(int line) const;
    int32_t SelectedLine() const;

    CMonsMenu m_Left;
    CYr6Window m_Loop;
    CMonsInfo m_Right;
    int32_t m_nState = 0;
    stMonsIndex* m_pIndex = nullptr; // "monIdx"
    stMonsIndex* m_apOrder[kIndexSize] = {};
    uint8_t* m_pData = nullptr; // "monDT2"
    int32_t m_nDataSize = 0;
    int32_t m_nShownLine = 0;
    int16_t m_nPlaceTop = 0;
    int32_t m_nPlaceCursor = 0;
    char (*m_pPlaceNames)[kPlaceNameSize] = nullptr; // "placeLis"
    uint16_t m_awPlace[kPlaces] = {};
    uint16_t m_wPlaceCount = 0;
    uint16_t m_wSelectedPlace = 0;
    uint16_t m_awList[kListed] = {};
    uint16_t m_wListCount = 0;
    char m_aszLeftLines[50][32] = {};
    uint32_t m_adwLeftValues[50] = {};
    uint8_t m_abLeftEnable[50] = {};
    char m_aszRightLines[13][32] = {};
};
