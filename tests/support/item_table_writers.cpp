/*
 * Builds the binary item and party tables of the tests as byte strings. Each writer gathers
 * entries through chained calls, and its Bytes lays them out without changing the writer. Most
 * layouts begin with 16-bit offsets from the start of the table, followed by records and then
 * texts, so Bytes works out where each part begins before writing it and gathers the texts in a
 * second string that is appended last. Offsets are cut to 16 bits, so whatever they point at must
 * begin below 65,536.
 */
#include "support/item_table_writers.h"

#include <cstring>

#include "support/cclm_builder.h"

namespace {

// Ids of the closing records: 9999 ends the item table, 999 the art, recipe and trade lists.
constexpr uint16_t kEndItemId = 9999;
constexpr uint16_t kEndMark = 999;

void Add16(std::string& out, uint16_t v)
{
    // Low byte first. Signed values arrive cast to uint16_t and keep their two's complement form:
    // -5 goes out as FB FF.
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void Set16(std::string& out, size_t at, uint16_t v)
{
    // Overwrites in place, so both bytes must already exist.
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>(v >> 8);
}

void Add8(std::string& out, int v)
{
    out.push_back(static_cast<char>(v & 0xFF));
}

void AddRaw(std::string& out, const uint8_t* bytes, size_t n)
{
    out.append(reinterpret_cast<const char*>(bytes), n);
}

void AddCounts(std::string& out, const ItemCount* counts, int n)
{
    for (int i = 0; i < n; ++i) {
        Add16(out, counts[i].item);
        Add16(out, counts[i].count);
    }
}

void AddText(std::string& out, const std::string& text)
{
    out += text;
    out.push_back('\0');
}

// The group offsets and the per-id offsets of a two-level table whose
// records begin right after them; `recordOf` gives each local id's record
// offset from that start.
template <class RecordOf> std::string TwoLevelIndex(int groups, RecordOf recordOf)
{
    std::string out;
    // Each group takes 2 bytes for its own offset and 200 for its 100 ids; ten groups make 2,020
    // bytes.
    size_t indexBytes = static_cast<size_t>(groups) * (2 + 200);
    for (int g = 0; g < groups; ++g) {
        // With ten groups, group 3's list begins at 20 + 600 = 620.
        Add16(out, static_cast<uint16_t>(groups * 2 + g * 200));
    }
    for (int local = 0; local < groups * 100; ++local) {
        // Adding the index size turns the record offset into one from the start of the table: 56
        // becomes 2,076 with ten groups.
        Add16(out, static_cast<uint16_t>(indexBytes + recordOf(local)));
    }
    return out;
}

} // namespace

std::string ItemRecordBytes(const ItemData& item)
{
    // The fields add up to 28 bytes in this fixed order: id 2, eight unsigned bytes, two signed
    // bytes, four 16-bit values 8, four signed bytes, price 4. ItemTableWriter::Bytes counts on
    // that size.
    std::string out;
    Add16(out, item.id);
    for (uint8_t b : {item.flags, item.equipClass, item.stackLimit, item.type, item.kind1,
                      item.kind2, item.sortKey, item.level}) {
        Add8(out, b);
    }
    Add8(out, item.modifier3);
    Add8(out, item.special);
    for (int16_t v : {item.str, item.def, item.ats, item.adf}) {
        Add16(out, static_cast<uint16_t>(v));
    }
    for (int8_t v : {item.modifier1, item.modifier2, item.mov, item.spd}) {
        Add8(out, v);
    }
    PutLE32(out, out.size(), item.price);
    return out;
}

ItemTableWriter& ItemTableWriter::Set(const ItemData& item)
{
    // Setting an id again replaces its record. The map's id order is also the order of the records
    // in the table.
    m_items[item.id] = item;
    return *this;
}

std::string ItemTableWriter::Bytes() const
{
    // The set records in id order, the blank record, the closing record.
    size_t blankAt = m_items.size() * 28;
    int32_t last = m_items.empty() ? m_firstId : m_items.rbegin()->first;
    std::string out = TwoLevelIndex(m_groups, [&](int local) {
        // Three cases. With ids 7 and 20 set, their records lie at 0 and 28, the blank one at 56
        // and the closing one at 84; id 10, a gap below the highest set id, leads to 56, and id
        // 21, above it, to 84. With nothing set, every id leads to the closing record.
        int32_t id = m_firstId + local;
        auto found = m_items.find(id);
        if (found != m_items.end()) {
            return static_cast<size_t>(std::distance(m_items.begin(), found)) * 28;
        }
        return id < last ? blankAt : blankAt + 28;
    });
    for (const auto& [id, item] : m_items) {
        out += ItemRecordBytes(item);
    }
    // One record serves twice: all zero as the blank one, then with the end id as the closing one.
    ItemData record{};
    out += ItemRecordBytes(record);
    record.id = kEndItemId;
    out += ItemRecordBytes(record);
    return out;
}

ItemTextWriter& ItemTextWriter::Set(int32_t id, const std::string& name, const std::string& help)
{
    m_texts[id] = {name, help};
    return *this;
}

std::string ItemTextWriter::Bytes() const
{
    // Records: one per id with texts, then the shared empty one; then the
    // empty text and each id's two texts.
    size_t blank = m_texts.size() * 8;
    std::string out = TwoLevelIndex(m_groups, [&](int local) {
        // An id without texts leads to the shared record behind all the others, 8 bytes each.
        auto found = m_texts.find(m_firstId + local);
        if (found == m_texts.end()) {
            return blank;
        }
        return static_cast<size_t>(std::distance(m_texts.begin(), found)) * 8;
    });
    // `out` holds only the index here, so the set records and the shared one are added to find
    // where the texts begin. The empty text is put there first, which makes textAt its offset too.
    size_t textAt = out.size() + blank + 8;
    std::string texts;
    AddText(texts, "");
    for (const auto& [id, pair] : m_texts) {
        Add16(out, static_cast<uint16_t>(id));
        Add16(out, 0);
        // Each offset has to be taken before its text is appended, while texts.size() is still
        // where that text will start.
        Add16(out, static_cast<uint16_t>(textAt + texts.size()));
        AddText(texts, pair.first);
        Add16(out, static_cast<uint16_t>(textAt + texts.size()));
        AddText(texts, pair.second);
    }
    Add16(out, 0);
    Add16(out, 0);
    Add16(out, static_cast<uint16_t>(textAt));
    Add16(out, static_cast<uint16_t>(textAt));
    return out + texts;
}

QuartzTableWriter& QuartzTableWriter::Set(int n, uint16_t element,
                                          const std::array<uint8_t, 7>& values)
{
    size_t at = static_cast<size_t>(n) * 28;
    // Grows the table up to row n and leaves skipped rows zero; setting row 5 first gives 168
    // bytes. A lower row set later doesn't shorten it.
    if (m_bytes.size() < at + 28) {
        m_bytes.resize(at + 28, '\0');
    }
    Set16(m_bytes, at, static_cast<uint16_t>(100 + n));
    Set16(m_bytes, at + 2, element);
    // The seven values fill bytes 21-27, the end of the 28-byte row.
    std::memcpy(&m_bytes[at + 21], values.data(), values.size());
    return *this;
}

MagicTableWriter& MagicTableWriter::Add(const MagicData& magic, const std::string& name,
                                        const std::string& help)
{
    // Entries carry no id of their own; the position, counted from 0, serves as the id.
    m_entries.push_back({magic, name, help});
    return *this;
}

std::string MagicTableWriter::Bytes() const
{
    std::string out;
    // Four entries put the records at 8 and the texts at 8 + 4 * 32 = 136. There is no closing
    // record.
    size_t recordAt = m_entries.size() * 2;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        Add16(out, static_cast<uint16_t>(recordAt + i * 32));
    }
    size_t textAt = recordAt + m_entries.size() * 32;
    std::string texts;
    for (const Entry& e : m_entries) {
        const MagicData& m = e.magic;
        // The write order is the record's layout, and the fields must add up to the 32 bytes used
        // for the offsets above. The offsets of name and help come last.
        AddRaw(out, m.head, sizeof(m.head));
        Add16(out, m.flags);
        AddRaw(out, m.battle4, sizeof(m.battle4));
        Add8(out, m.kind1);
        Add8(out, m.kind2);
        AddRaw(out, m.battle8, sizeof(m.battle8));
        Add16(out, m.epCost);
        Add16(out, static_cast<uint16_t>(m.sortKey));
        Add16(out, m.value1);
        AddRaw(out, m.battle22, sizeof(m.battle22));
        Add16(out, m.value2);
        AddRaw(out, m.battle26, sizeof(m.battle26));
        Add16(out, static_cast<uint16_t>(textAt + texts.size()));
        AddText(texts, e.name);
        Add16(out, static_cast<uint16_t>(textAt + texts.size()));
        AddText(texts, e.help);
    }
    return out + texts;
}

CraftGetWriter& CraftGetWriter::Add(uint8_t fill)
{
    m_fills.push_back(fill);
    return *this;
}

CraftGetWriter& CraftGetWriter::Missing()
{
    // Fill values are 0-255, so negative numbers can mark the other kinds: -1 for no block, -2 for
    // the next block of m_lists.
    m_fills.push_back(-1);
    return *this;
}

CraftGetWriter& CraftGetWriter::Add(const std::vector<std::pair<uint16_t, uint16_t>>& entries)
{
    std::string block;
    for (const auto& [level, craft] : entries) {
        Add16(block, level);
        Add16(block, craft);
    }
    // A pair of 0xFFFF ends the list, then the block is brought to 80 bytes. That holds 19 entries
    // and the end pair; with 20 or more, the resize cuts the end pair off.
    Add16(block, 0xFFFF);
    Add16(block, 0xFFFF);
    block.resize(80, '\0');
    m_lists.push_back(block);
    m_fills.push_back(-2);
    return *this;
}

std::string CraftGetWriter::Bytes() const
{
    // Fewer than 12 entries get one more offset, the 0xFFFF written after the loop; from 12 on
    // there is none. It must be counted here, as it moves the blocks back by 2 bytes.
    size_t entries = m_fills.size() < 12 ? m_fills.size() + 1 : m_fills.size();
    std::string out;
    std::string blocks;
    size_t list = 0;
    for (int fill : m_fills) {
        // A missing entry keeps its place among the offsets but adds no block.
        if (fill == -1) {
            Add16(out, 0xFFFF);
            continue;
        }
        Add16(out, static_cast<uint16_t>(entries * 2 + blocks.size()));
        if (fill == -2) {
            // Lists were stored in the order of their -2 marks, so a running index finds the right
            // one.
            blocks += m_lists[list++];
        } else {
            blocks.append(80, static_cast<char>(fill));
        }
    }
    if (entries > m_fills.size()) {
        Add16(out, 0xFFFF);
    }
    return out + blocks;
}

MagqrtWriter& MagqrtWriter::Add(uint16_t magicId, const std::array<uint16_t, 7>& thresholds)
{
    MagqrtRecord record{};
    record.magicId = magicId;
    std::memcpy(record.threshold, thresholds.data(), sizeof(record.threshold));
    m_records.push_back(record);
    return *this;
}

std::string MagqrtWriter::Bytes() const
{
    std::vector<MagqrtRecord> records = m_records;
    // Added to a copy, so Bytes can be called again. The closing record has an offset too: three
    // arts give four offsets, 8, 24, 40 and 56, for records of 16 bytes.
    records.push_back({kEndMark, {}});
    std::string out;
    for (size_t i = 0; i < records.size(); ++i) {
        Add16(out, static_cast<uint16_t>(records.size() * 2 + i * 16));
    }
    for (const MagqrtRecord& r : records) {
        Add16(out, r.magicId);
        for (uint16_t t : r.threshold) {
            Add16(out, t);
        }
    }
    return out;
}

TownTableWriter& TownTableWriter::Add(const std::string& name, int8_t shopKind)
{
    m_names.emplace_back(name, shopKind);
    return *this;
}

std::string TownTableWriter::Bytes() const
{
    std::string out;
    std::string names;
    // The count and one offset a town come first; a single town's name begins at 4.
    size_t textAt = 2 + m_names.size() * 2;
    Add16(out, static_cast<uint16_t>(m_names.size()));
    for (const auto& [name, shopKind] : m_names) {
        Add16(out, static_cast<uint16_t>(textAt + names.size()));
        AddText(names, name);
        // The shop kind is the byte right after the name's closing zero.
        names.push_back(static_cast<char>(shopKind));
    }
    return out + names;
}

RecipeData CookTableWriter::Recipe(uint16_t id, uint16_t dish, std::vector<ItemCount> ingredients,
                                   std::array<uint16_t, 4> chefLevels, uint16_t orderKey)
{
    RecipeData r{};
    r.flag = id;
    r.dish = dish;
    // Ingredients past the eighth are dropped; unused places stay zero.
    for (size_t i = 0; i < ingredients.size() && i < 8; ++i) {
        r.ingredient[i] = ingredients[i];
    }
    for (size_t c = 0; c < chefLevels.size(); ++c) {
        // Levels and order key are stored low byte first, as the record keeps them in byte arrays.
        r.unread36[2 * c] = static_cast<uint8_t>(chefLevels[c] & 0xFF);
        r.unread36[2 * c + 1] = static_cast<uint8_t>(chefLevels[c] >> 8);
    }
    r.unread46[0] = static_cast<uint8_t>(orderKey & 0xFF);
    r.unread46[1] = static_cast<uint8_t>(orderKey >> 8);
    return r;
}

CookTableWriter& CookTableWriter::Add(const RecipeData& recipe, const std::string& text)
{
    m_recipes.emplace_back(recipe, text);
    return *this;
}

CookTableWriter& CookTableWriter::Failures(const std::array<uint16_t, 4>& dishes)
{
    m_failures = dishes;
    return *this;
}

CookTableWriter& CookTableWriter::Chef(int chr, const std::array<Shares, 3>& levels)
{
    // `chr` is used as an index without a check and must name an existing chef place; a second
    // call replaces the first.
    m_chefs[static_cast<size_t>(chr)] = levels;
    return *this;
}

std::string CookTableWriter::Bytes() const
{
    constexpr size_t kHeader = 4;
    constexpr size_t kChefBytes = 26;
    std::string out;
    // Two offsets of 2 bytes, then 48 bytes a recipe, plus 48 for the closing record. Two recipes
    // put the chefs at 4 + 3 * 48 = 148.
    const size_t chefAt = kHeader + (m_recipes.size() + 1) * 48;
    Add16(out, kHeader);
    Add16(out, static_cast<uint16_t>(chefAt));
    const size_t textAt = chefAt + m_chefs.size() * kChefBytes;
    std::string texts;
    std::vector<std::pair<RecipeData, std::string>> records = m_recipes;
    RecipeData end{};
    end.flag = kEndMark;
    for (size_t k = 0; k < m_failures.size(); ++k) {
        // The dishes of failed cooking travel in the closing record, as the item ids of its first
        // four ingredients with count 0.
        end.ingredient[k].item = m_failures[k];
    }
    records.emplace_back(end, "");
    for (const auto& [r, text] : records) {
        Add16(out, r.flag);
        Add16(out, r.dish);
        AddCounts(out, r.ingredient, 8);
        AddRaw(out, r.unread36, sizeof(r.unread36));
        Add16(out, static_cast<uint16_t>(textAt + texts.size()));
        AddRaw(out, r.unread46, sizeof(r.unread46));
        AddText(texts, text);
    }
    for (const auto& levels : m_chefs) {
        // Each chef takes 26 bytes: this word and three levels of four words.
        Add16(out, 0);
        for (const Shares& s : levels) {
            Add16(out, s.bigWin);
            Add16(out, s.success);
            Add16(out, s.failure);
            Add16(out, 0);
        }
    }
    return out + texts;
}

TradeTableWriter& TradeTableWriter::Add(int list, const TradeEntry& entry)
{
    // Lists are numbered from 1, so `list` must be 1 or 2.
    m_lists[list - 1].push_back(entry);
    return *this;
}

std::string TradeTableWriter::Bytes() const
{
    std::string lists[2];
    for (int l = 0; l < 2; ++l) {
        std::vector<TradeEntry> entries = m_lists[l];
        // Each list gets its own closing record, so an empty one still takes 20 bytes.
        entries.push_back({kEndMark, 0, {}});
        for (const TradeEntry& e : entries) {
            Add16(lists[l], e.head);
            Add16(lists[l], e.goods);
            AddCounts(lists[l], e.material, 4);
        }
    }
    std::string out;
    // The first list follows the two offsets directly; if it is empty, the second begins at 24.
    Add16(out, 4);
    Add16(out, static_cast<uint16_t>(4 + lists[0].size()));
    return out + lists[0] + lists[1];
}
