#pragma once

class CItemProc;
struct stItemEntry;

// Brings a loaded inventory (1,656 entries, as a save holds them) back to
// the rules the item operations keep: the used entries that share an id are
// merged into the first, the later ones moving up, and each count is held
// to its item's stack limit. Each change is logged under `which`.
void MendInventory(const CItemProc& rules, stItemEntry* inventory, const char* which);
