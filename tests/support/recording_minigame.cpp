/*
 * Runs a minigame that logs its operations into a script owned by the test, which can then look up
 * what ran and in which frame. A binding sets the shared s_script and registers the operations
 * table; the game then takes its length, quit point and result from the script and appends to its
 * calls. A binding therefore has to live for as long as the game runs.
 */
#include "support/recording_minigame.h"

#include "game/main/cglobal.h"

namespace {

constexpr stMiniGameOps kRecordingOps = MiniGameOpsOf<RecordingMiniGame>();

void Note(const std::string& op, intptr_t param = 0)
{
    CGlobal& g = *g_pGlobal;
    RecordingMiniGame::s_script->calls.push_back(
        {op, g.m_Window.m_halfTick, g.m_Capture.IsFadingIn(), g.m_Capture.IsFadingOut(),
         g.m_bScreenOpen != 0, param});
}

} // namespace

RecordingMiniGameScript* RecordingMiniGame::s_script;

size_t RecordingMiniGameScript::Count(const std::string& op) const
{
    size_t n = 0;
    for (const MiniGameCall& c : calls) {
        n += c.op == op ? 1 : 0;
    }
    return n;
}

// The pointer leads into `calls`, so the next recorded call may invalidate it.
const MiniGameCall* RecordingMiniGameScript::First(const std::string& op) const
{
    for (const MiniGameCall& c : calls) {
        if (c.op == op) {
            return &c;
        }
    }
    return nullptr;
}

const MiniGameCall* RecordingMiniGameScript::Last(const std::string& op) const
{
    const MiniGameCall* last = nullptr;
    for (const MiniGameCall& c : calls) {
        if (c.op == op) {
            last = &c;
        }
    }
    return last;
}

void RecordingMiniGame::Init(intptr_t param)
{
    Bind();
    Note("init", param);
    m_nTex = m_pTexMgr->CreateTexture("mgrecord", 16, 16, nullptr, nullptr, 0);
}

int RecordingMiniGame::Update()
{
    Note("update");
    ++m_nUpdates;
    if (m_nUpdates == s_script->quitAtUpdate) {
        m_pGlobal->m_Window.m_quit = 1;
    }
    // With updatesBeforeEnd 3, counts 1 and 2 answer 1 and count 3 answers 0.
    return m_nUpdates < s_script->updatesBeforeEnd ? 1 : 0;
}

void RecordingMiniGame::Step()
{
    Note("step");
}

void RecordingMiniGame::Draw()
{
    Note("draw");
}

int RecordingMiniGame::Result()
{
    Note("result");
    m_pTexMgr->Release(m_nTex, 0);
    return s_script->result;
}

RecordingMiniGameBinding::RecordingMiniGameBinding(int game, RecordingMiniGameScript* script)
    : m_row{game, "mgrecord", &kRecordingOps}
{
    // The script is set before the row is bound, since each operation reaches it through Note.
    RecordingMiniGame::s_script = script;
    // The row is passed by address, so it has to stay in place until the destructor unbinds it.
    BindMiniGame(&m_row);
}

RecordingMiniGameBinding::~RecordingMiniGameBinding()
{
    UnbindMiniGame(m_row.game);
    RecordingMiniGame::s_script = nullptr;
}
