/*
 * Starts a real global object on a temporary folder of sample files and runs battles on it from
 * set-up to loaded data. The files are written before the global object starts, and the party is
 * filled before its work data is built. StartBattle must come before LoadBattle, which works on
 * the block it creates. Each new battle first frees the one before, and the log of the last start
 * or load stays in m_log.
 */
#include "support/battle_root_fixture.h"

#include <cstring>
#include <filesystem>

#include "game/main/battle/battle_setup_area.h"
#include "game/main/cglobal.h"
#include "support/cclm_builder.h"
#include "support/sample_battle.h"
#include "support/sample_scene.h"
#include "system/log_capture.h"

void BattleRootTest::SetUp()
{
    ASSERT_TRUE(m_temp.Enter());
    for (const auto& [name, bytes] : sample_scene::Files()) {
        WriteData(name, bytes);
    }
    for (const auto& [name, bytes] : sample_battle::Files()) {
        WriteData(name, bytes);
    }
    NullGlobalTest::SetUp();
    Make();
    ASSERT_EQ(Start(), 1) << m_startLog;
    m_g->m_Window.SetDataRoot("./data/");
    Capture([&] { m_g->InitGameData(); });
    ASSERT_NE(m_g->GetChrNameData(0), nullptr);
    CSSaveData& save = m_g->m_SaveData;
    for (int i = 0; i < CSSaveData::kPartySlots; ++i) {
        // The first two slots get characters 0 and 1; the others are marked as having no member.
        save.m_Party[i] = i < 2 ? static_cast<uint16_t>(i) : CSSaveData::kNoMember;
    }
    for (int i = 0; i < CSSaveData::kCharacters; ++i) {
        save.m_ChrDataId[i] = static_cast<uint16_t>(i);
    }
    Capture([&] { save.InitPartyWork(); });
}

void BattleRootTest::TearDown()
{
    // Has to come first, since freeing the battle block goes through m_g.
    FreeBattle();
    NullGlobalTest::TearDown();
    m_temp.Leave();
}

void BattleRootTest::FreeBattle()
{
    // Makes a second call harmless, such as TearDown after a test that freed the battle itself.
    if (m_g == nullptr || m_battle == nullptr) {
        return;
    }
    Capture([&] {
        // Actors and blocks are released through the battle object, so this must happen before its
        // block is freed.
        for (int a = 0; a < CBattle::kActors; ++a) {
            m_battle->ReleaseChr(a);
        }
        m_battle->ReleaseBlocks();
        m_g->FreeBattleBlock();
    });
    m_battle = nullptr;
}

void BattleRootTest::UsePackedMap()
{
    CCLmBuilder pack;
    for (const auto& [name, bytes] : sample_battle::MapFiles()) {
        // The pack stores bare file names without their folders.
        pack.Raw(std::filesystem::path(name).filename().string(), bytes);
        // With the loose copy gone, a load that succeeds must have taken the file from the pack.
        std::filesystem::remove(std::filesystem::path(m_temp.m_root) / "data" / name);
    }
    WriteData("cclm/battle0/b0001.bcm", pack.Build());
    m_g->m_dwPackMode |= 0x2;
}

void BattleRootTest::StartBattle(const std::vector<uint32_t>& enemies, const char* map,
                                 uint16_t headFlags)
{
    uint8_t* row = m_g->m_BattleSetup.m_aabRow[0];
    // Clears what an earlier battle left in the row, so unused enemy places are 0.
    std::memset(row, 0, BattleSetupArea::kRowBytes);
    row[0] = static_cast<uint8_t>(headFlags);
    row[1] = static_cast<uint8_t>(headFlags >> 8);
    for (size_t e = 0; e < enemies.size() && e < 8; ++e) {
        for (int b = 0; b < 4; ++b) {
            // Ids are stored as four bytes each, low byte first: enemy 2 starts 8 bytes after
            // kVariant. Entries past the eighth are ignored.
            row[BattleSetupArea::kVariant + 4 * e + b] =
                static_cast<uint8_t>(enemies[e] >> (8 * b));
        }
    }
    // Copies one byte less than the field holds; the zero left by the memset ends even a name that
    // fills it.
    std::strncpy(reinterpret_cast<char*>(row + BattleSetupArea::kMapName), map,
                 BattleSetupArea::kMapNameBytes - 1);
    FreeBattle();
    m_battle = m_g->NewBattleBlock();
    ASSERT_NE(m_battle, nullptr);
    // The global object must point to the new block before Start runs, so code that looks the
    // battle up there finds this one.
    m_g->m_pBattle = m_battle;
    const float light[4] = {1, 1, 1, 1};
    m_log = Capture([&] { m_battle->Start(0, 1, 0, 0, 0, light); }).log;
}

int32_t BattleRootTest::LoadBattle()
{
    int32_t answer = -1;
    m_log = Capture([&] {
                // The order matters: the pack is requested, then waited for, and the battle data
                // is loaded after that.
                m_battle->RequestMapPack();
                m_battle->WaitMapPack();
                answer = m_battle->LoadBattleData();
            }).log;
    return answer;
}
