#pragma once

class CGlobal;

// The scene's draw hooks into the frame's two display lists: list 0 opened
// with the frame's alpha test, draw1, list 0 submitted; list 1 opened, the
// alpha test, draw2 and the alpha test again. List 1 stays open for the
// caller's own 2D layers. A null hook is skipped.
void DrawSceneHookLists(CGlobal& global);

// One still frame's update of the field: the window list, a single logic
// sub-step, the map model, the characters' visibility and the minimap; no
// scripts, movement or effects run.
void UpdateFieldWithoutLogic(CGlobal& global);
