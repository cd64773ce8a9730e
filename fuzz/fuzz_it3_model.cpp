// The bytes as a whole ".it3" model file, served from the lending file-cache
// slot and loaded into a root on a NullDevice with the on-memory copy and
// without; a loaded tree goes through a pass of collision queries, and is
// released after each load. Arena blocks left over abort the run. A model
// that loads is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_input_read.h"
#include "fuzz_model_loader.h"
#include "fuzz_model_queries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = StartModelLoader();
    (void)started;
    MarkFuzzInputRead(LoadLentModel(data, size, 0, RunCollisionQueries));
    MarkFuzzInputRead(LoadLentModel(data, size, 1, RunCollisionQueries));
    return 0;
}
