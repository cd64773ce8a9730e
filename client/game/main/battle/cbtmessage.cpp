/*
 * Clears the speaker, then returns the base window's Init result.
 */
#include "game/main/battle/cbtmessage.h"

int CBtMessage::Init(CWindow* context)
{
    m_pSpeaker = nullptr;
    return CMessageWindow::Init(context);
}
