// Action-record services of the target rules, written to their rule until
// the target lists are merged in (each call logs that it is the stand-in).
#include "game/main/cglobal.h"
#include "system/debug_print.h"

int32_t CGlobal::GetArtsCategory(const uint8_t* artRecord, const uint8_t* itemRecord)
{
    DebugPrint("CGlobal::GetArtsCategory: the target rules' stand-in\n");
    if (artRecord == nullptr && itemRecord == nullptr) {
        return -1;
    }
    const uint8_t type = artRecord != nullptr ? artRecord[6] : itemRecord[6];
    if ((type >= 27 && type <= 39) || (type >= 47 && type <= 53) || type == 55 || type == 82) {
        return 1;
    }
    if ((type >= 4 && type <= 18) || type == 77) {
        return 2;
    }
    if (type >= 40 && type <= 46) {
        const auto value = artRecord != nullptr
                               ? static_cast<int16_t>(artRecord[20] | artRecord[21] << 8)
                               : int16_t{0};
        return value > 0 ? 3 : 2;
    }
    return type >= 56 && type <= 61 ? 3 : 0;
}
