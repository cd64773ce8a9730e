/*
 * Reads recipes, failure dishes and chef shares out of a raw little-endian table. The constructor
 * walks the recipe records once up to the closing one and accepts them only if each lies wholly
 * inside the data; GetRecipe relies on that and tests just the index, while a chef record is
 * checked on each call. The bytes are not copied, so they must outlive the object.
 */
#include "game/main/notebook/cook_table.h"

#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

// Byte offsets inside a recipe and a chef record.
constexpr uint32_t kDishAt = 2;
constexpr uint32_t kPairsAt = 4;
constexpr uint32_t kChefLevelAt = 36;
constexpr uint32_t kTextAt = 44;
constexpr uint32_t kOrderAt = 46;
constexpr uint32_t kFailureBytes = kPairsAt + 4 * CCookTable::kFailureDishes;
constexpr uint32_t kSharesAt = 2;
constexpr uint32_t kLevelStride = 8;

} // namespace

CCookTable::CCookTable(const uint8_t* data, int32_t size)
    : m_pData(data), m_nSize(size > 0 ? static_cast<uint32_t>(size) : 0)
{
    if (m_pData == nullptr || m_nSize < 4) {
        return;
    }
    m_dwRecipeAt = ReadLE16(m_pData);
    m_dwChefAt = ReadLE16(m_pData + 2);
    for (int32_t n = 0;; ++n) {
        const uint64_t at = m_dwRecipeAt + static_cast<uint64_t>(n) * kRecipeBytes;
        // Only the id is fetched first, since the closing record may be shorter than a recipe.
        // Each pass moves on by kRecipeBytes, so the walk ends at the latest when Bytes meets the
        // end of the data.
        const uint8_t* record = Bytes(at, 2);
        if (record == nullptr) {
            DebugPrint("t_cook: no closing record inside the %u bytes; no recipes\n", m_nSize);
            m_nRecipes = 0;
            return;
        }
        if (ReadLE16(record) >= kClosingId) {
            m_nRecipes = n;
            // Missing failure dishes cost only themselves: the recipes stay usable and FailureDish
            // answers 0.
            m_pClosing = Bytes(at, kFailureBytes);
            if (m_pClosing == nullptr) {
                DebugPrint("t_cook: the closing record's failure dishes lie past the end\n");
            }
            return;
        }
        if (Bytes(at, kRecipeBytes) == nullptr) {
            DebugPrint("t_cook: recipe %d runs past the %u bytes; no recipes\n", n, m_nSize);
            m_nRecipes = 0;
            return;
        }
    }
}

const uint8_t* CCookTable::Bytes(uint64_t at, uint32_t length) const
{
    // The sum is made in 64 bits, so a large offset cannot wrap round and pass the test.
    if (m_pData == nullptr || at + length > m_nSize) {
        return nullptr;
    }
    return m_pData + at;
}

bool CCookTable::GetRecipe(int32_t n, stCookRecipe* out) const
{
    if (n < 0 || n >= m_nRecipes) {
        return false;
    }
    const uint8_t* r = m_pData + m_dwRecipeAt + static_cast<uint64_t>(n) * kRecipeBytes;
    out->id = ReadLE16(r);
    out->dish = ReadLE16(r + kDishAt);
    for (int p = 0; p < stCookRecipe::kPairs; ++p) {
        out->item[p] = ReadLE16(r + kPairsAt + 4 * p);
        out->amount[p] = ReadLE16(r + kPairsAt + 4 * p + 2);
    }
    for (int c = 0; c < stCookRecipe::kChefs; ++c) {
        out->chefLevel[c] = ReadLE16(r + kChefLevelAt + 2 * c);
    }
    out->textOffset = ReadLE16(r + kTextAt);
    out->orderKey = ReadLE16(r + kOrderAt);
    return true;
}

uint16_t CCookTable::FailureDish(int k) const
{
    if (m_pClosing == nullptr || k < 0 || k >= kFailureDishes) {
        return 0;
    }
    return ReadLE16(m_pClosing + kPairsAt + 4 * k);
}

bool CCookTable::GetChefShares(int chr, int level, stChefShares* out) const
{
    if (chr < 0 || chr >= stCookRecipe::kChefs || level < 0 || level >= kChefLevels) {
        return false;
    }
    const uint8_t* chef = Bytes(m_dwChefAt + static_cast<uint64_t>(chr) * kChefBytes, kChefBytes);
    if (chef == nullptr) {
        return false;
    }
    // Level 2 starts at byte 2 + 8 * 2 = 18 of the chef record, with its shares at 18, 20 and 22;
    // the last two of a level's eight bytes are not read.
    const uint8_t* shares = chef + kSharesAt + kLevelStride * level;
    out->bigWin = ReadLE16(shares);
    out->success = ReadLE16(shares + 2);
    out->failure = ReadLE16(shares + 4);
    return true;
}
