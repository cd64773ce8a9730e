#pragma once

#include "game/main/menu/cyr6menu.h"

// The crafts list of the status page. Its lines hold the craft ids as
// values; the header reads the highlighted one. The list's own drawing and
// filling come with the status page.
class CCampCraftMenu : public CYr6Menu {};
