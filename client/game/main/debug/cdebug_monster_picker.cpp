/*
 * Lets a developer choose a monster from a table file and copies its record out as bytes.
 * SelectMonster reads the file into one block, parses it into a second, runs the menu over the
 * names and writes the chosen entry. Both blocks belong to SelectMonster, and each way out frees
 * what was allocated by then.
 */
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/debug/debug_monster.h"
#include "game/main/menu/cyr6menu.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

constexpr int32_t kVisibleLines = 10;
constexpr int32_t kMenuWidth = 256;

// Packs the fields little-endian without gaps: two of 2 bytes and four of 4 bytes make the 20
// bytes.
void WriteRecord(const stDebugMonster& r, uint8_t* out)
{
    WriteLE16(out, r.m_wId);
    WriteLE16(out + 2, r.m_wNameOffset);
    WriteLE32(out + 4, r.m_dwValue1);
    WriteLE32(out + 8, r.m_dwValue2);
    WriteLE32(out + 12, r.m_dwBattleId);
    WriteLE32(out + 16, r.m_dwReserved);
}

// Reads the whole file into an arena block ("t_dbmon"); null when it is
// missing, empty or cannot be read.
uint8_t* ReadTable(const char* path, int32_t* size)
{
    // The caller owns the returned block and must free it with CPU::Del.
    const int32_t expected = CSafeFile::GetFileSize(path);
    if (expected <= 0) {
        return nullptr;
    }
    auto* image = static_cast<uint8_t*>(CPU::New(expected, "t_dbmon"));
    if (image == nullptr) {
        DebugPrint("CDebug::SelectMonster: no room for %s (%d bytes)\n", path, expected);
        return nullptr;
    }
    CSafeFile file;
    if (file.Open(path, "rb") == 0) {
        CPU::Del(image);
        return nullptr;
    }
    // The size passed on is what was really read; a failed read gives 0 with the block still
    // returned.
    const int32_t read = file.Read(image, 1, expected);
    *size = read > 0 ? read : 0;
    return image;
}

// Runs the menu of the list's names; the chosen line, or a negative answer.
int RunPicker(CGlobal& g, const stDebugMonsterList& list)
{
    // The menu is given pointers to these local arrays, so it must be destroyed before the
    // function returns.
    const char* lines[kDebugMonsterLines];
    uint32_t values[kDebugMonsterLines];
    CYr6Menu menu;
    if (menu.Init(&g.m_Window) == 0) {
        return CYr6Menu::kCancel;
    }
    menu.m_->m_ppszLines = lines;
    menu.m_->m_pdwValues = values;
    menu.m_->m_nVisibleLines = kVisibleLines;
    menu.ClearItems();
    for (int n = 0; n < list.m_nCount; ++n) {
        menu.AddItem(list.m_apszName[n], 0, 1);
    }
    menu.AutoSize(-1, -1, kMenuWidth, 0, 1, 0);
    const int answer = g.RunMenuModal(&menu, 1, 0, 0, 0, 0, 0);
    menu.Destroy();
    return answer;
}

} // namespace

bool CDebug::SelectMonster(uint8_t* record)
{
    // Cleared before anything can fail, so every early return leaves a zero record.
    std::memset(record, 0, kDebugMonsterBytes);
    if (m_pGlobal == nullptr) {
        return false;
    }
    CGlobal& g = *m_pGlobal;
    int32_t size = 0;
    uint8_t* image = ReadTable(g.m_Window.MakeDataPath(kDebugMonsterFile), &size);
    if (image == nullptr) {
        return false;
    }
    auto* list =
        static_cast<stDebugMonsterList*>(CPU::New(sizeof(stDebugMonsterList), "stringbuf"));
    if (list == nullptr) {
        CPU::Del(image);
        return false;
    }
    ReadDebugMonsterList(image, static_cast<size_t>(size), *list);
    const int chosen = RunPicker(g, *list);
    // A cancel is negative and fails the first test; with an empty list no answer can pass both.
    const bool picked = chosen >= 0 && chosen < list->m_nCount;
    if (picked) {
        WriteRecord(list->m_aRecord[chosen], record);
    }
    // Freed only after the record has been written from the list.
    CPU::Del(list);
    CPU::Del(image);
    return picked;
}
