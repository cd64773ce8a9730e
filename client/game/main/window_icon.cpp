/*
 * Paints the window icon in code: a rounded tile with two thick strokes that meet at the bottom as
 * a V. Each pixel is tested by itself against the shapes, so edges are hard, with no blending.
 */
#include "game/main/window_icon.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr uint32_t kTile = 0xFF1C2E5Au;
constexpr uint32_t kLetter = 0xFFFFFFFFu;
constexpr uint32_t kClear = 0x00000000u;
constexpr int kCornerRadius = 6;
constexpr float kStrokeHalfWidth = 2.2f;

// Distance from (px, py) to the segment (ax, ay)-(bx, by).
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
    float dx = bx - ax;
    float dy = by - ay;
    float t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
    // Clamping to the segment's ends gives the strokes round caps.
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    float ex = px - (ax + t * dx);
    float ey = py - (ay + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

bool InsideTile(int x, int y)
{
    int last = kWindowIconSize - 1;
    // Takes the nearest point of the tile's inner square. Pixel (0, 0) gives (6, 6), and 36 + 36 =
    // 72 exceeds 36, so the corner stays clear.
    int cx =
        x < kCornerRadius ? kCornerRadius : (x > last - kCornerRadius ? last - kCornerRadius : x);
    int cy =
        y < kCornerRadius ? kCornerRadius : (y > last - kCornerRadius ? last - kCornerRadius : y);
    int dx = x - cx;
    int dy = y - cy;
    return dx * dx + dy * dy <= kCornerRadius * kCornerRadius;
}

} // namespace

void MakeWindowIcon(uint32_t* argb)
{
    for (int y = 0; y < kWindowIconSize; ++y) {
        for (int x = 0; x < kWindowIconSize; ++x) {
            // Distances are measured from the pixel's centre.
            float px = static_cast<float>(x) + 0.5f;
            float py = static_cast<float>(y) + 0.5f;
            float left = SegmentDistance(px, py, 8.0f, 7.0f, 16.0f, 25.0f);
            float right = SegmentDistance(px, py, 24.0f, 7.0f, 16.0f, 25.0f);
            uint32_t colour = kClear;
            if (InsideTile(x, y)) {
                colour = (left <= kStrokeHalfWidth || right <= kStrokeHalfWidth) ? kLetter : kTile;
            }
            argb[y * kWindowIconSize + x] = colour;
        }
    }
}
