#include "game/main/battle/cbattle.h"

#include "game/main/cglobal.h"
#include "system/cpu.h"

namespace {

// Condition icon cells (u, v) of indices 0-32 in the battle icon texture.
constexpr float kConditionCells[33][2] = {
    {0, 0},     {0, 208},   {16, 208},  {32, 208},  {48, 208},  {96, 224},  {112, 224},
    {128, 224}, {144, 224}, {160, 224}, {176, 224}, {128, 176}, {192, 224}, {176, 240},
    {192, 240}, {160, 240}, {208, 224}, {16, 240},  {48, 240},  {48, 224},  {112, 240},
    {80, 224},  {144, 240}, {16, 224},  {80, 240},  {112, 176}, {96, 176},  {208, 224},
    {144, 176}, {0, 0},     {0, 0},     {0, 0},     {0, 0},
};
constexpr int kSummaryIcon = 33;
// The stat conditions whose raised form sits one cell to the left, and
// whose form at its limit sits 48 pixels higher.
constexpr uint32_t kStatConditions = 0xFF0000;
constexpr uint32_t kMovUp = 0x400000;
constexpr int16_t kStatLimit = 50;
constexpr int16_t kMovLimit = 3;

} // namespace

void CBattle::InitMembers()
{
    for (CBtPopup& popup : m_aPopup) {
        popup.Construct();
    }
    m_MainMenu.Reset();
    m_SBreakMenu.Init();
    m_SBreakMenu.Reset();
    m_ResultBonus.Reset();
    // The block is constructed in place when it is made, so every window
    // member already starts closed (no work block) and the hint portraits
    // hold no picture; nothing else of the block is touched here.
}

void CBattle::GetConditionIconCell(const BtCondition* slot, int index, float* u, float* v)
{
    if (index == kSummaryIcon) {
        *u = 64.0f;
        *v = 208.0f;
        return;
    }
    if (index < 0 || index > kSummaryIcon) {
        *u = 0.0f;
        *v = 0.0f;
        return;
    }
    *u = kConditionCells[index][0];
    *v = kConditionCells[index][1];
    if (slot == nullptr || (slot->m_dwMask & kStatConditions) == 0) {
        return;
    }
    if (slot->m_nValue > 0) {
        *u -= 16.0f;
    }
    const int16_t limit = (slot->m_dwMask & kMovUp) != 0 ? kMovLimit : kStatLimit;
    if (slot->m_nValue >= limit || slot->m_nValue <= -limit) {
        *v -= 48.0f;
    }
}

bool CBattle::DisabledCheck(int32_t a, int32_t b)
{
    (void)a;
    (void)b;
    return false;
}

void CBattle::ReleaseBlocks()
{
    m_SaveSnapshot.FreeWorks();
    ReleaseBattleMap();
    if (m_pMapPre != nullptr) {
        CPU::Del(m_pMapPre);
        m_pMapPre = nullptr;
    }
    for (BtChrWork& work : m_aChrWork) {
        for (void*& range : work.m_apSpecialRange) {
            if (range != nullptr) {
                CPU::DelMovable(range);
                range = nullptr;
            }
        }
    }
}

PartyParameter* CBattle::GetActorParameter(int actor)
{
    CBattle* battle = g_pGlobal != nullptr ? g_pGlobal->m_pBattle : nullptr;
    if (battle == nullptr || !battle->__BT_CHR_NO_OK_AL(actor)) {
        return nullptr;
    }
    return &battle->m_aChrWork[actor].m_Status;
}
