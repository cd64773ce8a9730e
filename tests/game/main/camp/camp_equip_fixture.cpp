/*
 * Gives the equipment tests a small world of their own: it writes item tables to a temp folder and
 * loads them, fills party and equipment, makes textures and builds a camp block on top. The order
 * in SetUp matters, since the status calculation needs the items and equipment, and the party list
 * needs the party. For drawing, a test calls OpenFrame, draws, reads the result through Draws or
 * DrawsAt, and then calls CloseFrame. DrawsAt builds on Vertices2D, which turns recorded device
 * positions back into the units the page is laid out in.
 */
#include "camp_equip_fixture.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "host/device/host_device_constants.h"
#include "support/item_table_writers.h"
#include "system/cpu.h"

void CampEquipTest::SetUp()
{
    ItemRulesTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone; going on would use
    // objects it may not have made.
    if (HasFatalFailure()) {
        return;
    }
    const auto item = [](uint16_t id, uint8_t type, int16_t str) {
        ItemData d = Item(id, type);
        d.str = str;
        return d;
    };
    ItemData vest = item(kVest, 11, 0);
    vest.def = 5;
    ItemData plate = item(kPlate, 11, 0);
    // This class keeps the plate off character 0; the header names character 1 as its one wearer.
    plate.equipClass = 2;
    ItemData ring = item(kRing, 13, 0);
    ring.spd = 1;
    ItemTableWriter items(10, 0);
    items.Set(item(kLongSword, 7, 20)).Set(item(kShortSword, 7, 10)).Set(item(kDullBlade, 7, 4));
    items.Set(vest).Set(plate).Set(item(kCharm, 13, 0)).Set(ring).Set(item(kTonic, 14, 0));
    items.Set(item(kName19, 13, 0)).Set(item(kName20, 13, 0));
    ItemTextWriter texts(10, 0);
    texts.Set(kLongSword, "Long Sword", "").Set(kShortSword, "Short Sword", "");
    texts.Set(kDullBlade, "Dull Blade", "").Set(kVest, "Leather Vest", "");
    texts.Set(kCharm, "Charm", "").Set(kRing, "Ring", "A ring.");
    texts.Set(kName19, std::string(19, 'N'), "").Set(kName20, std::string(20, 'W'), "");
    for (int i = 0; i < kMany; ++i) {
        // Ids 600 to 899.
        items.Set(item(static_cast<uint16_t>(kManyFirst + i), 12, 0));
    }
    m_folder.WriteFile("data/text/t_item._dt", items.Bytes());
    m_folder.WriteFile("data/text/t_ittxt._dt", texts.Bytes());
    // Both files must be written before this point. Index 0 takes the item data and index 2 the
    // texts.
    ASSERT_TRUE(m_proc->LoadTable(0, "./data/text/t_item._dt"));
    ASSERT_TRUE(m_proc->LoadTable(2, "./data/text/t_ittxt._dt"));

    // 255 marks an empty party position, so just the first four are filled, with characters 0 to
    // 3.
    std::fill(std::begin(m_save->m_Party), std::end(m_save->m_Party), uint16_t{255});
    for (uint16_t i = 0; i < 4; ++i) {
        m_save->m_Party[i] = i;
    }
    // Clears the two-dimensional array as one run; the size is halved because each uint16_t entry
    // has two bytes.
    std::fill(&m_save->m_Equip[0][0], &m_save->m_Equip[0][0] + sizeof(m_save->m_Equip) / 2,
              uint16_t{0});
    m_save->m_Equip[0][0] = kShortSword;
    SetInventory({});
    // Runs after the sword is equipped, so its STR +10 is part of the starting values.
    m_proc->RecalcAllStatus();

    CTexMgr& texMgr = m_g->m_TexMgr;
    m_white = texMgr.CreateTexture("white", 8, 8, nullptr, nullptr, 0);
    m_sheet = texMgr.CreateTexture("sfont", 256, 512, nullptr, nullptr, 0);
    m_icon = texMgr.CreateTexture("icon", 256, 256, nullptr, nullptr, 0);
    ASSERT_GE(m_icon, 0);
    m_g->m_nTexWhite = static_cast<int16_t>(m_white);
    m_g->m_nTexSFont = static_cast<int16_t>(m_sheet);
    m_g->m_nTexIcon = static_cast<int16_t>(m_icon);
    CWindow::MainWindow().m_active = 1;

    // The object is built in a block from CPU::New, so TearDown has to call the destructor itself
    // and hand the block to CPU::Del; a plain delete would not match.
    m_block = CPU::New(static_cast<int32_t>(sizeof(CCampMenu)), "CampMenu");
    m_camp = new (m_block) CCampMenu();
    m_g->m_pCampMenu = m_camp;
    m_camp->m_pGlobal = m_g;
    m_camp->ClearPartyList();
    m_camp->BuildPartyList();
    m_camp->m_nCampTex = static_cast<int16_t>(m_white);
    m_camp->m_nStatusTex = static_cast<int16_t>(m_white);
    m_camp->m_nIconTex = static_cast<int16_t>(m_icon);
    m_g->SetupHelpWindow();
    // The help line lists itself fading in, which holds the menus' input
    // until it is open: the tests skip the fade.
    m_g->m_InfoWindow.SetWorkFlags(kWorkOpen);
    m_g->m_StringPool.CreateCommonStringsBuffer();
}

void CampEquipTest::TearDown()
{
    if (m_g != nullptr) {
        // The global window list is emptied first, so it keeps no pointer to a camp window once
        // the block is freed.
        m_g->RemoveAllWindows();
        if (m_camp != nullptr) {
            m_camp->DestroyWindows();
            m_camp->~CCampMenu();
            CPU::Del(m_block);
            m_g->m_pCampMenu = nullptr;
        }
    }
    ItemRulesTest::TearDown();
}

void CampEquipTest::SetInventory(const std::vector<std::pair<uint16_t, uint16_t>>& entries)
{
    // Unused entries are zeroed; entries beyond the inventory's capacity are dropped.
    std::fill(std::begin(m_save->m_Inventory), std::end(m_save->m_Inventory), stItemEntry{});
    for (size_t i = 0; i < entries.size() && i < std::size(m_save->m_Inventory); ++i) {
        m_save->m_Inventory[i] = {entries[i].first, entries[i].second};
    }
}

void CampEquipTest::OpenFrame()
{
    // The rules' reports return at once while the quit request is set;
    // the frame itself needs it clear.
    m_quitKept = m_g->m_Window.m_quit;
    m_g->m_Window.m_quit = 0;
    ASSERT_EQ(m_g->m_Window.PumpMessages(), 1);
    m_g->m_Window.SetGuState(kGuOpenList1, 0, 0);
}

// Read the draws before calling this: Draws looks at the row that is open, and this submits it.
void CampEquipTest::CloseFrame()
{
    m_g->m_Window.SetGuState(kGuSubmitList1, 0, 0);
    m_g->m_Window.SetGuState(kGuWaitList1, 0, 0);
    (void)m_g->m_Window.Present();
    m_g->m_Window.m_quit = m_quitKept;
}

std::vector<stCueCommand> CampEquipTest::Draws()
{
    const CDrawCue& cue = m_g->m_Window.Cue();
    const int32_t row = cue.OpenRow();
    std::vector<stCueCommand> draws;
    for (int32_t i = 0; i < cue.Count(row); ++i) {
        // Just the commands of kind 13 are taken as draws; Vertices2D relies on their word layout.
        if (cue.Commands(row)[i].kind == 13) {
            draws.push_back(cue.Commands(row)[i]);
        }
    }
    return draws;
}

std::vector<DeviceVertex2D> CampEquipTest::Vertices2D(const stCueCommand& draw)
{
    // Word 3 is the size of one vertex. Another size means another format, and reading it as
    // DeviceVertex2D would give nonsense, so the answer is empty.
    if (CueInt(draw.w[3]) != static_cast<int32_t>(sizeof(DeviceVertex2D))) {
        return {};
    }
    // The count follows from the primitive type in word 0 and the number of primitives in word 1.
    const int count = HostPrimVertexCount(static_cast<uint32_t>(draw.w[0]), CueInt(draw.w[1]));
    const auto* vertices = CuePointer<const DeviceVertex2D>(draw.w[2]);
    std::vector<DeviceVertex2D> screen(vertices, vertices + count);
    for (DeviceVertex2D& vertex : screen) {
        // Undoes the window's scale, so tests can compare with layout coordinates whatever the
        // device size.
        vertex.x *= m_g->m_Window.m_invScaleX;
        vertex.y *= m_g->m_Window.m_invScaleY;
    }
    return screen;
}

std::vector<std::vector<DeviceVertex2D>> CampEquipTest::DrawsAt(int32_t x0, int32_t x1, int32_t y)
{
    // Quads of one texture in a row share a draw: each six vertices are one.
    constexpr size_t kQuad = 6;
    std::vector<std::vector<DeviceVertex2D>> found;
    for (const stCueCommand& d : Draws()) {
        const std::vector<DeviceVertex2D> v = Vertices2D(d);
        // Twelve vertices give two quads of six, while a draw of four stays one piece. An empty
        // draw gets step 6 and skips the loop, so the step is never 0.
        const size_t step = v.size() % kQuad == 0 ? kQuad : v.size();
        for (size_t at = 0; at < v.size(); at += step) {
            std::vector<DeviceVertex2D> quad(v.begin() + static_cast<std::ptrdiff_t>(at),
                                             v.begin() + static_cast<std::ptrdiff_t>(at + step));
            // Takes the smallest x and y over the piece, so the corner does not depend on vertex
            // order.
            float minX = quad[0].x;
            float minY = quad[0].y;
            for (const DeviceVertex2D& p : quad) {
                minX = std::min(minX, p.x);
                minY = std::min(minY, p.y);
            }
            // The x range leaves out x1, so neighbouring columns do not overlap; y must match
            // exactly.
            if (minX >= static_cast<float>(x0) && minX < static_cast<float>(x1) &&
                minY == static_cast<float>(y)) {
                found.push_back(std::move(quad));
            }
        }
    }
    return found;
}
