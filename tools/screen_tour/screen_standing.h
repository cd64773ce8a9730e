#pragma once

#include <string>

// A screen, named by what tells it from the others, and how many calls it
// has stood: a screen is taken, or a key pressed on it, once it has come to
// rest.
struct ScreenStanding {
    std::string at;
    int still = 0;

    // Whether the screen `now` has stood for `calls` calls, this one
    // counted.
    bool For(const std::string& now, int calls)
    {
        if (now != at) {
            at = now;
            still = 0;
        }
        return ++still >= calls;
    }
};
