#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/main/battle/cbattle.h"
#include "game/main/menu/menu_fixture.h"

// A zero-filled battle on the started global object with the recorded 2D
// draws of MenuDrawTest: actors 0-15 present (0-7 on the party side, 8-15
// on the enemy side) with 1000 HP, 100 EP and 200 max CP, each with its
// body; every battle texture slot is the menu fixture's sheet.
class BattleHudTest : public MenuDrawTest {
protected:
    void SetUp() override;
    void TearDown() override;

    BtChrWork* Actor(int n) { return &m_battle->m_aChrWork[n]; }
    BtChrObj* Body(int n) { return &m_battle->m_aChrObj[n]; }
    // The draws of `record` (run with the 2D list open).
    template <class Record> std::vector<stCueCommand> DrawsOf(Record record);
    // The 480 x 272 screen point a body position projects to.
    CVector ScreenOf(const CVector& bodyPosition) const;
    // One corner of a gauge quad: screen position, colour, texture point.
    struct Corner {
        float x, y;
        uint32_t colour;
        float u, v;
    };
    std::vector<Corner> CornersOf(const stCueCommand& draw);
    // A draw of 2D screen vertices (not a polygon draw).
    static bool Is2D(const stCueCommand& draw);
    static bool Near(float a, float b, float within = 0.01f)
    {
        return a - b <= within && b - a <= within;
    }

    CBattle* m_battle = nullptr;

private:
    void* m_block = nullptr;
};

template <class Record> std::vector<stCueCommand> BattleHudTest::DrawsOf(Record record)
{
    Open();
    record();
    std::vector<stCueCommand> draws = Draws();
    Close();
    return draws;
}
