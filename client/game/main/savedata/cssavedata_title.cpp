/*
 * Prepares what the save interface needs before it touches a file: the slot names on offer, a
 * record buffer and the texts and icon shown for the slot. BuildRecord is the way in: it drops the
 * previous records, sets the names, then allocates and fills a buffer by record type, calling
 * MakeSaveTitle for the types that are written. Buffers belong to the save data object, except the
 * one for loading a game, which is the global m_pSD2.
 */
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/main/cglobal.h"
#include "game/main/savedata/save_file.h"
#include "game/main/savedata/save_icon.h"
#include "game/main/savedata/save_interface.h"
#include "game/main/savedata/save_records.h"
#include "host/fs/host_path.h"
#include "system/cpu.h"
#include "system/debug_print.h"

// The records the save interface hands to the file layer, the slot names
// it offers and the texts of a slot's info.txt.

namespace {

// Two kinds make at most 200 names, or 4000 of the 4040 bytes at 20 each, so the list still ends
// in an empty name.
constexpr int kSlotsPerKind = 100;
// "svUsrIds": 20-byte names, ended by an empty one.
constexpr int kSlotNameBlockBytes = 4040;
constexpr int kTitleTextBytes = 512;
constexpr uint32_t kMaxPlaySeconds = 299 * 3600 + 59 * 60 + 59;
constexpr int kNameColumns = 12;
// Characters 8 and 9 travel with the party as guests under names of the
// program's own.
constexpr int kFirstGuest = 8;
constexpr const char* kGuestNames[] = {"Wanderer", "Stranger"};
constexpr const char* kDifficultyWords[] = {"Normal", "Hard", "Nightmare", "Easy"};
// CP932 texts: the full-width space and the full-width wave dash.
#define FULL_SPACE "\x81\x40"
#define WAVE_DASH "\x81\x60"

// Appends at most 159 bytes per call; a longer piece is cut without notice.
void AppendF(std::string* text, const char* format, ...) __attribute__((format(printf, 2, 3)));

void AppendF(std::string* text, const char* format, ...)
{
    char piece[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(piece, sizeof(piece), format, args);
    va_end(args);
    *text += piece;
}

const char* OrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

// The CP932 text of a game record: chapter, place and difficulty, play time
// and the party, two members a line.
std::string GameTitleText(const CGlobal& g, const stGameRecord& record)
{
    std::string text;
    // The first line ends up as the slot's title and the rest as its detail, because MakeSaveTitle
    // splits the text at the first line break.
    AppendF(&text, "%s" FULL_SPACE WAVE_DASH "%s" WAVE_DASH "\n",
            OrEmpty(CItemProc::GetChapterLabel(record.m_Chapter)),
            OrEmpty(CItemProc::GetChapterTitle(record.m_Chapter)));
    // Taken from the running game, not from the record. A value past the four words gives an empty
    // text.
    const uint8_t difficulty = g.GetDifficulty();
    AppendF(&text, "%s" FULL_SPACE FULL_SPACE "%s\n",
            OrEmpty(g.m_ItemProc.GetTownName(record.m_Place)),
            difficulty < std::size(kDifficultyWords) ? kDifficultyWords[difficulty] : "");
    const uint32_t seconds = std::min(record.m_dwPlaySeconds, kMaxPlaySeconds);
    // Fields are padded with spaces, not zeros: 3725 seconds read " 1: 2: 5".
    AppendF(&text, "PlayTime %2u:%2u:%2u\n", seconds / 3600, seconds / 60 % 60, seconds % 60);

    int members = 0;
    // Counting stops at the first empty slot, so a member behind a gap would not be listed; the
    // list has to be packed, as SortPartyList and RemovePartyMember leave it.
    while (members < CSSaveData::kPartySlots &&
           record.m_Party[members] != CSSaveData::kNoMember) {
        ++members;
    }
    for (int i = 0; i < members; ++i) {
        const int chr = record.m_Party[i];
        const bool guest = chr == kFirstGuest || chr == kFirstGuest + 1;
        const char* name = guest ? kGuestNames[chr - kFirstGuest] : OrEmpty(g.GetChrName(chr));
        // The width counts bytes. In CP932 a full-width character takes two bytes and two columns,
        // so the names still line up.
        AppendF(&text, FULL_SPACE "%-*s", kNameColumns, name);
        if (chr < CSSaveData::kCharacters) {
            AppendF(&text, "Lv%3d", record.m_PartyParam[chr].m_wLevel);
        } else {
            // Five spaces, as wide as "Lv" with its three-digit level, for members without party
            // parameters.
            text += "     ";
        }
        if (i + 1 < members) {
            // Even places are followed by a gap and odd ones by a line break; the last member gets
            // neither, so the text has no trailing break.
            text += i % 2 == 0 ? "   " : "\n";
        }
    }
    return text;
}

void* NewZeroed(int32_t size, const char* tag)
{
    void* block = CPU::New(size, tag);
    if (block == nullptr) {
        DebugPrint("CSSaveData::BuildRecord: no room for \"%s\"\n", tag);
        return nullptr;
    }
    std::memset(block, 0, static_cast<size_t>(size));
    return block;
}

} // namespace

void CSSaveData::MakeSlotNames(int type, int kinds)
{
    char names[kSlotNameBlockBytes] = {};
    int count = 0;
    auto add = [&](const char* name) {
        // The last byte of each entry is never written and stays zero from the initializer, which
        // ends the name.
        std::strncpy(names + count * kSaveSlotNameBytes, name, kSaveSlotNameBytes - 1);
        ++count;
    };
    if (type == kRecordNewSystem || type == kRecordLoadSystem) {
        add(kSystemSlotName);
    } else {
        const std::string root = SaveFileGetRoot();
        for (int kind = 0; kind < 2; ++kind) {
            if ((kinds & (kind == 0 ? kSlotKindOrdinary : kSlotKindClear)) == 0) {
                continue;
            }
            for (int n = 1; n <= kSlotsPerKind; ++n) {
                char name[kSaveSlotNameBytes];
                // Kind 1 with number 7 gives "SAV1007".
                std::snprintf(name, sizeof(name), "SAV%d%03d", kind, n);
                // A load offers only slots whose icon file exists, while a save offers every slot
                // of the chosen kinds, used or not.
                if (type == kRecordLoadGame &&
                    !HostPathExists(root + "savedata/" + name + "/icon0.png")) {
                    continue;
                }
                add(name);
            }
        }
    }
    SaveFileSetNames(names, count);
}

// Returns the buffer to write from or read into, with its size in length. On null nothing can be
// transferred, even though length may be set. The next call frees m_RecordBuffer, so the pointer
// must not be kept past it.
void* CSSaveData::BuildRecord(int type, int makeIcon, int kinds, uint32_t* length)
{
    FreeRecords();
    MakeSlotNames(type, kinds);
    *length = 0;
    switch (type) {
    case kRecordNewGame: {
        m_RecordBuffer = NewZeroed(kGameRecordBuffer, "sdlplp");
        if (m_RecordBuffer == nullptr) {
            return nullptr;
        }
        auto* record = static_cast<stGameRecord*>(m_RecordBuffer);
        BuildGameRecord(record);
        MakeSaveTitle(type, makeIcon, record);
        *length = sizeof(stGameRecord);
        return m_RecordBuffer;
    }
    case kRecordNewSystem:
    case kRecordLoadSystem:
        m_RecordBuffer = NewZeroed(kSystemRecordBuffer, "systemsave");
        if (m_RecordBuffer == nullptr) {
            return nullptr;
        }
        // For a load the buffer is left zeroed for the file's contents, and no title is made.
        if (type == kRecordNewSystem) {
            BuildSystemRecord(static_cast<stSystemRecord*>(m_RecordBuffer));
            MakeSaveTitle(type, 0, m_RecordBuffer);
        }
        *length = sizeof(stSystemRecord);
        return m_RecordBuffer;
    case kRecordLoadGame:
        *length = sizeof(stGameRecord);
        // CSSaveData::Load allocates this buffer before it starts the interface. It is kept out of
        // m_RecordBuffer because RestoreGame or Inherit takes it over later.
        return g_pGlobal->m_pSD2;
    default:
        return nullptr;
    }
}

void CSSaveData::MakeSaveTitle(int type, int makeIcon, const void* record)
{
    const std::string text =
        type == kRecordNewSystem
            ? std::string("System Data\nVarnel System Data.")
            : GameTitleText(*g_pGlobal, *static_cast<const stGameRecord*>(record));
    // Allocated once and then reused by later titles.
    if (m_TitleText == nullptr) {
        m_TitleText = static_cast<char*>(CPU::New(kTitleTextBytes, "savetextbuf"));
    }
    if (m_TitleText == nullptr) {
        DebugPrint("CSSaveData::MakeSaveTitle: no room for the texts; the defaults are used\n");
        SaveFileSetTitle(nullptr, nullptr, nullptr);
    } else {
        AnsiToUtf8(m_TitleText, kTitleTextBytes, text.c_str());
        // The system text, for example, becomes the title "System Data" and the detail "Varnel
        // System Data."
        char* detail = std::strchr(m_TitleText, '\n');
        if (detail != nullptr) {
            *detail++ = '\0';
        } else {
            // Without a line break the detail points at the closing zero, which makes it an empty
            // string and not null.
            detail = m_TitleText + std::strlen(m_TitleText);
        }
        SaveFileSetTitle(nullptr, m_TitleText, detail);
    }

    // The old icon is freed even when no new one is wanted, so an earlier save's picture cannot be
    // used for this one.
    if (m_IconBuffer != nullptr) {
        CPU::Del(m_IconBuffer);
        m_IconBuffer = nullptr;
    }
    uint32_t iconLength = 0;
    if (makeIcon != 0) {
        m_IconBuffer = CPU::New(static_cast<int32_t>(kIconBufferBytes), "saveicon");
        if (m_IconBuffer != nullptr) {
            iconLength = MakeSaveIcon(m_IconBuffer, kIconBufferBytes);
        }
    }
    // A length of 0 means no icon was asked for, there was no memory, or MakeSaveIcon produced
    // nothing; all three pass null.
    SaveFileSetIcon(iconLength != 0 ? m_IconBuffer : nullptr, iconLength);
}
