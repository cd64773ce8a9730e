/*
 * Puts a started shell into a temporary root, gives it keys, names and a party of four, and runs
 * shops from table files written there. RunShop goes through the whole menu and hands back its
 * answer, while LooseShop loads a shop object directly for calls on single methods. LooseShop
 * writes its own table; before RunShop the test has to call WriteTable.
 */
#include "shop_fixture.h"

#include <cstring>

#include "support/party_table_writer.h"
#include "system/cpu.h"
#include "system/log_capture.h"

void ShopTest::SetUp()
{
    ASSERT_TRUE(m_temp.Enter());
    KeyedShellTest::SetUp();
    m_g->m_Window.SetDataRoot("./data/");
    // The still frames before a shop step the field's after-images, as the
    // field a shop opens from has them set up.
    m_g->m_AfterImage.Init(m_g);
    CInput& input = m_g->m_Input;
    input.m_keyCodes[2] = kUp;
    input.m_keyCodes[7] = kDown;
    input.m_keyCodes[8] = kDecide;
    input.m_keyCodes[9] = kCancel;
    m_names = NameTable({{0, "Estelle"}, {1, "Joshua"}, {2, "Scherazard"}, {3, "Olivier"}});
    m_g->m_pTName = m_names.data();
    m_g->m_nTNameBytes = static_cast<int32_t>(m_names.size());
    CSSaveData& save = m_g->m_SaveData;
    std::fill(std::begin(save.m_Party), std::end(save.m_Party), uint16_t{255});
    for (uint16_t i = 0; i < 4; ++i) {
        save.m_Party[i] = i;
    }
}

void ShopTest::TearDown()
{
    if (m_g != nullptr) {
        // The windows leave the list before the loose shop is released. The name pointer is
        // cleared below because it points into m_names, which dies with the fixture.
        m_g->RemoveAllWindows();
        if (m_loose != nullptr) {
            m_loose->Release();
            m_loose.reset();
        }
        m_g->m_pTName = nullptr;
        m_g->m_nTNameBytes = 0;
    }
    KeyedShellTest::TearDown();
    m_temp.Leave();
}

void ShopTest::WriteTable(const std::vector<ShopRow>& rows)
{
    WriteTableBytes(WriteShopTable(rows));
}

void ShopTest::WriteTableBytes(const std::string& bytes)
{
    m_temp.WriteFile("data/text/t_shop._dt", bytes);
}

int ShopTest::RunShop(int shop, std::map<int, int> keys, int limit)
{
    int result = -99;
    bool timedOut = false;
    m_shopLog = Capture([&] {
                    timedOut = RunWithKeys(std::move(keys), limit,
                                           [&](CGlobal& g) { result = g.ShopMenu(shop, -1); });
                }).log;
    // A timeout gives -99 even when the menu did answer while it was being ended.
    return timedOut ? -99 : result;
}

int ShopTest::LiveBlocks(const char* tag)
{
    int n = 0;
    for (int i = 0; i < CPU::kTagCount; ++i) {
        if (CPU::sm_tagptr[i] != nullptr && std::strcmp(CPU::sm_tagname[i], tag) == 0) {
            ++n;
        }
    }
    return n;
}

CShopMenu& ShopTest::LooseShop(const std::vector<ShopRow>& rows, int n)
{
    WriteTable(rows);
    m_loose = std::make_unique<CShopMenu>();
    CShopMenu& shop = *m_loose;
    // ASSERT cannot be used in a function that returns a reference, so a failure here is recorded
    // and the code goes on.
    EXPECT_TRUE(shop.Setup(*m_g));
    EXPECT_EQ(shop.LoadShop(n), 1);
    m_g->SetupHelpWindow();
    return shop;
}
