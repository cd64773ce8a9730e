#pragma once

#include <cstdint>

// The layout of a scenario file: the 84-byte scene header, the entry records
// after it, and the tables at the offsets the header gives. Every value is
// little-endian; offsets are from the start of the file.
namespace scn {

constexpr uint32_t kHeaderSize = 84;
// Header fields.
constexpr uint32_t kMapFolder = 0x00; // char x 10
constexpr uint32_t kMapModel = 0x0A;  // char x 12
constexpr uint32_t kBgm = 0x16;       // uint16
constexpr uint32_t kModeBits = 0x18;  // uint32
constexpr uint32_t kSubFiles = 0x20;  // uint32 x 5
constexpr uint32_t kNames = 0x34;     // uint32
constexpr uint32_t kModelList = 0x38;
constexpr uint32_t kNpcs = 0x3A;
constexpr uint32_t kMonsters = 0x3C;
constexpr uint32_t kTriggers = 0x3E;
constexpr uint32_t kActionPoints = 0x40;
constexpr uint32_t kFunctionTable = 0x42;
constexpr uint32_t kFunctionTableSize = 0x44;
constexpr uint32_t kMoveData = 0x46;
constexpr uint32_t kMarkers = 0x48;
constexpr uint32_t kMarkerCount = 0x4A;
constexpr uint32_t kModelCount = 0x4C;
constexpr uint32_t kNpcCount = 0x4D;
constexpr uint32_t kMonsterCount = 0x4E;
constexpr uint32_t kTriggerCount = 0x4F;
constexpr uint32_t kActionPointCount = 0x50;
constexpr uint32_t kItemUseSlot = 0x51;
constexpr uint32_t kItemUseFunction = 0x52;
constexpr uint32_t kPreInitFunction = 0x53;

constexpr int kSubFileCount = 5;
constexpr uint32_t kNoFile = 0xFFFFFFFFu;
constexpr int kMaxModels = 128;

// Record sizes.
constexpr uint32_t kEntrySize = 64;
constexpr uint32_t kNpcSize = 28;
constexpr uint32_t kMonsterSize = 32;
constexpr uint32_t kTriggerSize = 96;
constexpr uint32_t kActionPointSize = 36;
constexpr uint32_t kMarkerSize = 20;
constexpr uint32_t kMoveDataSize = 12;
constexpr uint32_t kBattleSetSize = 24; // the part of a battle set-up copied at entry

// Fields inside the records.
constexpr uint32_t kMonsterBattleSet = 0x10; // uint16 file offset
constexpr uint32_t kMonsterMove1 = 0x18;     // int32 move-data index
constexpr uint32_t kMonsterMove2 = 0x1C;
constexpr uint32_t kMarkerText = 0x10; // uint32 file offset
// Event-trigger record fields: centre x, y and base at 0.
constexpr uint32_t kTriggerRadius2 = 0x0C; // float
constexpr uint32_t kTriggerMatrix = 0x10;  // float x 16, world to the unit box
constexpr uint32_t kTriggerFlags = 0x50;   // uint16
constexpr uint32_t kTriggerSlot = 0x52;
constexpr uint32_t kTriggerFunction = 0x54;
constexpr uint16_t kTriggerDisabled = 0x80;
constexpr uint16_t kTriggerCylinder = 0x40;

// Checks a scenario file against its size before anything reads it: the
// function table and every function start for any file, and for a scene's
// main file also the header, entry record 0, every table with its count,
// the names, the marker texts, the battle set-ups and the move-data records.
// Logs the first fault found (`what` names the file) and answers false.
[[nodiscard]] bool CheckFile(const uint8_t* data, uint32_t size, bool sceneFile, const char* what);

} // namespace scn
