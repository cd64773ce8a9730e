#pragma once

#include <map>
#include <string>

#include "game/main/camp/ccampmenu.h"
#include "game/main/menu/keyed_shell_fixture.h"
#include "support/temp_root.h"

// The started shell in a temp root with keys scripted through a fake input
// source, a name table for characters 0 to 5 and a camp block the field
// would build. Keys: up 'W', down 'X', decide 'B', cancel 'S', the notebook
// shortcut 'A', left 'L', right 'R'.
class CampTest : public KeyedShellTest {
public:
    static constexpr int kUp = 'W';
    static constexpr int kDown = 'X';
    static constexpr int kDecide = 'B';
    static constexpr int kCancel = 'S';
    static constexpr int kShortcut = 'A';
    static constexpr int kLeft = 'L';
    static constexpr int kRight = 'R';

protected:
    void SetUp() override;
    void TearDown() override;

    // The party positions of the save data (the rest empty).
    void SetParty(std::initializer_list<uint16_t> ids);
    // A camp block as the field builds it, pointed to by the global object.
    CCampMenu& NewCamp();
    void FreeCamp();
    // The camp's entry to its end while `keys` are pressed (step -> key);
    // answers its result, or -99 when the loop ran out of `limit` steps.
    int RunCamp(std::map<int, int> keys, int limit);
    // Live texture slots.
    int LiveTextures() const;

    TempRoot m_temp;
    std::string m_names;
    void* m_block = nullptr;
};
