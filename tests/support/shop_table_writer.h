#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The writer of the shop table "text/t_shop._dt": an offset table of one
// word per shop, then each shop's 16-byte record, its item list and its
// name.
struct ShopRow {
    uint16_t id = 0;
    uint8_t kind = 1;
    std::array<uint8_t, 8> rates{};
    std::vector<uint16_t> items;
    std::string name;
    // A shop number without a record (offset word 0).
    bool absent = false;
};

// A shop of `kind` with its id, item list and name; a number without one.
ShopRow MakeShop(uint16_t id, uint8_t kind, std::vector<uint16_t> items, std::string name);
ShopRow NoShop();

// Shop n is rows[n]. Counts are the item lists' sizes (at most 255).
std::string WriteShopTable(const std::vector<ShopRow>& rows);

// Where WriteShopTable put shop n's record, list and name.
struct ShopPlace {
    uint16_t record = 0;
    uint16_t list = 0;
    uint16_t name = 0;
};
std::vector<ShopPlace> ShopPlaces(const std::vector<ShopRow>& rows);
