// The scene's look points: the table of the scene file that the field's
// talk target and examination read.
#include "game/scenario/look_points.h"

#include "game/scenario/cscript.h"
#include "game/scenario/scn_file.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

void BindLookPoints(CScript& script)
{
    // Cleared before any test, so each early return leaves the script without look points instead
    // of with those of an earlier scene.
    script.m_pLookPoints = nullptr;
    script.m_nLookPoints = 0;
    const uint8_t* header = script.GetHeader();
    if (header == nullptr || header[scn::kActionPointCount] == 0) {
        return;
    }
    const uint32_t at = ReadLE16(header + scn::kActionPoints);
    const uint32_t size = script.m_anScriptSize[0];
    // The comparison keeps the unsigned subtraction from wrapping, and the division counts whole
    // records only: a size of 1000 with the table at 900 leaves 100 bytes, so 2 records.
    const uint32_t inside = at < size ? (size - at) / scn::kActionPointSize : 0;
    uint32_t count = header[scn::kActionPointCount];
    if (count > inside) {
        DebugPrint("CScript: %u look points, %u of them inside the scene file\n", count, inside);
        count = inside;
    }
    if (count > 0) {
        script.m_pLookPoints = header + at;
        script.m_nLookPoints = static_cast<int32_t>(count);
    }
}
