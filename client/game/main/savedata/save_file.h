#pragma once

#include <cstddef>

class CFont;
class CWindow;

// The save files. Until the save layer is built there is nothing to set up:
// SaveFileInit and SaveFileSetRoot only log what they were given.
void SaveFileInit(CWindow* window, CFont* font, const char* noDataText, const char* jisToUcsPath,
                  const char* ucsToJisPath);
void SaveFileSetRoot(const char* root);

// Reads the first `length` bytes of the file at `path` (a host file) into
// `out`, followed by a terminating 0; `out` holds length + 1 bytes. A
// missing or shorter file leaves `out` holding what was read (empty when
// nothing). Answers the bytes read.
size_t SaveFileReadLast(char* out, size_t length, const char* path);
