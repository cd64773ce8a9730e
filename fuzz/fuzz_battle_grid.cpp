// The battle grid from outside: the input draws the blocked cells, the field
// bounds, 16 actors (position, radius, side, obstacle flags), the action's
// reach, and then a list of searches and motions with their arguments:
// cells, route entries and positions may lie far outside the grid. Every
// search must end, and no grid or list may be read or written outside its
// bounds. An input that moves or searches for an actor on the field is read.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_battle_block.h"
#include "fuzz_byte_reader.h"
#include "fuzz_input_read.h"

namespace {

constexpr int kGridActors = 16;
constexpr int kMaxSteps = 120;

class Input : public FuzzByteReader {
public:
    using FuzzByteReader::FuzzByteReader;
    // A coordinate of about -8 to 24: a quarter of the range lies outside.
    float Coord() { return Byte() / 8.0f - 8.0f; }
    CVector Point() { return CVector(Coord(), Byte() / 32.0f, Coord()); }
};

// The magic table: record 1 is an art of area kind 1 whose reach the input
// sets.
uint8_t g_magic[4 + 2 * 32];

CBattle* NewBattle()
{
    CBattle* battle = NewFuzzBattle(g_magic, 2);
    battle->m_nCurrentActor = -1;
    for (BtChrWork& work : battle->m_aChrWork) {
        work.m_wActKind = 2;
        work.m_wActId = 1;
    }
    return battle;
}

void Setup(CBattle* b, Input& in)
{
    for (int i = 0; i < kGridCells * kGridCells; i += 8) {
        const uint8_t bits = in.Byte();
        for (int k = 0; k < 8 && i + k < kGridCells * kGridCells; ++k) {
            b->m_abGridFile[4 + i + k] = (bits >> k) & 1;
        }
    }
    for (int32_t& bound : b->m_anGridBounds) {
        bound = static_cast<int8_t>(in.Byte()) / 4;
    }
    g_magic[0] = 4;
    g_magic[2] = 36;
    g_magic[36 + 5] = 1;
    g_magic[36 + 8] = in.Byte() % 24;
    b->m_fMaxRadius = in.Byte() / 16.0f;
    b->m_dwFlags = (in.Byte() & 1) != 0 ? CBattle::kFlagReserveStart : 0;
    b->m_nCurrentActor = in.Byte() % 24 - 1;
    for (int n = 0; n < kGridActors; ++n) {
        BtChrWork& work = b->m_aChrWork[n];
        const uint8_t flags = in.Byte();
        work.m_wFlags = static_cast<uint16_t>(((flags & 1) != 0 ? 0 : BtChrWork::kEmptySlot) |
                                              ((flags & 2) != 0 ? 0x4000 : 0x1000));
        work.m_wFlags2 = static_cast<uint16_t>(((flags & 4) != 0 ? 0x0010 : 0) |
                                               ((flags & 8) != 0 ? 0x0020 : 0) |
                                               ((flags & 16) != 0 ? 0x0100 : 0));
        work.m_pBody->m_wFlags = (flags & 32) != 0 ? 0x40 : 0;
        work.m_pBody->m_vPos = in.Point();
        work.m_pBody->m_vSavedPos = in.Point();
        work.m_vDestination = (flags & 64) != 0 ? in.Point() : work.m_pBody->m_vPos;
        work.m_fRadius = static_cast<int8_t>(in.Byte()) / 16.0f;
        work.m_Status.m_nMOV = static_cast<int16_t>(in.Byte() % 40);
        work.m_wWalkSpeed = in.Byte();
        work.m_wMoveTarget = in.Byte() % 32;
        work.m_awTarget[0] = in.Byte() % 24;
        work.m_nTargetCount = 1;
    }
}

template <class Step> void Steps(Step step)
{
    for (int i = 0; i < kMaxSteps && step() == 0; ++i) {
    }
}

// Runs one search or motion; answers whether its actor is on the field.
bool RunOp(CBattle* b, Input& in)
{
    const uint8_t op = in.Byte();
    BtChrWork* a = &b->m_aChrWork[in.Byte() % kGridActors];
    const bool onField = !a->IsEmptySlot();
    b->m_fFrameTime = in.Byte() * 4.0f;
    switch (op % 14) {
    case 0:
        b->MakeMoveGrid(a, in.Byte() & 1, in.Byte() & 1, in.Byte() & 1,
                        static_cast<int8_t>(in.Byte()));
        break;
    case 1: {
        CVector out;
        b->MakeMoveGrid(a, true, true, true, 9999);
        b->SearchReachableCells(a, &b->m_aChrWork[in.Byte() % CBattle::kActors], &out,
                                in.Byte() & 1, in.Byte() & 1);
        break;
    }
    case 2: {
        int16_t cells[8][2];
        const int count = in.Byte() % 9;
        for (auto& cell : cells) {
            cell[0] = static_cast<int8_t>(in.Byte());
            cell[1] = static_cast<int8_t>(in.Byte());
        }
        CVector out;
        b->SearchCellInRange(a, in.Point(), in.Byte() & 1, false, &out,
                             (in.Byte() & 1) != 0 ? cells : nullptr, count);
        break;
    }
    case 3:
        b->MakeMoveGrid(a, true, true, true, 9999);
        b->BuildThreatMap(a);
        b->PickWanderCell(a);
        b->PickSafeCell(a, in.Byte() & 1);
        break;
    case 4:
        b->PlaceOnNearestFreeCell(a);
        break;
    case 5:
        b->ChooseCell(a, in.Byte() % 3, in.Byte() / 64.0f);
        b->PlaceOnRandomFreeCell(a, in.Byte() & 1);
        break;
    case 6:
        b->StartRouteMove(a, in.Point());
        Steps([&] { return b->StepRouteMove(a); });
        break;
    case 7:
        b->StartApproach(a, static_cast<int8_t>(in.Byte()));
        Steps([&] { return b->StepApproach(a); });
        break;
    case 8: {
        // Route entries from outside: walked as they are, never indexed.
        a->m_nRouteLength = static_cast<int8_t>(in.Byte());
        for (auto& cell : a->m_aanRoute) {
            cell[0] = static_cast<int8_t>(in.Byte());
            cell[1] = static_cast<int8_t>(in.Byte());
        }
        b->GetFacingYawToward(a);
        Steps([&] { return b->StepRouteMove(a); });
        break;
    }
    case 9:
        b->StartKnockBack(a, in.Byte() * 2.0f, static_cast<int8_t>(in.Byte()),
                          static_cast<int8_t>(in.Byte()) * 8);
        Steps([&] { return b->StepKnockBack(a); });
        break;
    case 10: {
        const float gravity = static_cast<int8_t>(in.Byte()) / 16.0f;
        b->StartJump(a, in.Point(), static_cast<int8_t>(in.Byte()) / 8.0f, gravity);
        Steps([&] { return 1 - b->StepJump(a, gravity); });
        break;
    }
    case 11:
        if (b->StartOrbit(a, in.Coord(), 0.0f, in.Coord(), static_cast<int8_t>(in.Byte()) * 3.0f,
                          in.Byte() / 8.0f)) {
            Steps([&] { return b->StepOrbit(a); });
        }
        break;
    case 12:
        b->StartTurn(a, in.Byte() * 2.0f, static_cast<int8_t>(in.Byte()) * 4.0f);
        Steps([&] { return b->StepTurn(a, in.Byte() & 1); });
        b->FaceActor(a, in.Byte() % 32, in.Byte() & 1);
        break;
    default:
        b->StartStraightMove(a, in.Point(), in.Byte() / 16.0f);
        Steps([&] { return b->StepStraightMove(a); });
        b->MarkCellsNearTargets(a);
        b->CountOpponentsInRange(a, in.Byte() / 8.0f, in.Byte() & 1);
        b->MakeMoveGridForAction(a);
        break;
    }
    return onField;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CBattle* battle = NewBattle();
    Input in(data, size);
    Setup(battle, in);
    bool moved = false;
    for (int ops = 0; ops < 16 && !in.Empty(); ++ops) {
        moved = RunOp(battle, in) || moved;
    }
    MarkFuzzInputRead(moved);
    return 0;
}
