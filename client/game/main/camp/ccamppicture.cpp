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

void CCampPicture::Load()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CCampPicture::Load: the camp's page pictures are not built yet; "
                               "the page opens without one\n");
}
