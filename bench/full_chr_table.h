#pragma once

// A full character texture table for the benchmarks: 24 characters of 160
// frames fill the 3,840 entries, each frame a 16 x 16 picture.

#include <filesystem>
#include <fstream>
#include <string>

#include "game/main/cglobal.h"
#include "support/itc_writer.h"
#include "support/texture_writer.h"

namespace full_chr_table {

constexpr int kCharacters = 24;
constexpr int kFirstId = 0x100;

// Writes the characters' ".itc" files under "data/chr" and loads them all.
inline bool Load(CGlobal& g)
{
    g.m_Window.SetDataRoot("./data");
    std::filesystem::create_directories("data/chr");
    ItcSpec spec;
    const std::string image = WriteItp(1000, MakeTexturePicture(16, 16, 2, false));
    for (int n = 0; n < ChrTexTable::kFrames; ++n) {
        spec.frames.push_back({n, image, {0.0f, 0.0f, -1.0f, -1.0f}});
    }
    const std::string bytes = WriteItc(spec);
    for (int c = 0; c < kCharacters; ++c) {
        const std::string path =
            std::string("data/chr/") + CGlobal::GetChrTexName(kFirstId + c) + ".itc";
        std::ofstream(path, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (g.LoadChrTex(kFirstId + c, 0, nullptr, 1) != 1) {
            return false;
        }
    }
    return true;
}

// Sprite i of `sprites` draws a frame of a character spread over the table.
inline int SpriteId(int i, int sprites)
{
    return kFirstId + i * kCharacters / sprites;
}

} // namespace full_chr_table
