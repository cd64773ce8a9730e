/*
 * Fills a buffer with a gradient picture in 16-bit pixels, lends it to the global object's capture
 * slot and writes the logo file to disk. Start must succeed before the pixel accessors or the
 * shrink step are used, since both read the block and the global object that it stores. The block
 * stays owned here while the slot only points at it, so it has to be given back while the global
 * object and the arena still exist.
 */
#pragma once

// The save icon's inputs for the benchmarks: a screen-like 480 x 272
// picture in capture slot 1 of the started global object, and a 128 x 64
// tiled logo at "data/savefile/iconlogo.itp" under the working folder.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/savedata/save_icon.h"
#include "support/picture_source.h"
#include "support/texture_writer.h"
#include "system/cpu.h"

class IconCapture {
public:
    static constexpr int32_t kLogoWidth = 128;
    static constexpr int32_t kLogoHeight = 64;

    IconCapture() = default;
    // A copy would hold the same block and free it a second time.
    IconCapture(const IconCapture&) = delete;
    IconCapture& operator=(const IconCapture&) = delete;

    bool Start(CGlobal& g)
    {
        m_global = &g;
        const int32_t side = g.m_Window.GetOffscreenSize();
        // Two bytes a pixel for a square of the offscreen size, plus 64 spare bytes for the
        // aligned start that AlignedPixels returns.
        m_block = CPU::New(side * side * 2 + 64, "benchcap");
        if (m_block == nullptr || side < CWindow::kVirtualWidth) {
            return false;
        }
        const std::vector<uint8_t> rgb =
            GradientPicture(CWindow::kVirtualWidth, CWindow::kVirtualHeight, 5);
        uint16_t* pixels = CScreenCapture::AlignedPixels(m_block);
        for (int32_t y = 0; y < CWindow::kVirtualHeight; ++y) {
            for (int32_t x = 0; x < CWindow::kVirtualWidth; ++x) {
                const uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * CWindow::kVirtualWidth + x)];
                // Packs 5 bits of red, 6 of green and 5 of blue: (255, 128, 8) becomes 31, 32 and
                // 1, stored as 0xFC01. Target rows are `side` pixels apart, while the source rows
                // are packed without gaps.
                pixels[static_cast<size_t>(y) * side + x] =
                    static_cast<uint16_t>((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | p[2] >> 3);
            }
        }
        g.m_Capture.m_apBuffer[1] = m_block;
        std::error_code error;
        // A failure here does not throw; it shows up when the file cannot be opened.
        std::filesystem::create_directories("data/savefile", error);
        FILE* file = std::fopen("data/savefile/iconlogo.itp", "wb");
        if (file == nullptr) {
            return false;
        }
        const std::string logo = WriteItp(1004, Logo());
        const bool written = std::fwrite(logo.data(), 1, logo.size(), file) == logo.size();
        std::fclose(file);
        return written;
    }

    ~IconCapture() { Release(); }

    // Gives the capture block back; before the global object and the arena
    // go.
    void Release()
    {
        // The slot is cleared before the block is freed, so it never points at freed memory.
        // Nulling m_block afterwards makes a second call, such as the destructor's, do nothing.
        if (m_global != nullptr && m_block != nullptr) {
            m_global->m_Capture.m_apBuffer[1] = nullptr;
            CPU::Del(m_block);
        }
        m_block = nullptr;
    }

    static TexturePicture Logo() { return MakeTexturePicture(kLogoWidth, kLogoHeight, 16, true); }

    // The capture shrunk to the icon's 288 x 160 RGB picture.
    std::vector<uint8_t> Shrunk() const
    {
        std::vector<uint8_t> rgb(static_cast<size_t>(kIconRowBytes) * kIconHeight);
        ShrinkCapture(Pixels(), CWindow::kVirtualWidth, CWindow::kVirtualHeight, Side(),
                      rgb.data());
        return rgb;
    }
    // Step from row to row by Side(), not by the picture's width of 480.
    const uint16_t* Pixels() const { return CScreenCapture::AlignedPixels(m_block); }
    int32_t Side() const { return m_global->m_Window.GetOffscreenSize(); }

private:
    CGlobal* m_global = nullptr;
    void* m_block = nullptr;
};
