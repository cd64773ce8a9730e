#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/menu/menu_fixture.h"
#include "support/itc_writer.h"
#include "support/texture_writer.h"

// The started global object in a temp root, with character containers
// written under "data/<folder>/ch%05x.itc".
class ChrTexTest : public MenuDrawTest {
protected:
    void SetUp() override
    {
        MenuDrawTest::SetUp();
        m_g->m_Window.SetDataRoot("./data");
    }
    void TearDown() override
    {
        if (m_g != nullptr) {
            m_g->ReleaseChrTex(0);
        }
        MenuDrawTest::TearDown();
    }
    void WriteChr(int id, const ItcSpec& spec, const std::string& folder = "chr")
    {
        m_temp.WriteFile("data/" + folder + "/" + CGlobal::GetChrTexName(id) + ".itc",
                         WriteItc(spec));
    }
    // An ".itp" image of width x height, with its own palette or naming one.
    static std::string Image(int32_t width, int32_t height, const std::string& palette = "")
    {
        return WriteItp(1000, MakeTexturePicture(width, height, 2, false), palette);
    }
    // Frames 0 to count - 1 of one size.
    static ItcSpec Frames(int32_t version, int32_t count, int32_t width, int32_t height)
    {
        ItcSpec spec;
        spec.version = version;
        for (int32_t n = 0; n < count; ++n) {
            spec.frames.push_back({n, Image(width, height), {0.0f, 0.0f, -1.0f, -1.0f}});
        }
        return spec;
    }
    // The table entries holding frames of the character, lowest first.
    std::vector<int32_t> EntriesOf(int id, int kind) const
    {
        std::vector<int32_t> entries;
        const uint32_t chrKey = ChrTexTable::ChrKey(id, kind);
        for (int32_t e = 0; e < ChrTexTable::kEntries; ++e) {
            if (m_g->m_ChrTex.m_key[e] != 0 &&
                (m_g->m_ChrTex.m_key[e] & ChrTexTable::kChrKeyMask) == chrKey) {
                entries.push_back(e);
            }
        }
        return entries;
    }
    int32_t Width(int16_t texture) { return m_g->m_TexMgr.GetWidth(texture); }
};
