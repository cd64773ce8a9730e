#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/main/field/field_pad_roles.h"
#include "game/main/notebook/ccooknote.h"
#include "game/main/notebook/cfishnote.h"
#include "game/main/notebook/cmonsnote.h"
#include "game/play_through_fixture.h"
#include "support/key_for_pad_bit.h"

namespace {

// Whether a window of type `Page` is listed.
template <class Page> bool Listed(const CGlobal& g)
{
    for (CRedraw* window : g.m_WindowList.m_apWindowList) {
        if (dynamic_cast<Page*>(window) != nullptr) {
            return true;
        }
    }
    return false;
}

// The notebook shortcut ring from a new game's field: Esc held, then up
// opens the cooking notebook, down the fishing notebook and right the
// monster notebook, each with its own pages; cancel closes it and the
// field is back.
TEST_F(GlPlayThrough, TheShortcutRingOpensEachNotebook)
{
    PlayThrough play(*m_g, m_input, [this] { Frames(1); });
    const int shortcut = KeyForPadBit(*m_g, m_input, field_pad::kShortcut);
    ASSERT_TRUE(play.ToTopMenu()) << play.m_failure << LogTail();
    ASSERT_TRUE(play.NewGame()) << play.m_failure << LogTail();
    Frames(30);
    struct Notebook {
        const char* name;
        int way; // up, right, down, left
        std::function<bool(const CGlobal&)> shown;
    };
    const Notebook notebooks[] = {{"cooking", 0, &Listed<CCookInfo>},
                                  {"fishing", 2, &Listed<CFishMenuInfo>},
                                  {"monster", 1, &Listed<CMonsInfo>}};
    for (const Notebook& notebook : notebooks) {
        bool shown = false;
        ASSERT_TRUE(play.ThroughScreen(
            {shortcut, play.Way(notebook.way)},
            [&] {
                shown = notebook.shown(*m_g);
                CaptureAs((std::string("play_notebook_") + notebook.name + ".png").c_str());
            }))
            << notebook.name << ": " << play.m_failure << LogTail();
        EXPECT_TRUE(shown) << "the " << notebook.name << " notebook's pages";
        Frames(30);
        EXPECT_EQ(m_g->m_bScreenOpen, 0);
    }
}

} // namespace
