#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/cvertex.h"

// Builds ".it3" model files chunk by chunk for the loader's tests.
class It3Writer {
public:
    // A chunk with a raw payload.
    It3Writer& Chunk(const char* tag, const std::vector<uint8_t>& payload);
    // "INFO": name, identity matrix, flags, info 0, group.
    It3Writer& Info(const std::string& name, uint32_t flags = 0, int32_t group = 0);
    // "CHID" naming the children.
    It3Writer& Children(const std::vector<std::string>& names);
    // "INFS" (or "INFZ" with flags2) with the name check of `fileName`,
    // off by one in A when `wrong`.
    It3Writer& NameCheck(const std::string& fileName, bool wrong, bool withFlags = false,
                         uint32_t flags2 = 0);
    // One pack of `vertices` and 32-bit `indices` in an encoding ("VPAC" to
    // "VPA8"). "VPA6" writes the vertices as given (strips with restart
    // markers in the fourth weight) and only the index count.
    It3Writer& Mesh(const char* tag, const std::vector<CVertex>& vertices,
                    const std::vector<uint32_t>& indices);
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

    // Helpers for payloads.
    static void Put32(std::vector<uint8_t>& out, uint32_t value);
    static void PutFloat(std::vector<uint8_t>& out, float value);
    static void PutName(std::vector<uint8_t>& out, const std::string& name, size_t field);
    static void PutPacked(std::vector<uint8_t>& out, const void* data, size_t size);
    // Packed blocks of 262,144 bytes each.
    static void PutPackedRuns(std::vector<uint8_t>& out, const std::vector<uint8_t>& data);
    // The 40-byte form of a vertex (weights as "VPA7"/"VPA8" keep them, or
    // scaled by 127 for "VPA5"/"VPA6").
    static void PutPackedVertex(std::vector<uint8_t>& out, const CVertex& v, bool wide);

private:
    std::vector<uint8_t> m_bytes;
};
