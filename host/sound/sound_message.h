#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The records the game and the sound process exchange. The game drives the
// sound process with window messages: argument slots and commands as
// `kSoundMsgUser` (wParam = slot 0-9 or a command code), file names as
// `kSoundMsgCopyData` with a 256-byte name block, and `kSoundMsgClose` to end
// it. Every message gets one 32-bit reply, as a synchronous window message
// does.
//
// On the socket the messages of one operation travel together in one request
// packet and their replies come back in one reply packet, in order. All
// fields are little-endian.
//
// Request packet: u32 magic "SAQ1", u16 count (1-16), u16 flags, then
// `count` messages of u32 message, u32 wParam, i32 lParam, u32 payload size
// (0, or 264 for a copy-data message followed by its u32 dwData, u32 cbData
// and the 256-byte block).
// Reply packet: u32 magic "SAA1", u16 count, u16 0, then `count` i32 results.
//
// One record is this link's own, for bulk stops: `kSoundMsgStopNames` with
// wParam = the number of names and a payload of that many effect names, each
// followed by a NUL (at most kSoundMaxNameListSize bytes). The process stops
// every effect playing under any of them and answers 1, once.

constexpr uint32_t kSoundMsgClose = 0x0010;
constexpr uint32_t kSoundMsgCopyData = 0x004A;
constexpr uint32_t kSoundMsgUser = 0x0400;
constexpr uint32_t kSoundMsgStopNames = 0x8001;

// Argument slots are wParam 0-9; command codes are 512 or more.
constexpr uint32_t kSoundSlotCount = 10;

enum : uint32_t {
    kSoundCmdPlaySe = 515,
    kSoundCmdPlaySeStream = 516,
    kSoundCmdPlayBgmFadeIn = 517,
    kSoundCmdPlayBgmVariantFadeIn = 518,
    kSoundCmdPlayBgm = 519,
    kSoundCmdPlayBgmVariant = 520,
    kSoundCmdLoadData = 525,
    kSoundCmdFadeOutBgm = 530,
    kSoundCmdStopBgm = 531,
    kSoundCmdStopAllSe = 545,
    kSoundCmdQueryBgm = 549,
    kSoundCmdSetSeVolume = 550,
    kSoundCmdSetBgmVolume = 551,
    kSoundCmdSetListener = 565,
    kSoundCmdQueryName = 620,
    kSoundCmdStopSeByName = 621,
    kSoundCmdSetup = 630,
    kSoundCmdStopSe = 650,
    kSoundCmdSetSePitch = 651,
    kSoundCmdSetSePosition = 652,
    kSoundCmdIsSePlaying = 654,
    kSoundCmdHello = 1024,   // "may I use you?"; lParam the game's id
    kSoundCmdStarted = 1025, // sent once after the game started the process
};

constexpr size_t kSoundNameBlockSize = 256;
constexpr size_t kSoundMaxMessages = 16;
constexpr size_t kSoundMaxNameListSize = 16384;

// With this flag the first message gates the rest: when its reply is 0 the
// process answers 0 to the others without handling them.
constexpr uint16_t kSoundFlagGate = 0x0001;

// The copy-data record of a file name: dwData 0, cbData 256, the name block.
struct stSoundCopyData {
    uint32_t dwData;
    uint32_t cbData;
    uint8_t data[kSoundNameBlockSize];
};
static_assert(sizeof(stSoundCopyData) == 264);
static_assert(offsetof(stSoundCopyData, data) == 8);

struct stSoundMessage {
    uint32_t message;
    uint32_t wParam;
    int32_t lParam;
    bool hasCopyData;
    stSoundCopyData copy;
    std::string nameList;  // kSoundMsgStopNames: the names, each followed by a NUL
};

struct stSoundRequest {
    uint16_t count;
    uint16_t flags;
    stSoundMessage messages[kSoundMaxMessages];
};

struct stSoundReply {
    uint16_t count;
    int32_t results[kSoundMaxMessages];
};

constexpr size_t kSoundRequestHeaderSize = 8;
constexpr size_t kSoundMessageHeaderSize = 16;
constexpr size_t kSoundMaxRequestSize =
    kSoundRequestHeaderSize +
    kSoundMaxMessages * (kSoundMessageHeaderSize + sizeof(stSoundCopyData)) +
    kSoundMaxNameListSize;
constexpr size_t kSoundReplyHeaderSize = 8;
constexpr size_t kSoundMaxReplySize = kSoundReplyHeaderSize + kSoundMaxMessages * 4;

// Message builders.
stSoundMessage SoundSlotMessage(uint32_t slot, int32_t word);
stSoundMessage SoundCommandMessage(uint32_t code, int32_t argument);
// Fails when the name does not fit the block with its terminator.
bool SoundNameMessage(const char* name, stSoundMessage* out);

// Starts an empty stop of names (kSoundMsgStopNames).
stSoundMessage SoundStopNamesMessage();
// Adds a name; false when it is empty, over 255 bytes, or would take the
// list past kSoundMaxNameListSize.
bool SoundAddStopName(const char* name, stSoundMessage* message);
// The names of a stop of names, in order.
std::vector<std::string> SoundStopNames(const stSoundMessage& message);

// A float travels in a slot as its IEEE-754 single-precision bit pattern.
int32_t SoundFloatWord(float value);
float SoundWordFloat(int32_t word);

// Encoders answer the bytes written, 0 when the record is malformed or the
// buffer too small.
size_t SoundEncodeRequest(const stSoundRequest& request, uint8_t* out, size_t capacity);
size_t SoundEncodeReply(const stSoundReply& reply, uint8_t* out, size_t capacity);

// Decoders check every size and field against the bytes given; on failure
// they answer false and say why in `error`.
bool SoundDecodeRequest(const uint8_t* data, size_t size, stSoundRequest* out, std::string* error);
bool SoundDecodeReply(const uint8_t* data, size_t size, stSoundReply* out, std::string* error);

// The NUL-terminated text of a name block, or false when the block holds no
// terminator.
bool SoundNameText(const stSoundCopyData& copy, std::string* out);
