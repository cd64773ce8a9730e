#pragma once

#include <cstdint>

#include "game/main/menu/cyr6window.h"
#include "game/main/notebook/cnotebase.h"
#include "game/main/notebook/cnotebaseleft.h"
#include "game/main/notebook/cnotebaseright.h"

class CPoliceNote;
struct CQuestDef;

// The police notebook's left page: the chapters and the two collections,
// then a chapter's quests or a collection's notes.
class CPoliceMenu : public CNoteBaseLeft {
public:
    void DrawContents() override;
    void DrawChapterLabel(uint32_t value, int32_t x, int32_t y, const char* text, bool highlighted);
    void DrawQuestLabel(int32_t quest, int32_t x, int32_t y, const char* text, bool highlighted);

private:
    CPoliceNote& Note() const;
};

// The police notebook's right page: the cover, a note's picture or the
// detail of the quest under the left cursor.
class CPoliceInfo : public CNoteBaseRight {
public:
    void DrawContents() override;

private:
    CPoliceNote& Note() const;
    void DrawCover(int32_t x, int32_t y);
    void DrawQuest(int32_t x, int32_t y);
};

// The status icon of a listed quest from its flag byte: reported 103, else
// expired 104, else done 102, else latest 101; -1 for none.
int PoliceStatusIcon(uint8_t flags);
// A quest title as a list line: cut to 31 bytes, and a title of 10 bytes or
// more shows its first 10 bytes (9 when byte 9 begins a two-byte character)
// followed by "…". Never splits a two-byte character.
void MakePoliceTitleLine(char* out, const char* title);
// The order of a chapter's quests: normal before timed, then the smaller
// order key; true when a goes first.
bool PoliceQuestBefore(const CQuestDef& a, const CQuestDef& b);

// The police notebook: a modal notebook opened by its key item.
class CPoliceNote : public CNoteBase {
public:
    static constexpr int kEntries = 99;
    static constexpr int kLineBytes = 32;
    static constexpr int kChapters = 7;
    static constexpr uint32_t kFirstCollection = 7;
    static constexpr uint32_t kSecondCollection = 8;
    static constexpr int32_t kPictureBuffer = 245760;
    static constexpr const char* kFolder = "etc/";
    static constexpr int kLeftLines = 10;
    static constexpr int kListLines = 9;
    static constexpr int kDetailLines = 11;

    // States.
    static constexpr int32_t kStart = 0;
    static constexpr int32_t kChaptersIn = 1;
    static constexpr int32_t kChapterList = 10;
    static constexpr int32_t kChaptersOut = 11;
    static constexpr int32_t kBuildList = 12;
    static constexpr int32_t kListIn = 13;
    static constexpr int32_t kHandSettle = 14;
    static constexpr int32_t kList = 20;
    static constexpr int32_t kChangePicture = 21;
    static constexpr int32_t kHandToDetail = 22;
    static constexpr int32_t kBackToCover = 23;
    static constexpr int32_t kChaptersBack = 24;
    static constexpr int32_t kDetail = 30;
    static constexpr int32_t kHandToList = 31;

    void BuildWindows();
    void SetupWindows();
    // The chapters that have accepted quests, then the two collections;
    // counts the done quests.
    void BuildChapterList();
    // The accepted quests of chapter c in list order.
    void BuildQuestList(uint32_t chapter, int cursorLine);
    // The notes of collection 7 or 8.
    void BuildCollection(uint32_t collection, int cursorLine);
    void ShowDetail(int line);
    void ScrollDetail(int line);
    void Run();
    void Update();
    void Release();

    // The line value of left line `line`; -1 past the lines.
    int32_t LineValue(int line) const;
    int32_t SelectedLine() const;
    bool IsQuestList() const { return m_wChosen < kChapters; }

    char m_aszLine[kEntries][kLineBytes] = {};
    const char* m_apszLine[kEntries] = {};
    uint8_t m_abEnable[kEntries] = {};
    uint32_t m_adwValue[kEntries] = {};
    int32_t m_nLines = 0;
    CPoliceMenu m_Left;
    CYr6Window m_Loop;
    CPoliceInfo m_Right;
    int32_t m_bClose = 0;
    int32_t m_nState = 0;
    int32_t m_nShownLine = -1;
    int32_t m_nPicture = -1;
    uint16_t m_wDoneCount = 0;
    uint16_t m_wChosen = 0;
    char m_aszRightLines[13][32] = {};

private:
    void AddLine(const char* text, uint32_t value);
    void RequestNotePicture(int32_t number);
};
