#pragma once

#include <cstdint>

// The count of recorded queue commands that still name an object. The
// render queue raises it when it records a command naming the object and
// lowers it when the row is released; the owner keeps the object (and its
// device resources) alive while it is not 0. Texture objects and the owners
// of buffer-pool slots carry one and pass its address in their commands.
struct CQueueRef {
    uint32_t m_queueRefs = 0;
};
