#include "game/main/cglobal.h"
#include "system/debug_print.h"

// The movie mode's frame parts. Until movie playback is built there is no
// movie to show: a movie mode ends with its first frame.

void CGlobal::DrawMovieFrame(int steps)
{
    (void)steps;
    DebugPrint("CGlobal::DrawMovieFrame: no movie playback yet, nothing drawn\n");
}

void CGlobal::UpdateMovieFrame(int steps)
{
    (void)steps;
}

void CGlobal::PostMovieFrame(int steps)
{
    (void)steps;
    DebugPrint("CGlobal::PostMovieFrame: no movie playback yet, the movie mode ends\n");
    m_pMovie = nullptr;
}
