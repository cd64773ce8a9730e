/*
 * Plays a movie through m_pMovie, which EndMovie frees and sets to null. StartMovie opens the
 * player, its texture and the sound cues; after that UpdateMovieFrame decides when to end,
 * DrawMovieFrame shows the last copied picture and PostMovieFrame advances the player and copies
 * the next one. The end has two stages: UpdateMovieFrame sets m_nEnding and starts a fade-out, and
 * PostMovieFrame calls EndMovie once that fade is over. The frame routines use m_pMovie without a
 * null test, so they may run only while a movie is open.
 */
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "game/main/cglobal.h"
#include "game/main/movie/cmovieselist.h"
#include "game/main/movie/movie_picture.h"
#include "game/main/movie/game_movie_cue_sound.h"
#include "game/main/movie/savimgr.h"
#include "platform/cmovie_texture.h"
#include "system/cpu.h"
#include "system/debug_print.h"

// Movie playback: StartMovie opens the movie and from the next frame on the
// main frame runs only the three movie routines, until PostMovieFrame frees
// the movie at its end.

namespace {

// The skip input: the button of raw pad bit 0x200.
constexpr int kSkipButton = 8;
// The number indexes m_abTrig in UpdateMovieFrame, so it has to stay below the pad's button count.
static_assert(kSkipButton < CPadState::kButtons);

constexpr int kEndBgmFadeMs = 1000;

// The movie's base name: from the last character back to the first, a '.'
// cuts the name there, A-Z become lower case, and a '\' or '/' keeps only
// what follows it.
std::string MovieBaseName(const char* name)
{
    std::string text = name != nullptr ? name : "";
    // Testing i before the decrement lets an unsigned index reach 0 without wrapping, and an empty
    // text skips the loop. "Movie\OP01.DAT" is cut to "Movie\OP01" at the dot and leaves "op01" at
    // the backslash.
    for (size_t i = text.size(); i-- > 0;) {
        char c = text[i];
        if (c == '.') {
            // With several dots the leftmost one of the base name wins, as each cut replaces the
            // one before: "a.b.dat" gives "a".
            text.resize(i);
        } else if (c == '/' || c == '\\') {
            text.erase(0, i + 1);
            break;
        } else if (c >= 'A' && c <= 'Z') {
            text[i] = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// For objects built by placement new in a CPU::New block: the destructor has to be called by hand
// before the block goes back. The pointer is taken by reference so that the caller's own copy
// becomes null.
template <typename T> void FreeBlock(T*& object)
{
    if (object != nullptr) {
        object->~T();
        CPU::Del(object);
        object = nullptr;
    }
}

} // namespace

// The result is 0 on every path and says nothing about success; after a failed Open, m_pMovie is
// null. Bit 2 of flags keeps the music running past the movie, and a negative bgm starts no track.
int CGlobal::StartMovie(const char* name, int flags, int bgm)
{
    void* block = CPU::New(static_cast<int32_t>(sizeof(SAviMgr)), "SAviMgr");
    if (block == nullptr) {
        DebugPrint("CGlobal::StartMovie: no room to play [%s]\n", name != nullptr ? name : "");
        return 0;
    }
    std::memset(block, 0, sizeof(SAviMgr));
    m_pMovie = new (block) SAviMgr();
    SAviMgr& movie = *m_pMovie;

    char file[128];
    std::snprintf(file, sizeof(file), "movie/%s.dat", MovieBaseName(name).c_str());
    const char* path = m_Window.MakeDataPath(file);
    // Open answers 0 for success. The texture is not made yet at this point, so the movie object
    // is all there is to give back.
    if (movie.m_Player.Open(path) != 0) {
        DebugPrint("Error:Can't open [%s]\n", path);
        FreeBlock(m_pMovie);
        return 0;
    }
    // While the lock is above 0 UpdateMovieFrame clears the pad latch, so a button pressed just
    // before the movie cannot skip it. It falls by one per step.
    movie.m_nLock = SAviMgr::kStartLock;
    movie.m_nTexture = static_cast<int16_t>(CreateMovieTexture(m_TexMgr));
    movie.m_Player.Play();
    if (!movie.m_Player.IsStopped()) {
        movie.m_bKeepBgm = (flags & 2) != 0 ? 1 : 0;
        movie.m_pOwnerBlock = nullptr;
        if (bgm >= 0) {
            m_Bgm.PlayBgm(bgm, 0, 1, 0);
        }
        // A size of 0 makes DrawMovieFrame draw no picture until CopyMoviePicture has stored the
        // first real size.
        movie.m_nWidth = 0;
        movie.m_nHeight = 0;
    }

    // A cue list left from an earlier movie is released before its pointer is overwritten.
    if (m_pMovieSe != nullptr) {
        m_pMovieSe->Release();
        FreeBlock(m_pMovieSe);
    }
    void* cues = CPU::New(static_cast<int32_t>(sizeof(CMovieSeList)), "CMovieSe");
    if (cues == nullptr) {
        DebugPrint("CGlobal::StartMovie: no room for the sound cues, [%s] plays without\n", path);
        // The movie goes on without cues; PostMovieFrame and EndMovie both test m_pMovieSe for
        // null.
        return 0;
    }
    std::memset(cues, 0, sizeof(CMovieSeList));
    m_pMovieSe = new (cues) CMovieSeList(GameMovieCueSound());
    m_pMovieSe->Load(name);
    return 0;
}

void CGlobal::DrawMovieFrame(int steps)
{
    (void)steps;
    SetMoviePictureStates(m_Window);
    const SAviMgr& movie = *m_pMovie;
    if (movie.m_nWidth <= 0 || movie.m_nHeight <= 0) {
        return;
    }
    DrawMoviePicture(m_TexMgr, movie.m_nTexture, movie.m_nWidth, movie.m_nHeight);
}

void CGlobal::UpdateMovieFrame(int steps)
{
    m_Pad.Latch(m_Input, &m_dwPadWord);
    m_Debug.KeyCheats();
    SAviMgr& movie = *m_pMovie;
    // Input stays blocked while either the block time or the movie's lock lasts. With 40 ms left
    // and 16 applied, 24 remain; with 10 left the result is 0 instead of a wrapped value. The
    // latch is cleared before the skip test below reads it.
    if (m_dwInputBlockMs != 0 || movie.m_nLock > 0) {
        uint32_t applied = m_Clock.m_wApplied;
        m_dwInputBlockMs = m_dwInputBlockMs > applied ? m_dwInputBlockMs - applied : 0;
        m_Pad.ClearLatch(&m_dwPadWord);
    }
    const bool skip = m_Pad.m_abTrig[kSkipButton] == CPadState::kPressed;

    bool stopped = false;
    bool end = false;
    // Once m_nEnding is set the steps only run the clock, loaders, fades and portraits, so the end
    // is entered once. When the end is found, the frame's remaining steps are dropped.
    for (int i = 0; i < steps; ++i) {
        StepClockAndLoaders();
        m_Capture.UpdateFade(m_Clock.m_fStep);
        m_Fade.Update(m_Clock.m_fStep);
        m_Portrait.Update(m_Clock.m_fStep);
        if (movie.m_nLock > 0) {
            --movie.m_nLock;
        }
        if (movie.m_nEnding == 0) {
            stopped = movie.m_Player.IsStopped();
            if (stopped || skip) {
                end = true;
                break;
            }
        }
    }
    if (!end) {
        return;
    }
    movie.m_nEnding = 1;
    m_Capture.SetLevel(0.0f);
    if (skip) {
        m_Se.StopAll();
    }
    // A movie that ran out fades with length 0.0, a skipped one with 1.0. If both happen in the
    // same step, the stopped player decides.
    m_Capture.FadeOut(stopped ? 0.0f : 1.0f, 255, movie.m_bFadeWhite != 0 ? 0xFFFFFFu : 0u);
    if (movie.m_bKeepBgm == 0) {
        m_Bgm.StopBGM(kEndBgmFadeMs);
    }
}

// The size is read again with every picture, as DrawMovieFrame takes it from the movie and not
// from the player. Without a texture only the size is stored.
void CGlobal::CopyMoviePicture()
{
    SAviMgr& movie = *m_pMovie;
    movie.m_nWidth = static_cast<int16_t>(movie.m_Player.m_width);
    movie.m_nHeight = static_cast<int16_t>(movie.m_Player.m_height);
    if (CDxTexture* texture = m_TexMgr.GetTexture(movie.m_nTexture)) {
        CopyMovieFrame(movie.m_Player, *texture);
    }
}

void CGlobal::PostMovieFrame(int steps)
{
    SAviMgr& movie = *m_pMovie;
    if (movie.m_nEnding == 0) {
        if (m_pMovieSe != nullptr) {
            // The cues get the frame number from before this frame's steps move the player on.
            m_pMovieSe->Update(movie.m_Player.GetFrame());
        }
        for (int i = 0; i < steps; ++i) {
            movie.m_Player.Update();
        }
        // A player that stopped during the steps has nothing copied, so the previous picture stays
        // in the texture.
        if (!movie.m_Player.IsStopped()) {
            CopyMoviePicture();
        }
        return;
    }
    // After a skip the picture keeps moving under the fade-out, but the cues are no longer
    // updated.
    if (!movie.m_Player.IsStopped()) {
        for (int i = 0; i < steps; ++i) {
            movie.m_Player.Update();
        }
        if (!movie.m_Player.IsStopped()) {
            CopyMoviePicture();
        }
    }
    // The last picture stays until the fade-out is done.
    if (m_Capture.IsFadingOut()) {
        return;
    }
    EndMovie();
}

void CGlobal::EndMovie()
{
    SAviMgr& movie = *m_pMovie;
    if (movie.m_bKeepBgm == 0) {
        // With an owner block the music is stopped at once and waited for before the block is
        // freed below; otherwise it fades.
        if (movie.m_pOwnerBlock != nullptr) {
            m_Bgm.StopBGM(0);
            m_Bgm.WaitBGM();
        } else {
            m_Bgm.StopBGM(kEndBgmFadeMs);
        }
    }
    // The starter's block goes also when the music is kept.
    if (movie.m_pOwnerBlock != nullptr) {
        CPU::Del(movie.m_pOwnerBlock);
        movie.m_pOwnerBlock = nullptr;
    }
    movie.m_Player.Stop();
    movie.m_Player.Close();
    if (movie.m_nTexture >= 0) {
        m_TexMgr.Release(movie.m_nTexture, 1);
    }
    movie.m_nTexture = -1;
    if (m_pMovieSe != nullptr) {
        m_pMovieSe->Release();
        FreeBlock(m_pMovieSe);
    }
    // This comes last because movie refers to the object freed here. The null it leaves is what
    // IsMovieDone tests.
    FreeBlock(m_pMovie);
}
