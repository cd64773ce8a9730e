/*
 * Prepares a shell test with scripted input and runs work in a frame while a listed window presses
 * the keys.
 */
#include "keyed_shell_fixture.h"

#include "key_script.h"
#include "system/log_capture.h"

void KeyedShellTest::SetUp()
{
    ShellTest::SetUp();
    Capture([&] { m_g->m_StringPool.CreateCommonStringsBuffer(); });
    m_g->m_Input.SetSource(&m_input);
    m_g->InitKeyConfig();
}

bool KeyedShellTest::RunWithKeys(std::map<int, int> keys, int limit,
                                 std::function<void(CGlobal&)> work)
{
    KeyScript script(m_input, std::move(keys), limit);
    m_g->AddWindow(&script, 0, 0);
    RunInFrame([&](CGlobal& g) {
        work(g);
        g.m_Window.m_quit = 0;
    });
    // The script lives on this stack frame, so it must leave the window list before returning.
    m_g->RemoveWindow(&script);
    return script.m_timedOut;
}
