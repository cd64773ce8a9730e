#pragma once

#include <string>
#include <vector>

// The steps of start-up, shutdown and the game-state reset whose subsystem
// is not built yet. Each stays at its place in the sequence as a call of
// Note, which says once per game object what the step leaves out, so a run's
// log shows every gap in the order the steps come.
class CLeftOutSteps {
public:
    void Note(const char* step);

private:
    std::vector<std::string> m_reported;
};
