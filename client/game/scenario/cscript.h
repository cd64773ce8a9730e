#pragma once

#include <cstdint>

// The scenario script engine. Until it is built it enters no scene and keeps
// no scripts: each call logs that it was not carried out.
class CScript {
public:
    // The name of a scenario file id into `out` (at least 9 bytes): the kind
    // letter of "0atcrme", the file number in four hexadecimal digits and,
    // when the sub-file number is not 0, "_" and that digit; "" for a kind
    // of 7 or more. Answers out.
    static char* MakeScnFileName(uint32_t id, char* out);
    // Enters the scene of a map at an entry point. Answers 0.
    int Entry(int32_t map, int32_t entry, int32_t flags);
    // The engine's reset at a new game state, and its release at shutdown.
    void Reset();
    void Release();
    // Frees the engine's work block (shutdown).
    void FreeWork();
    // Releases the scene's characters and objects at a scene change.
    void ReleaseSceneObject();
    // Reads the system script. Answers 1 when it was read; until the script
    // engine exists it never is (0), and the log says whether the file was
    // there.
    [[nodiscard]] int LoadSysScript(const char* path);
};
