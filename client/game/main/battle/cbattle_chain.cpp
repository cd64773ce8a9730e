// The chain member list of team rushes and combination crafts, the table of
// combination-craft partners and the members' cut-in pictures.
#include <cstdio>

#include "game/main/battle/battle_action_kinds.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/cscreenoverlay.h"

using namespace battle_act;

namespace {

constexpr uint16_t kEmptyMember = 255;
constexpr uint16_t kGuestChr = 0x2000;
// The partner characters of each combination craft, by craft index.
constexpr uint16_t kComboPartners[7][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}, {6, 7}};
constexpr int kComboPairs = 7;
// What keeps a partner from a combination craft.
constexpr uint32_t kComboBlock = kCondDisabling | kCondConfusion | kCondParalysis;

// The partner row of a craft id, -1 for a craft without partners.
int ComboRow(int32_t craftId)
{
    // Crafts 330 to 336 and 340 to 346 share the same rows: 334 and 344 both give row 4,
    // characters 1 and 3. Any other id falls outside the table and gives -1.
    const int32_t row = craftId < 340 ? craftId - 330 : craftId - 340;
    return row >= 0 && row < kComboPairs ? row : -1;
}

} // namespace

void CBattle::ClearChainMembers()
{
    m_wChainMembers = 0;
    for (int i = 0; i < 4; ++i) {
        m_awChainMember[i] = kEmptyMember;
    }
}

// A full list, a repeated actor or an index out of range is ignored without notice. With teamRush
// the new member also takes over the current actor's act id, so it acts under the same craft.
void CBattle::AddChainMember(int32_t actor, bool teamRush)
{
    if (m_wChainMembers >= kChainMembers || IsChainMember(actor) || actor < 0 || actor >= kActors) {
        return;
    }
    m_awChainMember[m_wChainMembers++] = static_cast<uint16_t>(actor);
    if (teamRush && m_nCurrentActor >= 0 && m_nCurrentActor < kActors) {
        BtChrWork& member = m_aChrWork[actor];
        member.m_wActId = m_aChrWork[m_nCurrentActor].m_wActId;
        member.m_wActKind = kActTeamRush;
    }
}

bool CBattle::IsChainMember(int32_t actor) const
{
    for (int i = 0; i < m_wChainMembers && i < kChainMembers; ++i) {
        if (m_awChainMember[i] == actor) {
            return true;
        }
    }
    return false;
}

// Null for a place that is not filled, so callers that loop over the members must test the result.
const BtChrWork* CBattle::GetChainMember(int32_t member) const
{
    if (member < 0 || member >= m_wChainMembers || member >= kChainMembers ||
        m_awChainMember[member] >= kActors) {
        return nullptr;
    }
    return &m_aChrWork[m_awChainMember[member]];
}

bool CBattle::CanJoinTeamRush(const BtChrWork* actor) const
{
    return actor != nullptr && !actor->IsEmptySlot() && (actor->m_wFlags & kGuestChr) == 0 &&
           FindCondition(actor, kCondSBreakBlock, 0) == nullptr;
}

// Writes kNoActor into both places when the craft has no row. Callers treat one missing partner
// like two.
void CBattle::GetComboPartners(int32_t craftId, uint8_t partners[2]) const
{
    const int row = ComboRow(craftId);
    for (int i = 0; i < 2; ++i) {
        partners[i] = row < 0 ? kNoActor : FindChrById(kComboPartners[row][i], 0);
    }
}

// Clears the list first, so it stays empty unless both partners are found. The partners keep their
// own act id and kind.
void CBattle::MarkChainPartners(int32_t craftId)
{
    ClearChainMembers();
    uint8_t partners[2];
    GetComboPartners(craftId, partners);
    if (partners[0] != kNoActor && partners[1] != kNoActor) {
        AddChainMember(partners[0], false);
        AddChainMember(partners[1], false);
    }
}

// Each partner needs the full epCost in CP on its own: with a cost of 30, one partner at 29 rules
// the craft out. The user of the craft is not tested here.
bool CBattle::CanUseComboCraft(const MagicData* record, int32_t craftId) const
{
    uint8_t partners[2];
    GetComboPartners(craftId, partners);
    if (record == nullptr || partners[0] == kNoActor || partners[1] == kNoActor) {
        return false;
    }
    for (const uint8_t n : partners) {
        const BtChrWork& partner = m_aChrWork[n];
        if (partner.m_Status.m_wCP < record->epCost ||
            FindCondition(&partner, kComboBlock, 0) != nullptr) {
            return false;
        }
    }
    return true;
}

// Both id ranges map onto 38 to 44, so 330 and 340 give 38. Other ids give -1.
int32_t CBattle::ComboCraftIndex(int32_t craftId)
{
    if (craftId >= 330 && craftId <= 336) {
        return craftId - 292;
    }
    if (craftId >= 340 && craftId <= 346) {
        return craftId - 302;
    }
    return -1;
}

void CBattle::LoadCutIns(int32_t mode)
{
    CGlobal& g = *m_pGlobal;
    const int count = m_wChainMembers < CGlobal::kOverlays ? m_wChainMembers : CGlobal::kOverlays;
    for (int i = 0; i < count; ++i) {
        const BtChrWork* member = GetChainMember(i);
        const uint16_t chr = member != nullptr ? member->m_wChrNo : 0;
        char name[16];
        // Character 3 gives cti00300. A missing member or a number above 9 gives cti00000.
        std::snprintf(name, sizeof(name), "cti%05d", chr <= 9 ? chr * 100 : 0);
        g.m_aOverlay[i].Clear();
        g.m_aOverlay[i].LoadTextures(name);
    }
    // One row for each member count, read as count - 1. With no members the loop below does not
    // run, so row -1 is never read.
    static constexpr float kPlaces[4][4] = {
        {240.0f}, {180.0f, 304.0f}, {120.0f, 240.0f, 360.0f}, {64.0f, 184.0f, 304.0f, 424.0f}};
    static constexpr float kComboPlaces[2] = {112.0f, 376.0f};
    for (int i = 0; i < count; ++i) {
        const float x = count == 2 && mode == CScreenOverlay::kModeTwoMembers
                            ? kComboPlaces[i]
                            : kPlaces[count - 1][i];
        g.m_aOverlay[i].SetScreenPos(x, 0.0f);
    }
}

void CBattle::ReleaseCutIns()
{
    for (CScreenOverlay& overlay : m_pGlobal->m_aOverlay) {
        overlay.Release();
    }
}

void CBattle::UpdateCutIns(float dt)
{
    for (CScreenOverlay& overlay : m_pGlobal->m_aOverlay) {
        overlay.Update(dt);
    }
}

void CBattle::DrawCutIns()
{
    for (CScreenOverlay& overlay : m_pGlobal->m_aOverlay) {
        overlay.Draw();
    }
}
