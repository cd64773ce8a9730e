/*
 * Replaces the save-file layer's list screen and writer so that a test can script their answers
 * and read back what was asked of them. Choose or BackOut sets the script, Update plays it out,
 * and RunUntilAnswer drives the layer until it answers. SaveFileLayerReset unplugs the fakes
 * again.
 */
#include "support/save_file_fakes.h"

#include <cstring>

void FakeSaveList::Choose(const std::string& slot, int frames)
{
    chosen = slot;
    framesLeft = frames;
    backOut = false;
}

void FakeSaveList::BackOut()
{
    chosen.clear();
    framesLeft = 1;
    backOut = true;
}

int FakeSaveList::Open(int mode, int kinds)
{
    opened.push_back(mode);
    opened.push_back(kinds);
    return 1;
}

int FakeSaveList::Update(int steps)
{
    // After Choose(slot, 3), single steps answer 0, 0 and then 1.
    framesLeft -= steps;
    if (framesLeft > 0) {
        return 0;
    }
    return backOut ? -1 : 1;
}

void FakeSaveList::GetSelectedName(char* out)
{
    std::memset(out, 0, kSaveSlotNameBytes);
    // The cleared last byte stays zero and ends a name cut to fit.
    std::strncpy(out, chosen.c_str(), kSaveSlotNameBytes - 1);
}

bool FailingSaveWriter::WriteAtomic(const std::string& path, const void* data, size_t size)
{
    // Logged before the failure check, so a refused write is listed too.
    written.push_back(path);
    if (!failOn.empty() && path.find(failOn) != std::string::npos) {
        return false;
    }
    return SaveFileWriter::WriteAtomic(path, data, size);
}

void SaveFileLayerReset::Reset()
{
    SaveFileSetList(nullptr);
    SaveFileSetWriter(nullptr);
    SaveFileSetTitle(nullptr, nullptr, nullptr);
    SaveFileSetIcon(nullptr, 0);
    SaveFileSetNames(nullptr, 0);
    SaveFileStartDelete();
    SaveFileUpdate(1);
}

int RunUntilAnswer()
{
    for (int frame = 0; frame < 1000; ++frame) {
        const int answer = SaveFileUpdate(1);
        if (answer != kSaveFileBusy) {
            return answer;
        }
    }
    return kSaveFileBusy;
}
