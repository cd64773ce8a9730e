#pragma once

#include <cstdint>

class CMapModel;

// Adds the slots of the new-texture table that the map's list does not
// count yet. Past 63 entries the count stays 63 and every further slot
// overwrites entry 63. Answers how many slots were new.
int32_t MergeMapTextures(CMapModel* map);
