#pragma once

#include <cstdint>

#include "game/main/record/crecordmenu.h"
#include "game/main/title/ceventselectwindow.h"
#include "game/main/title/cextramenu.h"
#include "game/main/title/cextratitle.h"

// The windows and resources of one run of the extra mode, shared by the
// flows of its menu rows.
struct stExtraRun {
    CExtraMenu m_Menu;
    CExtraTitle m_Title;
    CRecordMenu m_Records;
    CEventSelectWindow m_Event;
    int16_t m_nSheet = -1;      // "extra/extra00.itp": the menu strips
    uint8_t* m_pData = nullptr; // "ex_data", kExDataSize: the gallery text tables
    int32_t m_nChosen = 0;      // 1 once the event replay was accepted
};
