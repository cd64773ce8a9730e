#pragma once

#include <cstdint>

#include "system/cvector.h"

class CModelNode;
class CWindow;

// Steps the tree draw and the model draw list share.

// Whether a display list is open for recording (and not yet submitted).
bool ModelDrawOpen();

// Render types whose colour add a caller's override replaces and the glow
// leaves alone: 9, 44, 45, 51, 52.
bool IsAddOverrideType(int32_t renderType);

// Loads the node's skinning matrices into its mesh part when it has a full
// bone set with bones: the palette of the set, or of its palette source's.
void LoadNodeBones(CModelNode& node);

// While the glow target is drawn: the node's glow g scales the colour's
// red, green and blue (and the add's, unless its render type keeps its add)
// when g >= 0, and the alpha-test reference becomes savedRef x g (held to
// 0..1). Nothing otherwise.
void ApplyNodeGlow(CWindow& window, CModelNode& node, CVector* colour, CVector* add,
                   int32_t savedRef);
