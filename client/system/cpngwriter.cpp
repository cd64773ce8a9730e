/*
 * Writes an RGB image as a complete PNG into a buffer of fixed size. WritePng copies the rows
 * behind filter bytes, and the result is deflated in small pieces straight into the output. One
 * Sink is passed by reference through the steps and tracks the room left, while the running CRC
 * lives in the writer object, so chunks must be produced strictly one after another.
 */
#include "system/cpngwriter.h"

#include <zlib.h>

#include <cstring>

#include "system/cpu.h"

namespace {

constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr uint32_t kChunkOverhead = 12; // length, type and CRC
constexpr uint32_t kCrcSize = 4;
constexpr uint32_t kPieceSize = 1024; // compressed bytes gathered per copy
constexpr uint64_t kMaxBlock = CPU::kMaxNewSize;

// zlib's memory comes from the arena as untagged blocks.
voidpf ArenaAlloc(voidpf, uInt items, uInt size)
{
    const uint64_t bytes = static_cast<uint64_t>(items) * size;
    // The product is formed in 64 bits, so it cannot wrap before the limit is checked. Z_NULL
    // tells zlib that the memory could not be had.
    if (bytes == 0 || bytes > kMaxBlock) {
        return Z_NULL;
    }
    return CPU::New(static_cast<int32_t>(bytes));
}

void ArenaFree(voidpf, voidpf block)
{
    CPU::Del(block);
}

void Store32(uint8_t* at, uint32_t value)
{
    // PNG stores numbers with the high byte first: 640 becomes 0, 0, 2, 128.
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

} // namespace

// Write cursor over the caller's buffer. `at` and `left` move together, so their sum stays at the
// buffer's end, and a refused Put changes neither.
struct CPngWriter::Sink {
    uint8_t* at;
    uint32_t left;

    bool Put(const void* data, uint32_t size)
    {
        if (size > left) {
            return false;
        }
        // An empty chunk passes null data, which memcpy must not be given even for zero bytes.
        if (size != 0) {
            std::memcpy(at, data, size);
        }
        at += size;
        left -= size;
        return true;
    }

    bool Put32(uint32_t value)
    {
        uint8_t bytes[4];
        Store32(bytes, value);
        return Put(bytes, 4);
    }
};

void CPngWriter::StartCrc(const char* type)
{
    // The table is built on first use and kept for later chunks. Each entry is the CRC of one byte
    // value, worked out low bit first.
    if (!m_crcReady) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            m_crcTable[i] = c;
        }
        m_crcReady = true;
    }
    // A chunk's CRC starts from all ones and covers type and data but not the length; the final
    // inversion happens where it is stored.
    m_crc = 0xFFFFFFFFu;
    UpdateCrc(reinterpret_cast<const uint8_t*>(type), 4);
}

void CPngWriter::UpdateCrc(const uint8_t* data, uint32_t size)
{
    uint32_t c = m_crc;
    for (uint32_t i = 0; i < size; ++i) {
        c = m_crcTable[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    }
    m_crc = c;
}

bool CPngWriter::PutChunk(Sink& out, const char* type, const uint8_t* data, uint32_t size)
{
    // Room for the whole chunk is checked first, so the writes below cannot stop halfway. The 13
    // header bytes, for instance, need 25.
    if (out.left < kChunkOverhead + size) {
        return false;
    }
    StartCrc(type);
    UpdateCrc(data, size);
    out.Put32(size);
    out.Put(type, 4);
    out.Put(data, size);
    return out.Put32(m_crc ^ 0xFFFFFFFFu);
}

bool CPngWriter::PutImageData(Sink& out, const uint8_t* filtered, uint32_t size)
{
    // The compressed size is not known yet, so a zero holds the length's place and is overwritten
    // through `head` once the data is out.
    uint8_t* head = out.at;
    if (!out.Put32(0) || !out.Put("IDAT", 4)) {
        return false;
    }
    StartCrc("IDAT");
    const uint8_t* data = out.at;
    if (!PutCompressed(out, filtered, size) || out.left < kCrcSize) {
        return false;
    }
    Store32(head, static_cast<uint32_t>(out.at - data));
    return out.Put32(m_crc ^ 0xFFFFFFFFu);
}

// Deflates `data` into the output a piece at a time, each piece into the
// CRC. Every piece must leave room for the CRC after it.
bool CPngWriter::PutCompressed(Sink& out, const uint8_t* data, uint32_t size)
{
    z_stream stream{};
    stream.zalloc = ArenaAlloc;
    stream.zfree = ArenaFree;
    if (deflateInit2(&stream, 6, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        CPU::Print("CPngWriter: deflate start failed\n");
        return false;
    }
    uint8_t piece[kPieceSize];
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = size;
    stream.next_out = piece;
    stream.avail_out = kPieceSize;
    bool ok = true;
    for (;;) {
        // Z_FINISH is asked for once zlib has taken all input, and repeated until the stream ends.
        // A full piece is emptied before the next call, so deflate has output room on every turn.
        const int result = deflate(&stream, stream.avail_in != 0 ? Z_NO_FLUSH : Z_FINISH);
        if (result != Z_OK && result != Z_STREAM_END) {
            CPU::Print("CPngWriter: deflate failed (%d)\n", result);
            ok = false;
            break;
        }
        const uint32_t filled = kPieceSize - stream.avail_out;
        // A partly filled piece waits for more output unless the stream has ended: 2500 compressed
        // bytes leave as 1024, 1024 and 452.
        if (filled == kPieceSize || (result == Z_STREAM_END && filled != 0)) {
            if (out.left < filled + kCrcSize) {
                ok = false;
                break;
            }
            UpdateCrc(piece, filled);
            out.Put(piece, filled);
            stream.next_out = piece;
            stream.avail_out = kPieceSize;
        }
        if (result == Z_STREAM_END) {
            break;
        }
    }
    // Reached on success and failure alike, so zlib's blocks go back to the arena.
    deflateEnd(&stream);
    return ok;
}

uint32_t CPngWriter::WritePng(const uint8_t* rgb, uint32_t width, uint32_t height, uint8_t* output,
                              uint32_t capacity)
{
    if (rgb == nullptr || output == nullptr || width == 0 || height == 0) {
        CPU::Print("CPngWriter: no image (%ux%u) or no output\n", width, height);
        return 0;
    }
    const uint64_t rowBytes = 3ull * width;
    // Each row gains one filter byte: a 2x2 image takes (6 + 1) * 2 = 14 bytes.
    const uint64_t filteredSize = (rowBytes + 1) * height;
    if (filteredSize > kMaxBlock) {
        CPU::Print("CPngWriter: image of %ux%u too large\n", width, height);
        return 0;
    }
    Sink out{output, capacity};
    uint8_t header[13];
    Store32(header, width);
    Store32(header + 4, height);
    header[8] = 8;  // bits per sample
    header[9] = 2;  // RGB
    header[10] = 0; // deflate
    header[11] = 0; // adaptive filtering, every row type 0 here
    header[12] = 0; // no interlace
    // Written before the row buffer is allocated, so an output too small for these 33 bytes fails
    // without taking memory.
    if (!out.Put(kSignature, sizeof(kSignature)) || !PutChunk(out, "IHDR", header, 13)) {
        CPU::Print("CPngWriter: %u bytes hold no PNG header\n", capacity);
        return 0;
    }

    auto* filtered = static_cast<uint8_t*>(CPU::New(static_cast<int32_t>(filteredSize)));
    if (filtered == nullptr) {
        CPU::Print("CPngWriter: no memory for %u bytes of rows\n",
                   static_cast<uint32_t>(filteredSize));
        return 0;
    }
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = filtered + y * (rowBytes + 1);
        row[0] = 0; // filter type none
        std::memcpy(row + 1, rgb + y * rowBytes, rowBytes);
    }
    const bool written = PutImageData(out, filtered, static_cast<uint32_t>(filteredSize));
    // Freed before the result is looked at, so a failed write does not leak the rows.
    CPU::Del(filtered);
    if (!written || !PutChunk(out, "IEND", nullptr, 0)) {
        CPU::Print("CPngWriter: %ux%u image does not fit in %u bytes\n", width, height, capacity);
        return 0;
    }
    // The number of bytes used. After a 0 the output may still hold the beginning of a file.
    return capacity - out.left;
}
