#pragma once

#include "game/main/camp/ccampbase.h"
#include "game/main/menu/cyr6window.h"

// The in-game camp menu: the party list it shares with the shop and the
// full-screen window whose work block holds the menu's own help mode. The
// global object points to it while the menu is open; nothing opens it until
// the camp menu is built.
class CCampMenu : public CCampBase, public CYr6Window {};
