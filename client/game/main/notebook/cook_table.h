#pragma once

#include <cstdint>

// One recipe of "t_cook" (48 bytes): its id (also the note flag that marks
// it learnt), the normal dish (big win dish - 1, surprise dish + 1), eight
// ingredient pairs per portion, the chef level of characters 0-3 (0 best),
// the offset of its description and its list order key.
struct stCookRecipe {
    static constexpr int kPairs = 8;
    static constexpr int kChefs = 4;
    uint16_t id;
    uint16_t dish;
    uint16_t item[kPairs];
    uint16_t amount[kPairs];
    uint16_t chefLevel[kChefs];
    uint16_t textOffset;
    uint16_t orderKey;
};

// A chef's shares (percent of the draws 0..100) at one chef level; the
// surprise takes what remains.
struct stChefShares {
    uint16_t bigWin;
    uint16_t success;
    uint16_t failure;
};

// The cooking table "t_cook" as the cooking reads it, little-endian: the
// offsets of the recipe records (word 0) and of the chef records (word 2),
// 48-byte recipes up to the closing record (id 999 or more, whose first four
// ingredient items are the failure dishes), and a 26-byte chef record for
// each of characters 0-3. Everything read is bounded by the loaded size:
// what lies past the end reads as absent.
class CCookTable {
public:
    static constexpr uint32_t kRecipeBytes = 48;
    static constexpr uint32_t kChefBytes = 26;
    static constexpr uint16_t kClosingId = 999;
    static constexpr int kFailureDishes = 4;
    static constexpr int kChefLevels = 3;

    // Over `size` bytes of the loaded table (not owned). A table without a
    // closing record inside its bytes holds no recipes (logged).
    CCookTable(const uint8_t* data, int32_t size);

    // Recipes before the closing record.
    int32_t RecipeCount() const { return m_nRecipes; }
    // Recipe n, false for none.
    bool GetRecipe(int32_t n, stCookRecipe* out) const;
    // Failure dish k (0-3) of the closing record; 0 when the record's
    // ingredient pairs lie past the end.
    uint16_t FailureDish(int k) const;
    // The shares of character `chr` (0-3) at chef level `level` (0-2);
    // false when the chef record lies past the end or chr or level is out
    // of range.
    bool GetChefShares(int chr, int level, stChefShares* out) const;

private:
    const uint8_t* Bytes(uint64_t at, uint32_t length) const;

    const uint8_t* m_pData;
    uint32_t m_nSize;
    uint32_t m_dwRecipeAt = 0;
    uint32_t m_dwChefAt = 0;
    int32_t m_nRecipes = 0;
    const uint8_t* m_pClosing = nullptr;
};
