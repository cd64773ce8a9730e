#pragma once

#include <new>

// Puts a camp window back into its constructed state: it leaves the window
// list and returns its work block, then is destroyed and constructed again
// in place, so its defaults come from its constructor.
template <class Window> void RecreateWindow(Window& w)
{
    w.Destroy();
    w.~Window();
    new (&w) Window();
}
