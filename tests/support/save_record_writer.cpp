/*
 * Builds the expected bytes of the save files from literal offsets, so that a test can compare
 * them with what the game's own code reads or writes. The two record writers start from a
 * zero-filled string of the full size and copy values into place through Put and PutValue; bytes
 * that no line touches stay zero. WithCheckWords then appends the check words to a finished
 * record, which must therefore be complete before it is passed on. The two text writers stand
 * apart and share nothing with the records.
 */
#include "support/save_record_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kGameRecordBytes = 155616;
constexpr size_t kSystemRecordBytes = 1284;
// The slots begin where the 160 bytes of m_SceneThread at 19184 end. 128 slots of 672 bytes reach
// 105360, eight bytes before m_Mode.
constexpr size_t kFirstSlot = 19344;
constexpr size_t kSlotBytes = 672;

// Checks no bounds: offset + size must lie inside the string, which keeps its length.
void Put(std::string& out, size_t offset, const void* data, size_t size)
{
    std::memcpy(out.data() + offset, data, size);
}

// The member's own type decides how many bytes are written, in the host's byte order. Changing a
// member's width in the save data therefore changes the record here, and may run into the next
// field.
template <class T> void PutValue(std::string& out, size_t offset, const T& value)
{
    Put(out, offset, &value, sizeof(value));
}

void PutSlot(std::string& out, size_t base, const ChrWork& chr, const ObjectWork& object)
{
    Put(out, base + 0, chr.m_afPos, 12);
    PutValue(out, base + 12, chr.m_fFacing);
    PutValue(out, base + 17, object.m_btSymbolState);
    PutValue(out, base + 18, object.m_wBehaviour);
    PutValue(out, base + 20, chr.m_wFlags);
    PutValue(out, base + 22, object.m_wFlags);
    PutValue(out, base + 24, chr.m_wSpriteSlot);
    PutValue(out, base + 26, chr.m_wFrame);
    PutValue(out, base + 28, chr.m_dwColor);
    // The thread block fills the slot to its end: 32 + 640 = 672.
    Put(out, base + 32, object.m_aThread, 640);
}

} // namespace

std::string WriteGameRecord(const CSSaveData& s, const GameRecordExtras& extras)
{
    std::string out(kGameRecordBytes, '\0');
    Put(out, 4, &s.m_Camera, 112);
    Put(out, 116, &s.m_Fog, 28);
    PutValue(out, 144, s.m_ChrLightRange);
    PutValue(out, 148, s.m_ChrLightMode);
    PutValue(out, 150, s.m_ChrLightOn);
    Put(out, 152, s.m_PartyParam, 624);
    Put(out, 776, s.m_Equip, 120);
    Put(out, 896, s.m_Arts, 1920);
    Put(out, 2816, s.m_CraftList, 240);
    Put(out, 3056, s.m_SCraftList, 120);
    Put(out, 3176, s.m_Quartz, 336);
    Put(out, 3512, s.m_Inventory, 6624);
    Put(out, 10136, s.m_Inventory2, 6624);
    Put(out, 16760, s.m_Quest, 2400);
    Put(out, 19160, s.m_Formation, 20);
    Put(out, 19180, s.m_FormationSpare, 4);
    Put(out, 19184, &s.m_SceneThread, 160);
    // Stops at the smallest of the three limits, so neither work array is read past its count and
    // no slot lands on the fields from 105368 on.
    for (int i = 0; i < 128 && i < s.m_ChrWorkNum && i < s.m_ObjectWorkNum; ++i) {
        PutSlot(out, kFirstSlot + kSlotBytes * static_cast<size_t>(i), s.m_ChrWork[i],
                s.m_ObjectWork[i]);
    }
    PutValue(out, 105368, s.m_Mode);
    PutValue(out, 105372, s.m_Mode2);
    PutValue(out, 105376, s.m_RecordFail);
    PutValue(out, 105380, s.m_MapNo);
    PutValue(out, 105384, s.m_RankPoints);
    PutValue(out, 105388, s.m_KeptWord1);
    PutValue(out, 105392, s.m_Rank);
    PutValue(out, 105396, s.m_KeptWord4);
    PutValue(out, 105400, s.m_Money);
    PutValue(out, 105404, s.m_Money2);
    PutValue(out, 105408, s.m_Medals);
    PutValue(out, 105412, s.m_Medals2);
    Put(out, 105416, s.m_Vyrite, 28);
    Put(out, 105444, s.m_Vyrite2, 28);
    PutValue(out, 105472, s.m_EntryNo);
    PutValue(out, 105476, s.m_Chapter);
    PutValue(out, 105480, s.m_Place);
    PutValue(out, 105484, s.m_KeptWord2);
    PutValue(out, 105488, extras.playSeconds);
    PutValue(out, 105492, extras.timeOfDay);
    PutValue(out, 105496, s.m_KeptWord3);
    Put(out, 105508, s.m_NoteFlags, 40);
    Put(out, 105548, s.m_Fish, 3480);
    Put(out, 109540, s.m_SavedWork, 32);
    Put(out, 109572, s.m_Party, 16);
    Put(out, 109588, s.m_anPartner, 16);
    PutValue(out, 109604, s.m_TutorialSteps);
    PutValue(out, 109606, s.m_LatestQuest);
    PutValue(out, 109608, extras.year);
    PutValue(out, 109610, extras.month);
    PutValue(out, 109611, extras.day);
    Put(out, 109612, s.m_Flags, 544);
    Put(out, 110156, s.m_KeptBytes2, 256);
    Put(out, 110412, s.m_KeptBytes1, 12);
    Put(out, 110424, s.m_ChrPoints, 12);
    Put(out, 110436, s.m_SBreakCraft, 24);
    Put(out, 110460, s.m_ChrDataId, 24);
    // Without a block its 16,384 bytes stay zero. With one it ends at 126868, exactly where the
    // next field starts.
    if (extras.noteBlock != nullptr) {
        Put(out, 110484, extras.noteBlock, 16384);
    }
    // The three bytes are stored rotated: element 1, element 2, then element 0.
    PutValue(out, 126868, s.m_KeptBytes8[1]);
    PutValue(out, 126869, s.m_KeptBytes8[2]);
    PutValue(out, 126870, s.m_KeptBytes8[0]);
    Put(out, 126872, s.m_KeptBytes7, 3);
    PutValue(out, 126875, extras.marker);
    Put(out, 126876, s.m_InheritBlock, 28);
    Put(out, 126932, s.m_KeptBytes9, 32);
    PutValue(out, 126964, s.m_KeptHalf2);
    Put(out, 126968, s.m_KeptBytes6, 8);
    Put(out, 126976, s.m_InheritLevel, 12);
    Put(out, 126988, s.m_KeptBytes4, 24);
    Put(out, 127012, s.m_InheritSlotLevel, 84);
    Put(out, 127096, extras.recordBits, 8);
    Put(out, 127104, s.m_InheritItemList, 240);
    Put(out, 127344, s.m_InheritItemList2, 120);
    return out;
}

std::string WriteSystemRecord(const SystemRecordValues& v)
{
    std::string out(kSystemRecordBytes, '\0');
    PutValue(out, 0, v.option);
    PutValue(out, 1156, v.bgmLevel);
    PutValue(out, 1157, v.seStep);
    // Both levels are held twice in the record, at 1156 and again at 1212, and the two copies get
    // equal values here.
    PutValue(out, 1212, v.bgmLevel);
    PutValue(out, 1213, v.seStep);
    Put(out, 1220, v.recordBits, 8);
    PutValue(out, 1228, v.status);
    PutValue(out, 1232, v.extraBought);
    PutValue(out, 1240, v.extraMedals);
    PutValue(out, 1244, v.bestChapter);
    return out;
}

// Adds up the record as little-endian 32-bit words, and separately their complements, both
// wrapping at 32 bits. An all-zero system record has 321 words, giving the sum 0 and the
// complement sum 0xFFFFFEBF. One to three bytes left over at the end would be copied but not
// summed.
std::string WithCheckWords(const std::string& record)
{
    uint32_t sum = 0;
    uint32_t complements = 0;
    for (size_t i = 0; i + 4 <= record.size(); i += 4) {
        // The uint8_t cast keeps a byte such as 0x80 from being sign-extended where char is
        // signed.
        const auto byte = [&](size_t k) { return static_cast<uint32_t>(uint8_t(record[i + k])); };
        const uint32_t word = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
        sum += word;
        complements += ~word;
    }
    std::string out = record;
    // The plain sum comes first, each word with its low byte first, so the result is 8 bytes
    // longer than the record.
    for (uint32_t word : {sum, complements}) {
        for (int k = 0; k < 4; ++k) {
            out.push_back(static_cast<char>(word >> (8 * k)));
        }
    }
    return out;
}

std::string WriteInfoText(const std::string& title, const std::string& subTitle,
                          const std::string& detail, const std::string& date)
{
    std::string out(1297, '\0');
    const auto field = [&](size_t offset, size_t size, const std::string& text) {
        // Replaces as many bytes as it inserts, at most size - 1, so the later fields keep their
        // offsets and a zero remains at the end of the field. A title of 200 bytes keeps its first
        // 127.
        out.replace(offset, std::min(text.size(), size - 1), text, 0, size - 1);
    };
    field(0, 128, title);
    field(128, 128, subTitle);
    field(256, 1024, detail);
    field(1280, 17, date);
    return out;
}

std::string WriteLastText(int ordinary, int clear, bool clearLast)
{
    char text[16];
    // The remainder keeps each number to four digits: 12345 is written as 2345. WriteLastText(12,
    // 3, true) gives "001200031".
    std::snprintf(text, sizeof(text), "%04d%04d%c", ordinary % 10000, clear % 10000,
                  clearLast ? '1' : '0');
    return text;
}
