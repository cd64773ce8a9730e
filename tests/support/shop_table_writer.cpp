/*
 * Lays the shop table out in two passes over the same rows: ShopPlaces works out every offset,
 * then WriteShopTable appends the bytes in exactly that order. The sizes added in the first must
 * match the bytes written in the second, or the offsets point at the wrong data.
 */
#include "support/shop_table_writer.h"

#include <utility>

namespace {

void Put16(std::string& out, size_t at, uint16_t value)
{
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>(value >> 8);
}

} // namespace

ShopRow MakeShop(uint16_t id, uint8_t kind, std::vector<uint16_t> items, std::string name)
{
    ShopRow row;
    row.id = id;
    row.kind = kind;
    row.items = std::move(items);
    row.name = std::move(name);
    return row;
}

ShopRow NoShop()
{
    ShopRow row;
    row.absent = true;
    return row;
}

// Offsets count from the start of the table and must fit in 16 bits. One shop with two items and
// the name "A" gets record 2, list 18 and name 22, and the table ends at 24.
std::vector<ShopPlace> ShopPlaces(const std::vector<ShopRow>& rows)
{
    std::vector<ShopPlace> places(rows.size());
    size_t at = 2 * rows.size();
    for (size_t n = 0; n < rows.size(); ++n) {
        if (rows[n].absent) {
            continue;
        }
        places[n].record = static_cast<uint16_t>(at);
        at += 16;
        places[n].list = static_cast<uint16_t>(at);
        at += 2 * rows[n].items.size();
        places[n].name = static_cast<uint16_t>(at);
        at += rows[n].name.size() + 1;
    }
    return places;
}

std::string WriteShopTable(const std::vector<ShopRow>& rows)
{
    const std::vector<ShopPlace> places = ShopPlaces(rows);
    // The zero fill gives absent shops their offset word 0.
    std::string out(2 * rows.size(), '\0');
    for (size_t n = 0; n < rows.size(); ++n) {
        const ShopRow& row = rows[n];
        if (row.absent) {
            continue;
        }
        Put16(out, 2 * n, places[n].record);
        std::string record(16, '\0');
        Put16(record, 0, row.id);
        record[2] = static_cast<char>(row.kind);
        record[3] = static_cast<char>(row.items.size());
        // The eight rates fill bytes 4 to 11, just before the list offset at 12.
        for (size_t k = 0; k < row.rates.size(); ++k) {
            record[4 + k] = static_cast<char>(row.rates[k]);
        }
        Put16(record, 12, places[n].list);
        Put16(record, 14, places[n].name);
        out += record;
        for (const uint16_t item : row.items) {
            std::string word(2, '\0');
            Put16(word, 0, item);
            out += word;
        }
        out += row.name;
        out += '\0';
    }
    return out;
}
