// The battle AI from outside: the input draws the blocked cells, 16 actors
// (position, side, conditions, HP, MOV, AI mode), each actor's own action
// records (target flags, area shape, reach, size, charge time) and AI tables
// byte for byte (condition kinds, target kinds, action ids, parameters, some
// ids past the actor's own table), then a list of decisions: EnemyThink,
// ConfusionThink, ThinkReaction, the charged-action check and the area
// cursor. No table, list or grid may be read or written outside its bounds.
// An input that sets up an actor and has it decide is read.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_battle_block.h"
#include "fuzz_byte_reader.h"
#include "fuzz_global.h"
#include "fuzz_input_read.h"

namespace {

constexpr int kGridActors = 16;
constexpr int kOwnRecords = 4;
constexpr int kTableRecords = 4;

class Input : public FuzzByteReader {
public:
    using FuzzByteReader::FuzzByteReader;
    // A coordinate of about -4 to 20: some lie outside the grid.
    float Coord() { return Byte() / 10.0f - 4.0f; }
};

// Records 0-3 of the item rules' magic table, drawn by the input.
uint8_t g_magic[2 * kTableRecords + 32 * kTableRecords];

// The battle joined to the global object's parts as the game's battle set-up
// joins it: the area markers and rings play through its effect manager.
CBattle* NewBattle()
{
    CEffectMngr& effects = FuzzEffectManager();
    CBattle* battle = NewFuzzBattle(g_magic, kTableRecords);
    CGlobal& g = *battle->m_pGlobal;
    battle->m_pWindow = &g.m_Window;
    battle->m_pTexMgr = &g.m_TexMgr;
    battle->m_pSaveData = &g.m_SaveData;
    battle->m_pEffectMngr = &effects;
    battle->m_pItemProc = &g.m_ItemProc;
    battle->m_pCamera = &g.m_Camera;
    battle->m_pSeMgr = &g.m_Se;
    battle->m_pCCC = &g.m_CCC;
    battle->m_pSetup = &g.m_BattleSetup;
    const int32_t bounds[4] = {0, kGridCells, 0, kGridCells};
    std::memcpy(battle->m_anGridBounds, bounds, sizeof(bounds));
    for (BtChrWork& work : battle->m_aChrWork) {
        work.m_wMainTarget = 255;
    }
    return battle;
}

// An action record: flags, shape, reach, size and charge time from the input.
void DrawRecord(Input& in, uint8_t* record)
{
    std::memset(record, 0, 32);
    record[2] = in.Byte() & 0xF0;
    const uint8_t shape = in.Byte();
    record[5] = shape < 200 ? shape % 20 : 50;
    record[8] = in.Byte() % 24;
    record[10] = in.Byte() % 8;
    record[12] = in.Byte() & 3;
}

void DrawEntry(Input& in, BtAiEntry& entry)
{
    for (uint8_t& b : entry.m_ab) {
        b = in.Byte();
    }
    // Most ids name a record the battle has: one of the table, one of the
    // actor's own, or one just past its own table.
    const uint8_t pick = entry.m_ab[7];
    const uint16_t id = pick < 64    ? pick % kTableRecords
                        : pick < 224 ? static_cast<uint16_t>(1000 + pick % kOwnRecords)
                                     : static_cast<uint16_t>(1000 + pick % 24);
    entry.m_ab[6] = static_cast<uint8_t>(id);
    entry.m_ab[7] = static_cast<uint8_t>(id >> 8);
}

void Setup(CBattle* b, Input& in)
{
    for (int i = 0; i < kGridCells * kGridCells; i += 8) {
        const uint8_t bits = in.Byte();
        for (int k = 0; k < 8 && i + k < kGridCells * kGridCells; ++k) {
            b->m_abGridFile[4 + i + k] = (bits >> k) & 1;
        }
    }
    for (int r = 0; r < kTableRecords; ++r) {
        g_magic[2 * r] = static_cast<uint8_t>(2 * kTableRecords + 32 * r);
        g_magic[2 * r + 1] = 0;
        DrawRecord(in, g_magic + 2 * kTableRecords + 32 * r);
    }
    b->m_nCurrentActor = in.Byte() % 24 - 1;
    for (int n = 0; n < kGridActors; ++n) {
        BtChrWork& work = b->m_aChrWork[n];
        const uint8_t flags = in.Byte();
        if ((flags & 1) == 0) {
            continue;
        }
        work.m_wFlags = (flags & 2) != 0 ? 0x4000 : 0x1000;
        work.m_pBody->m_vPos = CVector(in.Coord(), 0.0f, in.Coord());
        work.m_vDestination = work.m_pBody->m_vPos;
        work.m_fRadius = in.Byte() / 64.0f;
        work.m_Status.m_dwMaxHP = in.Byte() * 1000u * in.Byte();
        work.m_Status.m_dwHP = in.Byte() * 1000u;
        work.m_Status.m_nMOV = static_cast<int16_t>(in.Byte() % 8);
        work.m_Status.m_wCP = in.Byte();
        work.m_nAT = in.Byte();
        work.m_byGender = in.Byte() & 1;
        work.m_dwDataId = in.Byte() & 3;
        work.m_wChrNo = in.Byte();
        work.m_wAiMode = (flags & 4) != 0 ? 255 : in.Byte() % 12;
        work.m_wAlgo = in.Byte() % 25;
        work.m_wMainTarget = in.Byte() % 32;
        work.m_wRememberedTarget = in.Byte() % 32;
        work.m_wCharmTarget = in.Byte() % 32;
        work.m_nAiIndex = static_cast<int16_t>(in.Byte() % 110) - 1;
        work.m_wActKind = in.Byte() % 6;
        work.m_wActId = 1000;
        work.m_abTurnHistory[0] = in.Byte();
        work.m_abTurnHistory[1] = in.Byte();
        const uint32_t conditions = static_cast<uint32_t>(in.Byte()) << (in.Byte() % 25);
        for (uint32_t bit = 1; bit != 0; bit <<= 1) {
            if ((conditions & bit) != 0) {
                b->SetCondition(&work, nullptr, bit, 9, static_cast<int8_t>(in.Byte()));
            }
        }
        for (int r = 0; r < kOwnRecords; ++r) {
            DrawRecord(in, reinterpret_cast<uint8_t*>(&work.m_aMagic[r]));
        }
        DrawEntry(in, work.m_AttackAi);
        for (int e = 0; e < 6; ++e) {
            DrawEntry(in, work.m_aArtsAi[in.Byte() % BtChrWork::kArtsAi]);
        }
        DrawEntry(in, work.m_aCraftAi[in.Byte() % BtChrWork::kCraftAi]);
        DrawEntry(in, work.m_aSCraftAi[in.Byte() % BtChrWork::kSCraftAi]);
    }
}

// Runs one decision; false when it names an empty slot.
bool RunOp(CBattle* b, Input& in)
{
    const uint8_t op = in.Byte();
    BtChrWork* a = &b->m_aChrWork[in.Byte() % kGridActors];
    if (a->IsEmptySlot()) {
        return false;
    }
    switch (op % 6) {
    case 0:
        b->EnemyThink(a);
        break;
    case 1:
        b->ConfusionThink(a);
        break;
    case 2:
        b->ThinkReaction(a);
        break;
    case 3:
        b->CheckCraftTarget(a, in.Byte() & 1);
        break;
    case 4: {
        const uint8_t shape = in.Byte() % 20;
        b->MakeTargetArea(a, a->m_wActKind);
        b->PickAreaCursorCell(shape, a);
        break;
    }
    default:
        b->RethinkTarget(a, in.Byte() & 1);
        break;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CBattle* battle = NewBattle();
    Input in(data, size);
    Setup(battle, in);
    bool decided = false;
    for (int ops = 0; ops < 8 && !in.Empty(); ++ops) {
        decided = RunOp(battle, in) || decided;
    }
    MarkFuzzInputRead(decided);
    return 0;
}
