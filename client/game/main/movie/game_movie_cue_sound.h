#pragma once

#include "game/main/movie/cmovieselist.h"

// The movie cues' sound layer in the game: the global object's effect and
// music managers and its sound client.
MovieCueSound& GameMovieCueSound();
