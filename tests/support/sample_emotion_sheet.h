#pragma once

#include <cstdint>

#include "support/sample_canvas.h"

// The emotion sheet of the sample data, "etc/c_emotio.itp" (256 x 256,
// 8 x 8 cells of 32 x 32 texels, frame n at column n mod 8, row n / 8),
// with the marks the fishing game shows over the angler: the wait mark
// (frames 24-27, one to four dots in a bubble), the bite mark (frames 2-7,
// a "!" on a disc of kBiteRgb that grows from frame to frame, holding the
// whole "!" from the first; battles and the field's monsters show it too)
// and the new-record mark (frames 8 and 9, "NEW" on a star of kRecordRgb,
// lit and dimmed). The other cells stay clear.
namespace sample_emotion_sheet {

constexpr int32_t kSide = 256;
constexpr uint32_t kBiteRgb = 0xE03020;
constexpr uint32_t kRecordRgb = 0xF0C030;

SampleCanvas Sheet();

} // namespace sample_emotion_sheet
