#include <algorithm>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/item/citemproc.h"
#include "game/main/item/item_slots.h"
#include "system/le_bytes.h"

namespace {

constexpr int kTreeLinesAt = 9;
constexpr int kTreeLineBytes = 8;
constexpr int kTreeFirstLine = 10;
constexpr uint8_t kLineEnd = 255;
constexpr int32_t kFirstCraft = 150;
constexpr int32_t kLastCraft = 250;
constexpr int32_t kCraftsPerChr = 10;
constexpr int32_t kUpgradeBase = 155;
constexpr int32_t kUpgradeStep = 5;
constexpr int kChapters = 9;
constexpr int kBeginning = 8;
constexpr uint16_t kFlagStoryBegun = 513;

const char* const kChapterLabels[kChapters] = {"Intro",  "Chap 1",       "Chap 2",
                                               "Chap 3", "Intermission", "Chap 4",
                                               "Ending", "Ending",       "Prologue"};
const char* const kChapterTitles[kChapters] = {
    "The New Unit",        "Night Hunt",       "Shadows on the Border",
    "The Gathering Storm", "A Quiet Interval", "Hidden Minds",
    "Day of Reckoning",    "Clear Data",       "Beginning"};

CSSaveData& Save()
{
    return g_pGlobal->m_SaveData;
}

const char* ChapterText(const char* const* table, int32_t chapter)
{
    if (Save().TestFlag(kFlagStoryBegun) == 0) {
        return table[kBeginning];
    }
    return chapter >= 0 && chapter < kChapters ? table[chapter] : "";
}

// The entry of the list holding the id, or null.
uint16_t* FindEntry(uint16_t* list, int count, int32_t id)
{
    uint16_t* end = list + count;
    uint16_t* found = std::find(list, end, id);
    return found != end ? found : nullptr;
}

} // namespace

void CItemProc::BuildChrArtsList(int c, int32_t* sums)
{
    if (!IsMainChr(c)) {
        return;
    }
    g_pGlobal->ClearChrMagicList(c);
    int32_t local[kElementSums];
    if (sums == nullptr) {
        sums = local;
    }
    const uint8_t* tree = g_pGlobal->GetCorvaneTreeData(c);
    const int lines = tree != nullptr ? tree[kTreeLinesAt] : 0;
    const stQuartzSlot* slots = Save().m_Quartz[c];
    QuartzData quartz;
    for (int j = 0; j < lines; ++j) {
        std::fill(sums, sums + kElementSums, 0);
        const uint8_t* line = tree + kTreeFirstLine + j * kTreeLineBytes;
        for (int k = 0; k < CSSaveData::kQuartzSlots && line[k] != kLineEnd; ++k) {
            const uint8_t s = line[k];
            if (s >= CSSaveData::kQuartzSlots || slots[s].m_wLevel == 0 || slots[s].m_wId == 0) {
                continue;
            }
            CopyQuartzData(&quartz, slots[s].m_wId - kFirstQuartzId);
            for (int e = 0; e < 7; ++e) {
                sums[e + 1] += quartz.elementValue[e];
            }
        }
        AddArtsForLine(c, sums);
    }
    SortChrArtsList(c);
}

void CItemProc::AddArtsForLine(int c, const int32_t* sums) const
{
    MagqrtRecord record;
    for (int n = 0; n < kMagqrtRecords; ++n) {
        const uint8_t* bytes = GetMagqrtRecord(n);
        if (bytes == nullptr) {
            return;
        }
        ReadMagqrtRecord(bytes, &record);
        if (record.magicId == kMagqrtEnd) {
            return;
        }
        bool met = true;
        for (int e = 0; e < 7; ++e) {
            met = met && sums[e + 1] >= record.threshold[e];
        }
        if (met) {
            g_pGlobal->AddChrMagic(c, record.magicId);
        }
    }
}

void CItemProc::SortChrArtsList(int c) const
{
    if (!IsMainChr(c)) {
        return;
    }
    uint16_t* arts = Save().m_Arts[c];
    std::sort(arts, arts + CountChrArts(c),
              [this](uint16_t a, uint16_t b) { return CompareMagic(a, b) < 0; });
}

int CItemProc::CountChrArts(int c)
{
    if (!IsMainChr(c)) {
        return 0;
    }
    const uint16_t* arts = Save().m_Arts[c];
    int count = 0;
    while (count < CSSaveData::kArtsPerCharacter && arts[count] != 0) {
        ++count;
    }
    return count;
}

int CItemProc::CompareMagic(uint16_t a, uint16_t b) const
{
    if (a == 0 || b == 0) {
        return a == b ? 0 : (a == 0 ? 1 : -1);
    }
    MagicData x;
    MagicData y;
    CopyMagicData(&x, a);
    CopyMagicData(&y, b);
    if (x.sortKey != y.sortKey) {
        return x.sortKey < y.sortKey ? -1 : 1;
    }
    return a < b ? -1 : (a > b ? 1 : 0);
}

int32_t CItemProc::AddChrItemList(int c, int32_t id) const
{
    if (!IsMainChr(c)) {
        return 0;
    }
    if (IsItemRange250(static_cast<uint16_t>(id))) {
        return AddChrSCraft(c, id);
    }
    if (g_pGlobal->HasChrCraft(c, id) != 0) {
        return 0;
    }
    uint16_t* entry = FindChrCraft(c, GetBaseCraftId(c, id));
    if (entry == nullptr) {
        entry = FindChrCraft(c, 0);
    }
    if (entry == nullptr) {
        return 0;
    }
    *entry = static_cast<uint16_t>(id);
    uint16_t* list = Save().m_CraftList[c];
    std::sort(list, list + CSSaveData::kCraftsPerCharacter,
              [this](uint16_t a, uint16_t b) { return CompareMagic(a, b) < 0; });
    return id;
}

int32_t CItemProc::AddChrSCraft(int c, int32_t id)
{
    uint16_t* entry = FindChrSCraft(c, id);
    if (entry == nullptr) {
        entry = FindChrSCraft(c, 0);
    }
    if (entry == nullptr) {
        return 0;
    }
    *entry = static_cast<uint16_t>(id);
    return id;
}

int32_t CItemProc::GetBaseCraftId(int c, int32_t id)
{
    if (id >= kFirstCraft && id <= kLastCraft && id >= c * kCraftsPerChr + kUpgradeBase) {
        id -= kUpgradeStep;
    }
    if (id >= 340 && id <= 349) {
        id -= 10;
    }
    return id;
}

uint16_t* CItemProc::FindChrCraft(int c, int32_t id)
{
    return IsMainChr(c) ? FindEntry(Save().m_CraftList[c], CSSaveData::kCraftsPerCharacter, id)
                        : nullptr;
}

uint16_t* CItemProc::FindChrSCraft(int c, int32_t id)
{
    return IsMainChr(c) ? FindEntry(Save().m_SCraftList[c], CSSaveData::kSCraftsPerCharacter, id)
                        : nullptr;
}

const char* CItemProc::GetChapterLabel(int32_t chapter)
{
    return ChapterText(kChapterLabels, chapter);
}

const char* CItemProc::GetChapterTitle(int32_t chapter)
{
    return ChapterText(kChapterTitles, chapter);
}
