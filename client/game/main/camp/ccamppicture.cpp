#include "game/main/camp/ccamppicture.h"

#include "system/debug_print.h"

void CCampPicture::InitForCamp(CCampBase* owner, int32_t kind)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CCampPicture::InitForCamp: the camp's page pictures are not "
                               "built yet; the pages show none\n");
    m_pOwner = owner;
    m_nKind = kind;
}
