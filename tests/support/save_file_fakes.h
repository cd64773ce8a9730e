#pragma once

#include <string>
#include <vector>

#include "game/main/savedata/save_file.h"

// A list screen that answers as scripted: after `frames` updates it
// chooses the given slot (an empty name: nothing chosen), or backs out.
class FakeSaveList : public SaveListScreen {
public:
    void Choose(const std::string& slot, int frames);
    void BackOut();

    int Open(int mode, int kinds) override;
    int Update(int steps) override;
    void GetSelectedName(char* out) override;

    std::vector<int> opened; // mode, kinds of every Open
    std::string chosen;
    int framesLeft = 0;
    bool backOut = false;
};

// The host's writes, failing every write whose path holds `failOn` (the
// file written whole beside its place, "name.new", as well as "name").
class FailingSaveWriter : public SaveFileWriter {
public:
    bool WriteAtomic(const std::string& path, const void* data, size_t size) override;

    std::string failOn;
    std::vector<std::string> written;
};

// Puts the save-file layer back to its start state when made and when
// destroyed: no list, the host's writer, no texts or icon, no names.
class SaveFileLayerReset {
public:
    SaveFileLayerReset() { Reset(); }
    ~SaveFileLayerReset() { Reset(); }
    SaveFileLayerReset(const SaveFileLayerReset&) = delete;
    SaveFileLayerReset& operator=(const SaveFileLayerReset&) = delete;

private:
    static void Reset();
};

// Calls SaveFileUpdate(1) until it answers something other than busy (at
// most 1,000 frames); its answer, or 0 when it never did.
int RunUntilAnswer();
