#pragma once

#include <cstdint>

#include "graphics/ctexmgr.h"

// The game's texture manager: the file part of a name is matched in lower
// case, a name with a folder loads from that folder (the texture folder is
// restored afterwards), and a purge first clears the levels of free slots.
class CTexMgr_Y : public CTexMgr {
public:
    [[nodiscard]] int32_t Load(const char* name, int32_t kind, int32_t reload, int32_t a,
                               int32_t b, uint8_t flag) override;
    int PurgeByLevel(int32_t level) override;
    // Loads a sheet that windows share and ask for each time they are set
    // up (their frame and icon sheets), by its path. A sheet that failed to
    // load is tried and reported once: later asks answer -1 at once.
    [[nodiscard]] int32_t LoadSharedSheet(const char* path);

    // 1 while a load by name runs.
    uint32_t m_bLoadBusy = 0;
    // The game's pack mode: in pack mode a texture read from outside memory
    // is noted in the debug print.
    const uint32_t* m_packMode = nullptr;
    // Sets the slot's mark byte (the loading screen marks its icon sheet);
    // a slot outside the table is ignored.
    void SetSlotFlag(int32_t slot);
    uint8_t m_abSlotFlag[kSlots] = {};
    // The paths of the shared sheets that failed to load (the windows share
    // two; a path that does not fit is not remembered).
    static constexpr int32_t kFailedSheets = 4;
    static constexpr int32_t kSheetPathBytes = 128;
    char m_aszFailedSheet[kFailedSheets][kSheetPathBytes] = {};
    int32_t m_nFailedSheets = 0;
};
