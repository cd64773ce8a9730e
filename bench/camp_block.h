#pragma once

// The camp block and the full item tables the camp page benchmarks share.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "game/main/camp/ccampmenu.h"
#include "game/main/cglobal.h"
#include "support/item_table_writers.h"
#include "system/cpu.h"
#include "system/debug_print.h"

// Item tables of 1,656 items, ids 1-99 and 200-999 in "t_item" and ids
// from 1000 in "t_item2", their types taken in turn from `types`, every
// third one neither usable nor discardable; and their ids in a fixed
// shuffle.
struct FullItemTables {
    static constexpr int kEntries = CSSaveData::kInventoryEntries;

    FullItemTables(const uint8_t* types, size_t typeCount)
    {
        ItemTableWriter first(10, 0);
        ItemTableWriter second(8, 1000);
        int n = 0;
        for (int id = 1; n < kEntries; ++id) {
            if (id >= 100 && id < 200) {
                continue; // quartz ids
            }
            ItemData item{};
            item.id = static_cast<uint16_t>(id);
            item.type = types[static_cast<size_t>(id) % typeCount];
            item.flags = static_cast<uint8_t>(id % 3 == 0 ? 0x00 : 0x06);
            item.stackLimit = 99;
            item.sortKey = static_cast<uint8_t>(id * 7);
            item.str = static_cast<int16_t>(id % 40);
            (id < 1000 ? first : second).Set(item);
            ids[n++] = static_cast<uint16_t>(id);
        }
        for (int i = kEntries - 1; i > 0; --i) {
            std::swap(ids[i], ids[(i * 7919 + 13) % (i + 1)]);
        }
        files = {{"text/t_item._dt", first.Bytes()}, {"text/t_item2._dt", second.Bytes()}};
    }
    // The inventory full: every item, one to nine of each, shuffled.
    void Fill(CSSaveData& save) const
    {
        for (int i = 0; i < kEntries; ++i) {
            save.m_Inventory[i] = {ids[i], static_cast<uint16_t>(1 + i % 9)};
        }
    }

    uint16_t ids[kEntries] = {};
    std::vector<std::pair<std::string, std::string>> files;
};

// A camp block as the camp menu opens it on the sample data: its sheets
// read, the party list built, no page open. The log is muted while it
// lives.
class CampBlock {
public:
    explicit CampBlock(CGlobal& g) : m_g(g)
    {
        SetDebugPrintMute([] { return true; }, [](const char*, int32_t) {});
        m_block = CPU::New(static_cast<int32_t>(sizeof(CCampMenu)), "CampMenu");
        m_camp = new (m_block) CCampMenu();
        g.m_pCampMenu = m_camp;
        CCampMenu& camp = *m_camp;
        camp.m_pGlobal = &g;
        (void)camp.Init(&g.m_Window);
        camp.ClearPartyList();
        camp.BuildPartyList();
        camp.m_nCampTex = g.LoadDataSheet("etc/camp00.itp");
        camp.m_nStatusTex = g.LoadDataSheet("etc/c_status.itp");
        camp.m_nIconTex = g.LoadDataSheet("etc/c_icon2.itp");
        for (int i = 0; i < CCampMenu::kPages; ++i) {
            camp.m_awPageTable[i] = static_cast<uint16_t>(i);
        }
        g.AddWindow(&camp, 1, 1);
        g.SetupHelpWindow();
        g.AddWindow(&g.m_InfoWindow, 0, 0);
        g.m_InfoWindow.Open(0);
        camp.Open(0);
    }
    ~CampBlock()
    {
        m_g.RemoveAllWindows();
        m_camp->DestroyWindows();
        m_g.ReleaseCampTextures();
        m_g.m_pCampMenu = nullptr;
        m_camp->~CCampMenu();
        CPU::Del(m_block);
        SetDebugPrintMute(nullptr, nullptr);
    }
    CampBlock(const CampBlock&) = delete;
    CampBlock& operator=(const CampBlock&) = delete;

    bool Ready() const { return m_camp->m_nCampTex >= 0 && m_camp->m_nStatusTex >= 0; }
    // The windows stepped until their opening has settled.
    void Settle()
    {
        for (int i = 0; i < 30; ++i) {
            m_g.m_Clock.Step(0);
            m_g.DrawWindowList();
        }
    }
    CCampMenu& Camp() { return *m_camp; }

private:
    CGlobal& m_g;
    void* m_block = nullptr;
    CCampMenu* m_camp = nullptr;
};
