#pragma once

#include <cstdint>

class CWindow;

// Face pictures are "face/ka%05d.itp" under the data root.
constexpr int kFaceFileNameBytes = 64;

// Writes the file name of face picture `face` into `out`. False when the
// name does not fit, as with a long data root: a cut name would ask for
// another file, so the face is not asked for at all. The first cut is
// logged; `logged` remembers it for the window that asks.
bool MakeFaceFileName(CWindow& window, int32_t face, char (&out)[kFaceFileNameBytes],
                      bool& logged);
