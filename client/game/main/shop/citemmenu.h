#pragma once

#include "game/main/menu/cyr6menu.h"

// A list of the shop: the goods for sale, the party's items when selling
// and the workshop's synthesis list. The shop's name window follows these
// lists' fades with its title tab; their contents come with the goods
// lists.
class CItemMenu : public CYr6Menu {};
