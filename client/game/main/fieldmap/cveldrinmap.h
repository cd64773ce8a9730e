#pragma once

#include <cstdint>

#include "game/main/fieldmap/region_table.h"
#include "game/main/menu/cyr6menu.h"

// The region map's list of districts over the city picture: one line per
// listed district, the current one disabled, each line's value its scene A.
class CVeldrinMap : public CYr6Menu {
public:
    static constexpr int kLineBytes = 32;

    // Builds the list from the region table and the scenario flags, loads
    // the city picture and lists the window. False when the window has no
    // work block.
    bool Setup();
    void ReleaseResources() override;
    void Draw() override;
    void Destroy() override;

    // The region record behind line i; -1 past the listed lines.
    int RecordOfLine(int line) const;

    int32_t m_nPictureTex = -1;
    int32_t m_nCurrentLine = -1;
    int32_t m_nLines = 0;
    int32_t m_anRecord[kRegionCount] = {};
    uint32_t m_adwValue[kRegionCount] = {};
    uint8_t m_abEnable[kRegionCount] = {};
    char m_aszLine[kRegionCount][kLineBytes] = {};
};
