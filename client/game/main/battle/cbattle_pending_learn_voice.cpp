// The character's voice on learning a craft at the battle results, until
// the voice tables hold one: none plays.
#include "game/main/battle/cbattle.h"
#include "system/debug_print.h"

int32_t CBattle::PlayLearnVoice(int32_t chr, int32_t craft)
{
    DebugPrint("CBattle::PlayLearnVoice(%d, %d): the learning voices are not built yet; none "
               "plays\n",
               chr, craft);
    return 0;
}
