/*
 * Answers questions about cooking progress from the save data's note flags, without changing them.
 */
#include "game/main/notebook/cook_notes.h"

#include "game/main/savedata/cssavedata.h"
#include "system/debug_print.h"

namespace cook_notes {

bool IsLearnt(const CSSaveData& save, uint16_t id)
{
    if (id >= CSSaveData::kNoteFlags) {
        DebugPrint("Cooking: recipe id %u is past the %d note flags; not learnt\n", id,
                   CSSaveData::kNoteFlags);
        return false;
    }
    return save.TestNoteFlag(id) != 0;
}

int CountMade(const CSSaveData& save, uint16_t base)
{
    int made = 0;
    for (int i = 0; i < kRecipes; ++i) {
        // Base 33 reads flags 33 to 64 and base 65 reads 65 to 96, so the two counts share no
        // flag.
        made += save.TestNoteFlag(static_cast<uint16_t>(base + i)) != 0 ? 1 : 0;
    }
    return made;
}

} // namespace cook_notes
