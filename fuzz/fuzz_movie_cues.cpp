// The bytes as a movie's sound-cue file: parsed into the cue records, which
// must hold at most 31 cues and end with an all-zero record. A text with a
// cue is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz_input_read.h"
#include "game/main/movie/cmovieselist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stMovieCue records[kMovieCueRecords];
    int count = ParseMovieCues(std::string_view(reinterpret_cast<const char*>(data), size), records);
    if (count < 0 || count > kMovieCueLines || records[count].m_dwFrame != 0 ||
        records[count].m_wSound != 0) {
        std::abort();
    }
    MarkFuzzInputRead(count > 0);
    return 0;
}
