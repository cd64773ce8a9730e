#pragma once

class CScript;

// Points the script engine's look points at the loaded scene file's table
// (header offset 0x40, count byte 0x50), the count cut to the records that
// lie inside the file (logged); none without a scene file.
void BindLookPoints(CScript& script);
