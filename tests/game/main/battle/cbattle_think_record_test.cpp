#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "host/system/crt_rand.h"
#include "support/battle_ai_fixture.h"

// A whole enemy turn on two fields, each enemy with its own AI table, and
// the decisions written down as they were made: the action, the target, the
// cell, where it walks and whom its area catches. The grid searches behind a
// decision may change how they work, never what they choose.

namespace {

// Four party actors in a walled ring, eight enemies around it.
const std::vector<std::string> kRing = {
    ".................", ".................", ".................", "...#####.#####...",
    "...#.........#...", "...#.........#...", "...#.........#...", "...#.........#...",
    ".................", "...#.........#...", "...#.........#...", "...#.........#...",
    "...#.........#...", "...#####.#####...", ".................", ".................",
    "................."};

// A wall down the middle with a gap, the party on the left.
const std::vector<std::string> kWall = {
    ".................", ".................", ".................", ".................",
    "........#........", "........#........", "........#........", "........#........",
    ".................", "........#........", "........#........", "........#........",
    "........#........", ".................", ".................", ".................",
    "................."};

struct Spot {
    float x;
    float z;
};

struct Field {
    const char* name;
    const std::vector<std::string>* rows;
    Spot party[4];
    Spot enemies[8];
    const char* decisions[8];
};

class BattleThinkRecord : public BattleAiTest {
protected:
    void SetUpField(const Field& f)
    {
        LoadRows(*f.rows);
        for (int n = 0; n < 4; ++n) {
            Place(n, f.party[n].x, f.party[n].z);
            Actor(n)->m_wFlags = 0x4000;
        }
        for (int i = 0; i < 8; ++i) {
            Place(8 + i, f.enemies[i].x, f.enemies[i].z, 0.3f + 0.1f * (i % 3));
            Actor(8 + i)->m_wFlags = 0x1000;
        }
        for (int n : {0, 1, 2, 3, 8, 9, 10, 11, 12, 13, 14, 15}) {
            BtChrWork* a = Actor(n);
            a->m_wMoveTarget = 255;
            a->m_Status.m_nMOV = static_cast<int16_t>(2 + n % 3);
            a->m_Status.m_nSPD = 100;
            a->m_Status.m_dwMaxHP = 1000;
            a->m_Status.m_dwHP = 1000 - 90 * static_cast<uint32_t>(n % 5);
        }
        Tables();
    }

    // Every enemy attacks over one cell; beyond that each has its own
    // arts and crafts.
    void Tables()
    {
        for (int n = 8; n < 16; ++n) {
            Own(n, 0, 0x10, 1, 1, 1, 0, 30);
            Actor(n)->m_AttackAi = Make({.target = static_cast<uint8_t>(n == 12 ? 9 : 0),
                                         .id = 1000,
                                         .act = 5,
                                         .tp1 = n == 12 ? 1u : 0u});
        }
        // 8: many arts out of reach, then the attack.
        Own(8, 1, 0x10, 1, 1, 1, 300, 50);
        for (int i = 0; i < 20; ++i) {
            Actor(8)->m_aArtsAi[i] = Make({.target = 1, .id = 1001});
        }
        // 9: an art reaching far at the nearest.
        Own(9, 1, 0x10, 1, 20, 1, 300, 50);
        Actor(9)->m_aArtsAi[0] = Make({.target = 0, .id = 1001});
        // 10: an area around a target catching at least two.
        Own(10, 1, 0x10, 2, 20, 3, 300, 50);
        Actor(10)->m_aArtsAi[0] = Make({.target = 7, .id = 1001, .tp1 = 2});
        // 11: an area placed on a cell catching at least two.
        Own(11, 1, 0x10, 11, 20, 3, 300, 50);
        Actor(11)->m_aArtsAi[0] = Make({.target = 7, .id = 1001, .tp1 = 2});
        // 12: a craft of short reach at the farthest, which it walks toward.
        Own(12, 2, 0x10, 1, 2, 1, 0, 40);
        Actor(12)->m_aCraftAi[0] = Make({.target = 9, .id = 1002, .tp1 = 1});
        // 13: a line of five cells at a random target.
        Own(13, 1, 0x10, 3, 5, 1, 300, 50);
        Actor(13)->m_aArtsAi[0] = Make({.target = 8, .id = 1001});
        // 14: a craft of three cells at the lowest HP ratio under 95 %.
        Own(14, 2, 0x10, 1, 3, 1, 0, 40);
        Actor(14)->m_aCraftAi[0] = Make({.target = 13, .id = 1002, .tp2 = 95});
        // 15: an area of the free cells only, around the caster's pick.
        Own(15, 1, 0x10, 15, 4, 2, 300, 50);
        Actor(15)->m_aArtsAi[0] = Make({.target = 7, .id = 1001, .tp1 = 1});
        Actor(15)->m_aArtsAi[1] = Make({.target = 0, .id = 1001});
    }

    std::string Decide(int n)
    {
        BtChrWork* a = Actor(n);
        m_battle->m_nCurrentActor = n;
        CrtSrand(static_cast<uint32_t>(1000 + n));
        m_battle->EnemyThink(a);
        std::string caught;
        for (int t : Caught(n)) {
            caught += (caught.empty() ? "" : ",") + std::to_string(t);
        }
        char text[160];
        std::snprintf(text, sizeof(text),
                      "kind %u id %u algo %u target %u cell %d,%d to %.2f,%.2f move %u caught %s",
                      a->m_wActKind, a->m_wActId, a->m_wAlgo, a->m_wMainTarget,
                      a->m_anTargetCell[0], a->m_anTargetCell[1],
                      static_cast<double>(a->m_vDestination.x),
                      static_cast<double>(a->m_vDestination.z), a->m_wMoveTarget, caught.c_str());
        return text;
    }
};

TEST_F(BattleThinkRecord, AWholeTurnDecidesAsRecorded)
{
    const Field fields[] = {
        {"ring",
         &kRing,
         {{6, 8}, {8, 6}, {10, 8}, {8, 10}},
         {{1, 1}, {5, 1}, {9, 1}, {13, 1}, {1, 15}, {5, 15}, {9, 15}, {13.4f, 15.2f}},
         {"kind 0 id 0 algo 2 target 0 cell 1,5 to 1.00,5.00 move 0 caught ",
          "kind 2 id 1001 algo 6 target 1 cell 8,6 to 5.00,1.00 move 255 caught 1",
          "kind 2 id 1001 algo 6 target 0 cell 6,8 to 9.00,1.00 move 255 caught 0,1,3",
          "kind 2 id 1001 algo 6 target 0 cell 8,9 to 13.00,1.00 move 255 caught 0,1,2,3",
          "kind 0 id 0 algo 2 target 0 cell 1,13 to 1.00,13.00 move 1 caught ",
          "kind 0 id 0 algo 2 target 0 cell 7,14 to 7.00,14.00 move 3 caught ",
          "kind 3 id 1002 algo 9 target 3 cell 8,10 to 9.00,15.00 move 255 caught 3",
          "kind 2 id 1001 algo 6 target 0 cell 8,8 to 13.40,15.20 move 255 caught 0,1,2,3"}},
        {"wall",
         &kWall,
         {{2, 6}, {3, 8}, {2, 10}, {5, 8}},
         {{12, 2}, {14, 5}, {11, 8}, {15, 8}, {12, 11}, {14, 14}, {10, 15}, {9.5f, 8.5f}},
         {"kind 0 id 0 algo 2 target 0 cell 8,2 to 8.00,2.00 move 0 caught ",
          "kind 2 id 1001 algo 6 target 3 cell 5,8 to 14.00,5.00 move 255 caught 3",
          "kind 2 id 1001 algo 6 target 1 cell 3,8 to 11.00,8.00 move 255 caught 1,0,2,3",
          "kind 2 id 1001 algo 6 target 0 cell 2,9 to 15.00,8.00 move 255 caught 0,1,2,3",
          "kind 0 id 0 algo 2 target 0 cell 10,11 to 10.00,11.00 move 0 caught ",
          "kind 0 id 0 algo 2 target 0 cell 11,14 to 11.00,14.00 move 3 caught ",
          "kind 0 id 0 algo 2 target 3 cell 8,13 to 8.00,13.00 move 3 caught 3",
          "kind 2 id 1001 algo 6 target 0 cell 3,8 to 9.50,8.50 move 255 caught 0,1,2,3"}},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        SetUpField(f);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(Decide(8 + i), f.decisions[i]) << "enemy " << 8 + i;
        }
    }
}

} // namespace
