#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The README's pictures of the sample game (docs/screenshots/): a capture
// is written into the build folder's "screenshots" and compared with the
// committed picture of the same name, each channel within one 5-6-5 step
// (as the field's colour checks are) at all but kStrayShare of the pixels,
// which the software rasteriser may place differently along 3D edges.
// With VARNEL_UPDATE_SCREENSHOTS set, the capture replaces the committed
// picture instead.
namespace gl_screenshots {

constexpr double kStrayShare = 0.005;

void Check(const std::vector<uint16_t>& frame, const std::string& name);

} // namespace gl_screenshots
