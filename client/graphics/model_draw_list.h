#pragma once

#include <cstdint>

#include "system/cmatrix.h"
#include "system/cvector.h"

class CModelNode;
struct CDrawEnv;

// The model draw list: nodes a tree draw defers (bit 0x2 of their flags),
// queued with their colours, camera matrices and layer, and drawn later one
// layer at a time. One list per process, for one frame; 127 usable entries,
// matrix pairs and records; what comes beyond lands in a spare last slot
// that is never drawn.

// Empties the list. 0.
int ResetModelDrawList();

// Queues `node` with copies of the record, the matrices (when both are
// given), the colours, the window's bulge values, glow and reflection state.
// 0.
int AddModelDrawList(CModelNode* node, const CDrawEnv* record, const CMatrix* view,
                     const CMatrix* projection, const CVector& colour, const CVector& add,
                     int32_t layer);

// Draws the entries of `layer` in queue order (while the glow target is
// drawn, only those queued for it) through their mesh parts. Entries of
// render type 2 draw as type 4 with their own matrices and record, culling
// reversed and plain blending; the others with the given matrices and
// record. The window's drawing words are restored after. 0; nothing
// without an open display list. The first matrix is not read.
int DrawModelDrawList(const CMatrix& placement, const CMatrix& view, const CMatrix& projection,
                      CDrawEnv* env, int32_t layer);
