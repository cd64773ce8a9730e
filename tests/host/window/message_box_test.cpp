#include "host/window/message_box.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(HostMessageBox, AnswersTheDefaultWithoutADisplay)
{
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    EXPECT_FALSE(HostHasDisplay());
    EXPECT_EQ(HostMessageBox("Quit Game", "Do you wish to exit game?", HostMessageBoxButtons::YesNo,
                             kHostIdNo),
              kHostIdNo);
    EXPECT_EQ(HostMessageBox("ALERT2", "text", HostMessageBoxButtons::RetryCancel, kHostIdRetry),
              kHostIdRetry);
}
