/*
 * Writes a capture as a PNG, reads it and the committed picture back from disk, and counts the
 * pixels whose channels lie too far apart. In update mode it returns after writing, with nothing
 * compared.
 */
#include "gl_screenshots.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "gl_capture.h"
#include "support/png_check.h"

namespace gl_screenshots {

namespace {

// Whether 8-bit channel values lie within one step of a field `bits` wide.
bool WithinStep(uint8_t a, uint8_t b, int bits)
{
    // The shift drops the bits below the field, so the limit is in field steps, not 8-bit values.
    // With 5 bits, 0x40 and 0x4F become 8 and 9 and pass; with 6 bits they become 16 and 19 and
    // fail.
    return std::abs((a >> (8 - bits)) - (b >> (8 - bits))) <= 1;
}

PngCheck ReadPng(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    PngCheck png = CheckPng(bytes.data(), bytes.size());
    // A file that cannot be opened also yields no bytes, so the error says so plainly.
    if (bytes.empty()) {
        png.ok = false;
        png.error = "missing";
    }
    return png;
}

} // namespace

void Check(const std::vector<uint16_t>& frame, const std::string& name)
{
    const std::string committed = std::string(VARNEL_SOURCE_DIR) + "/docs/screenshots/" + name;
    // The variable's presence is what counts, so even a value of 0 selects the update.
    if (std::getenv("VARNEL_UPDATE_SCREENSHOTS") != nullptr) {
        EXPECT_TRUE(gl_capture::WritePng(frame, committed));
        return;
    }
    const std::string built = std::string(VARNEL_TEST_LOG_DIR) + "/screenshots/" + name;
    ASSERT_TRUE(gl_capture::WritePng(frame, built));
    const PngCheck want = ReadPng(committed);
    const PngCheck got = ReadPng(built);
    ASSERT_TRUE(want.ok) << committed << ": " << want.error;
    ASSERT_TRUE(got.ok) << built << ": " << got.error;
    // The loop below indexes both pictures by the committed one's size, so the sizes must agree
    // first.
    ASSERT_EQ(want.width, got.width);
    ASSERT_EQ(want.height, got.height);
    size_t stray = 0;
    for (size_t i = 0; i < want.rgb.size(); i += 3) {
        if (!WithinStep(want.rgb[i], got.rgb[i], 5) ||
            !WithinStep(want.rgb[i + 1], got.rgb[i + 1], 6) ||
            !WithinStep(want.rgb[i + 2], got.rgb[i + 2], 5)) {
            ++stray;
        }
    }
    const size_t pixels = want.rgb.size() / 3;
    // At 960 x 544 the limit is 2611.2, so 2611 stray pixels pass and 2612 fail.
    EXPECT_LE(static_cast<double>(stray), kStrayShare * static_cast<double>(pixels))
        << built << " differs from " << committed << " at " << stray << " of " << pixels
        << " pixels (rerun with VARNEL_UPDATE_SCREENSHOTS=1 to take it)";
}

} // namespace gl_screenshots
