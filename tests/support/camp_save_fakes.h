#pragma once

#include <string>
#include <vector>

#include "game/main/camp/camp_save_screens.h"

// Records the camp's save-screen calls ("Save 1 1 1 1", "Load 1 1",
// "SaveSystem 1 1") in place of the real screens while it lives. Load
// answers `loadAnswer`; with an answer above 1 it leaves a game record
// waiting, marked as clear data with `clearData`. Save and SaveSystem set
// the save data's system-written mark to `systemWritten`.
class RecordingCampSaves : public CampSaveScreens {
public:
    RecordingCampSaves() { sm_pScreens = this; }
    ~RecordingCampSaves() override;
    RecordingCampSaves(const RecordingCampSaves&) = delete;
    RecordingCampSaves& operator=(const RecordingCampSaves&) = delete;

    int Save(CGlobal& g, int makeIcon, int kinds, int modal, int capture) override;
    int Load(CGlobal& g, int kinds, int modal) override;
    int SaveSystem(CGlobal& g, int modal, int capture) override;

    std::vector<std::string> m_calls;
    // For each Save and Load call: the camp's help line as the screen found it.
    std::vector<std::string> m_helpTexts;
    int loadAnswer = 0;
    bool clearData = false;
    int systemWritten = 0;
};
