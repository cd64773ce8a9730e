/*
 * Starts the shell in a temp root with scripted keys and a name table, and makes and frees the
 * camp block that the global object points to. RunCamp ties these together: it builds a fresh
 * block, runs the camp's entry under the key script and frees the block again.
 */
#include "camp_fixture.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "support/party_table_writer.h"
#include "system/cpu.h"

void CampTest::SetUp()
{
    // Comes before the shell starts because the data root is a relative path; TearDown leaves the
    // folder last for the same reason.
    ASSERT_TRUE(m_temp.Enter());
    KeyedShellTest::SetUp();
    m_g->m_Window.SetDataRoot("./data/");
    CInput& input = m_g->m_Input;
    input.m_keyCodes[1] = kLeft;
    input.m_keyCodes[2] = kUp;
    input.m_keyCodes[6] = kRight;
    input.m_keyCodes[7] = kDown;
    input.m_keyCodes[8] = kDecide;
    input.m_keyCodes[9] = kCancel;
    input.m_keyCodes[3] = kShortcut;
    m_names = NameTable({{0, "Estelle"},
                         {1, "Joshua"},
                         {2, "Scherazard"},
                         {3, "Olivier"},
                         {4, "Kloe"},
                         {5, "Agate"}});
    // Borrows the string's buffer, so m_names must not change while the pointer is set; TearDown
    // clears it.
    m_g->m_pTName = m_names.data();
    m_g->m_nTNameBytes = static_cast<int32_t>(m_names.size());
    SetParty({0, 1, 2, 3});
}

void CampTest::TearDown()
{
    if (m_g != nullptr) {
        m_g->RemoveAllWindows();
        FreeCamp();
        m_g->m_pTName = nullptr;
        m_g->m_nTNameBytes = 0;
    }
    KeyedShellTest::TearDown();
    m_temp.Leave();
}

void CampTest::SetParty(std::initializer_list<uint16_t> ids)
{
    CSSaveData& save = m_g->m_SaveData;
    std::fill(std::begin(save.m_Party), std::end(save.m_Party), uint16_t{255});
    std::copy(ids.begin(), ids.end(), save.m_Party);
}

CCampMenu& CampTest::NewCamp()
{
    // Frees an earlier block first, so repeated calls do not leak.
    FreeCamp();
    m_block = CPU::New(static_cast<int32_t>(sizeof(CCampMenu)), "CampMenu");
    m_g->m_pCampMenu = new (m_block) CCampMenu();
    return *m_g->m_pCampMenu;
}

void CampTest::FreeCamp()
{
    // Makes a second call harmless, as when TearDown follows RunCamp.
    if (m_block == nullptr) {
        return;
    }
    m_g->m_pCampMenu->~CCampMenu();
    CPU::Del(m_block);
    m_block = nullptr;
    m_g->m_pCampMenu = nullptr;
}

int CampTest::RunCamp(std::map<int, int> keys, int limit)
{
    NewCamp();
    // Stays -99 if the entry does not return within the limit.
    int result = -99;
    const bool timedOut =
        RunWithKeys(std::move(keys), limit, [&](CGlobal& g) { result = g.CampMenu(); });
    FreeCamp();
    return timedOut ? -99 : result;
}

int CampTest::LiveTextures() const
{
    int n = 0;
    for (int32_t slot = 0; slot < CTexMgr::kSlots; ++slot) {
        n += m_g->m_TexMgr.IsLive(slot) ? 1 : 0;
    }
    return n;
}
