#pragma once

#include "support/texture_writer.h"

// The picture of the icon sheet WriteIconSheet (support/window_sheet_writer.h)
// writes: every cell its own colour, the field's blob shadow over the cells
// from kBlobFirstCell.
TexturePicture IconSheetPicture();
