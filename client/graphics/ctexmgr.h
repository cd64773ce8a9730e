#pragma once

#include <cstdint>

#include "platform/ctexmgr_link.h"

// The texture manager: 512 slots of loaded textures with reference counts
// and load levels. Until the texture layer is built it holds no texture:
// each call logs that it was not carried out, and to the device object it is
// the link that owns nothing.
class CTexMgr : public CTexMgrLink {
public:
    // Drops one reference of the slot's texture, or frees it at once when
    // force is 1. Answers 0.
    int Release(int32_t slot, int32_t force);
    // Force-releases the textures of a load level (-1 = all unprotected).
    // Answers the number released.
    virtual int PurgeByLevel(int32_t level);
};
