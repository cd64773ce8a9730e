#pragma once

#include <gtest/gtest.h>

#include <cstdint>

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
