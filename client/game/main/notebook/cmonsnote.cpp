/*
 * Runs the monster notebook as a state machine that Update steps once per frame, first over a list
 * of places and then over the recorded monsters of the chosen place. Prepare builds the shared
 * data: an index of monsters, a sorted array of pointers into it, and the place slots with their
 * names. Both lists use the same left window, so Update saves the place position on the way in and
 * restores it on the way back. The value getters adjust a monster's raw data to the current
 * difficulty when asked and store nothing.
 */
#include "game/main/notebook/cmonsnote.h"

#include <cstdio>
#include <cstring>

#include "game/main/battle/revise_enemy_status.h"
#include "game/main/cglobal.h"
#include "game/main/notebook/cmonsdef.h"
#include "game/main/notebook/cmonsnoteentry.h"
#include "game/main/whole_file.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

constexpr int kSoundCancel = 2;
constexpr int kSoundRefused = 3;
constexpr int kSoundMove = 4;
constexpr int kSoundPage = 18;
constexpr int kLeftLines = 9;
constexpr int kSheetPages = 2;
// The difficulty's revision level: Normal, Hard, Nightmare, Easy.
constexpr int32_t kDifficultyLevel[4] = {0, -4, -9, 6};
// The revision kind of each status value; -1 shows the raw value.
constexpr int kStatusKind[12] = {5, -1, 6, 1, 2, 3, 4, -1, -1, -1, -1, -1};
// Kinds 0 and 7 lie outside kStatusKind, whose revised entries use 1 to 6.
constexpr int kKindHp = 0;
constexpr int kKindResist = 7;
constexpr uint8_t kNightmare = 2;
constexpr uint8_t kEasy = 3;
// "？？？？" in the game's code page.
constexpr char kUnknownPlace[] = "\x81\x48\x81\x48\x81\x48\x81\x48";

void Sound(int n)
{
    g_pGlobal->m_Se.SoundEffectPlay(n, 1, 0, 100, 0, 35, 0);
}

int32_t DifficultyLevel()
{
    const uint8_t d = g_pGlobal->GetDifficulty();
    // A difficulty outside 0 to 3 falls back to entry 0, so 2 gives -9 while 7 gives 0.
    return kDifficultyLevel[d < 4 ? d : 0];
}

bool HasNoteEntry(uint32_t id)
{
    const CMonsNoteEntry* entries = MonsNoteEntries();
    // A null entry table skips the loop, which makes every monster count as unrecorded.
    for (int i = 0; entries != nullptr && i < kMonsNoteEntries; ++i) {
        if (entries[i].m_dwId == id) {
            return true;
        }
    }
    return false;
}

} // namespace

void CMonsNote::BuildWindows()
{
    CMonsMenu left;
    CYr6Window loop;
    CMonsInfo right;
    m_Left = left;
    m_Loop = loop;
    m_Right = right;
}

void CMonsNote::SetupWindows()
{
    CGlobal& g = *g_pGlobal;
    m_Left.SetupList(
        {50, 32, kLeftLines, 32, &m_aszLeftLines[0][0], m_adwLeftValues, m_abLeftEnable}, 55, 1,
        this, this);
    // The tab is the sheet page that Update flips while monsters are listed. It starts at 0 here
    // and keeps its value when the player goes back to the places.
    if (m_Left.m_ != nullptr) {
        m_Left.m_->m_nTab = 0;
        m_Left.m_->m_nTabCount = kSheetPages;
    }

    m_Right.SetupPage(&m_aszRightLines[0][0], 1, &m_Left, this, this);

    if (m_Loop.Init(&g.m_Window) != 0 && m_Loop.m_ != nullptr) {
        m_Loop.m_->m_pfnBackdrop = &CGlobal::DrawPlainBackdrop;
    }
}

void CMonsNote::Run()
{
    // The callback advances one frame and then reports whether the state is negative, which is how
    // kClose ends the loop.
    RunPages(m_Left, m_Right, m_Loop, "monsnote", kPictureBuffer, kFolder, [this] {
        Update();
        return m_nState < 0;
    });
}

void CMonsNote::Release()
{
    ReleasePicture();
    // Each pointer is cleared after its buffer is freed, so a repeated call skips it. The entries
    // of m_apOrder point into m_pIndex and lose their targets here.
    if (m_pIndex != nullptr) {
        CPU::Del(m_pIndex);
        m_pIndex = nullptr;
    }
    if (m_pData != nullptr) {
        CPU::Del(m_pData);
        m_pData = nullptr;
    }
    if (m_pPlaceNames != nullptr) {
        CPU::Del(m_pPlaceNames);
        m_pPlaceNames = nullptr;
    }
    ReleaseTextures();
}

void CMonsNote::BuildIndex()
{
    m_pIndex = static_cast<stMonsIndex*>(CPU::New(kIndexSize * sizeof(stMonsIndex), "monIdx"));
    if (m_pIndex == nullptr) {
        DebugPrint("CMonsNote: no room for the monster index\n");
        return;
    }
    // Zeroing makes id 0 the mark of an empty slot. Slots beyond the table's records keep it, and
    // the later passes test for it.
    std::memset(static_cast<void*>(m_pIndex), 0, kIndexSize * sizeof(stMonsIndex));
    const CMonsDef def = GetMonsDef();
    for (int n = 0; n < def.Count(); ++n) {
        const CMonsDef::stRecord r = def.Record(n);
        m_pIndex[n].id = r.id;
        m_pIndex[n].place = r.place;
        m_pIndex[n].kind = r.kind;
        m_pIndex[n].order = r.order;
    }
}

void CMonsNote::LoadData()
{
    CGlobal& g = *g_pGlobal;
    m_pData = static_cast<uint8_t*>(
        LoadWholeFile(g.m_Window.MakeDataPath(CMonsNoteData::kPath), "monDT2", &m_nDataSize));
    if (m_pData == nullptr) {
        // With a size of 0 and no buffer, the loop below gives each monster an empty record. The
        // monsters stay in the index, and the getters return 0 for records that are not valid.
        m_nDataSize = 0;
        DebugPrint("CMonsNote: %s did not load; no monster has data\n", CMonsNoteData::kPath);
    }
    const CMonsNoteData data(m_pData, m_nDataSize);
    for (int i = 0; i < kIndexSize; ++i) {
        stMonsIndex& m = m_pIndex[i];
        if (m.id == 0) {
            CBtRevTable::SetDefault(&m.revision);
            continue;
        }
        m.data = m_pData != nullptr ? data.Find(m.id) : CMonsNoteData::stRecord{};
        m.recorded = 0;
        (void)g.m_BtRev.Find(&m.revision, m.id);
    }
    // The recorded mark has to be set before SortIndex and BuildPlaces, which both read it.
    for (int i = 0; i < kIndexSize; ++i) {
        if (m_pIndex[i].id != 0) {
            m_pIndex[i].recorded = HasNoteEntry(m_pIndex[i].id) ? 1 : 0;
        }
    }
}

// Orders by empty slots last, then place, recorded before unrecorded, kind with bit 0 clear before
// set, order number, and name. For example, in one place a recorded monster with order 9 comes
// before an unrecorded one with order 2.
int CMonsNote::CompareIndex(const stMonsIndex* a, const stMonsIndex* b) const
{
    if ((a->id == 0) != (b->id == 0)) {
        return a->id == 0 ? 1 : -1;
    }
    if (a->place != b->place) {
        return a->place > b->place ? 1 : -1;
    }
    if (a->recorded != b->recorded) {
        return a->recorded == 0 ? 1 : -1;
    }
    if ((a->kind & 1) != (b->kind & 1)) {
        return (a->kind & 1) != 0 ? 1 : -1;
    }
    if (a->order != b->order) {
        return a->order > b->order ? 1 : -1;
    }
    // A monster without data has a null name, which strcmp must not receive.
    const char* an = a->data.name != nullptr ? a->data.name : "";
    const char* bn = b->data.name != nullptr ? b->data.name : "";
    const int byName = std::strcmp(an, bn);
    if (byName != 0) {
        return byName;
    }
    // Both pointers lie in m_pIndex, so the address decides by table position. Two different
    // entries therefore never compare equal and the result is the same each time.
    return a > b ? 1 : a < b ? -1 : 0;
}

// Bubble sort over pointers, leaving the records of m_pIndex in table order. Each pass settles the
// last remaining entry at the end, so the next one can stop a step earlier.
void CMonsNote::SortIndex()
{
    for (int i = 0; i < kIndexSize; ++i) {
        m_apOrder[i] = &m_pIndex[i];
    }
    for (int pass = 0; pass < kIndexSize - 1; ++pass) {
        bool swapped = false;
        for (int i = 0; i < kIndexSize - 1 - pass; ++i) {
            if (CompareIndex(m_apOrder[i], m_apOrder[i + 1]) > 0) {
                std::swap(m_apOrder[i], m_apOrder[i + 1]);
                swapped = true;
            }
        }
        if (!swapped) {
            break;
        }
    }
}

// Collects the distinct places in table order, not sorted order, because it walks m_pIndex. A slot
// holds 0 when free, the place number once one of its monsters is recorded, and that number plus
// 1000 until then. Place numbers must therefore stay below 1000. When all 32 slots hold other
// places, a further place is left out.
void CMonsNote::BuildPlaces()
{
    m_wPlaceCount = 0;
    for (int i = 0; i < kIndexSize; ++i) {
        const stMonsIndex& m = m_pIndex[i];
        if (m.id == 0) {
            continue;
        }
        const uint16_t p = m.place;
        for (uint16_t& slot : m_awPlace) {
            // Place 0 equals a free slot, so it stops here and is not listed.
            if (slot == p) {
                break;
            }
            // If place 7 is first met through an unrecorded monster, its slot holds 1007. A later
            // recorded monster turns it into 7 without raising the count, and an unrecorded one
            // leaves it alone.
            if (slot == p + kUnrecordedPlace) {
                if (m.recorded != 0) {
                    slot = p;
                }
                break;
            }
            if (slot == 0) {
                slot = static_cast<uint16_t>(m.recorded != 0 ? p : p + kUnrecordedPlace);
                ++m_wPlaceCount;
                break;
            }
        }
    }
    if (m_wPlaceCount == 0) {
        return;
    }
    m_pPlaceNames =
        static_cast<char(*)[kPlaceNameSize]>(CPU::New(m_wPlaceCount * kPlaceNameSize, "placeLis"));
    if (m_pPlaceNames == nullptr) {
        DebugPrint("CMonsNote: no room for the place names\n");
        // A count of 0 keeps the drawing code from indexing the null name array.
        m_wPlaceCount = 0;
        return;
    }
    for (int n = 0; n < m_wPlaceCount; ++n) {
        const char* name = m_awPlace[n] >= kUnrecordedPlace
                               ? kUnknownPlace
                               : g_pGlobal->m_ItemProc.GetTownName(m_awPlace[n]);
        // A name longer than 31 bytes is cut to leave room for the terminator, and a null name
        // becomes an empty one.
        std::snprintf(m_pPlaceNames[n], kPlaceNameSize, "%s", name != nullptr ? name : "");
    }
}

void CMonsNote::Prepare()
{
    // BuildPlaces takes 0 as a free slot, so the slots are cleared before it runs.
    std::memset(m_awPlace, 0, sizeof(m_awPlace));
    BuildIndex();
    if (m_pIndex != nullptr) {
        // LoadData comes before SortIndex because the sort compares the recorded marks and names
        // that it fills in. Without an index these steps are skipped, as they would follow a null
        // pointer, and the notebook opens with no places.
        LoadData();
        LoadTextures();
        SortIndex();
        BuildPlaces();
    } else {
        LoadTextures();
    }
}

void CMonsNote::BuildMonsterList()
{
    m_wListCount = 0;
    for (int i = 0; i < kIndexSize && m_wListCount < kListed; ++i) {
        const stMonsIndex* m = m_apOrder[i];
        if (m == nullptr || m->id == 0 || m->recorded == 0 || m->place != m_wSelectedPlace) {
            continue;
        }
        // The list keeps positions in m_apOrder, not in m_pIndex, so sorting again would make it
        // stale.
        m_awList[m_wListCount++] = static_cast<uint16_t>(i);
    }
    if (m_wListCount > 0) {
        RequestMonsterPicture(0);
        // This agrees with the cursor that kBuildList resets to 0, so kMonsters does not request
        // the first picture a second time.
        m_nShownLine = 0;
    }
}

void CMonsNote::RequestMonsterPicture(int line)
{
    const stMonsIndex* m = MonsterOnLine(line);
    if (m == nullptr) {
        return;
    }
    char name[kNameSize];
    // Only the low 20 bits of the id are used, as five lowercase hex digits: 0x30012ABC gives
    // mn12abc.itp and 0x123 gives mn00123.itp.
    std::snprintf(name, sizeof(name), "mn%05x.itp", m->id & 0xFFFFF);
    RequestPicture(name);
}

const stMonsIndex* CMonsNote::MonsterOnLine(int line) const
{
    if (line < 0 || line >= m_wListCount) {
        return nullptr;
    }
    // Two lookups: the line gives a position in the sorted array, which gives the monster.
    return m_apOrder[m_awList[line]];
}

int32_t CMonsNote::SelectedLine() const
{
    if (m_Left.m_ == nullptr) {
        // Callers treat -1 as no selection, since their range checks reject it.
        return -1;
    }
    return m_Left.m_->m_nTopLine + m_Left.m_->m_nCursor;
}

uint32_t CMonsNote::GetMaxHP(const stMonsIndex& m) const
{
    if (!m.data.IsValid()) {
        return 0;
    }
    return static_cast<uint32_t>(
        ReviseEnemyStatus(*g_pGlobal, kKindHp, DifficultyLevel(), m.data.MaxHp(), m.revision));
}

int32_t CMonsNote::GetStatus(const stMonsIndex& m, int k) const
{
    if (!m.data.IsValid() || k < 0 || k >= 12) {
        return 0;
    }
    const int32_t raw = m.data.Status(k);
    // Status 0 is revised as kind 5, while status 1 has -1 in the table and is returned as stored.
    if (kStatusKind[k] < 0) {
        return raw;
    }
    return static_cast<int32_t>(
        ReviseEnemyStatus(*g_pGlobal, kStatusKind[k], DifficultyLevel(), raw, m.revision));
}

uint32_t CMonsNote::GetResist(const stMonsIndex& m) const
{
    if (!m.data.IsValid()) {
        return 0;
    }
    return static_cast<uint32_t>(
        ReviseEnemyStatus(*g_pGlobal, kKindResist, DifficultyLevel(), m.data.Resist(), m.revision));
}

uint16_t CMonsNote::GetFlags(const stMonsIndex& m) const
{
    if (!m.data.IsValid()) {
        return 0;
    }
    uint16_t flags = m.data.Flags();
    const uint8_t d = g_pGlobal->GetDifficulty();
    // Nightmare can only add the immunity and Easy can only remove it, each by its own bits in the
    // revision record. The other difficulties return the stored flags, and the change is made to a
    // local copy.
    if (d == kNightmare && (m.revision.m_dwNReg & BtRevRecord::kAtDelay) != 0) {
        flags |= CMonsNoteData::kFlagAtDelayImmune;
    } else if (d == kEasy && (m.revision.m_dwEReg & BtRevRecord::kAtDelay) != 0) {
        flags &= static_cast<uint16_t>(~CMonsNoteData::kFlagAtDelayImmune);
    }
    return flags;
}

void CMonsNote::Update()
{
    CGlobal& g = *g_pGlobal;
    CWindowWork* lw = m_Left.m_;
    const uint32_t word = g.m_Pad.m_dwMenuWord;
    // Taken before Input runs, so it is the line selected at the start of the frame. kMonsters
    // reads the selection again after Input.
    const int32_t line = SelectedLine();
    switch (m_nState) {
    // The first call falls through kPrepare into kPlacesIn, so loading and the first slide step
    // happen in the same frame.
    case kStart:
        UpdatePicture(0, nullptr);
        m_nState = kPrepare;
        [[fallthrough]];
    case kPrepare:
        Prepare();
        if (lw != nullptr) {
            lw->m_nLineCount = static_cast<int16_t>(m_wPlaceCount);
        }
        StartSlideIn();
        m_nState = kPlacesIn;
        [[fallthrough]];
    case kPlacesIn:
        if (StepLineSlide(100.0f, 0.0f, 50.0f, 0.65f)) {
            m_nState = kPlaces_;
        }
        m_fHandY = -2.0f * m_afLineOffset[0][0];
        break;
    case kPlaces_: {
        const int r = m_Left.Input(word);
        if (r != CYr6Menu::kCancel) {
            StepCursorBob(0.0f, 2.0f, 1.15f);
        }
        if (r == CYr6Menu::kMoved) {
            Sound(kSoundMove);
        } else if (r == CYr6Menu::kCancel) {
            Sound(kSoundCancel);
            m_nState = kClose;
        } else if (r == 0 && line >= 0 && line < kPlaces) {
            const uint16_t slot = m_awPlace[line];
            // Both returns below also skip the page turn calls at the end of the method for this
            // frame.
            if (slot == 0) {
                return;
            }
            if (slot >= kUnrecordedPlace) {
                Sound(kSoundRefused);
                return;
            }
            StartPageTurn(4);
            m_wSelectedPlace = slot;
            // Clears the top byte and keeps the lower three, so 0xFFFFFFFF becomes 0x00FFFFFF.
            m_dwPictureColour &= 0x00FFFFFF;
            StartLinesOut();
            m_fHandX = 0.0f;
            m_fHandY = 0.0f;
            m_nHandCountdown = 0;
            m_nState = kPlacesOut;
        }
        break;
    }
    case kPlacesOut:
        if (StepLineSlide(0.0f, -18.0f, 22.0f, 0.6f)) {
            ParkLines();
            m_nState = kBuildList;
        }
        break;
    case kBuildList:
        BuildMonsterList();
        if (lw != nullptr) {
            // The place position must be saved before the window is reset for the monsters. The
            // heading and the way back both depend on it.
            m_nPlaceTop = lw->m_nTopLine;
            m_nPlaceCursor = lw->m_nCursor;
            lw->m_nVisibleLines = kLeftLines;
            lw->m_nLineCount = static_cast<int16_t>(m_wListCount);
            lw->m_nTopLine = 0;
            lw->m_nCursor = 0;
            lw->m_nPrevTopLine = 0;
            lw->m_nPrevCursor = 0;
        }
        m_nState = kMonstersIn;
        break;
    case kMonstersIn:
        // Polled again in each frame of this state and the next two, because the picture requested
        // by BuildMonsterList may still be loading.
        m_bPictureReady = IsPictureBusy() ? 0 : 1;
        StepCursorBob(0.0f, 2.0f, 1.15f);
        if (StepLineSlide(0.0f, -200.0f, 150.0f, 0.7f)) {
            m_fHandX = 2.0f;
            m_fHandY = 38.0f;
            m_nHandCountdown = 180;
            m_nState = kHandSettle;
        }
        break;
    case kHandSettle:
        m_bPictureReady = IsPictureBusy() ? 0 : 1;
        if (StepCursorBob(2.0f, 38.0f, 1.5f)) {
            m_nState = kMonsters;
        }
        break;
    case kMonsters: {
        m_bPictureReady = IsPictureBusy() ? 0 : 1;
        const int r = m_Left.Input(word);
        const int32_t now = SelectedLine();
        if (r != CYr6Menu::kCancel) {
            StepCursorBob(0.0f, 2.0f, 1.15f);
        }
        if (r == CYr6Menu::kMoved) {
            StartPageTurn(now - m_nShownLine);
        } else if (r == CYr6Menu::kNone && now >= 0 && now < m_wListCount && now != m_nShownLine) {
            m_nShownLine = now;
            m_bPictureReady = 0;
            m_nState = kChangePicture;
        } else if (r == CYr6Menu::kJump && lw != nullptr) {
            Sound(kSoundPage);
            // With two sheet pages the tab goes from 0 to 1 and back to 0.
            lw->m_nTab = lw->m_nTab + 1 >= kSheetPages ? 0 : lw->m_nTab + 1;
        } else if (r == CYr6Menu::kCancel) {
            StartPageTurn(-4);
            if (lw != nullptr) {
                lw->m_nVisibleLines = kLeftLines;
                // The place slots and names are still in memory, so restoring the count and
                // position is enough to bring the list back. Current and previous values are set
                // alike, as on the way in.
                lw->m_nLineCount = static_cast<int16_t>(m_wPlaceCount);
                lw->m_nTopLine = m_nPlaceTop;
                lw->m_nCursor = m_nPlaceCursor;
                lw->m_nPrevTopLine = m_nPlaceTop;
                lw->m_nPrevCursor = m_nPlaceCursor;
            }
            // Drawing kBackToPlaces does not write the bar position, so the one left by the
            // monster list is replaced here.
            m_Left.m_nBarX = -1000;
            m_Left.m_nBarY = -1000;
            StartLinesOut();
            m_fHandX = 0.0f;
            m_fHandY = -18.0f;
            m_nHandCountdown = 180;
            m_nState = kBackToPlaces;
        }
        break;
    }
    case kChangePicture:
        // The request comes one frame after the ready flag was cleared, and the flag stays 0 until
        // kMonsters polls again.
        RequestMonsterPicture(line);
        m_nState = kMonsters;
        break;
    case kBackToPlaces:
        StepCursorBob(0.0f, -18.0f, 0.6f);
        // Only the slide ends this state; the result of the hand's step above is ignored.
        if (StepLineSlide(0.0f, -18.0f, 22.0f, 0.6f)) {
            m_nState = kPlaces_;
        }
        break;
    default:
        break;
    }
    StartPageTurn(0);
    StepPageTurn();
}
