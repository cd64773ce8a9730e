#include <gtest/gtest.h>

#include "support/sample_camp.h"

namespace {

// The field's status strip draws each member's column from the status
// sheet's cell u 32-112, v 224-256 (80 x 32, 1:1), and at twice the
// screen's scale its left and right edges read the columns beside the cell
// filtered: those columns stay clear over the cell's rows, so that no line
// stands at a column's edge, beside the message window that covers the
// strip.
TEST(SampleStatusStrip, TheColumnsBesideTheStripsCellAreClear)
{
    const SampleCanvas sheet = sample_camp::StatusSheet();
    for (int32_t v = 224; v < 256; ++v) {
        EXPECT_EQ(sheet.At(31, v) >> 24, 0u) << "left of the cell, row " << v;
        EXPECT_EQ(sheet.At(112, v) >> 24, 0u) << "right of the cell, row " << v;
    }
}

} // namespace
