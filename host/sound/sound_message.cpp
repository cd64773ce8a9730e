/*
 * Builds sound messages and converts requests and replies to and from the packets exchanged by the
 * game and the sound process. The encoders work out the full size before writing a byte, and the
 * decoders check every length and count against the received size before reading. A request is a
 * header followed by messages, each with its own header and, for copy-data and stop-name messages,
 * a payload. A reply is a header followed by one 32-bit result per message. The functions keep no
 * state, so encoder and decoder must agree on the layout by their code alone.
 */
#include "host/sound/sound_message.h"

#include <algorithm>
#include <cstring>

namespace {

// Put32 writes the low byte first, so the packet starts with the bytes 53 41 51 31 in hex, the
// text in the comment. The third letter tells requests from replies.
constexpr uint32_t kRequestMagic = 0x31514153; // "SAQ1"
constexpr uint32_t kReplyMagic = 0x31414153;   // "SAA1"

void Put16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Writing byte by byte fixes the order on the wire and needs no alignment of p: 0x11223344 becomes
// 44 33 22 11.
void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

uint16_t Get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Each byte is widened before its shift, as a byte of 0x80 or more shifted by 24 would not fit a
// signed int.
uint32_t Get32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool Fail(std::string* error, const char* why)
{
    if (error != nullptr) {
        *error = why;
    }
    return false;
}

// The bytes a message carries after its header.
size_t PayloadSize(const stSoundMessage& message)
{
    // hasCopyData decides before the message code, and SoundEncodeRequest tests in the same order;
    // the two must stay in step, or the size computed would differ from the bytes written.
    if (message.hasCopyData) {
        return sizeof(stSoundCopyData);
    }
    return message.message == kSoundMsgStopNames ? message.nameList.size() : 0;
}

} // namespace

stSoundMessage SoundSlotMessage(uint32_t slot, int32_t word)
{
    stSoundMessage message{};
    message.message = kSoundMsgUser;
    message.wParam = slot;
    message.lParam = word;
    return message;
}

// Uses the same layout as a slot message, with the command code in wParam and its argument in
// lParam.
stSoundMessage SoundCommandMessage(uint32_t code, int32_t argument)
{
    return SoundSlotMessage(code, argument);
}

// The name must leave room for a zero: with a block of 256 bytes, 255 characters fit and 256 do
// not. The rest of the block is zero because the message is cleared first. On false, out is
// unchanged.
bool SoundNameMessage(const char* name, stSoundMessage* out)
{
    size_t length = std::strlen(name);
    if (length >= kSoundNameBlockSize) {
        return false;
    }
    *out = stSoundMessage{};
    out->message = kSoundMsgCopyData;
    out->hasCopyData = true;
    out->copy.cbData = kSoundNameBlockSize;
    std::memcpy(out->copy.data, name, length);
    return true;
}

stSoundMessage SoundStopNamesMessage()
{
    stSoundMessage message{};
    message.message = kSoundMsgStopNames;
    return message;
}

bool SoundAddStopName(const char* name, stSoundMessage* message)
{
    const size_t length = std::strlen(name);
    // An empty name would add a zero with no text before it, which SoundDecodeRequest rejects. The
    // size test counts the terminator, and a refused name leaves the message as it was.
    if (length == 0 || length >= kSoundNameBlockSize ||
        message->nameList.size() + length + 1 > kSoundMaxNameListSize) {
        return false;
    }
    // The terminator is stored too, and wParam counts the names: "ab" and then "c" give the 5
    // bytes a, b, 0, c, 0 and a wParam of 2.
    message->nameList.append(name, length + 1);
    ++message->wParam;
    return true;
}

std::vector<std::string> SoundStopNames(const stSoundMessage& message)
{
    std::vector<std::string> names;
    // Each name must end in a zero, as SoundAddStopName and SoundDecodeRequest ensure. Without the
    // last one, find would return npos and at would wrap round to 0, starting the list over.
    size_t at = 0;
    while (at < message.nameList.size()) {
        const size_t end = message.nameList.find('\0', at);
        names.push_back(message.nameList.substr(at, end - at));
        at = end + 1;
    }
    return names;
}

// Copies the bits and does not convert the value: 1.0f becomes 0x3F800000. SoundWordFloat is the
// exact reverse.
int32_t SoundFloatWord(float value)
{
    int32_t word;
    std::memcpy(&word, &value, sizeof(word));
    return word;
}

float SoundWordFloat(int32_t word)
{
    float value;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

// Returns the bytes written, or 0 when the count is out of range or the packet does not fit;
// nothing is written in those cases.
size_t SoundEncodeRequest(const stSoundRequest& request, uint8_t* out, size_t capacity)
{
    if (request.count == 0 || request.count > kSoundMaxMessages) {
        return 0;
    }
    size_t size = kSoundRequestHeaderSize;
    for (size_t i = 0; i < request.count; ++i) {
        size += kSoundMessageHeaderSize + PayloadSize(request.messages[i]);
    }
    if (size > capacity) {
        return 0;
    }
    Put32(out, kRequestMagic);
    Put16(out + 4, request.count);
    Put16(out + 6, request.flags);
    uint8_t* p = out + kSoundRequestHeaderSize;
    for (size_t i = 0; i < request.count; ++i) {
        const stSoundMessage& m = request.messages[i];
        Put32(p, m.message);
        Put32(p + 4, m.wParam);
        Put32(p + 8, static_cast<uint32_t>(m.lParam));
        Put32(p + 12, static_cast<uint32_t>(PayloadSize(m)));
        p += kSoundMessageHeaderSize;
        if (m.hasCopyData) {
            // Written field by field to fix the byte order. The step below uses the size of the
            // struct, which therefore has to equal 8 bytes plus the name block, without padding.
            Put32(p, m.copy.dwData);
            Put32(p + 4, m.copy.cbData);
            std::memcpy(p + 8, m.copy.data, kSoundNameBlockSize);
            p += sizeof(stSoundCopyData);
        } else if (m.message == kSoundMsgStopNames) {
            std::memcpy(p, m.nameList.data(), m.nameList.size());
            p += m.nameList.size();
        }
    }
    return size;
}

size_t SoundEncodeReply(const stSoundReply& reply, uint8_t* out, size_t capacity)
{
    if (reply.count > kSoundMaxMessages) {
        return 0;
    }
    // Unlike a request, a reply may have a count of 0 and is then just the header; 3 results add
    // 12 bytes.
    size_t size = kSoundReplyHeaderSize + reply.count * 4u;
    if (size > capacity) {
        return 0;
    }
    Put32(out, kReplyMagic);
    Put16(out + 4, reply.count);
    Put16(out + 6, 0);
    for (size_t i = 0; i < reply.count; ++i) {
        Put32(out + kSoundReplyHeaderSize + 4 * i, static_cast<uint32_t>(reply.results[i]));
    }
    return size;
}

// On false, out may already hold the count and some of the messages, so its contents are not to be
// used.
bool SoundDecodeRequest(const uint8_t* data, size_t size, stSoundRequest* out, std::string* error)
{
    if (size < kSoundRequestHeaderSize) {
        return Fail(error, "request shorter than its header");
    }
    if (Get32(data) != kRequestMagic) {
        return Fail(error, "request magic is wrong");
    }
    uint16_t count = Get16(data + 4);
    if (count == 0 || count > kSoundMaxMessages) {
        return Fail(error, "request message count out of range");
    }
    out->count = count;
    out->flags = Get16(data + 6);
    size_t offset = kSoundRequestHeaderSize;
    for (size_t i = 0; i < count; ++i) {
        // Each advance of offset follows a check that the bytes are there, so offset never exceeds
        // size and the unsigned subtraction cannot wrap.
        if (size - offset < kSoundMessageHeaderSize) {
            return Fail(error, "message header runs past the request");
        }
        const uint8_t* p = data + offset;
        stSoundMessage& m = out->messages[i];
        // Clears what an earlier decode into the same request may have left, such as a name list.
        m = stSoundMessage{};
        m.message = Get32(p);
        m.wParam = Get32(p + 4);
        m.lParam = static_cast<int32_t>(Get32(p + 8));
        uint32_t payload = Get32(p + 12);
        offset += kSoundMessageHeaderSize;
        if (m.message == kSoundMsgCopyData) {
            if (payload != sizeof(stSoundCopyData)) {
                return Fail(error, "copy-data payload has the wrong size");
            }
            if (size - offset < sizeof(stSoundCopyData)) {
                return Fail(error, "copy-data payload runs past the request");
            }
            m.hasCopyData = true;
            m.copy.dwData = Get32(data + offset);
            m.copy.cbData = Get32(data + offset + 4);
            if (m.copy.cbData != kSoundNameBlockSize) {
                return Fail(error, "copy-data block is not 256 bytes");
            }
            std::memcpy(m.copy.data, data + offset + 8, kSoundNameBlockSize);
            offset += sizeof(stSoundCopyData);
        } else if (m.message == kSoundMsgStopNames) {
            if (payload == 0 || payload > kSoundMaxNameListSize || size - offset < payload) {
                return Fail(error, "name list is empty, too long or runs past the request");
            }
            m.nameList.assign(reinterpret_cast<const char*>(data + offset), payload);
            offset += payload;
            const size_t names = static_cast<size_t>(
                std::count(m.nameList.begin(), m.nameList.end(), '\0'));
            // Together these tests rule out empty and unterminated names: a, b, 0, c, 0 passes
            // with a wParam of 2, while a, b, 0, 0 fails on its double zero. The string of two
            // zeros is built by count because a plain literal would end at its first zero.
            if (m.nameList.back() != '\0' || names != m.wParam ||
                m.nameList.find(std::string(2, '\0')) != std::string::npos ||
                m.nameList.front() == '\0') {
                return Fail(error, "name list does not hold its count of names");
            }
        } else if (payload != 0) {
            return Fail(error, "payload on a message that carries none");
        }
    }
    if (offset != size) {
        return Fail(error, "request has bytes after its last message");
    }
    return true;
}

bool SoundDecodeReply(const uint8_t* data, size_t size, stSoundReply* out, std::string* error)
{
    if (size < kSoundReplyHeaderSize) {
        return Fail(error, "reply shorter than its header");
    }
    if (Get32(data) != kReplyMagic) {
        return Fail(error, "reply magic is wrong");
    }
    uint16_t count = Get16(data + 4);
    if (count > kSoundMaxMessages) {
        return Fail(error, "reply result count out of range");
    }
    // The size must match exactly, which also keeps the reads below inside the packet: 2 results
    // need the header plus 8 bytes.
    if (size != kSoundReplyHeaderSize + count * 4u) {
        return Fail(error, "reply size does not match its count");
    }
    out->count = count;
    for (size_t i = 0; i < count; ++i) {
        out->results[i] = static_cast<int32_t>(Get32(data + kSoundReplyHeaderSize + 4 * i));
    }
    return true;
}

// Decoding does not check that the block contains a zero, so the search is limited to the block
// and false is returned when there is none. A zero in first place gives an empty text and true.
bool SoundNameText(const stSoundCopyData& copy, std::string* out)
{
    const void* end = std::memchr(copy.data, 0, kSoundNameBlockSize);
    if (end == nullptr) {
        return false;
    }
    out->assign(reinterpret_cast<const char*>(copy.data),
                static_cast<const uint8_t*>(end) - copy.data);
    return true;
}
