#pragma once

#include <cstdint>

// One place label of the town map from the "t_world" table.
struct stWorldLabel {
    uint16_t x; // texels of the town picture
    uint16_t y;
    uint16_t town;   // town name number; 0 is never drawn
    uint16_t type;   // style 0-6
    int16_t yOffset; // added to y for the text
    uint16_t flag;   // scenario flag that shows it; 0 always
};

// What the town map takes from "t_world": the first 65 labels and the
// marker of the current scene.
struct stWorldLabels {
    static constexpr int kMaxLabels = 65;
    static constexpr int kMaxRecords = 150;
    static constexpr int kMaxScenes = 150;
    static constexpr int32_t kHeaderBytes = 12;

    stWorldLabel labels[kMaxLabels];
    int count;
    uint16_t markerX; // (0, 0): no marker
    uint16_t markerY;
};

// Tells whether a scenario flag is set.
using WorldFlagTest = bool (*)(uint16_t flag);

// Walks the label records of a loaded "t_world" of `bytes` bytes: each a
// 12-byte head (x, y, town, type, y offset, flag; little-endian) and the
// scene ids where the player stands at it, ended by a 0 id (at most 150
// read). A record with x 0 ends the table; at most 150 records are walked.
// The marker is the place of the last record listing `scene` whose flag is
// 0 or set. A record running past the end stops the walk with a log line
// and counts for nothing; a null table gives no labels.
stWorldLabels CollectWorldLabels(const uint8_t* table, int32_t bytes, uint32_t scene,
                                 WorldFlagTest flagSet);
