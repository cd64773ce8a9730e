/*
 * Packs placement records into one byte string: a 32-bit count, then per record 16 name bytes,
 * nine floats, the flags and 14 zero bytes, 68 in all.
 */
#include "support/eps_writer.h"

#include <cstring>

namespace {

template <typename T> void Put(std::string& out, const T& value)
{
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

} // namespace

std::string WriteEps(const std::vector<EpsRecordDesc>& records, std::optional<int32_t> count)
{
    std::string out;
    Put(out, count.value_or(static_cast<int32_t>(records.size())));
    for (const EpsRecordDesc& r : records) {
        // Cutting and then padding with NULs makes the field 16 bytes for any name.
        std::string name = r.name.substr(0, 16);
        name.resize(16, '\0');
        out += name;
        for (const auto* v : {&r.pos, &r.rot, &r.scale}) {
            for (float f : *v) {
                Put(out, f);
            }
        }
        Put(out, r.flags);
        out.append(14, '\0');
    }
    return out;
}
