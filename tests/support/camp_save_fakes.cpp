/*
 * Stands in for the camp's save screens: a call is logged as text and answered from the public
 * fields, so a test decides the outcome beforehand. The constructor puts the object in the static
 * sm_pScreens and the destructor sets that to null, without bringing back an earlier value, so
 * keep one recorder alive at a time.
 */
#include "support/camp_save_fakes.h"

#include <cstddef>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/savedata/save_records.h"
#include "system/cpu.h"

namespace {

std::string HelpText(const CGlobal& g)
{
    return g.m_InfoWindow.m_ != nullptr ? g.m_InfoWindow.GetText() : "";
}

} // namespace

RecordingCampSaves::~RecordingCampSaves()
{
    sm_pScreens = nullptr;
}

int RecordingCampSaves::Save(CGlobal& g, int makeIcon, int kinds, int modal, int capture)
{
    m_helpTexts.push_back(HelpText(g));
    m_calls.push_back("Save " + std::to_string(makeIcon) + " " + std::to_string(kinds) + " " +
                      std::to_string(modal) + " " + std::to_string(capture));
    g.m_SaveData.m_SystemSaved = systemWritten;
    return 1;
}

int RecordingCampSaves::Load(CGlobal& g, int kinds, int modal)
{
    m_helpTexts.push_back(HelpText(g));
    m_calls.push_back("Load " + std::to_string(kinds) + " " + std::to_string(modal));
    if (loadAnswer > 1) {
        if (g.m_pSD2 == nullptr) {
            g.m_pSD2 = CPU::New(kGameRecordBuffer, "lpSD2");
        }
        if (g.m_pSD2 != nullptr) {
            // Clears a buffer that was already there too, so no bytes of an earlier record remain
            // around the clear mark.
            std::memset(g.m_pSD2, 0, kGameRecordBuffer);
            static_cast<uint8_t*>(
                g.m_pSD2)[offsetof(stGameRecord, m_abNoteBlock) + CGlobal::kNoteClearData] =
                clearData ? 1 : 0;
        }
    }
    return loadAnswer;
}

int RecordingCampSaves::SaveSystem(CGlobal& g, int modal, int capture)
{
    m_calls.push_back("SaveSystem " + std::to_string(modal) + " " + std::to_string(capture));
    g.m_SaveData.m_SystemSaved = systemWritten;
    // Any non-zero mark answers 2, so the answer and the mark stored above agree.
    return systemWritten != 0 ? 2 : 0;
}
