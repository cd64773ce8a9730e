// The record table "t_record" comes from the data files, served through the
// file layer's lending slot. A table that passes its load check is handed to
// the global object; every record's entry, texts, unlock and points are then
// read, and each text must end inside the bytes given. A table that passes
// its check is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_global.h"
#include "fuzz_input_read.h"
#include "fuzz_lent_bytes.h"
#include "game/main/cglobal.h"

namespace {

bool Inside(const char* text, const std::vector<uint8_t>& bytes)
{
    const auto* p = reinterpret_cast<const uint8_t*>(text);
    return p >= bytes.data() && p + std::strlen(text) < bytes.data() + bytes.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CGlobal* g = StartFuzzGlobal();
    std::vector<uint8_t> bytes = ReadLentBytes("t_fuzz._dt", data, size);
    const auto length = static_cast<int32_t>(bytes.size());
    if (!CheckRecordTable(bytes.data(), length)) {
        return 0;
    }
    MarkFuzzInputRead();
    g->m_pTRecord = bytes.data();
    g->m_nTRecordBytes = length;
    g->ResetRecordPopup();
    const int count = g->GetRecordNum();
    for (int n = 0; n < count; ++n) {
        if (!Inside(g->GetRecordName(static_cast<uint32_t>(n)), bytes) ||
            !Inside(g->GetRecordHelp(static_cast<uint32_t>(n)), bytes)) {
            std::abort();
        }
    }
    for (int n = 0; n < 256; ++n) {
        g->UnlockRecord(static_cast<uint8_t>(n), n * 997, 0);
    }
    int32_t points = 0;
    if (g->CountUnlockedRecords(&points) > count || g->GetRecordPointsLeft() > points) {
        std::abort();
    }
    g->m_pTRecord = nullptr;
    g->m_nTRecordBytes = 0;
    return 0;
}
