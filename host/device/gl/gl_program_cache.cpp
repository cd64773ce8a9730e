/*
 * Keeps linked programs on disk and gives them back to the driver on a later start. Open must run
 * first, with a context current, because it asks for the driver's binary formats and its identity
 * strings. Load and Store both build the key from those strings and the two stage texts, and
 * derive the file path from the key. Load reads, decodes and checks an entry before the driver
 * sees it; Store takes the binary from a linked program and encodes it. While the folder is empty,
 * both do nothing.
 */
#include "host/device/gl/gl_program_cache.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "host/fs/host_durable_writes.h"
#include "host/fs/host_path.h"
#include "host/fs/host_read_file.h"
#include "host/system/debug_output.h"

namespace {

constexpr char kMagic[4] = {'V', 'P', 'B', '1'};
// Four magic bytes and three 32-bit words: 4 + 3 * 4 = 16.
constexpr size_t kHeaderBytes = 16;
// A program's binary is far smaller; a larger length is damage.
constexpr uint32_t kMaxEntryBytes = 64u << 20;

// Lowest byte first, whatever the machine's own order: 0x01020304 is written as 04 03 02 01.
void PutWord(std::vector<uint8_t>* bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        bytes->push_back(static_cast<uint8_t>(value >> shift));
    }
}

// The caller makes sure that four bytes are there. Each byte is widened before its shift, so a
// high top byte never shifts into the sign of an int.
uint32_t GetWord(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

// glGetString gives null on an error, and a std::string must not be built from null.
std::string DriverString(GLenum name)
{
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? text : "";
}

} // namespace

// The format lands at offset 4, the key length at 8, the binary length at 12 and the key at 16.
// GlDecodeCacheEntry reads these same offsets, so change both together.
std::vector<uint8_t> GlEncodeCacheEntry(const std::string& key, uint32_t format,
                                        const std::vector<uint8_t>& binary)
{
    std::vector<uint8_t> bytes(kMagic, kMagic + sizeof(kMagic));
    PutWord(&bytes, format);
    PutWord(&bytes, static_cast<uint32_t>(key.size()));
    PutWord(&bytes, static_cast<uint32_t>(binary.size()));
    bytes.insert(bytes.end(), key.begin(), key.end());
    bytes.insert(bytes.end(), binary.begin(), binary.end());
    return bytes;
}

// `*format` and `*binary` are written only when the result is Found.
GlCacheEntry GlDecodeCacheEntry(const std::vector<uint8_t>& bytes, const std::string& key,
                                uint32_t* format, std::vector<uint8_t>* binary)
{
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) != 0) {
        return GlCacheEntry::Corrupt;
    }
    // Held in 64 bits so that the sum below cannot wrap, even with both lengths at their 32-bit
    // maximum.
    const uint64_t keyBytes = GetWord(bytes.data() + 8);
    const uint64_t binaryBytes = GetWord(bytes.data() + 12);
    // The lengths must account for the whole file: a key of 100 and a binary of 5000 bytes need
    // exactly 5116. This also keeps the key comparison below inside the buffer.
    if (binaryBytes == 0 || kHeaderBytes + keyBytes + binaryBytes != bytes.size()) {
        return GlCacheEntry::Corrupt;
    }
    const auto* keyAt = reinterpret_cast<const char*>(bytes.data() + kHeaderBytes);
    // Two keys with the same hash share a file name, so this is also where such a clash is found.
    if (keyBytes != key.size() || std::memcmp(keyAt, key.data(), key.size()) != 0) {
        return GlCacheEntry::Stale;
    }
    *format = GetWord(bytes.data() + 4);
    binary->assign(bytes.begin() + static_cast<std::ptrdiff_t>(kHeaderBytes + keyBytes),
                   bytes.end());
    return GlCacheEntry::Found;
}

void GlProgramCache::Open(const std::string& folder)
{
    // Cleared first, so that each early return below leaves the cache off even if it was open
    // before.
    m_folder.clear();
    loaded = stored = refused = 0;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (folder.empty() || formats <= 0) {
        return;
    }
    if (!HostMakeDirs(folder)) {
        std::string line = "GlProgramCache: " + folder + " cannot be made; programs are linked each start";
        HostDebugOutput(line.c_str());
        return;
    }
    m_folder = folder;
    m_driver = DriverString(GL_VENDOR) + '\n' + DriverString(GL_RENDERER) + '\n' +
               DriverString(GL_VERSION) + '\n';
}

// The zero byte marks where the vertex text ends, so that moving text from one stage to the other
// changes the key.
std::string GlProgramCache::Key(const std::string& vertexText, const std::string& pixelText) const
{
    return m_driver + vertexText + '\0' + pixelText;
}

std::string GlProgramCache::PathOf(const std::string& key) const
{
    // FNV-1a over the key names the file; the key inside decides.
    uint64_t hash = 0xCBF29CE484222325ull;
    // As unsigned char, a byte above 127 is not sign-extended into the upper bits of the hash.
    for (unsigned char c : key) {
        hash = (hash ^ c) * 0x100000001B3ull;
    }
    char name[32];
    std::snprintf(name, sizeof(name), "/%016" PRIx64 ".bin", hash);
    return m_folder + name;
}

void GlProgramCache::Refuse(const std::string& path, const char* why)
{
    ++refused;
    std::string line = "GlProgramCache: " + path + " " + why + "; the program is linked again";
    HostDebugOutput(line.c_str());
}

bool GlProgramCache::Load(GLuint program, const std::string& vertexText,
                          const std::string& pixelText)
{
    if (!Enabled()) {
        return false;
    }
    const std::string key = Key(vertexText, pixelText);
    const std::string path = PathOf(key);
    std::vector<uint8_t> bytes;
    // A failed read is a plain miss: it is neither logged here nor counted as refused.
    if (HostReadWholeFile(path, kMaxEntryBytes, &bytes) != HostReadResult::kRead) {
        return false;
    }
    uint32_t format = 0;
    std::vector<uint8_t> binary;
    switch (GlDecodeCacheEntry(bytes, key, &format, &binary)) {
    case GlCacheEntry::Corrupt:
        Refuse(path, "is damaged");
        return false;
    case GlCacheEntry::Stale:
        Refuse(path, "was kept for another driver or text");
        return false;
    case GlCacheEntry::Found:
        break;
    }
    // Drops errors left by earlier calls, so that the check below sees only what glProgramBinary
    // and the status query raised.
    while (glGetError() != GL_NO_ERROR) {
    }
    glProgramBinary(program, format, binary.data(), static_cast<GLsizei>(binary.size()));
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // An unknown format raises an error, while a binary the driver no longer accepts leaves the
    // program unlinked, so both are checked. The caller still owns `program` after a failure.
    if (glGetError() != GL_NO_ERROR || linked != GL_TRUE) {
        Refuse(path, "was refused by the driver");
        return false;
    }
    ++loaded;
    return true;
}

void GlProgramCache::Store(GLuint program, const std::string& vertexText,
                           const std::string& pixelText)
{
    if (!Enabled()) {
        return;
    }
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    // Without a binary to fetch there is nothing to keep, and the program itself stays usable.
    if (length <= 0) {
        return;
    }
    std::vector<uint8_t> binary(static_cast<size_t>(length));
    GLenum format = 0;
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, &format, binary.data());
    if (written <= 0) {
        return;
    }
    // The driver may write less than it announced, and the entry's binary length must match the
    // bytes really written.
    binary.resize(static_cast<size_t>(written));
    const std::string key = Key(vertexText, pixelText);
    const std::vector<uint8_t> bytes = GlEncodeCacheEntry(key, format, binary);
    const std::string path = PathOf(key);
    // A lost entry is linked again, so the render thread does not wait for
    // the disk to keep it.
    if (!HostWriteFileAside(path, bytes.data(), bytes.size())) {
        std::string line = "GlProgramCache: " + path + " cannot be written";
        HostDebugOutput(line.c_str());
        return;
    }
    ++stored;
}
