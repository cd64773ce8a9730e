#pragma once

#include <string>

#include "support/fake_frame_clock.h"
#include "support/fake_input_source.h"

class CGlobal;

// The game started as the program starts it, in a working folder of its own
// that holds the sample data root, a 960 x 544 window's settings and the
// user folder: the core, the file system, the global object on the
// window's OpenGL device and the run's own start-up, up to the first scene.
// The keyboard is a scripted input source and the frame clock stands still
// until a frame sleeps on it, so a frame takes no longer than its work.
// The destructor shuts the game down as the run does and removes the folder.
class TourGame {
public:
    // `folder` must not exist yet.
    explicit TourGame(std::string folder);
    ~TourGame();
    TourGame(const TourGame&) = delete;
    TourGame& operator=(const TourGame&) = delete;

    // False, with `m_failure` saying why, when the game did not start.
    bool Start();
    CGlobal& Global() { return *m_g; }
    FakeInputSource& Input() { return m_input; }

    std::string m_failure;

private:
    std::string m_folder;
    std::string m_previousDir;
    CGlobal* m_g = nullptr;
    FakeFrameClock m_clock;
    FakeInputSource m_input;
    bool m_coreStarted = false;
    bool m_entered = false;
};
