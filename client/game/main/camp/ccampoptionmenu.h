#pragma once

#include "game/main/menu/cyr6window.h"

// The settings menu of the camp and the title.
class CCampOptionMenu : public CYr6Window {};
