#pragma once

#include <cstdint>

// The count of recorded queue commands that still name an object. The
// render queue raises it when it records a command naming the object and
// lowers it when the row is released; nothing else writes it. Owners let go
// of the object's device resources through CDrawCue::ReleaseWhenUnused,
// which holds the release back while the count is not 0. Texture objects
// and the owners of buffer-pool slots carry one and pass its address in
// their commands.
struct CQueueRef {
    uint32_t m_queueRefs = 0;
};
