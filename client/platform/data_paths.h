#pragma once

#include <cstdint>

#include "system/csema.h"

// The data root, two further roots and the ring of path buffers through
// which every data file name of the program is made. A path stays valid
// until eight further paths have been made; callers use it at once. Every
// call holds the lock "MAINSEMA" for its whole work.
//
// Names and directories that do not fit the 64-character buffers are
// refused with a log line: a refused root keeps its previous value and a
// refused path comes back empty, so the open that follows fails instead of
// reading some other file.
class CDataPaths {
public:
    static constexpr int kPathLength = 64;
    static constexpr int kRingSize = 8;
    static constexpr int kRoots = 2;

    // Creates the lock.
    void Init();
    // Copies the directory, less one trailing '/'.
    void SetDataRoot(const char* dir);
    void SetRoot(const char* dir, int n);
    // "<data root>/<name>" in the next ring buffer.
    char* MakeDataPath(const char* name);
    // "<root n>/<name>" in the next ring buffer; the same ring.
    char* MakeRootPath(const char* name, int n);

    char m_aszRoot[kRoots][kPathLength];
    char m_aszPathRing[kRingSize][kPathLength];
    char m_szDataRoot[kPathLength];
    int32_t m_nPathRing; // the buffer filled last
    CSema m_MainSema;

private:
    static bool CopyDirectory(char* out, const char* dir, const char* what);
    // The next ring buffer, emptied.
    char* NextBuffer();
    char* Join(const char* root, const char* name);
};
