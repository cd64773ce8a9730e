// The formation page: the walking order and battle layout beside the status
// window of the member under its cursor.
#include "game/main/camp/ccampmenu.h"
#include "game/main/cglobal.h"

void CCampMenu::OpenFormation()
{
    m_Formation.Setup(this);
    m_StatusWindow.m_pGlobal = m_pGlobal;
    m_StatusWindow.Open(this, nullptr, CCampStatusWindow::kFormation);
}

void CCampMenu::CloseFormation()
{
    m_Formation.Close();
    m_StatusWindow.Close();
}
