// The rules of a cast: which fish bites, its size, the strike bonus, what a
// landed fish spits out, the size comment and the fish records.
#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "game/main/cglobal.h"
#include "game/main/minigame/cfishinggame.h"
#include "game/main/notebook/fish_table.h"
#include "game/scenario/script_sound.h"
#include "host/system/crt_rand.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

// Records 25 to 29 can hold a catch in the save data, where kRecordedFish is 30, but the candidate
// draw stops after record 24.
constexpr int kCatchFishRecords = 25;
constexpr int kSpotFish = 16;
constexpr int kFishBaits = 4;
constexpr int kTiers = 4;
constexpr int kRodBaits = 30;
constexpr int kRecordedFish = 30;
constexpr uint8_t kFishRecord = 7;
constexpr uint16_t kCompanion = 82;
constexpr int kVyriteFirst = 990;
constexpr int kVyriteLast = 996;
constexpr int kVyriteAll = 997;
constexpr int kElements = 7;
constexpr int kVyriteIcon = 56;
constexpr int kTextBytes = 512;
constexpr char kPause = 6;
constexpr const char* kElementNames[kElements] = {"Earth", "Water", "Fire",  "Wind",
                                                  "Time",  "Space", "Mirage"};

// Appends printf text to a bounded buffer.
struct TextBuilder {
    char text[kTextBytes] = {};
    size_t used = 0;

    // `used` stops at 511, the place of the terminator. Text that does not fit is cut, and later
    // calls then return without formatting anything.
    void Add(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        if (used >= sizeof(text) - 1) {
            return;
        }
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(text + used, sizeof(text) - used, format, args);
        va_end(args);
        if (n > 0) {
            // vsnprintf returns the length it wanted to write, not what it wrote, so the sum is
            // clamped: with 500 used and a 40-character piece, 540 becomes 511.
            used = std::min(sizeof(text) - 1, used + static_cast<size_t>(n));
        }
    }
};

void PlayVoice(int n)
{
    ScriptSound::Current().PlayOnChannel(n, 100, 0, 0, 0);
}

} // namespace

// A fish qualifies when its number is among the spot's 16 bytes from offset 4 and the bait is in
// one of its four bait and weight pairs from offset 44. Weights of 10, 5 and 20 are stored as
// totals 10, 15 and 35, so the last total is the sum that DrawCatch scales its random number to.
int CollectCatchCandidates(const CFishTable& table, const uint8_t* spot, int bait,
                           stCatchCandidate (&out)[kMaxCatchCandidates])
{
    if (spot == nullptr) {
        return 0;
    }
    int count = 0;
    bool dropped = false;
    uint32_t total = 0;
    for (int n = 0; n < kCatchFishRecords; ++n) {
        const uint8_t* fish = table.GetFish(n);
        // A missing record ends the scan; the records after it are not tried.
        if (fish == nullptr) {
            break;
        }
        const uint16_t number = ReadLE16(fish);
        for (int s = 0; s < kSpotFish; ++s) {
            // No break follows a match, so a fish listed twice at the spot becomes two candidates
            // and its weight counts twice.
            if (spot[4 + s] != number) {
                continue;
            }
            for (int b = 0; b < kFishBaits; ++b) {
                if (ReadLE16(fish + 44 + 4 * b) != bait) {
                    continue;
                }
                if (count == kMaxCatchCandidates) {
                    // The weight of a dropped fish must stay out of `total`, which has to remain
                    // equal to the last stored entry's total.
                    dropped = true;
                    continue;
                }
                total += ReadLE16(fish + 46 + 4 * b);
                out[count++] = {static_cast<int16_t>(number), total};
            }
        }
    }
    if (dropped) {
        DebugPrint("CFishingGame: more than %d fish take bait %d here; the first %d count\n",
                   kMaxCatchCandidates, bait, kMaxCatchCandidates);
    }
    return count;
}

// With totals 10, 15 and 35, r = 9 picks the first fish, 10 the second, 34 the third and 35 none.
// A candidate of weight 0 repeats the total before it and so is not picked.
int PickCatch(const stCatchCandidate* candidates, int count, uint32_t r)
{
    for (int i = 0; i < count; ++i) {
        if (candidates[i].total > r) {
            return candidates[i].fish;
        }
    }
    return -1;
}

// Needs m_pSpot and m_nBait set. On false, *fish is -1 and *size is left untouched; both are
// filled in only once the fish and its size are settled.
bool CFishingGame::DrawCatch(int16_t* fish, uint16_t* size)
{
    *fish = -1;
    const CFishTable table = Table();
    const int spotNumber = m_pSpot != nullptr ? m_pSpot->m_wSpot : -1;
    const uint8_t* spot = table.GetSpot(spotNumber);
    if (spot == nullptr) {
        DebugPrint("CFishingGame: the fish table has no spot %d; nothing bites\n", spotNumber);
        return false;
    }
    stCatchCandidate candidates[kMaxCatchCandidates];
    const int count = CollectCatchCandidates(table, spot, m_nBait, candidates);
    const uint32_t total = count > 0 ? candidates[count - 1].total : 0;
    // Covers an empty candidate list as well as one whose weights are all 0.
    if (total == 0) {
        return false;
    }
    // CYr6Calc::RandN's scaling, without its 16-bit limit on the total.
    const auto r = static_cast<uint32_t>((static_cast<uint64_t>(total) * CrtRand()) >> 15);
    // For a 15-bit random value r stays below `total`: a total of 35 and a draw of 16384 give 17,
    // the third fish of totals 10, 15 and 35. The number found goes straight back into GetFish, so
    // a record's stored number must agree with its place in the table.
    const int number = PickCatch(candidates, count, r);
    const uint8_t* record = table.GetFish(number);
    if (record == nullptr) {
        return false;
    }
    const int smallest = ReadLE16(record + 8);
    const int biggest = ReadLE16(record + 10);
    int drawn = smallest;
    if (biggest > smallest) {
        // The + 1 makes the biggest size reachable: 20 to 29 spans 10 values, offsets 0 to 9. When
        // the biggest is not above the smallest, no second random number is used up.
        drawn +=
            static_cast<int>((static_cast<uint64_t>(biggest - smallest + 1) * CrtRand()) >> 15);
    }
    *fish = static_cast<int16_t>(number);
    *size = static_cast<uint16_t>(drawn);
    return true;
}

// Returns a sum, not a yes or no: the fish's value at byte 6 plus the rod's at byte 2, with a
// missing record adding 0. `rod` goes to GetRod as is, so it counts from 0, as item 50 does in
// MarkRodBaits.
int CFishingGame::IsHooked(int fish, int rod) const
{
    const CFishTable table = Table();
    const uint8_t* record = table.GetFish(fish);
    const uint8_t* rodRecord = table.GetRod(rod);
    return (record != nullptr ? ReadLE16(record + 6) : 0) +
           (rodRecord != nullptr ? ReadLE16(rodRecord + 2) : 0);
}

int CFishingGame::FishItem(int fish) const
{
    return Table().GetFishItem(fish);
}

// Hands over the item and reports it in one go, so a second call for the same fish gives the item
// again. Returns the matching tier as 1 to 4, or 0 when there is none.
int CFishingGame::SpatOut(int fish, int size)
{
    CGlobal& g = *g_pGlobal;
    const uint8_t* record = Table().GetFish(fish);
    if (record == nullptr) {
        return 0;
    }
    const int smallest = ReadLE16(record + 8);
    for (int k = 0; k < kTiers; ++k) {
        const uint8_t* tier = record + 12 + 8 * k;
        const int item = ReadLE16(tier + 2);
        const int count = ReadLE16(tier + 4);
        // The first tier that fits wins, so the table's order matters. With a smallest size of 20
        // and a tier value of 5, size 25 fits and 26 moves on to the next tier; a tier without an
        // item is passed over whatever the size.
        if (size > smallest + ReadLE16(tier) || item == 0) {
            continue;
        }
        TextBuilder out;
        out.Add("#5C%s spat out", g.m_ItemProc.GetItemName(FishItem(fish)));
        if (item >= kVyriteFirst && item <= kVyriteLast) {
            // Items 990 to 996 are credited as Vyrite, not through AddItem: 992 becomes element 2,
            // shown as Fire with icon 58.
            const int element = item - kVyriteFirst;
            CItemProc::AddVyrite(element, count);
            out.Add("%c#2C#%dIVyrite (%s) x%d#0C.", kPause, kVyriteIcon + element,
                    kElementNames[element], count);
        } else if (item == kVyriteAll) {
            CItemProc::AddVyrite(255, count);
            out.Add("%c#2C\n", kPause);
            for (int e = 0; e < kElements; ++e) {
                out.Add("#%dIVyrite (%s) x%d", kVyriteIcon + e, kElementNames[e], count);
            }
            out.Add("#0C\x82\xf0%s", " ");
        } else {
            g.m_ItemProc.AddItem(item, count);
            out.Add("%c#%dI#2C%s#0C, x%d%s", kPause, g.m_ItemProc.GetItemIcon(item),
                    g.m_ItemProc.GetItemName(item), count, " ");
        }
        // Passed through "%s" so that a percent sign in an item name is not taken for a format.
        g.ReportF("%s", out.text);
        return k + 1;
    }
    return 0;
}

// The range check also guards the index into m_Fish. The save data is updated before the kinds are
// counted, so the count sees what this catch changed.
void CFishingGame::RecordCatch(int fish, int size, int bait, int tier, int spot, int flag)
{
    if (fish < 0 || fish >= kRecordedFish || flag == 0) {
        return;
    }
    CGlobal& g = *g_pGlobal;
    g.m_SaveData.m_Fish[fish].Record(static_cast<uint32_t>(spot), static_cast<uint32_t>(size),
                                     static_cast<uint32_t>(bait), static_cast<uint32_t>(tier));
    const CFishTable table = Table();
    int kinds = 0;
    // Counts fish with a non-zero largest size, stopping at the table's end number or after 30
    // records.
    for (int n = 0; n < kRecordedFish && table.FishNumber(n) < CFishTable::kEndNumber; ++n) {
        kinds += g.m_SaveData.m_Fish[n].m_wLargest != 0 ? 1 : 0;
    }
    g.UnlockRecord(kFishRecord, kinds, 0);
    stRecordEntry entry{};
    const int threshold = g.GetRecordData(kFishRecord, &entry) ? entry.threshold : 0;
    char text[64];
    std::snprintf(text, sizeof(text), "jisseki %d/%d\n", kinds, threshold);
    g.m_Debug.AddMessage(text, 2);
}

// Ask this before RecordCatch passes the same size to the save data. Equalling the stored largest
// is not a record.
bool CFishingGame::IsNewRecord(int fish, int size) const
{
    return fish >= 0 && fish < kRecordedFish &&
           size > g_pGlobal->m_SaveData.m_Fish[fish].m_wLargest;
}

void CFishingGame::PlaySizeReaction(int fish, int size)
{
    const uint8_t* record = Table().GetFish(fish);
    if (record == nullptr) {
        return;
    }
    const int smallest = ReadLE16(record + 8);
    const int biggest = ReadLE16(record + 10);
    // One size only: every catch is the biggest.
    float ratio = 1.0f;
    if (biggest > smallest) {
        const int above = size < smallest ? size : size - smallest;
        ratio = static_cast<float>(above) / static_cast<float>(biggest - smallest);
    }
    const bool companion = g_pGlobal->m_Script.IsInParty(kCompanion);
    // With sizes from 20 to 70, a catch of 61 gives 0.82 and the top voice, 50 gives 0.6 and one
    // of two middle voices at random, and 30 gives 0.2 and the lowest.
    if (ratio > 0.8f) {
        PlayVoice(companion ? 2006 : 1074);
    } else if (ratio > 0.3f) {
        const int pick = CrtRand() % 2;
        PlayVoice(companion ? 2007 + pick : 1075 + pick);
    } else {
        PlayVoice(companion ? 2009 : 1077);
    }
}

// `rod` is an item number, so item 50 reads record 0. Call it after Sort and OpenList: the flags
// go by line position, and OpenList sets them all back to 1.
void CFishingGame::MarkRodBaits(int rod)
{
    const uint8_t* record = Table().GetRod(rod - kFirstRod);
    if (record == nullptr) {
        // Without the record every bait may be tried; the draw then finds
        // what the table holds.
        DebugPrint("CFishingGame: the fish table has no record of rod %d; no bait is marked\n",
                   rod);
        return;
    }
    for (int i = 0; i < CFishingItemMenu::kLines; ++i) {
        const int bait = m_chooser.m_anItem[i];
        if (bait <= 0) {
            continue;
        }
        bool takes = false;
        for (int j = 0; j < kRodBaits && !takes; ++j) {
            // Zero entries in the rod's bait list cannot match, since only bait numbers above 0
            // get this far.
            takes = ReadLE16(record + 4 + 2 * j) == bait;
        }
        m_chooser.m_abEnable[i] = takes ? 1 : 0;
    }
}
