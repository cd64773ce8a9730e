/*
 * Forwards save and load requests to the global save data, unless another CampSaveScreens is
 * installed in sm_pScreens, and tests the waiting record for its clear-data mark.
 */
#include "game/main/camp/camp_save_screens.h"

#include <cstddef>

#include "game/main/cglobal.h"
#include "game/main/savedata/save_records.h"

namespace {

// The clear-data mark of a game record: a byte of its notebook block.
constexpr size_t kClearDataMark = offsetof(stGameRecord, m_abNoteBlock) + CGlobal::kNoteClearData;

} // namespace

CampSaveScreens* CampSaveScreens::sm_pScreens = nullptr;

CampSaveScreens& CampSaveScreens::Current()
{
    static CampSaveScreens s_saveData;
    // The installed object is not owned here: it must outlive its use, and the pointer must be
    // reset before it is destroyed.
    return sm_pScreens != nullptr ? *sm_pScreens : s_saveData;
}

int CampSaveScreens::Save(CGlobal& g, int makeIcon, int kinds, int modal, int capture)
{
    return g.m_SaveData.Save(makeIcon, kinds, modal, capture);
}

int CampSaveScreens::Load(CGlobal& g, int kinds, int modal)
{
    return g.m_SaveData.Load(kinds, modal);
}

int CampSaveScreens::SaveSystem(CGlobal& g, int modal, int capture)
{
    return g.m_SaveData.SaveSystem(modal, capture);
}

bool IsLoadedRecordClearData(const CGlobal& g)
{
    return g.m_pSD2 != nullptr && static_cast<const uint8_t*>(g.m_pSD2)[kClearDataMark] != 0;
}
