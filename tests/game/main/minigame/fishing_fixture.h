#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/menu/message_fixture.h"
#include "game/main/minigame/cfishinggame.h"
#include "support/item_table_writers.h"
#include "support/notebook_writers.h"
#include "support/recording_script_sound.h"
#include "system/log_capture.h"

// The fishing game on the started global object: a party of two standing in
// eight character works, item tables with rod 50, baits 350 and 351 and the
// fish items 300-302, the spot record of spot 0, and a fish table the test
// writes. Sounds are recorded and the game's log kept.
class FishingTest : public MessageTest {
protected:
    static constexpr int kRod = 50;
    static constexpr int kBait = 350;
    static constexpr int kOtherBait = 351;
    static constexpr int kWorks = 8;

    // A fish of number `n` (record n) as item 300 + n, sizes lo-hi, taking
    // `bait` with `weight`.
    static FishRow Fish(uint16_t n, uint16_t lo, uint16_t hi, uint16_t bait = kBait,
                        uint16_t weight = 1)
    {
        FishRow f;
        f.number = n;
        f.item = static_cast<uint16_t>(300 + n);
        f.smallest = lo;
        f.biggest = hi;
        f.baits[0] = {bait, weight};
        return f;
    }
    // A spot listing `fish`; the other entries hold no fish number.
    static FishSpotRow Spot(std::initializer_list<uint8_t> fish)
    {
        FishSpotRow s;
        s.fish.fill(0xFF);
        size_t i = 0;
        for (uint8_t n : fish) {
            s.fish[i++] = n;
        }
        return s;
    }

    void SetUp() override
    {
        MessageTest::SetUp();
        m_chr.fill(ChrWork{});
        m_obj.fill(ObjectWork{});
        CSSaveData& save = m_g->m_SaveData;
        save.m_ChrWork = m_chr.data();
        save.m_ChrWorkNum = kWorks;
        save.m_ObjectWork = m_obj.data();
        save.m_ObjectWorkNum = kWorks;
        for (uint16_t& member : save.m_Party) {
            member = 255;
        }
        save.m_Party[0] = 0;
        save.m_Party[1] = 1;
        m_chr[0].m_afPos[0] = 1.0f;
        m_chr[0].m_afPos[1] = 2.0f;
        WriteItems();
        m_spot.m_wSpot = 0;
        m_spot.m_afAngler[0] = 5.0f;
        m_spot.m_afAngler[1] = 0.5f;
        m_spot.m_afAngler[2] = 7.0f;
        m_spot.m_wFacing = 90;
        m_spot.m_afLanding[0] = 6.0f;
        m_spot.m_afLanding[2] = 9.0f;
    }
    void TearDown() override
    {
        if (m_game != nullptr) {
            m_log += Capture([&] { m_game->Result(); }).log;
            m_game.reset();
        }
        m_g->m_ItemProc.Release();
        m_g->m_SaveData.m_ChrWork = nullptr;
        m_g->m_SaveData.m_ChrWorkNum = 0;
        m_g->m_SaveData.m_ObjectWork = nullptr;
        m_g->m_SaveData.m_ObjectWorkNum = 0;
        MessageTest::TearDown();
    }
    void WriteItems()
    {
        ItemTableWriter items(10, 0);
        ItemTextWriter texts(10, 0);
        const auto add = [&](uint16_t id, uint8_t type, const char* name, uint8_t kind1 = 0) {
            ItemData d{};
            d.id = id;
            d.stackLimit = 99;
            d.type = type;
            d.kind1 = kind1;
            items.Set(d);
            texts.Set(id, name, std::string(name) + " help");
        };
        add(kRod, 22, "Rod");
        add(kBait, 23, "Worm");
        add(kOtherBait, 23, "Fly");
        add(352, 24, "Lure", 1);
        add(353, 24, "Pebble", 0);
        for (uint16_t n = 0; n < 25; ++n) {
            add(static_cast<uint16_t>(300 + n), 25, "Carp");
        }
        add(320, 2, "Coin");
        m_temp.WriteFile("data/text/t_item._dt", items.Bytes());
        m_temp.WriteFile("data/text/t_ittxt._dt", texts.Bytes());
        m_log += Capture([&] {
                     ASSERT_TRUE(m_g->m_ItemProc.LoadTable(0, "./data/text/t_item._dt"));
                     ASSERT_TRUE(m_g->m_ItemProc.LoadTable(2, "./data/text/t_ittxt._dt"));
                 }).log;
    }
    void WriteTable(const std::string& bytes) { m_temp.WriteFile("data/text/t_fish._dt", bytes); }
    // The game started as the runner starts it.
    void Start()
    {
        m_game = std::make_unique<CFishingGame>();
        m_log += Capture([&] { m_game->Init(reinterpret_cast<intptr_t>(&m_spot)); }).log;
    }
    // The game started with its fish table loaded and `bait` on the hook.
    void StartLoaded(int bait = kBait)
    {
        Start();
        m_log += Capture([&] { m_game->LoadFishTable(); }).log;
        m_game->m_nRod = kRod;
        m_game->m_nBait = bait;
    }
    // One frame: the clock and the listed windows with `pad` as the menu
    // word, then Update and Step. Answers Update.
    int Tick(uint32_t pad = 0)
    {
        int running = 1;
        m_log += Capture([&] {
                     Frame(pad);
                     running = m_game->Update();
                     m_game->Step();
                 }).log;
        return running;
    }
    // Frames until the state is `state` (at most `limit`).
    bool Until(int state, int limit = 600)
    {
        for (int i = 0; i < limit && m_game->m_nState != state; ++i) {
            Tick();
        }
        return m_game->m_nState == state;
    }
    int Count(int item) const { return m_g->m_ItemProc.GetItemNum(item, 0); }
    int Calls(const std::string& call) const
    {
        int n = 0;
        for (const std::string& c : m_sound.m_calls) {
            n += c == call ? 1 : 0;
        }
        return n;
    }

    std::array<ChrWork, kWorks> m_chr{};
    std::array<ObjectWork, kWorks> m_obj{};
    stFishingSpot m_spot{};
    std::unique_ptr<CFishingGame> m_game;
    RecordingScriptSound m_sound;
    std::string m_log;
};
