#pragma once

#include <string>

#include "support/null_global_fixture.h"
#include "support/temp_root.h"

struct CCLmImage;

// The global object on the null device in a temp folder with the file
// system started, for the game state and the party tables: the tables are
// written as files (loose or in the resident pack) and read by the game
// data's start-up load.
class PartyDataTest : public NullGlobalTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the three party tables loose under "data/text/" (an empty text
    // writes no file) and runs the game-data start-up; answers its log.
    std::string LoadLoose(const std::string& name, const std::string& sltget,
                          const std::string& corvane);
    // The same with the tables in the resident pack "sysonmem.bcc".
    std::string LoadPacked(const std::string& name, const std::string& sltget,
                           const std::string& corvane);
    // Tables for characters 0-11 named "Chr0" to "Chr11", with slot-opening
    // and slot-tree records for characters 0-2.
    static std::string DefaultNames();
    static std::string DefaultSlotGet();
    static std::string DefaultCorvane();

    TempRoot m_folder;
    CCLmImage* m_pack = nullptr; // the resident pack LoadPacked set
};
