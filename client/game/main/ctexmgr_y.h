#pragma once

#include "graphics/ctexmgr.h"

// The game's texture manager: names are matched in lower case and a name
// with a folder loads from that folder. Its own load and purge come with the
// texture layer; until then it is the plain manager.
class CTexMgr_Y : public CTexMgr {};
