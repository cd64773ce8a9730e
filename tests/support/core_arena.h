#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "system/cheaparena.h"
#include "system/cpu.h"

// A small arena for tests: the game's own is 337,909,760 bytes. It holds the
// compaction manager's handle table (about 2 MB, at the top) and leaves about
// 6 MB for the test.
constexpr int32_t kTestArenaSize = 8 * 1024 * 1024;

// Starts the core on the test arena for each test and ends it afterwards.
class CoreArenaTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CPU::Init(kTestArenaSize), 1); }
    void TearDown() override { CPU::End(); }
};

// A copy of an arena block header, read unchecked: under AddressSanitizer
// the arena keeps its headers unaddressable.
VARNEL_ARENA_HEADER inline stMemBlock PeekHeader(const stMemBlock* block)
{
    stMemBlock copy;
    copy.size = block->size;
    copy.use = block->use;
    copy.prev = block->prev;
    copy.next = block->next;
    copy.fprev = block->fprev;
    copy.fnext = block->fnext;
    copy.flower = block->flower;
    copy.fhigher = block->fhigher;
    return copy;
}
