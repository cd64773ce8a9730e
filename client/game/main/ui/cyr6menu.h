#pragma once

#include "game/main/ui/cyr6window.h"

// The list menu.
class CYr6Menu : public CYr6Window {};
