#pragma once

#include <cstdint>

#include "game/main/menu/cyr6window.h"
#include "game/main/notebook/cnotebase.h"
#include "game/main/notebook/cnotebaseleft.h"
#include "game/main/notebook/cnotebaseright.h"
#include "game/main/notebook/fish_table.h"

struct CPlayStats;
class CFishNote;

// The fishing notebook's left page: one line per fish of the table.
class CFishMenu : public CNoteBaseLeft {
public:
    void DrawContents() override;

private:
    CFishNote& Note() const;
};

// The fishing notebook's right page: the selected fish's records on two
// pages.
class CFishMenuInfo : public CNoteBaseRight {
public:
    void DrawContents() override;
    void DrawRecord(int fish);

private:
    CFishNote& Note() const;
};

// What the right page shows of one fish's records: the biggest catch and the
// number caught, the towns of the latest catches, the baits that caught it
// and its spat-out items (obtained, or "？？？？？").
struct stFishRecordLines {
    static constexpr int kLines = 4;
    static constexpr int kText = 48;
    char biggest[8];
    char caught[8];
    char spots[kLines][kText];
    int spotCount;
    char baits[kLines][kText];
    int baitCount;
    char spat[kLines][kText];
    int spatCount;
};
stFishRecordLines BuildFishRecordLines(const CFishTable& table, int fish, const CPlayStats& record);

// The fishing notebook: a modal notebook opened by its key item.
class CFishNote : public CNoteBase {
public:
    static constexpr int kEntries = 30;
    static constexpr int kNameSize = 32;
    static constexpr int32_t kPictureBuffer = 40960;
    static constexpr const char* kFolder = "fishnote/";

    // Update states.
    static constexpr int32_t kStart = 0;
    static constexpr int32_t kSlideIn = 1;
    static constexpr int32_t kBrowse = 9;
    static constexpr int32_t kEntryChanged = 10;

    void BuildWindows();
    void SetupWindows();
    // Reads "text/t_fish._dt" whole ("txtFish"); a missing or damaged
    // table shows no fish (logged).
    void LoadFishTable();
    CFishTable Table() const { return CFishTable(m_pFishTable, m_nFishTableSize); }
    // The entries of the left page: the caught fish sorted by their items'
    // order, the rest "？？？？？", one line per listed fish of the table.
    void BuildFishList();
    void Run();
    void Update();
    void Release();

    uint8_t* m_pFishTable = nullptr; // "txtFish"
    int32_t m_nFishTableSize = 0;
    char m_aszName[kEntries][kNameSize] = {};
    const char* m_apszText[kEntries] = {};
    uint8_t m_abEnable[kEntries] = {};
    uint32_t m_adwState[kEntries] = {}; // 1 caught, 0 not
    int32_t m_anFish[kEntries] = {};    // fish record index, -1 none
    int32_t m_nLineCount = 0;
    CFishMenu m_Left;
    CYr6Window m_Loop;
    CFishMenuInfo m_Right;
    int32_t m_bDone = 0;
    int32_t m_nState = 0;
    int32_t m_nLastEntry = -1;
    int32_t m_nSelectedFish = -1;
    char m_aszRightLines[13][32] = {};
};
