#pragma once

#include <cstdint>

#include "support/sample_canvas.h"

// The sample data's window sheets, on the regions of the test sheets
// (support/window_sheet_writer.h) but painted to be read: the frame
// patches as a dark blue body with a light edge on the window's outer
// side (style 3, whose text is dark, as a pale body with a dark edge), the
// scroll pieces as a track and a thumb, the cursors as arrows, the message
// windows' balloon as the same body and edge, and the icon
// sheet's hands (the lists' and the light panels') as pointing hands low in
// their cells beside the field's blob shadow, its slider cells as a knob
// and a ticked rail, the formation's tab header and rule, and the seven
// elements' icons.
namespace sample_sheets {

// The colour of the icon sheet's hand.
constexpr uint32_t kHandRgb = 0xF8F0D8;
// The menus' cursor block on the icon sheet, texels 0-48 x 128-160: the
// lists' hand between columns kListHandColumns (in the 32-texel block the
// lists draw) and the light panels' pointer between kLightPointerColumns
// (in the half block from texel 32 they draw).
constexpr int32_t kCursorBlockTop = 128;
constexpr int32_t kCursorBlockBottom = 160;
constexpr int32_t kListHandColumns[2] = {19, 24};
constexpr int32_t kLightPointerColumns[2] = {41, 48};
// The light edge along a window frame's outer side.
constexpr uint32_t kFrameEdgeRgb = 0xB8C8E8;
// The scroll bars' dark track; the light panel's (style 3) right edge is
// the same column of the sheet.
constexpr uint32_t kTrackRgb = 0x283850;
// The light panel's opaque body, its dark edge (also its pointer's colour)
// and the fill of its highlight bar, which also runs along its bottom.
constexpr uint32_t kLightBodyRgb = 0xD8E8F0;
constexpr uint32_t kLightEdgeRgb = 0x406088;
constexpr uint32_t kLightFillRgb = 0xA8CCF0;
// The face of the settings sliders' knob.
constexpr uint32_t kSliderKnobRgb = 0xF0D060;
// The hint bar along the screens' top (the camp's pages, the shops, the
// maps) stretches the frame sheet's texels [kHintBarLeft, kHintBarRight) x
// [kHintBarTop, 512) across the screen. The sample leaves them clear, so the
// hints stand on the screen under them; the quest report's stamp, whose
// cell takes the strip's right part, keeps out of it.
constexpr int32_t kHintBarLeft = 400;
constexpr int32_t kHintBarRight = 462;
constexpr int32_t kHintBarTop = 464;
// The shops' sell list has seven tabs, each with its picture on the frame
// sheet.
constexpr int32_t kSellTabs = 7;

// The icons of the seven elements (Earth to Mirage), item kinds 1-7 and
// the Vyrite kinds: the icon sheet's cells from 56, a disc each in its
// element's colour.
constexpr int32_t kElements = 7;
constexpr int32_t kFirstElementIcon = 56;
constexpr uint32_t kElementRgb[kElements] = {0xB07838, 0x3878E0, 0xE04020, 0x40C060,
                                             0x303030, 0xF0D040, 0xD0D0E0};
// The quantity entry's marks round the chosen digit, icon cells 48 to 52:
// arrows under it, over it, left and right of the number, and the box that
// pulses over the digit.
constexpr int32_t kDigitDownIcon = 48;
constexpr int32_t kDigitUpIcon = 49;
constexpr int32_t kDigitLeftIcon = 50;
constexpr int32_t kDigitRightIcon = 51;
constexpr int32_t kDigitBoxIcon = 52;
constexpr uint32_t kDigitMarkRgb = 0xF0D060;
// The help lines' button glyphs 0-8: 16 x 16 cells from (48, 160) of the
// icon sheet, a key cap with a light edge each.
constexpr int32_t kButtonGlyphs = 9;
constexpr int32_t kFirstButtonU = 48;
constexpr int32_t kButtonV = 160;
constexpr uint32_t kButtonEdgeRgb = 0xF0F0F0;
constexpr uint32_t kDecideButtonRgb = 0x40B060;
constexpr uint32_t kCancelButtonRgb = 0xD04848;
constexpr uint32_t kOtherButtonRgb = 0x4878C8;
// The page-turn button's glyph, its cap lettered with its key.
constexpr int32_t kPageTurnGlyph = 3;
// The help line's element values (cells 105-111) and the ring of an art of
// no element (cell 55).
constexpr int32_t kFirstValueIcon = 105;
// The quartz help line's element icons (cells 89-95) before the element's
// name.
constexpr int32_t kFirstQuartzElementIcon = 89;
constexpr uint32_t kNoElementRgb = 0xA0A0A0;
// The corvane slot rows' icons: an open, empty slot of attribute a (0 for
// none, else the element 1-7) is cell kFirstSlotIcon + a, a socket ringed in
// its element's colour (grey for none); a closed slot is cell
// kClosedSlotIcon, a shut grey socket. The slot levels 0-2 are cells
// kFirstLevelIcon + level, pips right of the cell's first columns, which
// the rows' slot icon covers.
constexpr int32_t kFirstSlotIcon = 32;
constexpr int32_t kClosedSlotIcon = 40;
constexpr int32_t kFirstLevelIcon = 124;
constexpr int32_t kSlotLevels = 3;
// The clear rows on top of the formation's tab headers (the icon sheet's
// bar) and of their labels (the camp sheet's): the frame's top line of the
// sample's windows ends just where the headers start.
constexpr int32_t kTabClearRows = 2;

// The notebook shortcut ring's four icons (detective, recipe, combat,
// fishing): 32 x 32 cells side by side from (80, 178), each a book of its
// colour in the cell's top kRingBookRows rows (the rows below are the top
// of the blob shadow's square and stay clear); its label plate, 80 x 15
// from (0, 192), a body of kRingPlateRgb inside a light edge
// kRingPlateEdge texels deep. The field's blob shadow keeps to the rows of
// its square below the icons.
constexpr int32_t kRingIcons = 4;
constexpr int32_t kRingIconU = 80;
constexpr int32_t kRingIconV = 178;
constexpr int32_t kRingIconSide = 32;
constexpr int32_t kRingBookRows = 13;
constexpr uint32_t kRingIconRgb[kRingIcons] = {0x3868B0, 0xD08030, 0xB83838, 0x3898A0};
constexpr int32_t kRingPlateV = 192;
constexpr int32_t kRingPlateWidth = 80;
constexpr int32_t kRingPlateHeight = 15;
constexpr int32_t kRingPlateEdge = 2;
constexpr uint32_t kRingPlateRgb = 0x405878;
constexpr uint32_t kBlobShadowArgb = 0xA0101010;

SampleCanvas FrameSheet();
SampleCanvas IconSheet();

} // namespace sample_sheets
