#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/main/menu/keyed_shell_fixture.h"
#include "game/main/shop/cshopmenu.h"
#include "support/shop_table_writer.h"
#include "support/temp_root.h"

// The started shell in a temp root with keys scripted through a fake input
// source, a name table for characters 0 to 3 in the party and a shop table
// written on demand. Keys: up 'W', down 'X', decide 'B', cancel 'S'.
class ShopTest : public KeyedShellTest {
public:
    static constexpr int kUp = 'W';
    static constexpr int kDown = 'X';
    static constexpr int kDecide = 'B';
    static constexpr int kCancel = 'S';

protected:
    void SetUp() override;
    void TearDown() override;

    void WriteTable(const std::vector<ShopRow>& rows);
    void WriteTableBytes(const std::string& bytes);
    // CGlobal::ShopMenu(shop) inside a frame while `keys` are pressed (step
    // -> key); its answer, or -99 when it ran out of `limit` steps. The log
    // goes to m_log.
    int RunShop(int shop, std::map<int, int> keys = {}, int limit = 400);
    // Live arena blocks tagged `tag`.
    static int LiveBlocks(const char* tag);
    // A shop object outside a run, linked to the global object and made the
    // current shop, with its table loaded from the rows and shop n loaded.
    CShopMenu& LooseShop(const std::vector<ShopRow>& rows, int n);

    TempRoot m_temp;
    std::string m_names;
    std::string m_shopLog;
    std::unique_ptr<CShopMenu> m_loose;
};
