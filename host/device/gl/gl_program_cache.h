#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <vector>

// Linked programs kept in the driver's own binary form, one file per program
// in a folder of the user folder, so that a later start need not link what an
// earlier one linked. An entry's key is the driver (vendor, renderer,
// version) and the two stage texts; its file is named after a hash of the key
// and holds the whole key, which must match exactly. An entry of another
// driver or text, a damaged entry, or a binary the driver refuses is logged
// and ignored, and the program is linked from its texts again.

enum class GlCacheEntry : uint8_t { Found, Stale, Corrupt };

// One entry's bytes: "VPB1", the binary format, the key's and the binary's
// lengths (32-bit little-endian), the key and the binary.
std::vector<uint8_t> GlEncodeCacheEntry(const std::string& key, uint32_t format,
                                        const std::vector<uint8_t>& binary);
// Reads an entry written for `key`: Stale when it was written for another
// key, Corrupt when its header or lengths do not fit its bytes.
GlCacheEntry GlDecodeCacheEntry(const std::vector<uint8_t>& bytes, const std::string& key,
                                uint32_t* format, std::vector<uint8_t>* binary);

class GlProgramCache {
public:
    // Starts using `folder` for the driver of the current context. An empty
    // folder, or a driver without a binary format, leaves the cache off.
    void Open(const std::string& folder);
    bool Enabled() const { return !m_folder.empty(); }

    // Gives `program` the binary kept for these texts: true when the driver
    // took it and the program is linked.
    bool Load(GLuint program, const std::string& vertexText, const std::string& pixelText);
    // Keeps the binary of the linked `program`, written aside and renamed.
    void Store(GLuint program, const std::string& vertexText, const std::string& pixelText);

    // What the cache did since it was opened.
    int loaded = 0;
    int stored = 0;
    int refused = 0;

private:
    std::string Key(const std::string& vertexText, const std::string& pixelText) const;
    std::string PathOf(const std::string& key) const;
    void Refuse(const std::string& path, const char* why);

    std::string m_folder;
    std::string m_driver;
};
