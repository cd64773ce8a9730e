#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/cvertex.h"
#include "support/font_file_writer.h"
#include "support/null_global_fixture.h"
#include "support/temp_root.h"
#include "support/texmgr_window.h"

// The started global object in a temp root with the shell's white, sheet
// and icon textures made, and the font linked to them (its file unread),
// the cell width 16 as start-up sets it. Open starts a frame with the 2D
// list open; what the draws recorded is read back from it.
class MenuDrawTest : public NullGlobalTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the font file and loads it as start-up does.
    void LoadFont(const std::string& bytes);
    void Open();
    void Close();

    // The recorded draws (kind 13) of the open list.
    std::vector<stCueCommand> Draws();
    // The device vertices of a 2D draw, positions in screen units, and the
    // vertices of a polygon draw.
    std::vector<DeviceVertex2D> Vertices2D(const stCueCommand& draw);
    static std::vector<CVertex> Polygon(const stCueCommand& draw);
    static bool IsPolygon(const stCueCommand& draw);

    // The screen rectangle a 2D draw covers.
    struct Box {
        float x0, y0, x1, y1;
        float Width() const { return x1 - x0; }
        float Height() const { return y1 - y0; }
    };
    // The box of the vertices (inverted when there are none).
    static Box BoundsOf(const std::vector<DeviceVertex2D>& vertices);

    TempRoot m_temp;
    int32_t m_white = -1;
    int32_t m_sheet = -1;
    int32_t m_icon = -1;
};

// The started global object in a temp root with the shared string pool, for
// windows that are listed and stepped; TearDown empties the list first.
class StartedWindowTest : public NullGlobalTest {
protected:
    void SetUp() override;
    void TearDown() override;

    TempRoot m_temp;
};
