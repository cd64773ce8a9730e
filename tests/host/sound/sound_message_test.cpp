/*
 * Checks the byte form in which sound requests and replies travel. Helpers build a known request
 * and encode it, and the tests decode the bytes and compare fields, or change one byte or the
 * length and expect a refusal. The offsets in the case tables rest on the layout: an 8-byte
 * header, then 16-byte messages, with a payload placed straight after the message that owns it. A
 * change to that layout or to the helper requests moves these offsets.
 */
#include "host/sound/sound_message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Encodes into a buffer of the largest size and then cuts it to the length the encoder returned,
// so a result of 0 shows up as an empty vector.
std::vector<uint8_t> Encode(const stSoundRequest& request)
{
    std::vector<uint8_t> bytes(kSoundMaxRequestSize);
    bytes.resize(SoundEncodeRequest(request, bytes.data(), bytes.size()));
    return bytes;
}

// The order matters: the name is the third message, so its 264-byte payload starts at 8 + 3 * 16 =
// 56 and the fourth message follows it at 320. The malformed cases below count on this.
stSoundRequest PlayRequest()
{
    stSoundRequest request{};
    request.flags = kSoundFlagGate;
    request.messages[request.count++] = SoundCommandMessage(kSoundCmdHello, 1234);
    request.messages[request.count++] = SoundSlotMessage(5, SoundFloatWord(0.5f));
    SoundNameMessage("./data/se/yr7se001.wav", &request.messages[request.count++]);
    request.messages[request.count++] = SoundCommandMessage(kSoundCmdPlaySe, 0);
    return request;
}

TEST(SoundMessage, RequestsSurviveTheRoundTrip)
{
    std::vector<uint8_t> bytes = Encode(PlayRequest());
    ASSERT_EQ(bytes.size(), 8u + 4 * 16 + 264);
    stSoundRequest decoded;
    std::string error;
    ASSERT_TRUE(SoundDecodeRequest(bytes.data(), bytes.size(), &decoded, &error)) << error;
    EXPECT_EQ(decoded.count, 4);
    EXPECT_EQ(decoded.flags, kSoundFlagGate);
    EXPECT_EQ(decoded.messages[0].wParam, kSoundCmdHello);
    EXPECT_EQ(decoded.messages[0].lParam, 1234);
    EXPECT_EQ(SoundWordFloat(decoded.messages[1].lParam), 0.5f);
    std::string name;
    ASSERT_TRUE(SoundNameText(decoded.messages[2].copy, &name));
    EXPECT_EQ(name, "./data/se/yr7se001.wav");
    EXPECT_EQ(decoded.messages[2].copy.cbData, 256u);
    EXPECT_EQ(decoded.messages[3].wParam, kSoundCmdPlaySe);
}

TEST(SoundMessage, MalformedRequestsAreRefused)
{
    const std::vector<uint8_t> good = Encode(PlayRequest());
    struct Case {
        const char* what;
        size_t offset; // byte to change, or the new size when `truncate`
        uint8_t value;
        bool truncate;
    };
    // The payload size lies 12 bytes into a message. The name message starts at 40, so its size is
    // at 52, and the 256 of its block is at 60. Cutting at 156 leaves 100 bytes of the block.
    const Case cases[] = {
        {"empty", 0, 0, true},
        {"header only", 8, 0, true},
        {"cut inside a name block", 8 + 3 * 16 + 100, 0, true},
        {"wrong magic", 0, 'X', false},
        {"zero messages", 4, 0, false},
        {"seventeen messages", 4, 17, false},
        {"payload on a slot", 8 + 16 + 12, 1, false},
        {"name payload size wrong", 8 + 2 * 16 + 12, 7, false},
        {"name block not 256 bytes", 8 + 3 * 16 + 4, 9, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        if (c.truncate) {
            bytes.resize(c.offset);
        } else {
            bytes[c.offset] = c.value;
        }
        stSoundRequest decoded;
        std::string error;
        EXPECT_FALSE(SoundDecodeRequest(bytes.data(), bytes.size(), &decoded, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // Bytes left over after the last message are refused too; this call also passes no error
    // string.
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    stSoundRequest decoded;
    EXPECT_FALSE(SoundDecodeRequest(trailing.data(), trailing.size(), &decoded, nullptr));
}

TEST(SoundMessage, NamesMustFitTheBlockWithTheirTerminator)
{
    stSoundMessage message;
    // 255 letters and the terminator fill the 256-byte block exactly; one letter more leaves no
    // room for the terminator.
    EXPECT_TRUE(SoundNameMessage(std::string(255, 'a').c_str(), &message));
    EXPECT_FALSE(SoundNameMessage(std::string(256, 'a').c_str(), &message));
    // With no zero byte left in the block the reader has to refuse it instead of running on.
    std::memset(message.copy.data, 'x', sizeof(message.copy.data));
    std::string text;
    EXPECT_FALSE(SoundNameText(message.copy, &text));
}

TEST(SoundMessage, RepliesMustMatchTheirCount)
{
    stSoundReply reply{};
    reply.count = 3;
    reply.results[2] = -7;
    uint8_t bytes[kSoundMaxReplySize];
    size_t size = SoundEncodeReply(reply, bytes, sizeof(bytes));
    // 8 bytes of header and three results of 4 bytes each.
    ASSERT_EQ(size, 20u);
    stSoundReply decoded;
    ASSERT_TRUE(SoundDecodeReply(bytes, size, &decoded, nullptr));
    EXPECT_EQ(decoded.results[2], -7);
    EXPECT_FALSE(SoundDecodeReply(bytes, size - 1, &decoded, nullptr));
    bytes[4] = 17;
    EXPECT_FALSE(SoundDecodeReply(bytes, size, &decoded, nullptr));
}

} // namespace

namespace {

// A gated stop of "se1" and "se22": header, hello, stop-names header, then
// the list "se1\0se22\0" at offset 40.
stSoundRequest StopNamesRequest()
{
    stSoundRequest request{};
    request.flags = kSoundFlagGate;
    request.messages[request.count++] = SoundCommandMessage(kSoundCmdHello, 1234);
    stSoundMessage stop = SoundStopNamesMessage();
    EXPECT_TRUE(SoundAddStopName("se1", &stop));
    EXPECT_TRUE(SoundAddStopName("se22", &stop));
    request.messages[request.count++] = stop;
    return request;
}

TEST(SoundMessage, AStopOfNamesTravelsAsOneMessage)
{
    std::vector<uint8_t> bytes = Encode(StopNamesRequest());
    ASSERT_EQ(bytes.size(), 8u + 2 * 16 + 9);
    stSoundRequest decoded;
    std::string error;
    ASSERT_TRUE(SoundDecodeRequest(bytes.data(), bytes.size(), &decoded, &error)) << error;
    EXPECT_EQ(decoded.messages[1].wParam, 2u);
    EXPECT_EQ(SoundStopNames(decoded.messages[1]), (std::vector<std::string>{"se1", "se22"}));

    struct Case {
        const char* what;
        size_t offset;
        uint8_t value;
    };
    // The list starts at 40 and takes 4 + 5 = 9 bytes, so its last terminator is at 48. The size
    // at 36 is made to claim 200 bytes where 9 follow.
    const Case cases[] = {
        {"count above the names", 8 + 16 + 4, 3},
        {"count below the names", 8 + 16 + 4, 1},
        {"last name without its terminator", 8 + 32 + 8, 'x'},
        {"an empty name", 8 + 32, 0},
        {"list longer than the request", 8 + 16 + 12, 200},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = bytes;
        bad[c.offset] = c.value;
        EXPECT_FALSE(SoundDecodeRequest(bad.data(), bad.size(), &decoded, &error)) << c.what;
    }
}

TEST(SoundMessage, AStopOfNamesRefusesNamesPastItsLimit)
{
    stSoundMessage stop = SoundStopNamesMessage();
    EXPECT_FALSE(SoundAddStopName("", &stop));
    EXPECT_FALSE(SoundAddStopName(std::string(256, 'a').c_str(), &stop));
    const std::string name(255, 'b');
    size_t added = 0;
    while (SoundAddStopName(name.c_str(), &stop)) {
        ++added;
    }
    // A name of 255 letters takes 256 bytes with its terminator, which gives the number that fit.
    EXPECT_EQ(added, kSoundMaxNameListSize / 256);
    EXPECT_EQ(stop.wParam, added);
    std::vector<uint8_t> bytes(kSoundMaxRequestSize);
    stSoundRequest request{};
    request.messages[request.count++] = stop;
    EXPECT_GT(SoundEncodeRequest(request, bytes.data(), bytes.size()), 0u);
}

}  // namespace
