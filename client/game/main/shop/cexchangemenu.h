#pragma once

#include "game/main/menu/cyr6menu.h"

// The Vyrite exchange list of the shops: an element a line with the
// quantity to sell. The shop's name window follows its fade with the
// exchange tab; its lines come with the shop services.
class CExchangeMenu : public CYr6Menu {};
